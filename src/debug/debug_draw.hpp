// The debug drawing the game world calls: 3-D markers and the screen test. The debug tools
// register how they are drawn at start-up; until then markers draw nothing and every point is
// off the screen.
#pragma once

#include <cstdint>

struct DebugDrawHooks {
    void (*marker)(const float* center, int r, int g, int b, float len, float rot);
    int (*inScreen)(float* out, const float* pos);
};
extern DebugDrawHooks debugDrawHooks;

// A cross of three lines 2 * len long through center (world), in colour r, g, b, turned rot
// degrees about the vertical.
void debug_Marker(const float* center, int r, int g, int b, float len, float rot);
// Projects the world point pos (x, y, z) through the current view into out (screen x, y, z
// and w, pixels around 2048): 0 on the picture, negative off it or behind the camera.
int IsPointIsInScreen(float* out, const float* pos);
