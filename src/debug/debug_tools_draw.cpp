// The debug tools' world-space drawing into the debug list: markers, arrows, the translucent box,
// the quadrilateral and line brackets; and the screen test.
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_tools.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdlib>

namespace {

// The world-to-screen matrix of the open line bracket.
alignas(16) quvZoq0FMATRIX drawline_ws_matrix;

// Screen positions are in sixteenths of a pixel with the centre at 2048, which makes 32768, the
// 0x8000 that do_DrawLine subtracts.
constexpr int32_t kScreenCentre = 2048 * 16;

// Draws three crossed lines of half length len at a point in the stored, negated convention.
// Nothing appears in a final build or while debug_bar_flag is 0.
void drawMarker(const float* c, int r, int g, int b, float len, float rot) {
    if constexpr (kFinal) return;
    if (!debug_bar_flag) return;
    MatrixDrive_PushMatrix();
    // The frame that negates all three axes, moved to the point and turned about the vertical.
    float(*m)[4] = reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix());
    quvZoq0UnitMatrix(m);
    m[0][0] = m[1][1] = m[2][2] = -1.0f;
    MatrixDrive_TransMatrix(c[0], c[1], c[2]);
    // rot is in degrees and becomes a 16-bit angle: 90 gives 16384.
    MatrixDrive_RotMatrixY(int(rot * 32768.0f / 180.0f));
    tqx_StartPacketPri(DL_DEBUG);
    const int32_t col[4] = {r, g, b, 128};
    for (int axis = 0; axis < 3; axis++) {
        float p[3] = {}, q[3] = {};
        p[axis] = -len, q[axis] = len;
        DrawLine(p, q, col, -1); // at the nearest depth
    }
    tqx_EndPacket();
    MatrixDrive_PopMatrix();
}

// Unlike drawMarker, takes world coordinates. The direction is not normalised, so the drawn length
// is len times the length of d; the line shades from grey at the start to the given colour at the
// end.
void drawArrow(const float* s, const float* d, int r, int g, int b, float len) {
    if constexpr (kFinal) return;
    if (!debug_bar_flag) return;
    tqx_StartPacketPri(DL_DEBUG);
    MatrixDrive_PushMatrix();
    quvZoq0UnitMatrix(reinterpret_cast<float(*)[4]>(MatrixDrive_GetMatrix()));
    const float e[3] = {s[0] + d[0] * len, s[1] + d[1] * len, s[2] + d[2] * len};
    const int32_t grey[4] = {128, 128, 128, 128}, col[4] = {r, g, b, 128};
    DrawLineG(s, grey, e, col, 0);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
}

// World to screen through the current view: WORLD_VIEW, then VIEW_SCREEN.
void worldScreenMatrix(quvZoq0FMATRIX m) {
    quvZoq0MulMatrix(m, matrixptr[VIEW_SCREEN], matrixptr[WORLD_VIEW]);
}

// A point through m with the perspective division, in sixteenths (depth alike); false when it
// has no finite projection.
bool projectPoint(const quvZoq0FMATRIX m, const float* p, int32_t out[4]) {
    alignas(16) const quvZoq0FVECTOR in = {p[0], p[1], p[2], 1.0f};
    alignas(16) quvZoq0FVECTOR s;
    quvZoq0ApplyMatrix(s, m, in);
    if (s[3] == 0.0f) return false;
    for (int i = 0; i < 3; i++) {
        const float v = s[i] / s[3] * 16.0f;
        // Written as a negated comparison so that NaN fails too. The limit also keeps the value
        // within 32-bit integer range before the conversion.
        if (!(std::fabs(v) < 1e9f)) return false;
        out[i] = zoq0_FloatToInt(v);
    }
    out[3] = 0;
    return true;
}

// Gives -1 for a point off the screen or out of depth range, otherwise its distance from the
// centre as a fraction, the larger of the two axes: 0 at the centre, 1 on the border. With a width
// of 640, a point 160 pixels to the side and level with the centre gives 0.5.
float inScreen2(const int32_t* v) {
    const int32_t hw = ScreenWidth / 2 * 16, hh = ScreenHeight / 2 * 16;
    if (v[2] < 0 || v[2] > 0x0ffffff0) return -1.0f;
    if (v[0] < kScreenCentre - hw || v[0] > kScreenCentre + hw) return -1.0f;
    if (v[1] < kScreenCentre - hh || v[1] > kScreenCentre + hh) return -1.0f;
    const float fx = float(std::abs(v[0] - kScreenCentre)) / float(hw),
                fy = float(std::abs(v[1] - kScreenCentre)) / float(hh);
    return fx > fy ? fx : fy;
}

float inScreen(float* out, const float* pos) {
    if (!matrixptr) return -1.0f;
    alignas(16) quvZoq0FMATRIX m;
    worldScreenMatrix(m);
    int32_t v[4];
    if (!projectPoint(m, pos, v)) return -1.0f;
    // Filled in before the screen test, so an off-screen point still returns its position. It
    // stays unwritten when there is no view or no finite projection.
    if (out)
        for (int i = 0; i < 4; i++) out[i] = float(v[i]);
    return inScreen2(v);
}

} // namespace

// Opens the packet that after_DrawPolygon closes; DrawPolygon calls belong between the two.
void before_DrawPolygon() {
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_HALF, 64);
}

void DrawPolygon(const float* p0, const float* p1, const float* p2, const float* p3, const uint8_t colour[4],
                 const float (*m)[4]) {
    // The current matrix is set again for each quadrilateral, so m must be the full
    // world-to-screen matrix.
    _UnitCurrentMatrix();
    _SetCurrentMatrix(m);
    tqx_DrawPolyF4(p0, p1, p2, p3, colour[0], colour[1], colour[2], colour[3], 1);
}

void after_DrawPolygon() {
    tqx_EndPacket();
}

void before_DrawLine(const float (*m)[4]) {
    // Kept as a copy, so the caller's matrix need not outlive the call. do_DrawLine uses it until
    // the next bracket opens.
    quvZoq0CopyMatrix(drawline_ws_matrix, m);
    tqx_StartPacketPri(DL_DEBUG);
}

void do_DrawLine(const float* a, const float* b, const int32_t colour[4]) {
    int32_t pa[4], pb[4];
    // A line is not clipped: if either end fails to project or is off the screen, the whole line
    // is left out.
    if (!projectPoint(drawline_ws_matrix, a, pa) || !_IsInScreen(pa)) return;
    if (!projectPoint(drawline_ws_matrix, b, pb) || !_IsInScreen(pb)) return;
    // Makes the position relative to the screen centre: 32928 becomes 160, ten pixels from it.
    const int32_t xa[2] = {pa[0] - 0x8000, pa[1] - 0x8000}, xb[2] = {pb[0] - 0x8000, pb[1] - 0x8000};
    const RGBA c = {uint8_t(colour[0]), uint8_t(colour[1]), uint8_t(colour[2]), uint8_t(colour[3])};
    tqx_MakeLine2D(xa, xb, uint32_t(pa[2]), uint32_t(pb[2]), c, 1);
}

void after_DrawLine() {
    tqx_EndPacket();
}

void DebugDispBox(const float* centre, const float* half) {
    static constexpr uint8_t kGrey[4] = {64, 64, 64, 32};
    DebugDispBoxColour(centre, half, kGrey);
}

// Draws a world-space box from its centre and half extents, faces first and then white edges. The
// view matrices must be set, since matrixptr is used without a test.
void DebugDispBoxColour(const float* centre, const float* half, const uint8_t face[4]) {
    // Corner k: +x with bit 1, +y with bit 2, +z with bit 0.
    alignas(16) quvZoq0FVECTOR corner[8];
    for (int k = 0; k < 8; k++) {
        corner[k][0] = centre[0] + (k & 2 ? half[0] : -half[0]);
        corner[k][1] = centre[1] + (k & 4 ? half[1] : -half[1]);
        corner[k][2] = centre[2] + (k & 1 ? half[2] : -half[2]);
        corner[k][3] = 1.0f;
    }
    static const int kFaces[6][4] = {{0, 1, 2, 3}, {1, 3, 5, 7}, {2, 3, 6, 7},
                                     {0, 2, 4, 6}, {5, 4, 7, 6}, {1, 0, 5, 4}};
    static const int kEdges[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {0, 4}, {1, 5},
                                      {2, 6}, {3, 7}, {4, 5}, {5, 7}, {7, 6}, {6, 4}};
    alignas(16) quvZoq0FMATRIX m;
    worldScreenMatrix(m);
    before_DrawPolygon();
    for (const auto& f : kFaces) {
        // A 3 x 3 grid between the face's first edge (corner 0 to 1) and its opposite (2 to 3).
        for (int i = 0; i < 3; i++) {
            alignas(16) quvZoq0FVECTOR a0, a1, b0, b1;
            // The two weights add up to 3, so these four points mark off one third of the face's
            // first edge and the matching third of the opposite edge.
            _InterGV(a0, corner[f[0]], corner[f[1]], float(i), float(3 - i));
            _InterGV(a1, corner[f[0]], corner[f[1]], float(i + 1), float(2 - i));
            _InterGV(b0, corner[f[2]], corner[f[3]], float(i), float(3 - i));
            _InterGV(b1, corner[f[2]], corner[f[3]], float(i + 1), float(2 - i));
            for (int j = 0; j < 3; j++) {
                alignas(16) quvZoq0FVECTOR q[4];
                _InterGV(q[0], a0, b0, float(j), float(3 - j));
                _InterGV(q[1], a0, b0, float(j + 1), float(2 - j));
                _InterGV(q[2], a1, b1, float(j), float(3 - j));
                _InterGV(q[3], a1, b1, float(j + 1), float(2 - j));
                // Nine cells on each of six faces make 54 quadrilaterals a box. With small pieces,
                // one that goes wrong at the screen's border costs less of the face.
                DrawPolygon(q[0], q[1], q[2], q[3], face, m);
            }
        }
    }
    after_DrawPolygon();
    const int32_t white[4] = {255, 255, 255, 255};
    // The line bracket opens after the polygon bracket has closed, and reuses the matrix computed
    // for the faces.
    before_DrawLine(m);
    for (const auto& e : kEdges) do_DrawLine(corner[e[0]], corner[e[1]], white);
    after_DrawLine();
}

void debugRegisterDrawHooks() {
    // Filled by position, so the order must match the fields of debugDrawHooks. The four functions
    // are local to this source, which makes the hooks their way in from outside.
    debugDrawHooks = {drawMarker, drawArrow, inScreen, inScreen2};
}
