/*
 * Draws the menu textures from a table of items, each with a texture number, a kind, a rectangle
 * and perhaps a text. menuTexturePixels goes through the table for one texture and paints the
 * matching rows into a square of palette indices, one byte per pixel. menuTextureFile packs those
 * indices two to a byte, adds the palette and has kx2Write make the file. The rectangles are fixed
 * by hand in the table, and nothing here checks that they stay apart: a later row paints over an
 * earlier one.
 */
#include "tools/menu_art.hpp"

#include "tools/font_image.hpp"
#include "tools/kx2_write.hpp"

#include <cstring>

namespace {

// clang-format off
const std::vector<MenuArt> kArt = {
//   item tex kind        u    v   uw  vh  words
    {  0, 1, kArtWords,   76,  64, 132, 16, "PLEASE WAIT"},
    {  1, 1, kArtWords,    0,  88, 168, 16, "NO MEMORY CARD"},
    {  2, 1, kArtWords,    0, 104, 240, 16, "INSERT A MEMORY CARD"},
    {  3, 1, kArtWords,    0, 120, 252, 16, "NOT ENOUGH FREE SPACE"},
    {  4, 1, kArtWords,    0, 136, 252, 16, "FREE SOME SPACE FIRST"},
    {  5, 1, kArtButton,  64,   0, 104, 24, "CONTINUE"},
    {  6, 1, kArtButton, 168,   0,  68, 24, "RETRY"},
    {  7, 1, kArtWords,    0, 152, 108, 16, "VIBRATION"},
    {  8, 1, kArtButton,   0,  64,  32, 24, "ON"},
    {  9, 1, kArtButton,  32,  64,  44, 24, "OFF"},
    { 10, 1, kArtEmblem,   0,   0,  64, 64, nullptr},
    { 11, 1, kArtWords,  108, 152, 132, 16, "SAMPLE DISC"},
    { 13, 0, kArtWords,    0,  24, 144, 16, "DEMO VERSION"},
    { 15, 0, kArtButton,   0,   0, 104, 24, "NEW GAME"},
    { 17, 5, kArtWords,  188,   0,  60, 16, "EMPTY"},
    { 27, 5, kArtFrame,    0,   0,  32, 32, nullptr},
    { 38, 5, kArtWords,  156,  64,  72, 16, "PAGE 1"},
    { 39, 5, kArtWords,  168, 208,  12, 16, ":"},
    { 41, 5, kArtWords,  228,  64,  12, 16, "1"},
    { 42, 5, kArtWords,  240,  64,  12, 16, "2"},
    { 43, 5, kArtWords,   96,  80,  12, 16, "3"},
    { 44, 5, kArtWords,  108,  80,  12, 16, "4"},
    { 45, 5, kArtWords,  120,  80,  12, 16, "5"},
    { 46, 5, kArtWords,  132,  80,  12, 16, "6"},
    { 47, 5, kArtWords,  144,  80,  12, 16, "7"},
    { 48, 5, kArtWords,  156,  80,  12, 16, "8"},
    { 49, 5, kArtWords,  168,  80,  12, 16, "9"},
    { 50, 5, kArtWords,  180,  80,  12, 16, "0"},
    {101, 5, kArtWords,    0, 208, 108, 16, "SACRIFICE"},
    {102, 5, kArtWords,  108, 208,  60, 16, "STAGE"},
    {140, 5, kArtWords,  132,  32,  72, 16, "SLOT 1"},
    {141, 5, kArtWords,    0,  48,  72, 16, "SLOT 2"},
    {142, 7, kArtWords,    0,  24, 156, 16, "SELECT A SLOT"},
    {143, 7, kArtWords,    0,  40, 108, 16, "LOAD FROM"},
    {144, 7, kArtWords,  156,  24,  84, 16, "SAVE TO"},
    {145, 7, kArtWords,  108,  40,  96, 16, "CHECKING"},
    {146, 7, kArtWords,    0,  56,  84, 16, "NO CARD"},
    {147, 7, kArtWords,   84,  56,  84, 16, "NO DATA"},
    {149, 7, kArtWords,  168,  56,  72, 16, "IN USE"},
    {150, 7, kArtWords,  192,   0,  60, 16, "READY"},
    {151, 7, kArtButton,   0,   0,  80, 24, "SLOT 1"},
    {152, 7, kArtButton,  80,   0,  80, 24, "SLOT 2"},
    {153, 6, kArtWords,   80,   0, 132, 16, "LOAD A GAME"},
    {154, 6, kArtWords,    0,  24, 156, 16, "CHOOSE A FILE"},
    {155, 6, kArtWords,  156,  24,  84, 16, "LOADING"},
    {156, 6, kArtWords,    0,  40, 156, 16, "LOAD COMPLETE"},
    {157, 6, kArtWords,    0,  56, 132, 16, "LOAD FAILED"},
    {158, 6, kArtWords,    0,  72, 156, 16, "NO SAVED GAME"},
    {159, 6, kArtWords,    0,  88, 180, 16, "FILE IS DAMAGED"},
    {160, 6, kArtWords,  132,  56, 120, 16, "PRESS BACK"},
    {161, 6, kArtWords,    0, 104, 108, 16, "TO RETURN"},
    {163, 6, kArtWords,    0, 120, 240, 16, "LOAD IS NOT POSSIBLE"},
    {164, 6, kArtWords,    0, 136, 156, 16, "INSERT A CARD"},
    {166, 6, kArtButton,   0,   0,  80, 24, "CANCEL"},
    {168, 6, kArtWords,  108, 104, 144, 16, "ON THIS CARD"},
    {169, 6, kArtWords,    0, 152, 192, 16, "START A NEW GAME"},
    {172, 6, kArtWords,    0, 168, 168, 16, "CHECK THE CARD"},
    {173, 6, kArtWords,    0, 184, 156, 16, "AND TRY AGAIN"},
    {174, 6, kArtWords,    0, 200, 156, 16, "DO NOT REMOVE"},
    {175, 6, kArtWords,  156,  40,  96, 16, "THE CARD"},
    {178, 6, kArtWords,    0, 216, 180, 16, "THE MEMORY CARD"},
    {179, 6, kArtWords,    0, 232, 204, 16, "OR THE CONTROLLER"},
    {181, 4, kArtWords,    0, 120, 144, 16, "ARE YOU SURE"},
    {182, 4, kArtWords,    0, 136, 168, 16, "OF THIS CHOICE"},
    {183, 4, kArtButton,   0,   0,  44, 24, "YES"},
    {184, 4, kArtButton,  44,   0,  32, 24, "NO"},
    {185, 4, kArtWords,  128,  72, 108, 16, "OVERWRITE"},
    {186, 4, kArtWords,    0, 152, 144, 16, "THE OLD FILE"},
    {189, 1, kArtWords,    0, 168, 156, 16, "SAVE THE GAME"},
    {191, 1, kArtWords,    0, 184, 240, 16, "SAVE IS NOT POSSIBLE"},
    {196, 3, kArtWords,   92,  96, 144, 16, "A SAVE NEEDS"},
    {197, 3, kArtWords,    0, 120, 168, 16, "ONE FREE BLOCK"},
    {198, 3, kArtWords,    0, 136, 180, 16, "FREE SOME SPACE"},
    {201, 5, kArtWords,    0,  96, 132, 16, "SAVE A GAME"},
    {203, 5, kArtWords,  132,  96,  72, 16, "SAVING"},
    {204, 5, kArtWords,    0, 112, 156, 16, "SAVE COMPLETE"},
    {205, 5, kArtWords,    0, 128, 132, 16, "SAVE FAILED"},
    {206, 5, kArtWords,  156,  48,  96, 16, "NEW FILE"},
    {210, 5, kArtWords,    0, 144, 180, 16, "A FILE IS THERE"},
    {211, 5, kArtWords,    0, 160, 144, 16, "OVERWRITE IT"},
    {212, 5, kArtWords,    0, 176, 216, 16, "CARD NOT FORMATTED"},
    {213, 5, kArtWords,    0, 192, 156, 16, "FORMAT IT NOW"},
    {214, 0, kArtWords,    0,  40, 120, 16, "FORMATTING"},
    {224, 0, kArtWords,    0,  56, 204, 16, "CHECKING THE CARD"},
    {230, 0, kArtWords,    0,  72, 204, 16, "THE GAME IS SAVED"},
    {231, 0, kArtWords,  144,  24, 108, 16, "WHAT NEXT"},
    {234, 0, kArtButton, 104,   0,  56, 24, "QUIT"},
    {235, 7, kArtWords,    0,  72, 144, 16, "END THE GAME"},
    {236, 7, kArtWords,    0,  88, 168, 16, "PROGRESS SINCE"},
    {237, 7, kArtWords,  144,  72, 108, 16, "LAST SAVE"},
    {238, 7, kArtWords,  168,  88,  84, 16, "IS LOST"},
    {241, 7, kArtWords,    0, 104, 108, 16, "FORMATTED"},
    {242, 7, kArtWords,  108, 104, 120, 16, "CARD READY"},
    {243, 7, kArtWords,    0, 120,  84, 16, "TO SAVE"},
    {244, 7, kArtWords,   84, 120,  96, 16, "PRESS OK"},
    {245, 7, kArtButton, 160,   0,  32, 24, "OK"},
    {246, 7, kArtWords,    0, 136, 156, 16, "FORMAT FAILED"},
    {247, 7, kArtWords,    0, 152, 120, 16, "CHECK CARD"},
    {248, 7, kArtWords,  120, 152, 108, 16, "TRY AGAIN"},
    {252, 7, kArtWords,    0, 168, 144, 16, "FILE DAMAGED"},
    {253, 7, kArtWords,  156, 136,  96, 16, "NEW GAME"},
    {256, 7, kArtWords,  144, 168,  84, 16, "DELETED"},
    {257, 7, kArtWords,    0, 184, 144, 16, "FILE IS GONE"},
    {258, 7, kArtWords,  144, 184, 108, 16, "FROM CARD"},
    {261, 4, kArtWords,  164,  96,  60, 16, "PAUSE"},
    {263, 4, kArtButton,  76,   0,  92, 24, "OPTIONS"},
    {266, 4, kArtWords,  144, 120,  84, 16, "OPTIONS"},
    {267, 4, kArtWords,  168, 136,  84, 16, "SETTING"},
    {268, 4, kArtWords,  144, 152,  60, 16, "VALUE"},
    {269, 4, kArtButton, 168,   0,  68, 24, "SOUND"},
    {272, 4, kArtWords,    0, 168,  72, 16, "STEREO"},
    {273, 4, kArtWords,    0, 216,  48, 16, "MONO"},
    {274, 4, kArtButton,   0,  24, 116, 24, "VIBRATION"},
    {277, 4, kArtWords,  208,  48,  24, 16, "ON"},
    {278, 4, kArtWords,   48, 216,  36, 16, "OFF"},
    {279, 4, kArtButton,   0,  72, 128, 24, "KEY CONFIG"},
    {280, 4, kArtButton,   0,  96, 164, 24, "ADJUST SCREEN"},
    {281, 4, kArtButton, 184,  24,  56, 24, "BACK"},
    {282, 3, kArtWords,    0, 152, 120, 16, "KEY CONFIG"},
    {283, 3, kArtWords,  168, 120,  72, 16, "ACTION"},
    {284, 3, kArtWords,  180, 136,  72, 16, "BUTTON"},
    {285, 3, kArtButton,   0,   0,  44, 24, "RUN"},
    {286, 3, kArtButton,  44,   0,  56, 24, "JUMP"},
    {287, 3, kArtButton, 100,   0,  56, 24, "GRAB"},
    {288, 3, kArtButton, 156,   0,  56, 24, "CALL"},
    {289, 3, kArtButton,   0,  24,  80, 24, "ATTACK"},
    {290, 3, kArtButton,  80,  24,  80, 24, "CROUCH"},
    {270, 3, kArtWords,  236,   0,  12, 16, "-"},
    {291, 3, kArtWords,   72, 168,  96, 16, "TRIANGLE"},
    {292, 3, kArtWords,    0, 168,  72, 16, "SQUARE"},
    {293, 3, kArtWords,  120, 152,  72, 16, "CIRCLE"},
    {294, 3, kArtWords,  196,  72,  60, 16, "CROSS"},
    {295, 3, kArtWords,  216,  24,  24, 16, "R1"},
    {296, 3, kArtWords,  216, 152,  24, 16, "R2"},
    {297, 3, kArtWords,  192, 152,  24, 16, "L2"},
    {298, 3, kArtWords,  212,   0,  24, 16, "L1"},
    {340, 3, kArtButton,   0,  96,  92, 24, "DEFAULT"},
    {341, 0, kArtWords,    0,  88, 156, 16, "ADJUST SCREEN"},
    {342, 0, kArtWords,  120,  40,  48, 16, "LEFT"},
    {343, 0, kArtWords,  168,  40,  60, 16, "RIGHT"},
    {370, 4, kArtWords,   72, 168, 156, 16, "QUIT THE GAME"},
    {371, 4, kArtWords,    0, 184, 252, 16, "PROGRESS WILL BE LOST"},
    {375, 4, kArtWords,    0, 200, 108, 16, "GAME OVER"},
};
// clang-format on

void put(std::vector<uint8_t>& px, int x, int y, uint8_t c) {
    // Clips to the whole texture, not to an item's rectangle. Without the test on x, a pixel just
    // past the right edge would land at the start of the next row.
    if (x >= 0 && x < kMenuTexSize && y >= 0 && y < kMenuTexSize)
        px[size_t(y) * kMenuTexSize + size_t(x)] = c;
}

// Each letter takes a cell of 12 x 16, and each font dot a 2 x 2 block inside it. The 5 x 7 dots
// cover texels 1 to 10 across and 1 to 14 down, which leaves a margin around the letter. For
// letter 2, column 3, row 4 the block starts at u + 31, v + 9. s must not be null.
void words(std::vector<uint8_t>& px, int u, int v, const char* s) {
    for (int k = 0; s[k]; k++)
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++)
                if (fontImageDot(uint8_t(s[k]), col, row))
                    for (int d = 0; d < 4; d++)
                        put(px, u + 12 * k + 1 + 2 * col + d % 2, v + 1 + 2 * row + d / 2, kMenuWhite);
}

// Paints only the border, thick texels deep and inside the rectangle; the interior keeps what it
// had. A box no wider or no higher than twice thick is filled.
void box(std::vector<uint8_t>& px, int u, int v, int w, int h, int thick, uint8_t c) {
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (x < thick || y < thick || x >= w - thick || y >= h - thick) put(px, u + x, v + y, c);
}

// Our emblem: a grey ring about a white diamond.
void emblem(std::vector<uint8_t>& px, int u, int v, int w, int h) {
    // The centre and the radius are whole texels, and the radius comes from the width alone, so
    // the emblem is meant for a square rectangle.
    const int cx = w / 2, cy = h / 2;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int dx = x - cx, dy = y - cy, r2 = dx * dx + dy * dy;
            const int r = cx - 2;
            // Comparing squares avoids a root. At 64 x 64 the radius r is 30, so the ring takes
            // the points whose squared distance from the centre is 676 to 900, that is 26 to 30
            // texels away.
            if (r2 <= r * r && r2 >= (r - 4) * (r - 4)) put(px, u + x, v + y, kMenuGrey);
            // The sum of the absolute distances gives the diamond. At 64 x 64 it reaches 15 texels
            // from the centre, well inside the ring's inner edge at 26.
            if ((dx < 0 ? -dx : dx) + (dy < 0 ? -dy : dy) <= r / 2) put(px, u + x, v + y, kMenuWhite);
        }
}

} // namespace

// The reference stays valid while the program runs, but the table is built during static setup, so
// another file's static initialiser must not rely on it.
const std::vector<MenuArt>& menuArt() {
    return kArt;
}

// Null means that the number has no texture. That includes 2, which no row of the table uses
// either, so a caller counting through the numbers has to test the result.
const char* menuTextureMember(int tex) {
    switch (tex) {
        case 0: return "Tex_menu01/title.kx2";
        case 1: return "Tex_menu01/marl.kx2";
        case 3: return "Tex_menu01/option.kx2";
        case 4: return "Tex_menu01/stage.kx2";
        case 5: return "Tex_menu01/mc01.kx2";
        case 6: return "Tex_menu01/mc02.kx2";
        case 7: return "Tex_menu01/mc04.kx2";
        default: return nullptr;
    }
}

std::vector<uint8_t> menuTexturePixels(int tex) {
    // Everything starts clear, so a number without rows yields an empty texture rather than an
    // error.
    std::vector<uint8_t> px(size_t(kMenuTexSize) * kMenuTexSize, kMenuClear);
    for (const MenuArt& a : kArt) {
        if (a.tex != tex) continue;
        switch (a.kind) {
            // Only the corner is passed on; the text is not held to uw and vh. A new row therefore
            // needs 12 texels of width per letter, as the 11 characters of "PLEASE WAIT" take 132,
            // or it runs into its neighbour.
            case kArtWords: words(px, a.u, a.v, a.words); break;
            case kArtButton:
                // The outline is 1 texel and the text starts 4 texels in, so a button needs 12
                // texels per letter plus 8: "CONTINUE" has 8 letters and a width of 104.
                box(px, a.u, a.v, a.uw, a.vh, 1, kMenuGrey);
                words(px, a.u + 4, a.v + 4, a.words);
                break;
            case kArtFrame:
                box(px, a.u, a.v, a.uw, a.vh, 2, kMenuWhite);
                // A dark line just inside the two white ones. On the 32 x 32 frame it runs along
                // columns and rows 2 and 29, and the middle stays clear.
                box(px, a.u + 2, a.v + 2, a.uw - 4, a.vh - 4, 1, kMenuDark);
                break;
            // Takes the emblem and also any kind without a case above, so a new kind needs its own
            // case. The table's rows with a null text are emblems and frames, whose drawing
            // doesn't read it.
            default: emblem(px, a.u, a.v, a.uw, a.vh); break;
        }
    }
    return px;
}

std::string menuTextureFile(int tex) {
    Kx2Picture p;
    p.imageType = KX2_IDTEX4;
    p.clutType = KX2_RGB32;
    p.width = p.height = kMenuTexSize;
    const std::vector<uint8_t> px = menuTexturePixels(tex);
    // Half the pixel count, which is what kx2LevelBytes gives for a 4-bit picture of this size.
    std::vector<uint8_t> level(px.size() / 2);
    // The left pixel of each pair goes in the low four bits: indices 1 and 2 make 0x21. Indices
    // must stay below 16, or the left one would spill into its neighbour's bits.
    for (size_t i = 0; i < level.size(); i++) level[i] = uint8_t(px[2 * i] | px[2 * i + 1] << 4);
    p.levels.push_back(std::move(level));
    // Four entries of red, green, blue and alpha: clear, white, mid grey and dark grey. The drawn
    // indices pick from this list, so its order and the kMenu colour constants have to change
    // together.
    p.clut = {0, 0, 0, 0, 255, 255, 255, 128, 128, 128, 128, 128, 32, 32, 32, 128};
    // Fills entries 4 to 15 with white to reach the 16 entries of a 4-bit palette: 16 bytes from
    // above and 12 * 4 here make 64.
    for (int k = 4; k < 16; k++) p.clut.insert(p.clut.end(), {255, 255, 255, 128});
    return kx2Write(p);
}
