// Our own font image: a 5 x 7 dot alphabet for codes 32 to 126 (and a button glyph at 128),
// each glyph stretched over the texel columns its font table entry gives inside a 20 x 20 cell
// (12 cells a row from code 32), rows 3 to 16. Stored as a 256 x 256 4-bit KPX2 texture "font".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kFontImageSize = 256;

// Columns first..last of a glyph in its cell (the game's table; blank codes get 5..14).
void fontImageExtent(int code, int& first, int& last);
// Dot (col 0..4, row 0..6) of the 5 x 7 glyph of code.
bool fontImageDot(int code, int col, int row);
// The image: one palette index (0 clear, 15 ink) per texel, row by row.
std::vector<uint8_t> fontImagePixels();
// The "font" texture file, for the common pack (member "font.kx2").
std::string fontTextureFile();
