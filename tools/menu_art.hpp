// The menu textures of the sample disc: seven 256 x 256 4-bit KPX2 pictures drawn from one art
// list (item, texture, rectangle, words). Words are font_image's 5 x 7 dots at double size, 12
// texels a letter and 16 rows a line, one texel in from the rectangle's top left; buttons are
// words in an outlined box (4 texels in); frames are outlined boxes; the emblem is ours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum MenuArtKind : uint8_t { kArtWords, kArtButton, kArtFrame, kArtEmblem };

struct MenuArt {
    int16_t item; // first screen item drawn with this art
    uint8_t tex;  // texture file row (0 title, 1 marl, 3 option, 4 stage, 5 mc01, 6 mc02, 7 mc04)
    uint8_t kind;
    int16_t u, v, uw, vh;
    const char* words; // null for frames and the emblem
};

inline constexpr int kMenuTexSize = 256;
// Palette: 0 clear, 1 white, 2 grey, 3 dark.
inline constexpr uint8_t kMenuClear = 0, kMenuWhite = 1, kMenuGrey = 2, kMenuDark = 3;

const std::vector<MenuArt>& menuArt();
// Texture file rows drawn here, and their pack member names ("Tex_menu01/<name>.kx2").
inline constexpr int kMenuTexRows[7] = {0, 1, 3, 4, 5, 6, 7};
const char* menuTextureMember(int tex);
// The picture of one texture: a palette index per texel, row by row.
std::vector<uint8_t> menuTexturePixels(int tex);
std::string menuTextureFile(int tex);
