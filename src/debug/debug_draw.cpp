/*
 * Forwards drawing requests to the registered hooks after checking the pointers; an unset hook
 * draws nothing, and the screen tests then answer -1 without touching out.
 */
#include "src/debug/debug_draw.hpp"

DebugDrawHooks debugDrawHooks;

void debug_Marker(const float* center, int r, int g, int b, float len, float rot) {
    if (debugDrawHooks.marker && center) debugDrawHooks.marker(center, r, g, b, len, rot);
}

void debug_NMarker(const float* point, int r, int g, int b, float len) {
    if (!point) return;
    // debug_Marker expects a negated centre, so the world point (1, 2, 3) is passed as (-1, -2,
    // -3).
    const float n[4] = {-point[0], -point[1], -point[2], 1.0f};
    debug_Marker(n, r, g, b, len, 0.0f);
}

void debug_Arrow(const float* start, const float* dir, int r, int g, int b, float len) {
    if (debugDrawHooks.arrow && start && dir) debugDrawHooks.arrow(start, dir, r, g, b, len);
}

float IsPointIsInScreen(float* out, const float* pos) {
    if (!pos) return -1.0f;
    return debugDrawHooks.inScreen ? debugDrawHooks.inScreen(out, pos) : -1.0f;
}

float _IsInScreen2(const int32_t* v) {
    if (!v) return -1.0f;
    return debugDrawHooks.inScreen2 ? debugDrawHooks.inScreen2(v) : -1.0f;
}
