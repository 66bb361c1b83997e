// The program's 8 x 8 one-bit font, 256 glyphs: one byte a row, bit n column n from the left.
// Codes 32-126 the alphabet, 0x80-0x92 the controller symbols: circle, cross, triangle,
// square, arrows up, down, left, right, the four diagonals, L1, L2, a ringed L, a full block,
// R1, R2, a ringed R.
#pragma once

#include <cstdint>

extern const uint8_t (&font8)[256][8];
