// Matrix drive stack and its helpers.
#include "src/debug/debug_module.hpp"
#include "src/math/drive.hpp"
#include "src/math/drive_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"

#include <cmath>
#include <cstring>

// matrixDriveStackPointer is the index of the current top, not a count. It runs from 0 to
// kMatrixDriveStackSize - 1, and slot 0 is the base that is never popped.
quvZoq0FMATRIX matrixDriveStackArray[kMatrixDriveStackSize];
int32_t matrixDriveStackPointer = 0;

const quvZoq0FVECTOR ZeroVector = {0.0f, 0.0f, 0.0f, 0.0f};
// The fourth component of 1 lets a matrix's translation act on it; ZeroVector, with 0 there, is
// affected by none.
const quvZoq0FVECTOR ZeroPoint = {0.0f, 0.0f, 0.0f, 1.0f};
const quvZoq0FVECTOR XUnitVector = {1.0f, 0.0f, 0.0f, 0.0f};
const quvZoq0FVECTOR YUnitVector = {0.0f, 1.0f, 0.0f, 0.0f};
const quvZoq0FVECTOR ZUnitVector = {0.0f, 0.0f, 1.0f, 0.0f};
const quvZoq0FMATRIX InitialMatrix = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

namespace {

// Negates with wrap-around: 100 gives -100, while -32768 has no positive partner in 16 bits and
// stays -32768.
inline int16_t neg16(int16_t a) {
    return static_cast<int16_t>(static_cast<uint16_t>(-a));
}

// top = rot then top.
void preMultiply(const quvZoq0FMATRIX rot) {
    quvZoq0FVECTOR* top = MatrixDrive_GetMatrix();
    quvZoq0MulMatrix(top, top, rot);
}

// The shared steps of the turn family: u = v normalised; when the first-plane length of
// (x, y, z) exceeds 0.01, n = v with the third component cleared, normalised.
struct Turn {
    quvZoq0FVECTOR u;
    quvZoq0FVECTOR n;
    float h;
    bool first;
};

// p and q pick the two axes of the first plane. For (3, 4, 0) with axes 0 and 2, u is (0.6, 0.8,
// 0), n is (1, 0, 0) and h is 0.6.
Turn makeTurn(float vx, float vy, float vz, int p, int q) {
    Turn t{};
    const quvZoq0FVECTOR v = {vx, vy, vz, 0.0f};
    quvZoq0Normalize(t.u, v);
    // The length is tested before normalising, so (0.005, 0, 0) counts as having no direction in
    // the plane although it lies in it. n then stays zero and must not be used.
    t.first = sqrtf(v[p] * v[p] + v[q] * v[q]) > 0.01f;
    if (t.first) {
        quvZoq0FVECTOR w = {0.0f, 0.0f, 0.0f, 0.0f};
        w[p] = v[p];
        w[q] = v[q];
        quvZoq0Normalize(t.n, w);
    }
    t.h = sqrtf(t.u[p] * t.u[p] + t.u[q] * t.u[q]);
    return t;
}

} // namespace

// Call before any other drive function: it resets the base matrix and the pointer, and builds the
// sine table that the rotations read.
void InitMatrixDrive() {
    quvZoq0UnitMatrix(matrixDriveStackArray[0]);
    matrixDriveStackPointer = 0;
    InitTableSin();
    InitQuaternionDrive();
}

// The new top still holds whatever was last stored in that slot, so the caller must write a full
// matrix before using it.
void MatrixDrive_PushMatrixWithNoCopy() {
    if (matrixDriveStackPointer >= kMatrixDriveStackSize - 1)
        debug_assertMessage(QR_MODULE, __LINE__, "matrixDrive stack overflow");
    matrixDriveStackPointer++;
}

void MatrixDrive_PushMatrix() {
    MatrixDrive_PushMatrixWithNoCopy();
    quvZoq0CopyMatrix(matrixDriveStackArray[matrixDriveStackPointer],
                      matrixDriveStackArray[matrixDriveStackPointer - 1]);
}

void MatrixDrive_PopMatrix() {
    if (matrixDriveStackPointer <= 0) debug_assertMessage(QR_MODULE, __LINE__, "matrixDrive stack underflow");
    matrixDriveStackPointer--;
}

// Returns a pointer into the stack, not a copy. Writes change the live matrix, and after a push or
// pop the pointer no longer refers to the top.
quvZoq0FVECTOR* MatrixDrive_GetMatrix() {
    return matrixDriveStackArray[matrixDriveStackPointer];
}

quvZoq0FVECTOR* MatrixDrive_GetLastMatrix() {
    if (matrixDriveStackPointer < 1)
        debug_assertMessage(QR_MODULE, __LINE__, "matrixDrive stack has no last matrix");
    return matrixDriveStackArray[matrixDriveStackPointer - 1];
}

// Row i of the matrix is where axis i ends up. With c = 0 and s = 1, the Y axis goes to Z and Z
// goes to -Y. The turn happens in the local space of the current top.
void MatrixDrive_RotMatrixX(int angle) {
    const float c = GetTableCos(angle), s = GetTableSin(angle);
    const quvZoq0FMATRIX rot = {{1, 0, 0, 0}, {0, c, s, 0}, {0, -s, c, 0}, {0, 0, 0, 1}};
    preMultiply(rot);
}

// The sine signs sit the other way round from the X and Z versions: with c = 0 and s = 1, Z goes
// to X and X goes to -Z.
void MatrixDrive_RotMatrixY(int angle) {
    const float c = GetTableCos(angle), s = GetTableSin(angle);
    const quvZoq0FMATRIX rot = {{c, 0, -s, 0}, {0, 1, 0, 0}, {s, 0, c, 0}, {0, 0, 0, 1}};
    preMultiply(rot);
}

void MatrixDrive_RotMatrixZ(int angle) {
    const float c = GetTableCos(angle), s = GetTableSin(angle);
    const quvZoq0FMATRIX rot = {{c, s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    preMultiply(rot);
}

// Scales the three axis rows and leaves the position row as it was. Later translations are scaled
// too.
void MatrixDrive_ScaleMatrix(float x, float y, float z) {
    const quvZoq0FMATRIX sc = {{x, 0, 0, 0}, {0, y, 0, 0}, {0, 0, z, 0}, {0, 0, 0, 1}};
    preMultiply(sc);
}

void MatrixDrive_TransMatrix(float x, float y, float z) {
    const quvZoq0FVECTOR v = {x, y, z, 1.0f};
    MatrixDrive_TransMatrixV(v);
}

// Moves along the matrix's own axes: with a scale of 2 and position (10, 0, 0), a move of (1, 0,
// 0) gives (12, 0, 0). The fourth component of v must be 1, since it multiplies the old position.
void MatrixDrive_TransMatrixV(const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR* top = MatrixDrive_GetMatrix();
    quvZoq0ApplyMatrix(top[3], top, v);
    top[3][3] = 1.0f;
}

// Gives the inverse of a matrix made of rotation and translation only; scale would not be undone.
// An unrotated matrix at (5, 0, 0) becomes one at (-5, 0, 0). The result is built in r, so dst and
// src may be the same matrix.
void MatrixDrive_SetTransposeMatrix(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src) {
    quvZoq0FMATRIX r;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) r[i][j] = src[j][i];
        r[i][3] = 0.0f;
    }
    const float tx = src[3][0], ty = src[3][1], tz = src[3][2];
    for (int j = 0; j < 3; j++) r[3][j] = -(tx * r[0][j] + ty * r[1][j] + tz * r[2][j]);
    r[3][3] = 1.0f;
    std::memcpy(dst, r, sizeof r);
}

// When x and z are too short to give a direction, *yRot is not written and keeps the caller's
// value. The sibling functions with integer angles treat their first angle the same way.
void MatrixDrive_GetTurnZAngleYX(int16_t* yRot, int16_t* xRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, -z, 0, 2);
    if (t.first) *yRot = GetTableArcTan2(-t.n[0], -t.n[2]);
    *xRot = neg16(GetTableArcTan2(t.u[1], t.h));
}

void MatrixDrive_TurnObjectMatrix(float x, float y, float z) {
    // Zero is the angle used when the call below leaves the first one unwritten.
    int16_t first = 0, second = 0;
    MatrixDrive_GetTurnZAngleYX(&first, &second, x, y, z);
    MatrixDrive_RotMatrixY(first);
    MatrixDrive_RotMatrixX(second);
}

void MatrixDrive_GetTurnXAngleZY(int16_t* zRot, int16_t* yRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 0, 1);
    if (t.first) *zRot = GetTableArcTan2(t.n[1], t.n[0]);
    *yRot = neg16(GetTableArcTan2(t.u[2], t.h));
}

// Points the X axis along (x, y, z). Each rotation acts in the space left by the one before, so
// the Z turn must come first. For (0, 0, 1) the first angle stays 0 and the Y turn does all the
// work.
void MatrixDrive_TurnXObjectMatrixZY(float x, float y, float z) {
    int16_t first = 0, second = 0;
    MatrixDrive_GetTurnXAngleZY(&first, &second, x, y, z);
    MatrixDrive_RotMatrixZ(first);
    MatrixDrive_RotMatrixY(second);
}

// Reaches the same X direction as the ZY version but through Y first, so the roll around that
// direction can differ.
void MatrixDrive_GetTurnXAngleYZ(int16_t* yRot, int16_t* zRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 0, 2);
    if (t.first) *yRot = neg16(GetTableArcTan2(t.n[2], t.n[0]));
    *zRot = GetTableArcTan2(t.u[1], t.h);
}

void MatrixDrive_TurnXObjectMatrixYZ(float x, float y, float z) {
    int16_t first = 0, second = 0;
    MatrixDrive_GetTurnXAngleYZ(&first, &second, x, y, z);
    MatrixDrive_RotMatrixY(first);
    MatrixDrive_RotMatrixZ(second);
}

void MatrixDrive_GetTurnYAngleXZ(int16_t* xRot, int16_t* zRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 1, 2);
    if (t.first) *xRot = neg16(GetTableArcTan2(t.n[2], t.n[1]));
    *zRot = GetTableArcTan2(t.u[0], t.h);
}

void MatrixDrive_TurnYObjectMatrixXZ(float x, float y, float z) {
    int16_t first = 0, second = 0;
    MatrixDrive_GetTurnYAngleXZ(&first, &second, x, y, z);
    MatrixDrive_RotMatrixX(first);
    MatrixDrive_RotMatrixZ(second);
}

void MatrixDrive_GetTurnZAngleXY(int16_t* xRot, int16_t* yRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 1, 2);
    if (t.first) *xRot = neg16(GetTableArcTan2(t.n[1], t.n[2]));
    *yRot = GetTableArcTan2(t.u[0], t.h);
}

// Points the Z axis along (x, y, z), turning about X first and then about the new Y axis.
void MatrixDrive_TurnZObjectMatrixXY(float x, float y, float z) {
    int16_t first = 0, second = 0;
    MatrixDrive_GetTurnZAngleXY(&first, &second, x, y, z);
    MatrixDrive_RotMatrixX(first);
    MatrixDrive_RotMatrixY(second);
}

// Negating both arguments adds half a turn, so (0, 0, -1) needs no rotation and (0, 0, 1) gives
// half a turn about X.
void MatrixDrive_GetTurnMinusZAngleXY(int16_t* xRot, int16_t* yRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 1, 2);
    if (t.first) *xRot = GetTableArcTan2(-t.n[1], -t.n[2]);
    *yRot = GetTableArcTan2(t.u[0], t.h);
}

// Stores cosine and sine directly, with no angle table. Unlike the integer versions it always
// writes the first angle, as no rotation when the plane length is too short. For (3, 4, 0), zRot
// gets cosine 0.8 and sine 0.6.
void MatrixDrive_GetTurnYEAngleXZ(EAngle* xRot, EAngle* zRot, float x, float y, float z) {
    const Turn t = makeTurn(x, y, z, 1, 2);
    if (t.first) {
        xRot->cth = t.n[1];
        xRot->sth = t.n[2];
    } else {
        xRot->cth = 1.0f;
        xRot->sth = 0.0f;
    }
    zRot->cth = t.h;
    zRot->sth = t.u[0];
}

void MatrixDrive_TurnViewMatrix(float x, float y, float z) {
    const quvZoq0FVECTOR v = {x, y, z, 0.0f};
    const quvZoq0FVECTOR vxz = {x, 0.0f, z, 0.0f};
    quvZoq0FVECTOR u, n;
    quvZoq0Normalize(u, v);
    quvZoq0Normalize(n, vxz);
    const float h = sqrtf(u[0] * u[0] + u[2] * u[2]);
    const quvZoq0FMATRIX a = {{n[2], 0, -n[0], 0}, {0, 1, 0, 0}, {n[0], 0, n[2], 0}, {0, 0, 0, 1}};
    const quvZoq0FMATRIX b = {{1, 0, 0, 0}, {0, h, u[1], 0}, {0, -u[1], h, 0}, {0, 0, 0, 1}};
    quvZoq0FVECTOR* top = MatrixDrive_GetMatrix();
    // The operands are the other way round from preMultiply, so a and then b act after the
    // transform already on the stack, and its position row is turned as well.
    quvZoq0MulMatrix(top, a, top);
    quvZoq0MulMatrix(top, b, top);
}

void CopyVector(quvZoq0FVECTOR dst, const quvZoq0FVECTOR src) {
    quvZoq0CopyVector(dst, src);
}

void CopyIVector(quvZoq0IVECTOR dst, const quvZoq0IVECTOR src) {
    // memcpy must not be given overlapping memory, so copying a vector onto itself is skipped.
    if (dst != src) std::memcpy(dst, src, sizeof(quvZoq0IVECTOR));
}

void CopyMatrix(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src) {
    quvZoq0CopyMatrix(dst, src);
}

// Host memory has no uncached mirror; a plain copy reaches memory the same way.
void CopyMatrixUncached(quvZoq0FMATRIX dst, const quvZoq0FMATRIX src) {
    quvZoq0CopyMatrix(dst, src);
}

// The fourth component comes from a, so a point plus an offset stays a point. out may be the same
// vector as a or b.
void AddVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 3; i++) out[i] = a[i] + b[i];
    out[3] = a[3];
}

void SubVectorXYZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    for (int i = 0; i < 3; i++) out[i] = a[i] - b[i];
    out[3] = a[3];
}

// Clears rotation and scale but leaves row 3, the position, unchanged.
void UnitRotation(quvZoq0FMATRIX m) {
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 4; j++) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

// The sign is dropped first, so a tiny negative rounding error does not become NaN; it also means
// -4 gives 2.
float FSqrt(float f) {
    return sqrtf(fabsf(f));
}

// Ignores the fourth component. Comparing it with a squared limit avoids the square root.
float VectorLengthSquare(const quvZoq0FVECTOR v) {
    return v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
}

float VectorLength(const quvZoq0FVECTOR v) {
    return sqrtf(VectorLengthSquare(v));
}

float GetPointDistance(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const quvZoq0FVECTOR d = {a[0] - b[0], a[1] - b[1], a[2] - b[2], 0.0f};
    return VectorLength(d);
}
