// The debug tools' drawing of markers (the debug list) and their screen test.
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_tools.hpp"

#include "qr_config.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/tqx.hpp"

#include <cmath>

namespace {

void drawMarker(const float* c, int r, int g, int b, float len, float rot) {
    if constexpr (kFinal) return;
    const float a = rot * float(M_PI) / 180.0f, ca = std::cos(a) * len, sa = std::sin(a) * len;
    // The arms: x and z turned about the vertical, y upright.
    const float arm[3][3] = {{ca, 0.0f, -sa}, {0.0f, len, 0.0f}, {sa, 0.0f, ca}};
    const int32_t col[4] = {r, g, b, 128};
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    tqx_StartPacketPri(DL_DEBUG);
    for (const auto& d : arm) {
        const float p[3] = {c[0] - d[0], c[1] - d[1], c[2] - d[2]},
                    q[3] = {c[0] + d[0], c[1] + d[1], c[2] + d[2]};
        DrawLine(p, q, col, 0);
    }
    MatrixDrive_PopMatrix();
}

int inScreen(float* out, const float* pos) {
    if (!matrixptr) return -1;
    alignas(16) const quvZoq0FVECTOR p = {pos[0], pos[1], pos[2], 1.0f};
    alignas(16) quvZoq0FVECTOR v, s;
    quvZoq0ApplyMatrix(v, matrixptr[WORLD_VIEW], p);
    quvZoq0ApplyMatrix(s, matrixptr[VIEW_SCREEN], v);
    if (out) {
        const float w = s[3] != 0.0f ? s[3] : 1.0f;
        out[0] = s[0] / w, out[1] = s[1] / w, out[2] = s[2] / w, out[3] = s[3];
    }
    // A point is on the picture where a line drawn at it would show.
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    alignas(16) quvZoq0FVECTOR a, b;
    const int r = _getLine(a, b, pos, pos);
    MatrixDrive_PopMatrix();
    return r < 0 ? -1 : 0;
}

} // namespace

void debugRegisterDrawHooks() {
    debugDrawHooks = {drawMarker, inScreen};
}
