// Texture font ("font" texture: 20 x 20 texel cells, 12 a row, from code 32): the staff-roll
// printer font_Print in list 12 with its case rule and proportional widths.
#pragma once

#include "formats/font.hpp"

#include "src/render/tqx.hpp"

#include <cstdint>

// Texel corner of the cell of code c (codes 32 to 128; 128 is the debug font's button glyph).
inline int font_CellU(int c) {
    return (c - 32) % kFontCellsPerRow * kFontCell;
}
inline int font_CellV(int c) {
    return (c - 32) / kFontCellsPerRow * kFontCell;
}
// fontSize entry of a byte; bytes of 128 and above have none (0-0).
inline void font_Extent(unsigned char c, int& first, int& last) {
    first = c < 128 ? fontSize[c][0] : 0;
    last = c < 128 ? fontSize[c][1] : 0;
}
// The case rule of the first edition's font_Print: the text as it is drawn.
void font_ApplyCase(const char* in, char* out, int outBytes);

// First edition: dx, dy in layout pixels from the top left, col 0xRRGGBBAA.
void font_Print(int dx, int dy, uint32_t col, const char* str);
// Later edition: alignment 0 centred, 1 left, 2 right; the colour tinted by tint.
void font_Print(uint32_t col, const char* str, int align, RGBA tint, float x, float y);
// One glyph sprite of the first edition's font_Print.
void disp(int code, int x, int y, int w, int h, int u, int v, int flag);
