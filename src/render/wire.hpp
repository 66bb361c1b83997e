// Wire letters: a stroke alphabet ('A' to 'Z', '0' to '9', '?', '.') drawn as 3-D lines at the
// drive matrix, for debug labels in the world; and a wire rectangle. Each letter is its own
// 2-D packet in the debug list.
#pragma once

#include <cstdint>

// Glyph strokes x0, y0, x1, y1 in a 20 x 20 box around the origin, y up; a stroke with
// x0 >= 100 ends the glyph.
inline constexpr int kWireFirstCode = '.', kWireLastCode = 'Z';
inline constexpr float kWireEnd = 100.0f;
extern const float (*const fontData[kWireLastCode - kWireFirstCode + 1])[4];

// Written by src/render/wire.cpp.
extern int32_t color[4];

// str centred at the drive matrix (scaled 0.7, 23 units a letter); the caller pushes and pops.
void DispWireString(const char* str);
// Whether the wire-string debug switch is on (callers skip gathering their labels when not).
int WireStringIsOn();
void DispWireLetter(int code);
void ChangeColorWireString(int r, int g, int b);
void DefaultColorWireString();
// The rectangle (x0, y0)-(x1, y1) in the drive matrix's plane z = 0.
void Draw2DBox(float x0, float y0, float x1, float y1);
