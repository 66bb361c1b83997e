// Small vector helpers of the root update modes and the collision work (module only).
#pragma once

#include "qr_config.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_geometry.hpp"

#include <cmath>
#include <cstring>

namespace motvec {

inline void set4(float* d, float x, float y, float z, float w) {
    d[0] = x, d[1] = y, d[2] = z, d[3] = w;
}
inline void copy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}
inline float dot3(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline float len3(const float* a) {
    return std::sqrt(dot3(a, a));
}
// out = a + b * k (xyz), w kept from a.
inline void madd3(float* out, const float* a, const float* b, float k) {
    for (int i = 0; i < 3; i++) out[i] = a[i] + b[i] * k;
}
// Normalised xyz; a zero vector stays zero.
inline void norm3(float* v) {
    const float l = len3(v);
    if (l > 0.0f)
        for (int i = 0; i < 3; i++) v[i] /= l;
    else
        v[0] = v[1] = v[2] = 0.0f;
}
// The point p (w 1) and the direction d (w 0) through m.
inline void point(float out[4], const float m[4][4], const float p[3]) {
    alignas(16) float in[4] = {p[0], p[1], p[2], 1.0f}, r[4];
    _ApplyMatrix(r, m, in);
    set4(out, r[0], r[1], r[2], 1.0f);
}
inline void dir(float out[4], const float m[4][4], const float d[3]) {
    alignas(16) float in[4] = {d[0], d[1], d[2], 0.0f}, r[4];
    _ApplyMatrix(r, m, in);
    set4(out, r[0], r[1], r[2], 0.0f);
}
// The matrix of rotation q at position p.
inline void frame(float m[4][4], const float q[4], const float p[3]) {
    alignas(16) float qq[4], pp[4] = {p[0], p[1], p[2], 1.0f};
    std::memcpy(qq, q, sizeof qq);
    GetMatrixFromQuaternionPos(m, qq, pp);
}

inline MotionGeoInfo& G() {
    return *motionPass.geoInfo;
}
inline MotionStateInfo& S() {
    return *motionPass.stateInfo;
}

inline constexpr ObjectPointer kNoParent = {nullptr, -1};

// The wall clip of a mode's movement last -> cur at heightOffset below the root. The later
// edition's clip hands its record back and the mode runs the slide itself at the clip's height.
inline int modeWallCollision(float cur[4], float last[4], float heightOffset) {
    if constexpr (!kLater) {
        return wallCollision(cur, last, heightOffset);
    } else {
        ClipInfo ci;
        const int r = wallCollision(cur, last, heightOffset, &ci);
        if (ci.wcl) _wallHitReaction(&ci, cur, last, heightOffset);
        return r;
    }
}

} // namespace motvec

// Landing probe of the flying and walking modes (0 none, 1 floor, 2 water) and the water landing.
int motionLandingProbe(ClipInfo* ci);
void motionLandInWater(const ClipInfo& ci);
// The climb's snap of a height to the 50-unit grid.
float motionAlign50Step(float y);
