// Quaternions and the quaternion stack.
#include "src/math/quaternion.hpp"
#include "src/math/quaternion_local.hpp"

#include "qr_config.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

// Builds, combines and converts rotations held as x, y, z, w with w the cosine of half the angle,
// and keeps a stack of them for composing nested turns. Conversions to matrices follow the row
// convention of the matrix code, so the Rot functions negate their angle to turn the same way as
// the current matrix does. The Set functions do not negate theirs. Stack access goes through top,
// which sets the stack up on first use, and the current-entry functions then apply the plain
// quaternion functions in place. Most results are rotations only while the inputs have length 1.
const Quaternion IdentityQuaternion = {0.0f, 0.0f, 0.0f, 1.0f};
// -1 means not set up yet; otherwise it is the index of the top entry, so 0 is a stack with just
// the bottom one.
int32_t stackPtr = -1;

namespace {

Quaternion stack[kQuaternionStackSize];

// Keeps the low 16 bits as a signed angle, so 49152, three quarters of a turn, becomes -16384.
inline int16_t wrap16(int a) {
    return static_cast<int16_t>(static_cast<uint16_t>(a));
}

// The four values arrive by value and are complete before the first store, so callers may compute
// them from the same array they write.
inline void set4(float* q, float x, float y, float z, float w) {
    q[0] = x;
    q[1] = y;
    q[2] = z;
    q[3] = w;
}

// r = (axis * sin h, cos h) with h the half angle, then q = r then q.
void rotAxis(Quaternion q, int axis, int h) {
    Quaternion r = {0.0f, 0.0f, 0.0f, GetTableCos(h)};
    r[axis] = GetTableSin(h);
    MultiQuaternion(q, q, r);
}

// Rotation by -th about an axis: the sense of _RotCurrentMatrixX, Y, Z for th.
void rotAxisAngle(Quaternion q, int axis, int th) {
    // Wraps before halving, since halving an unwrapped angle gives a different half angle. A
    // quarter turn of 16384 becomes h = -8192, and about Z this gives roughly 0, 0, -0.707, 0.707,
    // whose matrix takes x to y as _RotCurrentMatrixZ does.
    rotAxis(q, axis, (-static_cast<int>(wrap16(th))) >> 1);
}

// Gets the half angle from the cosine alone by the half-angle formulas; cth 0 gives 0.707 for both
// parts. Both roots are non-negative, so the turn lies between 0 and half a turn, in the sense
// rotAxisAngle gives for a negative angle.
void rotAxisCos(Quaternion q, int axis, float cth) {
    Quaternion r = {0.0f, 0.0f, 0.0f, _Sqrt((1.0f + cth) / 2.0f)};
    r[axis] = _Sqrt((1.0f - cth) / 2.0f);
    MultiQuaternion(q, q, r);
}

// Takes the angle without negating it, so about Z it turns opposite to RotQuaternionZ for the same
// th. n must have length 1 for q to have length 1.
void axisAngle(Quaternion q, int th, const float* n) {
    const int h = wrap16(th) >> 1;
    const float s = GetTableSin(h), c = GetTableCos(h);
    set4(q, n[0] * s, n[1] * s, n[2] * s, c);
}

void axisCos(Quaternion q, float cth, const float* n) {
    const float s = _Sqrt((1.0f - cth) / 2.0f), c = _Sqrt((1.0f + cth) / 2.0f);
    set4(q, n[0] * s, n[1] * s, n[2] * s, c);
}

void unitAxis(quvZoq0FVECTOR n, float x, float y, float z) {
    const quvZoq0FVECTOR v = {x, y, z, 0.0f};
    quvZoq0Normalize(n, v);
}

// Writes the three axis rows and leaves row 3 to the caller. The formulas assume a quaternion of
// length 1; another length gives a matrix that is not a pure rotation.
void matrixRows(quvZoq0FMATRIX m, const Quaternion q) {
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    set4(m[0], 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w), 0.0f);
    set4(m[1], 2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w), 0.0f);
    set4(m[2], 2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
}

// The top entry; a stack used before InitQuaternionDrive is set up first.
float* top() {
    if (stackPtr < 0) {
        std::printf("Quaternion stack not initialized.\n");
        InitQuaternionDrive();
    }
    return stack[stackPtr];
}

} // namespace

// The result applies src first and then base, matching the order of quvZoq0MulMatrix. Both inputs
// are read into locals before the store, so dst may be either of them.
void MultiQuaternion(Quaternion dst, const Quaternion base, const Quaternion src) {
    const float bx = base[0], by = base[1], bz = base[2], bw = base[3];
    const float sx = src[0], sy = src[1], sz = src[2], sw = src[3];
    set4(dst, bw * sx + sw * bx + (sy * bz - sz * by), bw * sy + sw * by + (sz * bx - sx * bz),
         bw * sz + sw * bz + (sx * by - sy * bx), bw * sw - (bx * sx + by * sy + bz * sz));
}

// Applies base first and then the inverse of src. Multiplying back with MultiQuaternion(r, src,
// dst) returns base when src has length 1.
void DivQuaternion(Quaternion dst, const Quaternion base, const Quaternion src) {
    Quaternion inv;
    GetInverseQuaternion(inv, src);
    MultiQuaternion(dst, inv, base);
}

// Negating the vector part gives the inverse only for length 1; there is no division by the
// length.
void GetInverseQuaternion(Quaternion dst, const Quaternion src) {
    set4(dst, -src[0], -src[1], -src[2], src[3]);
}

void CopyQuaternion(Quaternion dst, const Quaternion src) {
    if (dst != src) std::memcpy(dst, src, sizeof(Quaternion));
}

void SetIdentityQuaternion(Quaternion q) {
    set4(q, 0.0f, 0.0f, 0.0f, 1.0f);
}

void RegularizeQuaternion(Quaternion q) {
    const float len = GetQuaternionMagnitude(q);
    // A zero quaternion has no direction to keep, so it is left as it is instead of being divided
    // by 0.
    if (len == 0.0f) return;
    for (int i = 0; i < 4; i++) q[i] = q[i] / len;
}

float GetQuaternionMagnitude(const Quaternion q) {
    return sqrtf(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
}

// For two unit quaternions the dot product is the cosine of half the angle between the rotations.
// A negative value means one of them is stored with the opposite sign.
float GetQuaternionCosRadian(const Quaternion q0, const Quaternion q1) {
    return q0[0] * q1[0] + q0[1] * q1[1] + q0[2] * q1[2] + q0[3] * q1[3];
}

void RotQuaternionX(Quaternion q, int th) {
    rotAxisAngle(q, 0, th);
}
void RotQuaternionY(Quaternion q, int th) {
    rotAxisAngle(q, 1, th);
}
void RotQuaternionZ(Quaternion q, int th) {
    rotAxisAngle(q, 2, th);
}
// Reads only th.cth; the sine in th does not affect the turn.
void RotQuaternionEAX(Quaternion q, EAngle th) {
    rotAxisCos(q, 0, th.cth);
}
void RotQuaternionEAZ(Quaternion q, EAngle th) {
    rotAxisCos(q, 2, th.cth);
}

void SetQuaternionByAxisRotate(Quaternion q, int th, float x, float y, float z) {
    quvZoq0FVECTOR n;
    unitAxis(n, x, y, z);
    axisAngle(q, th, n);
}

// Skips normalizing for callers that already hold a unit axis. A longer or shorter one scales the
// vector part and the result loses length 1.
void SetQuaternionByAxisRotateWithNoRegularize(Quaternion q, int th, float x, float y, float z) {
    const float n[3] = {x, y, z};
    axisAngle(q, th, n);
}

void SetQuaternionByAxisRotateV(Quaternion q, int th, const quvZoq0FVECTOR v) {
    SetQuaternionByAxisRotate(q, th, v[0], v[1], v[2]);
}

void SetQuaternionByAxisRotateVWithNoRegularize(Quaternion q, int th, const quvZoq0FVECTOR v) {
    SetQuaternionByAxisRotateWithNoRegularize(q, th, v[0], v[1], v[2]);
}

void SetQuaternionByAxisRotateEAngle(Quaternion q, EAngle th, float x, float y, float z) {
    quvZoq0FVECTOR n;
    unitAxis(n, x, y, z);
    axisCos(q, th.cth, n);
}

void SetQuaternionByAxisRotateVEAngle(Quaternion q, EAngle th, const quvZoq0FVECTOR v) {
    SetQuaternionByAxisRotateEAngle(q, th, v[0], v[1], v[2]);
}

void SetQuaternionByCosineAxisRotateV(Quaternion q, float cth, const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR n;
    unitAxis(n, v[0], v[1], v[2]);
    axisCos(q, cth, n);
}

void SetQuaternionByCosineAxisRotateVWithNoRegularize(Quaternion q, float cth, const quvZoq0FVECTOR v) {
    const float n[3] = {v[0], v[1], v[2]};
    axisCos(q, cth, n);
}

// Gives the turn whose matrix takes last onto cur. Both must have length 1, because their dot
// product is used directly as the cosine. With last 0, 1, 0 and cur 1, 0, 0 the axis is z, the
// cosine 0 and the result about 0, 0, 0.707, 0.707.
void GetDifferencialQuaternionWithNoRegularize(Quaternion dst, const quvZoq0FVECTOR cur,
                                               const quvZoq0FVECTOR last) {
    quvZoq0FVECTOR n;
    quvZoq0OuterProduct(n, cur, last);
    quvZoq0Normalize(n, n);
    axisCos(dst, quvZoq0InnerProduct(cur, last), n);
}

// Negating two components mirrors the rotation in the plane across the third axis: flag 4 negates
// x and y, which mirrors along z. Flag 6 negates all three and so gives the inverse.
void GetMirrorQuaternion(Quaternion dst, const Quaternion src, int flag) {
    // Components negated per flag, x y z; flags outside 0..6 negate all three.
    static constexpr bool kNegate[7][3] = {{true, false, false}, {false, true, false}, {false, false, true},
                                           {true, false, true},  {true, true, false},  {false, true, true},
                                           {true, true, true}};
    const bool* neg = kNegate[(flag >= 0 && flag <= 6) ? flag : 6];
    for (int i = 0; i < 3; i++) dst[i] = neg[i] ? -src[i] : src[i];
    dst[3] = src[3];
}

void GetMatrixFromQuaternion(quvZoq0FMATRIX dst, const Quaternion src) {
    matrixRows(dst, src);
    set4(dst[3], 0.0f, 0.0f, 0.0f, 1.0f);
}

void GetMatrixFromQuaternionRotElem(quvZoq0FMATRIX dst, const Quaternion src) {
    matrixRows(dst, src);
}

void GetMatrixFromQuaternionPos(quvZoq0FMATRIX dst, const Quaternion q, const quvZoq0FVECTOR p) {
    // The position is read before the rows are written, so p may point into dst.
    const float px = p[0], py = p[1], pz = p[2];
    matrixRows(dst, q);
    set4(dst[3], px, py, pz, 1.0f);
}

// Computes row 0 of the matrix alone, which is where the rotation sends the x axis.
void GetXUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src) {
    const float x = src[0], y = src[1], z = src[2], w = src[3];
    set4(dst, 1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y - z * w), 2.0f * (x * z + y * w), 0.0f);
}

void GetYUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src) {
    const float x = src[0], y = src[1], z = src[2], w = src[3];
    set4(dst, 2.0f * (x * y + z * w), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z - x * w), 0.0f);
}

void GetZUnitVectorOfQuaternion(quvZoq0FVECTOR dst, const Quaternion src) {
    const float x = src[0], y = src[1], z = src[2], w = src[3];
    set4(dst, 2.0f * (x * z - y * w), 2.0f * (y * z + x * w), 1.0f - 2.0f * (x * x + y * y), 0.0f);
}

// Applies src before the top matrix, so the turn is in the local frame and the position in row 3
// stays.
void MultiMatrixByQuaternion(const Quaternion src) {
    quvZoq0FMATRIX m;
    GetMatrixFromQuaternion(m, src);
    quvZoq0FVECTOR* t = MatrixDrive_GetMatrix();
    quvZoq0MulMatrix(t, t, m);
}

// Reverses matrixRows, so src must be a rotation without scale. For a positive trace w is large
// enough to divide by: the identity has trace 3, s = 2 and w = 1.
void GetQuaternionFromMatrix(Quaternion dst, const quvZoq0FMATRIX src) {
    const float trace = src[0][0] + src[1][1] + src[2][2];
    if (trace > 0.0f) {
        const float s = _Sqrt(trace + 1.0f);
        const float f = 0.5f / s;
        set4(dst, (src[2][1] - src[1][2]) * f, (src[0][2] - src[2][0]) * f, (src[1][0] - src[0][1]) * f,
             s / 2.0f);
        return;
    }
    int i = 0;
    // Otherwise w may be close to 0, so the largest diagonal entry picks the component to solve
    // first. A half turn about x has diagonal 1, -1, -1, which picks i = 0, gives s = 2 and x = 1.
    if (src[0][0] < src[1][1]) i = 1;
    if (src[i][i] < src[2][2]) i = 2;
    const int j = (i + 1) % 3, k = (j + 1) % 3;
    const float s = _Sqrt(src[i][i] - (src[j][j] + src[k][k]) + 1.0f);
    const float f = (s == 0.0f) ? 0.0f : 0.5f / s;
    Quaternion q;
    q[i] = s / 2.0f;
    q[3] = (src[k][j] - src[j][k]) * f;
    q[j] = (src[i][j] + src[j][i]) * f;
    q[k] = (src[i][k] + src[k][i]) * f;
    CopyQuaternion(dst, q);
}

// The ratio is the weight of src1: 1 gives src1 and 0 gives _src2, the reverse of the usual order.
void GetSlerpQuaternion(Quaternion dst, const Quaternion src1, const Quaternion _src2, float ratio) {
    Quaternion b;
    CopyQuaternion(b, _src2);
    float d = GetQuaternionCosRadian(src1, b);
    // q and -q are the same rotation, so b is flipped when needed to blend along the shorter arc.
    if (d < 0.0f) {
        for (int i = 0; i < 4; i++) b[i] = -b[i];
        d = GetQuaternionCosRadian(src1, b);
    }
    const int a = GetTableArcCos(d);
    const float s = GetTableSin(a);
    Quaternion r;
    // For nearly equal rotations the division by s would magnify table errors, so a straight blend
    // is used instead.
    if (s < 0.05f) {
        const float u = 1.0f - ratio;
        for (int i = 0; i < 4; i++) r[i] = src1[i] * ratio + b[i] * u;
    } else {
        const float af = static_cast<float>(a);
        // With a = 16384 and ratio 0.25, s is 1 and the weights are about 0.38 for src1 and 0.92
        // for b.
        const float t1 = GetTableSin(wrap16(zoq0_FloatToInt(af * ratio))) / s;
        const float t2 = GetTableSin(wrap16(zoq0_FloatToInt(af * (1.0f - ratio)))) / s;
        for (int i = 0; i < 4; i++) r[i] = src1[i] * t1 + b[i] * t2;
    }
    if constexpr (!kLater) RegularizeQuaternion(r);
    CopyQuaternion(dst, r);
}

void InitQuaternionDrive() {
    stackPtr = 0;
    SetIdentityQuaternion(stack[0]);
}

// The new top keeps whatever that slot held before, so the caller must set it before reading it.
void PushQuaternionWithNoCopy() {
    if (stackPtr < 0) {
        std::printf("Quaternion stack not initialized.\n");
        InitQuaternionDrive();
    }
    stackPtr++;
    if (stackPtr >= kQuaternionStackSize) {
        std::printf("Quaternion stack overflow!!\n");
        // A full stack is reported without stopping, and the last entry stays the top.
        // PushQuaternion then overwrites that entry with a copy of the one below it.
        stackPtr = kQuaternionStackSize - 1;
    }
}

void PushQuaternion() {
    PushQuaternionWithNoCopy();
    CopyQuaternion(stack[stackPtr], stack[stackPtr - 1]);
}

void PopQuaternion() {
    stackPtr--;
    if (stackPtr < 0) {
        std::printf("Quaternion stack underflow!!\n");
        // The bottom entry cannot be popped; the pointer stays on it.
        stackPtr = 0;
    }
}

// Returns a pointer into the stack, so writes change the entry itself, and after a push the
// pointer no longer refers to the top.
float* GetCurrentQuaternion() {
    return top();
}

float* GetLastQuaternion() {
    // Called for its set-up step; the returned pointer is not needed.
    top();
    if (stackPtr < 1) {
        // No entry below the bottom one: hand out the bottom rather than memory before it.
        std::printf("Quaternion stack underflow!!\n");
        return stack[0];
    }
    return stack[stackPtr - 1];
}

void SetCurrentQuaternion(const Quaternion src) {
    CopyQuaternion(top(), src);
}

// Applies src before the current rotation, the same local-frame order as MultiMatrixByQuaternion.
void MultiCurrentQuaternion(const Quaternion src) {
    float* q = top();
    MultiQuaternion(q, q, src);
}

void InvertCurrentQuaternion() {
    float* q = top();
    GetInverseQuaternion(q, q);
}

void RotCurrentQuaternionX(int src) {
    RotQuaternionX(top(), src);
}
void RotCurrentQuaternionY(int src) {
    RotQuaternionY(top(), src);
}
void RotCurrentQuaternionZ(int src) {
    RotQuaternionZ(top(), src);
}
