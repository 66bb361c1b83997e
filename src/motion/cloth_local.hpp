// Point helpers the two cloth modules share.
#pragma once

#include <cmath>

inline float clothDistance(const float* a, const float* b) {
    const float d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// Moves a along the line to b until it lies within d of b.
inline void clothPullWithin(float* a, const float* b, float d) {
    const float l = clothDistance(a, b);
    if (!(l > d)) return;
    const float k = d / l;
    for (int i = 0; i < 3; i++) a[i] = b[i] + (a[i] - b[i]) * k;
}
