// The debug drawing the game world calls: 3-D markers and arrows, and the screen test. The debug
// tools register how they are drawn at start-up; until then markers draw nothing and every point
// is off the screen.
#pragma once

#include <cstdint>

struct DebugDrawHooks {
    void (*marker)(const float* center, int r, int g, int b, float len, float rot);
    void (*arrow)(const float* start, const float* dir, int r, int g, int b, float len);
    float (*inScreen)(float* out, const float* pos);
    float (*inScreen2)(const int32_t* v);
};
extern DebugDrawHooks debugDrawHooks;

// A cross of three lines 2 * len long through -center (center in the stored, negated
// convention of layout positions and camera pins), in colour r, g, b, turned rot degrees about
// the vertical; only while debug_bar_flag is on.
void debug_Marker(const float* center, int r, int g, int b, float len, float rot);
// The same cross at a world point, unturned.
void debug_NMarker(const float* point, int r, int g, int b, float len);
// A line from the world point start to start + dir * len, grey at its start; only while
// debug_bar_flag is on.
void debug_Arrow(const float* start, const float* dir, int r, int g, int b, float len);
// Projects the world point pos through the current view into out (x, y in sixteenths of a pixel
// around 2048 * 16, depth, w): -1 off the screen, else 0 at its centre up to 1 on its edge.
float IsPointIsInScreen(float* out, const float* pos);
// The same answer for a point already projected (x, y, depth integers).
float _IsInScreen2(const int32_t* v);
