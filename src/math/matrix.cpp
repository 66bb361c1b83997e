// Matrix: current matrix, vector and matrix routines, random generator, register save.
#include "src/debug/debug_module.hpp"
#include "src/math/matrix.hpp"

#include "platform/kernel.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/math/sintable.hpp"

#include <cmath>
#include <cstring>

// Keeps one shared current matrix, cm, which callers set or build up with translations, rotations
// and scales in its local frame and then use to transform points. Matrix pushes and full state
// saves share cmStack, so they must be undone in reverse order. Projection to screen also
// remembers the last two points, which lets it return a triangle area for each new one. The random
// routines share a single state that seeding replaces and that a state save does not include. The
// remaining vector and matrix helpers work just on their arguments.
quvZoq0FMATRIX* matrixptr = nullptr;

namespace {

// The vector state shared by all threads: CM and the two previous screen points.
quvZoq0FMATRIX cm = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// screenP1 is the newest projected point and screenP2 the one before it, both x, y in sixteenths.
// _RotTransCurrentMatrix shifts them on each call.
int32_t screenP1[2] = {0, 0};
int32_t screenP2[2] = {0, 0};

// Holds 4-entry matrices and 31-entry state saves without marking which is which. A pop of the
// wrong kind would read misplaced rows, so pushes and pops must pair by kind.
quvZoq0FVECTOR cmStack[kCurrentMatrixStackSize];
int cmStackPointer = 0;

// Counts state saves not yet restored. It changes only when kLater is set.
int registerNesting = 0;

// As seeded with 1.2345678, so draws before the start-up seeding are not stuck at zero.
uint32_t randomState = 0x110579;
constexpr uint32_t kRandomMask = 0x7fffff;

// Copies the bits with memcpy, which avoids the aliasing rules a pointer cast would break. Sign
// and exponent are dropped, so 1.5, 3.0 and -1.5 all give 0x400000.
uint32_t mantissa(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits & kRandomMask;
}

// One draw's step: 23 shifts of the shift register with feedback x^23 + x^18 + 1 (maximal
// length), so each draw sees 23 fresh bits. The all-zero state never leaves itself, so a
// seed that gives 0 starts from 1 instead.
void stepRandom() {
    uint32_t r = randomState;
    for (int i = 0; i < 23; i++) {
        const uint32_t bit = ((r >> 22) ^ (r >> 17)) & 1u;
        r = ((r << 1) | bit) & kRandomMask;
    }
    randomState = r;
}

// Puts the 23 state bits under the exponent of 1.0, giving a float from 1 up to but not including
// 2. State 0x400000 gives 1.5, which callers turn into 0.5 by subtracting 1.
float drawRandom() {
    stepRandom();
    const uint32_t bits = 0x3f800000u | randomState;
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Must run before the entries are written. With 252 in use a matrix still fits exactly, 252 + 4 =
// 256; a state save of 31 does not.
void reserve(int entries, int line) {
    if (cmStackPointer + entries > kCurrentMatrixStackSize)
        debug_assertMessage(QR_MODULE, line, "current matrix stack overflow");
}

void release(int entries, int line) {
    if (cmStackPointer < entries) debug_assertMessage(QR_MODULE, line, "current matrix stack underflow");
}

// Applies rot first and the old cm after it, so the turn happens in the local frame. Row 3 of rot
// is 0, 0, 0, 1, which leaves the translation of cm as it was.
void rotateCM(const quvZoq0FMATRIX rot) {
    quvZoq0MulMatrix(cm, cm, rot);
}

float length3(float x, float y, float z) {
    return sqrtf(x * x + y * y + z * z);
}

void unitEdge(quvZoq0FVECTOR u, const quvZoq0FVECTOR p, const quvZoq0FVECTOR c) {
    const quvZoq0FVECTOR d = {p[0] - c[0], p[1] - c[1], p[2] - c[2], 0.0f};
    quvZoq0Normalize(u, d);
}

} // namespace

// Resets the stack along with the matrix, so entries pushed earlier can no longer be popped.
void _InitCurrentMatrix() {
    quvZoq0UnitMatrix(cm);
    cmStackPointer = 0;
}

// Despite the narrower name this also empties the stack. Calling it between a push and its pop
// makes that pop report an underflow.
void _UnitCurrentMatrix() {
    _InitCurrentMatrix();
}

void _PushCurrentMatrix() {
    reserve(4, __LINE__);
    std::memcpy(cmStack[cmStackPointer], cm, sizeof cm);
    cmStackPointer += 4;
}

void _PopCurrentMatrix() {
    release(4, __LINE__);
    cmStackPointer -= 4;
    std::memcpy(cm, cmStack[cmStackPointer], sizeof cm);
}

void _SetCurrentMatrix(const quvZoq0FMATRIX m) {
    quvZoq0CopyMatrix(cm, m);
}
void _GetCurrentMatrix(quvZoq0FMATRIX m) {
    quvZoq0CopyMatrix(m, cm);
}
void _GetCurrentMatrixTrans(quvZoq0FVECTOR v) {
    quvZoq0CopyVector(v, cm[3]);
}
void _SetTransCurrentMatrix(const quvZoq0FVECTOR trs) {
    quvZoq0CopyVector(cm[3], trs);
}

// Sets w to 1 as well, so row 3 is again a plain origin whatever it held before.
void _ClearTransCurrentMatrix() {
    cm[3][0] = 0.0f;
    cm[3][1] = 0.0f;
    cm[3][2] = 0.0f;
    cm[3][3] = 1.0f;
}

// Sends trs through cm and stores the result as the new translation, so the offset is measured
// along the local axes. The w of trs must be 1 for the old translation to be carried over; with 0
// it would be lost.
void _TransCurrentMatrix(const quvZoq0FVECTOR trs) {
    quvZoq0ApplyMatrix(cm[3], cm, trs);
}

// A positive angle turns y towards z: at 16384, a quarter turn, row 1 becomes about 0, 0, 1.
void _RotCurrentMatrixX(int rot) {
    const float c = GetTableCos(rot), s = GetTableSin(rot);
    const quvZoq0FMATRIX r = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    rotateCM(r);
}

// The minus sign sits in row 0 here, so a positive angle turns z towards x, keeping the same
// cyclic sense as the X and Z versions.
void _RotCurrentMatrixY(int rot) {
    const float c = GetTableCos(rot), s = GetTableSin(rot);
    const quvZoq0FMATRIX r = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    rotateCM(r);
}

void _RotCurrentMatrixZ(int rot) {
    const float c = GetTableCos(rot), s = GetTableSin(rot);
    const quvZoq0FMATRIX r = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    rotateCM(r);
}

// Scales the three axis rows and leaves row 3 alone, so the object grows about its own origin and
// does not move.
void _ScaleCurrentMatrix(float scalex, float scaley, float scalez) {
    const float s[3] = {scalex, scaley, scalez};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) cm[i][j] = cm[i][j] * s[i];
}

// The result applies m first and then the old cm, the same order as the rotations.
void _MulCurrentMatrixR(const quvZoq0FMATRIX m) {
    quvZoq0MulMatrix(cm, cm, m);
}
// The result applies the old cm first and then m, so m acts in the outer space and moves the
// translation too.
void _MulCurrentMatrixL(const quvZoq0FMATRIX m) {
    quvZoq0MulMatrix(cm, m, cm);
}
void _ApplyCurrentMatrix(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0ApplyMatrix(out, cm, v);
}

// Divides x, y and z by w but returns w undivided in out[3], so a caller can still use the depth.
// A w of 0 gives infinities or NaN.
void _RotTransPersCurrentMatrix(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR p;
    quvZoq0ApplyMatrix(p, cm, v);
    out[0] = p[0] / p[3];
    out[1] = p[1] / p[3];
    out[2] = p[2] / p[3];
    out[3] = p[3];
}

void _TransposeCurrentMatrix() {
    quvZoq0TransposeMatrix(cm, cm);
}

// Swaps across the diagonal of the upper 3x3 and leaves row 3 and the w column. For a rotation
// without scale this is its inverse.
void _TransposeRotationCurrentMatrix() {
    for (int i = 0; i < 3; i++)
        for (int j = i + 1; j < 3; j++) {
            const float t = cm[i][j];
            cm[i][j] = cm[j][i];
            cm[j][i] = t;
        }
}

// Inverts by transposing, which holds only for a rotation plus translation without scale. The new
// translation is the old one negated and sent through the transposed rows. With a quarter turn
// about Z and translation 5, 0, 0, row 0 becomes 0, -1, 0 and the new translation 0, 5, 0.
void _InverseCurrentMatrix() {
    // The old translation has to be saved here because the last step overwrites row 3.
    const float t[3] = {cm[3][0], cm[3][1], cm[3][2]};
    _TransposeRotationCurrentMatrix();
    quvZoq0FVECTOR r = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 4; j++) r[j] = r[j] - t[k] * cm[k][j];
    quvZoq0CopyVector(cm[3], r);
}

float _RotTransCurrentMatrix(quvZoq0IVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR p;
    quvZoq0ApplyMatrix(p, cm, v);
    out[0] = zoq0_FloatToInt(p[0] / p[3] * 16.0f);
    out[1] = zoq0_FloatToInt(p[1] / p[3] * 16.0f);
    out[2] = zoq0_FloatToInt(p[2] / p[3] * 16.0f);
    // Stores the raw float bits of w in an integer slot, not a converted number. Readers must copy
    // them back into a float.
    std::memcpy(&out[3], &p[3], sizeof(float));
    const float cx = static_cast<float>(out[0]), cy = static_cast<float>(out[1]);
    const float p1x = static_cast<float>(screenP1[0]), p1y = static_cast<float>(screenP1[1]);
    const float p2x = static_cast<float>(screenP2[0]), p2y = static_cast<float>(screenP2[1]);
    // Uses the rounded sixteenths, so a square pixel counts 256. With p2 at 0, 0, p1 at 16, 0 and
    // this point at 16, 16 the result is 256; the opposite winding gives -256. The value describes
    // a full triangle from the third point on, since earlier calls still mix in older points.
    const float area = (cx - p1x) * (p2y - p1y) - (cy - p1y) * (p2x - p1x);
    screenP2[0] = screenP1[0];
    screenP2[1] = screenP1[1];
    screenP1[0] = out[0];
    screenP1[1] = out[1];
    return area;
}

void _CopyVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0CopyVector(out, v);
}

void _CopyIVector(quvZoq0IVECTOR out, const quvZoq0IVECTOR v) {
    // A self copy is skipped because memcpy does not allow its source and target to overlap.
    if (out != v) std::memcpy(out, v, sizeof(quvZoq0IVECTOR));
}

void _UnitVector(quvZoq0FVECTOR out) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
}

void _AddVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0AddVector(out, a, b);
}
void _SubVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0SubVector(out, a, b);
}

// Sums x, y and z and takes w from a, so adding an offset to a point keeps the w of that point.
void _AddVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 3; i++) out[i] = a[i] + b[i];
    out[3] = a[3];
}

void _SubVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 3; i++) out[i] = a[i] - b[i];
    out[3] = a[3];
}

void _ScaleVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float t) {
    quvZoq0ScaleVector(out, v, t);
}
void _ScaleVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, float t) {
    quvZoq0ScaleVectorXYZ(out, v, t);
}

void _ScaleVector2XYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v, const quvZoq0FVECTOR s) {
    for (int i = 0; i < 3; i++) out[i] = v[i] * s[i];
    out[3] = v[3];
}

void _InterVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t) {
    quvZoq0InterVector(out, a, b, t);
}

void _InterVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float t) {
    quvZoq0InterVectorXYZ(out, a, b, t);
}

// Reads w before the call because out may be the same vector as v.
void _NormalizeVector(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    const float w = v[3];
    quvZoq0Normalize(out, v);
    out[3] = w;
}

float _InnerProduct(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    return quvZoq0InnerProduct(a, b);
}
void _OuterProduct(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0OuterProduct(out, a, b);
}

float _GetNorm(const quvZoq0FVECTOR v) {
    return length3(v[0], v[1], v[2]);
}
float _GetLength(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    return length3(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}
float _GetLengthXY(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1];
    return sqrtf(dx * dx + dy * dy);
}
float _GetLengthXZ(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return sqrtf(dx * dx + dz * dz);
}

void _FTOI4Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0FTOI4Vector(out, v);
}
void _FTOI0Vector(quvZoq0IVECTOR out, const quvZoq0FVECTOR v) {
    quvZoq0FTOI0Vector(out, v);
}

// Taking the absolute value keeps a slightly negative input, such as 1 - c after rounding, from
// turning into NaN.
float _Sqrt(float f) {
    return sqrtf(fabsf(f));
}

void _CopyMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0CopyMatrix(out, m);
}
void _UnitMatrix(quvZoq0FMATRIX m) {
    quvZoq0UnitMatrix(m);
}

// Resets the three axis rows including their w column and leaves row 3, so an existing translation
// survives.
void _UnitRotation(quvZoq0FMATRIX m) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void _MulMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX a, const quvZoq0FMATRIX b) {
    quvZoq0MulMatrix(out, a, b);
}
void _ApplyMatrix(quvZoq0FVECTOR out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR v) {
    quvZoq0ApplyMatrix(out, m, v);
}
void _TransposeMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0TransposeMatrix(out, m);
}
void _InversMatrix(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0InversMatrix(out, m);
}

void _ScaleMatrixV(quvZoq0FMATRIX out, const quvZoq0FMATRIX m, const quvZoq0FVECTOR s) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) out[i][j] = m[i][j] * s[i];
    // Row 3 is not scaled. In place it is already correct, so the copy is needed only for a
    // separate output.
    if (out != m) quvZoq0CopyVector(out[3], m[3]);
}

// Builds the camera's axes in world space and inverts that frame to get world to view. x comes
// from yd cross zd, and y is computed again from z and x, so yd need not be exactly perpendicular
// to zd. It must not be parallel to zd, or x has no direction.
void _SetCameraMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR p, const quvZoq0FVECTOR zd,
                      const quvZoq0FVECTOR yd) {
    quvZoq0FMATRIX f;
    quvZoq0FVECTOR x;
    quvZoq0OuterProduct(x, yd, zd);
    quvZoq0Normalize(f[0], x);
    quvZoq0Normalize(f[2], zd);
    quvZoq0OuterProduct(f[1], f[2], f[0]);
    quvZoq0CopyVector(f[3], p);
    quvZoq0InversMatrix(m, f);
}

// Negates and normalizes each light direction and stores it as a column, so applying m to a normal
// gives one dot product per light in x, y and z. A light of 0, -2, 0 becomes column 0, 1, 0 and
// gives 1 for the normal 0, 1, 0. Row 3 takes the w of each light, which is added when the normal
// has w 1.
void _MakeNormalLightMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR lv0, const quvZoq0FVECTOR lv1,
                            const quvZoq0FVECTOR lv2) {
    const float* lv[3] = {lv0, lv1, lv2};
    quvZoq0FVECTOR d[3];
    for (int i = 0; i < 3; i++) {
        const quvZoq0FVECTOR neg = {-lv[i][0], -lv[i][1], -lv[i][2], lv[i][3]};
        _NormalizeVector(d[i], neg);
    }
    for (int r = 0; r < 4; r++) {
        m[r][0] = d[0][r];
        m[r][1] = d[1][r];
        m[r][2] = d[2][r];
        m[r][3] = (r == 3) ? 1.0f : 0.0f;
    }
}

// Colours go in as rows, so applying m to three light strengths with w 1 gives their weighted
// colour sum plus lam. The matrix is built in r first so that m may overlap an input.
void _MakeLightColorMatrix(quvZoq0FMATRIX m, const quvZoq0FVECTOR lc0, const quvZoq0FVECTOR lc1,
                           const quvZoq0FVECTOR lc2, const quvZoq0FVECTOR lam) {
    quvZoq0FMATRIX r;
    quvZoq0CopyVector(r[0], lc0);
    quvZoq0CopyVector(r[1], lc1);
    quvZoq0CopyVector(r[2], lc2);
    quvZoq0CopyVector(r[3], lam);
    quvZoq0CopyMatrix(m, r);
}

// Mixes two mantissas so that seeds differing by a power of two usually part ways. For 0.5 they
// are 0x400000 and 0, giving state 0x400000; for 0 and 1 both are 0 and the state becomes 1.
void _InitRandom(float f) {
    randomState = mantissa(f + 1.0f) ^ mantissa(2.0f * f);
    if (randomState == 0) randomState = 1;
}

void _InitRandomMantissa(float f) {
    randomState = mantissa(f);
    if (randomState == 0) randomState = 1;
}

// The state is never 0, so the smallest value drawn is one step above 0, not 0 itself.
float _GetRandom() {
    return drawRandom() - 1.0f;
}

// Takes three draws and leaves out[3] unwritten.
void _GetRandomVector(quvZoq0FVECTOR out) {
    out[0] = drawRandom() - 1.0f;
    out[1] = drawRandom() - 1.0f;
    out[2] = drawRandom() - 1.0f;
}

// Puts a single draw in x, y and z, so the sequence advances by one step instead of three.
void _GetRandomVector0(quvZoq0FVECTOR out) {
    out[0] = out[1] = out[2] = drawRandom() - 1.0f;
}

// Averages the cross products of unit edges from the centre to neighbouring vertices, in list
// order; reversing the order flips the normal. The result is not normalized again. With fewer than
// two neighbours or a negative centre index, result keeps its old value.
void _RemakeNormal(quvZoq0FVECTOR result, const quvZoq0FVECTOR* vertex, const int* idx) {
    if (idx[0] < 0) return;
    const float* c = vertex[idx[0]];
    quvZoq0FVECTOR u[4];
    int count = 0;
    // Five or more neighbours write nothing, so the list is not read past the fifth.
    for (const int* p = idx + 1; *p >= 0; p++) {
        if (count == 4) return;
        unitEdge(u[count++], vertex[*p], c);
    }
    if (count < 2) return;
    quvZoq0FVECTOR sum, t;
    quvZoq0OuterProduct(sum, u[0], u[1]);
    if (count == 2) {
        quvZoq0CopyVector(result, sum);
        return;
    }
    // Three neighbours form an open fan of two faces, so the sum is halved. Edges x, y, -x give z
    // twice, and half of that is z.
    quvZoq0OuterProduct(t, u[1], u[2]);
    quvZoq0AddVector(sum, sum, t);
    if (count == 3) {
        quvZoq0ScaleVector(result, sum, 0.5f);
        result[3] = 0.0f;
        return;
    }
    quvZoq0OuterProduct(t, u[2], u[3]);
    quvZoq0AddVector(sum, sum, t);
    // Four neighbours close the ring, so the last edge is also paired with the first, making four
    // faces to average.
    quvZoq0OuterProduct(t, u[3], u[0]);
    quvZoq0AddVector(sum, sum, t);
    quvZoq0ScaleVector(result, sum, 0.25f);
    result[3] = 0.0f;
}

// The saved state fills the 31 entries a register save takes: CM, the two screen points,
// and scratch registers that hold nothing between calls here.
void _PushZoq0Registers() {
    // With kLater set, the copy and the pointer move run with interrupts off, so no interrupt
    // finds the state half saved.
    if constexpr (kLater) DI();
    reserve(kZoq0RegisterCount, __LINE__);
    quvZoq0FVECTOR* top = &cmStack[cmStackPointer];
    // Clears the whole block first, so the entries not filled below hold zeros instead of old
    // stack data.
    std::memset(top, 0, sizeof(quvZoq0FVECTOR) * kZoq0RegisterCount);
    std::memcpy(top, cm, sizeof cm);
    const int32_t points[4] = {screenP1[0], screenP1[1], screenP2[0], screenP2[1]};
    std::memcpy(top[4], points, sizeof points);
    cmStackPointer += kZoq0RegisterCount;
    if constexpr (kLater) {
        EI();
        // Five nested saves pass and the sixth reports.
        if (++registerNesting >= 6) debug_assert("Matrix", __LINE__);
    }
}

void _PopZoq0Registers() {
    if constexpr (kLater) {
        if (registerNesting - 1 < 0) debug_assert("Matrix", __LINE__);
        DI();
    }
    release(kZoq0RegisterCount, __LINE__);
    cmStackPointer -= kZoq0RegisterCount;
    const quvZoq0FVECTOR* top = &cmStack[cmStackPointer];
    std::memcpy(cm, top, sizeof cm);
    int32_t points[4];
    std::memcpy(points, top[4], sizeof points);
    // The order must match the points array in _PushZoq0Registers: newest point first, then the
    // one before it.
    screenP1[0] = points[0];
    screenP1[1] = points[1];
    screenP2[0] = points[2];
    screenP2[1] = points[3];
    if constexpr (kLater) {
        EI();
        registerNesting--;
    }
}
