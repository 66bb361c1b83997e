#include "src/debug/debug_draw.hpp"

DebugDrawHooks debugDrawHooks;

void debug_Marker(const float* center, int r, int g, int b, float len, float rot) {
    if (debugDrawHooks.marker && center) debugDrawHooks.marker(center, r, g, b, len, rot);
}

int IsPointIsInScreen(float* out, const float* pos) {
    if (!pos) return -1;
    return debugDrawHooks.inScreen ? debugDrawHooks.inScreen(out, pos) : -1;
}
