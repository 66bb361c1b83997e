/*
 * Draws coloured lines given in model space, and can note them on the way. DrawLine and DrawLineG
 * first pass the line to the recorder, then lineVertices has _getLine transform, cut and project
 * it, and a line that survives goes to the 2-D functions as register writes. Clipping may swap the
 * ends, so the parity of the swaps travels back with the points to keep the end colours in place.
 * The 2-D functions open no packet themselves; the caller must have one open.
 */
#include "src/render/line.hpp"

#include "platform/rast.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/tqx.hpp"

#include <cstring>
#include <utility>

namespace {

struct LineRecorder {
    bool on;
    int count, dropped;
    LineRecord lines[kLineRecordMax];
};
LineRecorder lineRecorder;

void recordLine(const float a[3], const int32_t colA[4], const float b[3], const int32_t colB[4], int z) {
    LineRecorder& r = lineRecorder;
    if (!r.on) return;
    if (r.count >= kLineRecordMax) {
        r.dropped++;
        return;
    }
    LineRecord& l = r.lines[r.count++];
    // The view matrix is left out, so a recorded line does not depend on the camera.
    const quvZoq0FVECTOR* m = MatrixDrive_GetMatrix();
    const quvZoq0FVECTOR pa = {a[0], a[1], a[2], 1.0f}, pb = {b[0], b[1], b[2], 1.0f};
    quvZoq0FVECTOR wa, wb;
    quvZoq0ApplyMatrix(wa, m, pa);
    quvZoq0ApplyMatrix(wb, m, pb);
    for (int i = 0; i < 3; i++) l.a[i] = wa[i], l.b[i] = wb[i];
    std::memcpy(l.colA, colA, sizeof l.colA);
    std::memcpy(l.colB, colB, sizeof l.colB);
    l.z = z;
}

constexpr float kNear = 1.0f;
constexpr float kCentre = 2048.0f;

void swapVec(quvZoq0FVECTOR p, quvZoq0FVECTOR q) {
    for (int i = 0; i < 4; i++) std::swap(p[i], q[i]);
}

// p moved along p-q to where component c equals v.
void cutAt(quvZoq0FVECTOR p, const quvZoq0FVECTOR q, int c, float v) {
    // Callers cut only when p and q lie on different sides of v, so the divisor is not zero.
    const float t = (v - p[c]) / (q[c] - p[c]);
    for (int i = 0; i < 4; i++) p[i] += (q[i] - p[i]) * t;
    // Stores the limit exactly, since the interpolation above can miss it by a rounding error.
    p[c] = v;
}

// Orders p, q by component c and clips them to [lo, hi]; false when wholly outside.
bool clipAxis(quvZoq0FVECTOR p, quvZoq0FVECTOR q, int c, float lo, float hi, int& swaps) {
    // After this swap p holds the smaller value, so the low limit can cut only p and the high
    // limit only q.
    if (p[c] > q[c]) {
        swapVec(p, q);
        swaps++;
    }
    if (p[c] >= hi || q[c] <= lo) return false;
    if (p[c] < lo) cutAt(p, q, c, lo);
    if (q[c] > hi) cutAt(q, p, c, hi);
    return true;
}

// View space to screen pixels; false when the point has no finite projection.
bool projectView(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR r;
    _ApplyCurrentMatrix(r, v);
    if (r[3] == 0.0f) return false;
    out[0] = r[0] / r[3];
    out[1] = r[1] / r[3];
    out[2] = r[2] / r[3];
    out[3] = r[3];
    return true;
}

uint64_t rgbaq(const int32_t c[4]) {
    return rastRGBAQ(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]), 1.0f);
}

void vertex(const int32_t v[4], int z) {
    // A z of 0 means the vertex keeps its own depth, so a depth override of exactly 0 cannot be
    // asked for.
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(uint32_t(v[0]), uint32_t(v[1]), uint32_t(z != 0 ? z : v[2])));
}

void unitCurrentMatrix() {
    quvZoq0FMATRIX u;
    _UnitMatrix(u);
    _SetCurrentMatrix(u);
}

// Clipped line to 12.4 vertices in a's and b's order; false when nothing is visible.
bool lineVertices(const float a[3], const float b[3], quvZoq0IVECTOR va, quvZoq0IVECTOR vb) {
    unitCurrentMatrix();
    quvZoq0FVECTOR q0, q1;
    const int r = _getLine(q0, q1, a, b);
    if (r < 0) return false;
    // Puts a's end first again; otherwise DrawLineG would give each end the other's colour.
    if (r == 1) swapVec(q0, q1);
    _FTOI4Vector(va, q0);
    _FTOI4Vector(vb, q1);
    return true;
}

} // namespace

// Works in two spaces: the near cut happens in view space, before the division by w, and the
// screen edges are clipped after projection. Each stage may reorder the ends and adds to swaps.
int _getLine(quvZoq0FVECTOR out0, quvZoq0FVECTOR out1, const float a[3], const float b[3]) {
    const quvZoq0FVECTOR pa = {a[0], a[1], a[2], 1.0f}, pb = {b[0], b[1], b[2], 1.0f};
    _SetCurrentMatrix(MatrixDrive_GetMatrix());
    _MulCurrentMatrixL(matrixptr[WORLD_VIEW]);
    quvZoq0FVECTOR p0, p1;
    _ApplyCurrentMatrix(p0, pa);
    _ApplyCurrentMatrix(p1, pb);
    int swaps = 0;
    if (p0[2] > p1[2]) {
        swapVec(p0, p1);
        swaps++;
    }
    // p1 is the farther end after the sort, so when it is nearer than the plane the whole line is.
    if (p1[2] < kNear) return -1;
    if (p0[2] < kNear) cutAt(p0, p1, 2, kNear);
    _SetCurrentMatrix(matrixptr[VIEW_SCREEN]);
    if (!projectView(out0, p0) || !projectView(out1, p1)) return -1;
    const float hw = float(currentScreenWidth / 2), hh = float(currentScreenHeight / 2);
    if (!clipAxis(out0, out1, 0, kCentre - hw, kCentre + hw, swaps)) return -1;
    if (!clipAxis(out0, out1, 1, kCentre - hh, kCentre + hh, swaps)) return -1;
    // Two swaps cancel out, so only an odd count means that out0 is b's end.
    return swaps & 1;
}

void lineRecordStart() {
    lineRecorder.on = true;
    lineRecordClear();
}

void lineRecordStop() {
    lineRecorder.on = false;
}

bool lineRecordOn() {
    return lineRecorder.on;
}

void lineRecordClear() {
    lineRecorder.count = lineRecorder.dropped = 0;
}

int lineRecordCount() {
    return lineRecorder.count;
}

int lineRecordDropped() {
    return lineRecorder.dropped;
}

const LineRecord& lineRecordAt(int i) {
    // Using at least 1 keeps the index valid on an empty record, where slot 0 is returned with
    // whatever it last held.
    const int n = lineRecorder.count > 0 ? lineRecorder.count : 1;
    return lineRecorder.lines[i < 0 ? 0 : (i >= n ? n - 1 : i)];
}

void DrawLine(const float a[3], const float b[3], const int32_t col[4], int z) {
    recordLine(a, col, b, col, z);
    quvZoq0IVECTOR va, vb;
    if (lineVertices(a, b, va, vb)) Draw2DLine(va, vb, col, z);
}

void DrawLineG(const float a[3], const int32_t colA[4], const float b[3], const int32_t colB[4], int z) {
    recordLine(a, colA, b, colB, z);
    quvZoq0IVECTOR va, vb;
    if (lineVertices(a, b, va, vb)) Draw2DLineG(va, colA, vb, colB, z);
}

void Draw2DLine(const int32_t a[4], const int32_t b[4], const int32_t col[4], int z) {
    tqx_SetRzReg(RAST_PRIM, kPrimLine);
    tqx_SetRzReg(RAST_RGBAQ, rgbaq(col));
    vertex(a, z);
    vertex(b, z);
}

void Draw2DLineG(const int32_t a[4], const int32_t colA[4], const int32_t b[4], const int32_t colB[4],
                 int z) {
    tqx_SetRzReg(RAST_PRIM, kPrimLineG);
    tqx_SetRzReg(RAST_RGBAQ, rgbaq(colA));
    vertex(a, z);
    // A vertex takes the colour register's current value, so colB has to be written between the
    // two vertices.
    tqx_SetRzReg(RAST_RGBAQ, rgbaq(colB));
    vertex(b, z);
}

void Draw2DLineSeg_Start() {
    tqx_SetRzReg(RAST_PRIM, kPrimLineSeg);
}

void Draw2DLineSeg_Loop(const int32_t a[4], const int32_t b[4], const int32_t colA[4]) {
    tqx_SetRzReg(RAST_RGBAQ, rgbaq(colA));
    vertex(a, 0);
    vertex(b, 0);
}
