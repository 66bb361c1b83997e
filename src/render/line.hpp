// 3-D lines: points go through the drive matrix and WORLD_VIEW into view space, are cut at the
// near plane z = 1, projected by VIEW_SCREEN (pixels around 2048) and clipped to the current
// screen size; then drawn as 12.4 vertices into the open 2-D packet.
// Colours are r, g, b, a ints; 2-D vertices are x, y (12.4), z and an unread fourth word.
#pragma once

#include "src/math/zoq0.hpp"

#include <cstdint>

inline constexpr uint32_t kPrimLine = 0x142;    // line strip, blending, texel coordinates
inline constexpr uint32_t kPrimLineSeg = 0x189; // line, Gouraud, anti-aliased
inline constexpr uint32_t kPrimLineG = 0x18a;   // line strip, Gouraud, anti-aliased

// Screen points of the line a-b in out0, out1: -1 when nothing is visible, 1 when out0 is b's
// end (the ends came out swapped), else 0. Leaves the current matrix at VIEW_SCREEN.
int _getLine(quvZoq0FVECTOR out0, quvZoq0FVECTOR out1, const float a[3], const float b[3]);

// A clipped 3-D line in one colour; z != 0 replaces the depth of both ends.
void DrawLine(const float a[3], const float b[3], const int32_t col[4], int z);
// The same with colA at a's end and colB at b's end.
void DrawLineG(const float a[3], const int32_t colA[4], const float b[3], const int32_t colB[4], int z);

// Line recorder (tests and the motion dump): while on, DrawLine and DrawLineG note every
// submitted line, visible or not: its ends after the current drive matrix, its end colours and
// its depth argument. At most kLineRecordMax lines are kept; later ones are only counted.
struct LineRecord {
    float a[3], b[3];
    int32_t colA[4], colB[4];
    int z;
};
inline constexpr int kLineRecordMax = 8192;
void lineRecordStart(); // clears the record and turns it on
void lineRecordStop();
bool lineRecordOn();
void lineRecordClear();
int lineRecordCount();
int lineRecordDropped();
const LineRecord& lineRecordAt(int i); // 0 <= i < lineRecordCount(); others read a kept line

void Draw2DLine(const int32_t a[4], const int32_t b[4], const int32_t col[4], int z);
void Draw2DLineG(const int32_t a[4], const int32_t colA[4], const int32_t b[4], const int32_t colB[4], int z);
// One start, then one loop call per segment (each vertex with its own depth).
void Draw2DLineSeg_Start();
void Draw2DLineSeg_Loop(const int32_t a[4], const int32_t b[4], const int32_t colA[4]);
