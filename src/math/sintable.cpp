// Sine tables, gv and fz routines.
#include "src/math/sintable.hpp"
#include "src/math/sintable_local.hpp"

#include "src/math/drive.hpp"

#include <cfloat>
#include <cmath>
#include <cstdio>

// A quarter wave indexed by angle units, 0 to 16384, onto which GetTableSin folds the other
// quarters. Until InitTableSin has run, the table holds zeros.
std::array<float, kTableSinSize> tableSin;
std::array<uint16_t, kTableArcSinSize> tableArcSin;
int initializeFlag = 0;

namespace {

constexpr float kPi = 3.14159265358979f;

inline int16_t wrap16(int a) {
    return static_cast<int16_t>(static_cast<uint16_t>(a));
}

// Index into the arc-sine table for |value| clamped to [0, 1]; NaN counts as 0.
inline int arcIndex(float value) {
    float v = fabsf(value);
    // NaN has to go before the cast, as converting it to int is undefined; the clamp then keeps
    // the index at or below 4096, the last entry.
    if (!(v == v)) v = 0.0f;
    if (v > 1.0f) v = 1.0f;
    return static_cast<int>(v * 4096.0f);
}

inline bool isNegative(float value) {
    return value < 0.0f;
}

void normalizeXZ(quvZoq0FVECTOR out, const quvZoq0FVECTOR v) {
    const quvZoq0FVECTOR t = {v[0], 0.0f, v[2], 0.0f};
    quvZoq0Normalize(out, t);
}

} // namespace

int InitTableSin() {
    if (initializeFlag) return 1;
    for (int i = 0; i < kTableSinSize; i++) tableSin[i] = sinf(static_cast<float>(i) * 1.5707964f / 16385.0f);
    for (int i = 0; i < kTableArcSinSize; i++) {
        const float a = asinf(static_cast<float>(i) / 4096.0f) * 10430.378f;
        tableArcSin[i] = static_cast<uint16_t>(a);
    }
    initializeFlag = 1;
    return 1;
}

float GetTableSin(int angle) {
    const int a = wrap16(angle);
    int v = a < 0 ? -a : a;
    // Angles past a quarter turn mirror back: 24576 (135 degrees) reads entry 8192 (45 degrees).
    // For -32768, v is 32768 and folds to entry 0, so the index stays in range.
    if (v >= 16384) v = 32768 - v;
    const float s = tableSin[v];
    return a < 0 ? -s : s;
}

float GetTableCos(int angle) {
    // The inner wrap comes before the addition, so an angle near INT_MAX can't overflow.
    return GetTableSin(wrap16(wrap16(angle) + 16384));
}

int16_t GetTableArcSin(float value) {
    const int a = tableArcSin[arcIndex(value)];
    return wrap16(isNegative(value) ? -a : a);
}

int16_t GetTableArcCos(float value) {
    // The arc sine plus a quarter turn is the angle for a negative value: -0.5 gives 5461 + 16384
    // = 21845, or 120 degrees. A positive value takes half a turn minus that, so 0.5 gives 10923,
    // or 60 degrees.
    const int16_t a = wrap16(tableArcSin[arcIndex(value)] + 16384);
    if (isNegative(value)) return a;
    return wrap16(-32768 - a);
}

int16_t GetTableArcTan2(float y, float x) {
    const int16_t a = GetTableArcCos(x);
    return y < 0.0f ? wrap16(-a) : a;
}

float _DistSqGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

float _DistGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    return sqrtf(_DistSqGV(a, b));
}

float _DistxzSqGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const float dx = a[0] - b[0], dz = a[2] - b[2];
    return dx * dx + dz * dz;
}

float _DistxzGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    return sqrtf(_DistxzSqGV(a, b));
}

float _GetDirection(const quvZoq0FVECTOR v) {
    quvZoq0FVECTOR n;
    normalizeXZ(n, v);
    // Heading 0 points along +z and grows towards +x; a vector with no horizontal part gives 0.
    return atan2f(n[0], n[2]);
}

int _RotyGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const float d = atan2f(a[0], a[2]) - atan2f(b[0], b[2]);
    // The difference of two headings spans -360 to 360, so adding or taking one turn is enough to
    // fold it: 170 against -170 gives 340, then -20.
    int deg = zoq0_FloatToInt(d * 180.0f / kPi);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}

int _AbsRotyGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    const int r = _RotyGV(a, b);
    return r < 0 ? -r : r;
}

int _RotGV(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0FVECTOR na, nb;
    quvZoq0Normalize(na, a);
    quvZoq0Normalize(nb, b);
    // A zero vector normalises to zero, which makes the inner product 0 and the angle 90 degrees.
    return GetTableArcCos(quvZoq0InnerProduct(na, nb)) * 180 / 32768;
}

float _RotGVF(const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    return static_cast<float>(_RotGV(a, b)) * kPi / 180.0f;
}

void _ApplyRyGV(quvZoq0FVECTOR v, float ry) {
    const float c = cosf(ry), s = sinf(ry);
    // Both inputs are saved first, because v[0] is overwritten before v[2] is worked out.
    const float x = v[0], z = v[2];
    v[0] = x * c + z * s;
    v[2] = -x * s + z * c;
}

void _OrientGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0FVECTOR d;
    quvZoq0SubVector(d, a, b);
    quvZoq0Normalize(out, d);
}

void _OrientXZGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b) {
    quvZoq0FVECTOR d;
    quvZoq0SubVector(d, a, b);
    normalizeXZ(out, d);
}

int _FrontGV(const quvZoq0FVECTOR tgt, const quvZoq0FVECTOR root, const quvZoq0FVECTOR ori, float deg) {
    quvZoq0FVECTOR d;
    _OrientXZGV(d, tgt, root);
    const int r = _RotyGV(d, ori);
    // The angle is cut to whole degrees and the limit itself is outside: with deg 45, 44.9 counts
    // as 44 and passes, while 45.2 counts as 45 and fails.
    return static_cast<float>(r < 0 ? -r : r) < deg ? 1 : 0;
}

void _InterGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float m, float n) {
    if (out == nullptr || a == nullptr || b == nullptr) {
        std::printf("error!\n");
        return;
    }
    const float sum = m + n;
    if (sum == 0.0f) {
        // No ratio to divide by: stay at a.
        quvZoq0CopyVector(out, a);
        return;
    }
    // The weights cross over: m 1 and n 3 give a * 0.75 + b * 0.25, a quarter of the way from a.
    const float ta = n / sum, tb = m / sum;
    for (int i = 0; i < 4; i++) out[i] = a[i] * ta + b[i] * tb;
}

float _MoveGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR a, const quvZoq0FVECTOR b, float max) {
    const float d = _DistGV(b, a);
    // Within reach the point lands on b and out's w is left alone. Otherwise it goes max along the
    // way: d 10 and max 4 blend 0.6 of a with 0.4 of b, w included. The value returned is the
    // distance before the move.
    if (d < max) {
        out[0] = b[0];
        out[1] = b[1];
        out[2] = b[2];
    } else {
        _InterGV(out, a, b, max, d - max);
    }
    return d;
}

int _InterRotGV(quvZoq0FVECTOR out, const quvZoq0FVECTOR dst, const quvZoq0FVECTOR src, float maxrot) {
    // r is the heading of src minus that of dst, so a positive r needs a negative turn: from 90
    // towards 0 with maxrot 30, the result heads 60. Inside maxrot, out takes the height and
    // length of dst as well.
    const int r = _RotyGV(src, dst);
    if (static_cast<float>(r < 0 ? -r : r) < maxrot) {
        out[0] = dst[0];
        out[1] = dst[1];
        out[2] = dst[2];
        return 1;
    }
    const float x = src[0], y = src[1], z = src[2];
    out[0] = x;
    out[1] = y;
    out[2] = z;
    const float rad = maxrot * kPi / 180.0f;
    _ApplyRyGV(out, r > 0 ? -rad : rad);
    return 0;
}

void SwapGV(quvZoq0FVECTOR a, quvZoq0FVECTOR b) {
    for (int i = 0; i < 3; i++) {
        const float t = a[i];
        a[i] = b[i];
        b[i] = t;
    }
}

float GetCorrectDistance(float dist, int deg_angle) {
    // The product would overflow a 32-bit int from 65536 degrees on. At 60 degrees the cosine is
    // about 0.5 and dist doubles; at 90 the table gives 0 and the result is FLT_MAX.
    const int64_t units = static_cast<int64_t>(deg_angle) * 32768 / 180;
    const float c = GetTableCos(static_cast<int>(static_cast<uint16_t>(units)));
    if (c == 0.0f) return FLT_MAX;
    return dist / c;
}

int RoundDegGV(int deg_ry) {
    // The remainder keeps the sign of deg_ry, so it lies between -359 and 359: -350 becomes 10 and
    // -180 becomes 180.
    int r = deg_ry % 360;
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    return r;
}

// Expects -180 to 180, since larger turns are not folded: 270 gives 180.
int AlignDegGV(int ry) {
    if (ry < -135) return 180;
    if (ry < -45) return -90;
    if (ry < 45) return 0;
    if (ry < 135) return 90;
    return 180;
}

void GetMatrixDirectionToZ(quvZoq0FMATRIX out, quvZoq0FVECTOR direction) {
    MatrixDrive_PushMatrix();
    const float yaw = -atan2f(direction[0], direction[2]);
    const int yawAngle = wrap16(zoq0_FloatToInt(yaw * 32768.0f / kPi));
    quvZoq0UnitMatrix(MatrixDrive_GetMatrix());
    MatrixDrive_RotMatrixY(yawAngle);
    direction[3] = 0.0f;
    quvZoq0FVECTOR t;
    // Pitch can be measured only after the yaw is taken out, so direction is first turned by the
    // yaw alone; that matrix is then discarded and both turns are built from the unit matrix.
    quvZoq0ApplyMatrix(t, MatrixDrive_GetMatrix(), direction);
    const float pitch = atan2f(t[1], t[2]);
    const int pitchAngle = wrap16(zoq0_FloatToInt(pitch * 32768.0f / kPi));
    quvZoq0UnitMatrix(MatrixDrive_GetMatrix());
    MatrixDrive_RotMatrixX(pitchAngle);
    MatrixDrive_RotMatrixY(yawAngle);
    quvZoq0CopyMatrix(out, MatrixDrive_GetMatrix());
    MatrixDrive_PopMatrix();
}

float fzMagnitude2f(float x, float y) {
    return sqrtf(x * x + y * y);
}

float fzMagnitude3f(float x, float y, float z) {
    return sqrtf(x * x + y * y + z * z);
}

float fzMagnitudefv(const quvZoq0FVECTOR v) {
    return fzMagnitude3f(v[0], v[1], v[2]);
}

float fzMagnitude2fv(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1) {
    return fzMagnitude3f(p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]);
}

float fzMagnitudeByLine(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1, const quvZoq0FVECTOR s) {
    const float A = p1[2] - p0[2];
    const float B = p0[0] - p1[0];
    const float D = p0[2] * p1[0] - p0[0] * p1[2];
    const float len = sqrtf(A * A + B * B);
    // A line through two equal points has no direction: the distance is the one from p0.
    if (len == 0.0f) return _DistxzGV(s, p0);
    const float N = truncf(A * s[0] + B * s[2] + D);
    return fabsf(N) / len;
}

float fzMagnitudeByLineSeg(const quvZoq0FVECTOR p0, const quvZoq0FVECTOR p1, const quvZoq0FVECTOR s) {
    const float ux = p1[0] - p0[0], uz = p1[2] - p0[2];
    const float vx = s[0] - p0[0], vz = s[2] - p0[2];
    // Behind p0 or beyond p1 the nearest point is that end. Equal ends trigger neither test and
    // leave the case to fzMagnitudeByLine.
    if (ux * vx + uz * vz < 0.0f) return fzMagnitude2f(vx, vz);
    const float wx = s[0] - p1[0], wz = s[2] - p1[2];
    if (ux * wx + uz * wz > 0.0f) return fzMagnitude2f(wx, wz);
    return fzMagnitudeByLine(p0, p1, s);
}

void fzShowV(const quvZoq0FVECTOR v) {
    for (int i = 0; i < 4; i++) std::printf("%10.3f ", v[i]);
    std::printf("\n");
}

void fzShowM(const quvZoq0FMATRIX m) {
    for (int r = 0; r < 4; r++) {
        std::printf("[%d]: ", r);
        fzShowV(m[r]);
    }
}
