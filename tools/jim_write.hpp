// Writer of subtitle files (".jim"): one record per caption text, each record an 8-bit texture
// file of 256 x 96 texels with a 256-entry palette (index 0 clear, 1 ink) padded to the record
// size. The text is drawn in the font image's dots on a 512 x 48 caption whose left half is
// texture rows 0 to 47 and right half rows 48 to 95.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Letter geometry on the 512 x 48 caption: dots of 4 x 5 texels, a letter every 24 texels,
// the text centred, its top at row 6.
inline constexpr int kJimDotW = 4, kJimDotH = 5, kJimAdvance = 24, kJimTextTop = 6, kJimCaptionW = 512;
inline constexpr int jimTextLeft(size_t letters) {
    return (kJimCaptionW - int(letters) * kJimAdvance) / 2;
}
// Palette colour of the ink (grey 128, opaque).
inline constexpr uint8_t kJimInk = 128;

// Palette indices of the caption of `text`, 256 x 96, row by row.
std::vector<uint8_t> jimCaptionTexels(const std::string& text);
// The texture file of one caption.
std::string jimCaptionTexture(const std::string& text);
// A subtitle file: record n holds captions[n].
std::string jimWrite(const std::vector<std::string>& captions);
