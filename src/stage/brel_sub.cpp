// Small matrix, coordinate and stage-animation helpers of the boss waves and the birds.
#include "src/stage/brel_sub.hpp"

#include "src/render/stage_anim.hpp"

#include <cmath>

// Turns rotation matrices into quaternions, converts positions and restarts stage animations.
// yeb_m33_to_quat transposes its input and passes it to m33_to_quat, which divides by a root of
// the trace when that is positive and otherwise by one built from the largest diagonal element.
// The identity has trace 3, so r = 2 and the result is (0, 0, 0, 1).
void m33_to_quat(float q[4], const quvZoq0FMATRIX m) {
    const float t = m[0][0] + m[1][1] + m[2][2];
    if (t > 0.0f) {
        const float r = std::sqrt(t + 1.0f);
        const float s = 0.5f / r;
        q[3] = r * 0.5f;
        q[0] = (m[1][2] - m[2][1]) * s;
        q[1] = (m[2][0] - m[0][2]) * s;
        q[2] = (m[0][1] - m[1][0]) * s;
        return;
    }
    int i = 0;
    if (m[1][1] >= m[i][i]) i = 1;
    if (m[2][2] >= m[i][i]) i = 2;
    const int j = (i + 1) % 3, k = (i + 2) % 3;
    const float r = std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0f);
    // Rounding can bring r to zero; s = 0 then avoids the division.
    const float s = r == 0.0f ? 0.0f : 0.5f / r;
    q[i] = r * 0.5f;
    q[3] = (m[j][k] - m[k][j]) * s;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
}

void yeb_m33_to_quat(float q[4], const quvZoq0FMATRIX m) {
    alignas(16) quvZoq0FMATRIX t;
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) t[r][c] = m[c][r];
    m33_to_quat(q, t);
}

void lw_pos_to_yeb_pos(float o[4], const float v[4]) {
    o[0] = -v[0];
    o[1] = -v[1];
    o[2] = -v[2];
    o[3] = v[3];
}

void apply_matrix_w1(float result[4], const quvZoq0FMATRIX m, const float p[4]) {
    // The temporary lets result and p be the same array.
    float r[4];
    for (int c = 0; c < 4; c++) r[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
    for (int c = 0; c < 4; c++) result[c] = r[c];
}

void pbga_start(PlayBgaData** p, int id) {
    if (*p) stage_KillPlayBgAnimation(p);
    *p = stage_MakePlayBgAnimation(id);
}
