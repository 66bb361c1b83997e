// Quaternions: product order, rotation sense, matrix conversion, slerp, mirroring, the stack.
#include "support/stdout_capture.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/quaternion_local.hpp"

#include "qr_config.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "tests/math/math_fixture.hpp"

#include <cmath>
#include <string>

namespace {

// Checks the quaternion routines mainly against the matrix code: a rotation made as a quaternion
// is turned into a matrix and compared with the same step done by the matrix routines. Since q and
// -q are the same rotation, a matrix comparison ignores the sign, and component checks cover it
// where it matters. The QuaternionOps tests start from InitMatrixDrive because the drive is shared
// state. The QuaternionStack tests go without the fixture, prepare the global stack themselves and
// follow it through stackPtr and the captured output.
struct QuaternionOps : ::testing::Test {
    void SetUp() override { InitMatrixDrive(); }
};

// Builds the reference quaternion with library sine and cosine, apart from the routines under
// test. Dividing by 360 instead of 180 gives the half angle in radians: 90 degrees about z becomes
// (0, 0, 0.7071, 0.7071). The axis may have any length except zero, which would divide by zero.
void axisQuat(Quaternion q, float deg, float x, float y, float z) {
    const float h = deg * 3.14159265f / 360.0f;
    const float n = sqrtf(x * x + y * y + z * z);
    q[0] = x / n * sinf(h);
    q[1] = y / n * sinf(h);
    q[2] = z / n * sinf(h);
    q[3] = cosf(h);
}

TEST_F(QuaternionOps, ProductMatchesMatrixOrder) {
    Quaternion base, src, dst;
    axisQuat(base, 70, 1, 2, 3);
    axisQuat(src, -110, -2, 0.5f, 1);
    MultiQuaternion(dst, base, src);
    quvZoq0FMATRIX mb, ms, md, prod;
    GetMatrixFromQuaternion(mb, base);
    GetMatrixFromQuaternion(ms, src);
    GetMatrixFromQuaternion(md, dst);
    _MulMatrix(prod, mb, ms); // M(src) then M(base)
    expectMatNear(md, prod, 1e-5f);

    // Division undoes the parent: (src then base) divided by base gives src back.
    Quaternion local;
    DivQuaternion(local, dst, base);
    // Compared with its sign: the inverse of base times base is +1, so src itself must return, not
    // -src.
    expectVecNear(local, src, 1e-5f);
    GetInverseQuaternion(local, src);
    // Negating x, y and z gives the inverse only for a unit quaternion, which axisQuat ensures
    // here.
    expectVecEq(local, {-src[0], -src[1], -src[2], src[3]});
    EXPECT_NEAR(GetQuaternionMagnitude(dst), 1.0f, 1e-6f);
    EXPECT_NEAR(GetQuaternionCosRadian(dst, dst), 1.0f, 1e-6f);
}

TEST_F(QuaternionOps, AxisRotationsMatchTheCurrentMatrix) {
    struct Case {
        void (*rotQ)(Quaternion, int);
        void (*rotM)(int);
        int th;
    };
    // Angles count 65536 to the turn. -32768 is a half turn and 70000 goes past a full one, equal
    // to 4464 as a rotation. Their half angles, 35000 and 2232, lie half a turn apart, which flips
    // the quaternion's sign, so the results are compared as matrices.
    const Case cases[] = {{RotQuaternionX, _RotCurrentMatrixX, 5000},
                          {RotQuaternionY, _RotCurrentMatrixY, -12000},
                          {RotQuaternionZ, _RotCurrentMatrixZ, 30000},
                          {RotQuaternionX, _RotCurrentMatrixX, -32768},
                          {RotQuaternionY, _RotCurrentMatrixY, 70000}};
    for (const Case& c : cases) {
        Quaternion q;
        axisQuat(q, 40, 1, -1, 2);
        quvZoq0FMATRIX before, m, expect;
        GetMatrixFromQuaternion(before, q);
        c.rotQ(q, c.th);
        GetMatrixFromQuaternion(m, q);
        // The matrix path starts from the same orientation as q, so a rotation applied on the
        // wrong side would show up.
        _SetCurrentMatrix(before);
        c.rotM(c.th);
        _GetCurrentMatrix(expect);
        expectMatNear(m, expect, 2e-4f);
    }
    // The axis-angle setter turns the other way: +th equals RotQuaternionX by -th.
    Quaternion a, b;
    SetQuaternionByAxisRotate(a, 9000, 4, 0, 0);
    SetIdentityQuaternion(b);
    RotQuaternionX(b, -9000);
    expectVecNear(a, b, 1e-6f);
    // The axis keeps its length of 2 here, so x is twice the sine of the half angle 4500. The call
    // above scaled its axis of length 4 to 1 first.
    SetQuaternionByAxisRotateWithNoRegularize(a, 9000, 2, 0, 0);
    EXPECT_FLOAT_EQ(a[0], 2.0f * GetTableSin(4500));
    const quvZoq0FVECTOR ax = {0, 0, 3, 0};
    SetQuaternionByAxisRotateV(a, -9000, ax);
    EXPECT_FLOAT_EQ(a[2], GetTableSin(-4500));
    SetQuaternionByAxisRotateVWithNoRegularize(a, -9000, ax);
    EXPECT_FLOAT_EQ(a[2], 3.0f * GetTableSin(-4500));
    SetQuaternionByAxisRotate(a, 9000, 0, 0, 0); // zero axis: zero vector part
    expectVecEq(a, {0, 0, 0, GetTableCos(4500)});
}

TEST_F(QuaternionOps, CosineForms) {
    const float c = cosf(1.0f);
    Quaternion a, b;
    SetIdentityQuaternion(a);
    RotQuaternionEAX(a, EAngle{c, -sinf(1.0f)}); // only the cosine counts: rotates as for +1 rad
    // axisQuat takes degrees, so 1 radian is passed as about 57.3.
    axisQuat(b, 1.0f * 180.0f / 3.14159265f, 1, 0, 0);
    expectVecNear(a, b, 1e-5f);
    SetIdentityQuaternion(a);
    RotQuaternionEAZ(a, EAngle{c, sinf(1.0f)});
    axisQuat(b, 1.0f * 180.0f / 3.14159265f, 0, 0, 1);
    expectVecNear(a, b, 1e-5f);

    const quvZoq0FVECTOR axis = {1, 2, 2, 0};
    axisQuat(b, 1.0f * 180.0f / 3.14159265f, 1, 2, 2);
    // The axis has length 3 and must be scaled to (1/3, 2/3, 2/3). The sine is given as 0, which
    // doesn't match the cosine and must not matter.
    SetQuaternionByAxisRotateEAngle(a, EAngle{c, 0}, 1, 2, 2);
    expectVecNear(a, b, 1e-5f);
    SetQuaternionByAxisRotateVEAngle(a, EAngle{c, 0}, axis);
    expectVecNear(a, b, 1e-5f);
    SetQuaternionByCosineAxisRotateV(a, c, axis);
    expectVecNear(a, b, 1e-5f);
    SetQuaternionByCosineAxisRotateVWithNoRegularize(a, c, axis);
    // Without scaling, y is the raw axis value 2 times sin(0.5), about 0.959.
    EXPECT_NEAR(a[1], 2.0f * sinf(0.5f), 1e-5f);

    // The difference of two directions turns last onto cur.
    const quvZoq0FVECTOR last = {0.6f, 0.8f, 0, 0}, cur = {0, 0.6f, 0.8f, 0};
    Quaternion d;
    // Both directions have unit length and their dot product is 0.48, so the turn is about 61.3
    // degrees.
    GetDifferencialQuaternionWithNoRegularize(d, cur, last);
    quvZoq0FMATRIX m;
    GetMatrixFromQuaternion(m, d);
    quvZoq0FVECTOR r;
    quvZoq0ApplyMatrix(r, m, last);
    expectVecNear(r, cur, 1e-5f);
}

TEST_F(QuaternionOps, MatrixConversion) {
    const float axes[][4] = {
        {30, 1, 2, 3}, {170, -1, 0.2f, 0.5f}, {179, 0, 1, 0}, {90, 0, 0, 1}, {-60, 1, 1, -1}};
    // Each row is an angle in degrees and an axis. The rotation part has trace 1 + 2cos(angle):
    // 30, 90 and -60 keep it positive, while 170 gives about -0.97 and 179 about -1, so the
    // diagonal branch is reached too.
    for (const auto& a : axes) {
        Quaternion q, back;
        axisQuat(q, a[0], a[1], a[2], a[3]);
        quvZoq0FMATRIX m;
        GetMatrixFromQuaternion(m, q);
        expectVecEq(m[3], {0, 0, 0, 1});
        GetQuaternionFromMatrix(back, m);
        // The conversion may return -q for q, so the sign of the dot product is taken out before
        // comparing.
        const float sign = GetQuaternionCosRadian(q, back) < 0 ? -1.0f : 1.0f;
        for (int i = 0; i < 4; i++) EXPECT_NEAR(back[i] * sign, q[i], 1e-5f);
        quvZoq0FVECTOR u;
        // Vectors multiply from the left, so row i of the matrix is the image of axis i.
        GetXUnitVectorOfQuaternion(u, q);
        expectVecEq(u, m[0]);
        GetYUnitVectorOfQuaternion(u, q);
        expectVecEq(u, m[1]);
        GetZUnitVectorOfQuaternion(u, q);
        expectVecEq(u, m[2]);
    }
    // Half a turn about x: trace -1.
    const quvZoq0FMATRIX flip = {{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, 1}};
    Quaternion q;
    // 4x² = 1 + 1 + 1 + 1 for this diagonal, hence x = 1 with nothing left for the others.
    GetQuaternionFromMatrix(q, flip);
    expectVecEq(q, {1, 0, 0, 0});
    // Trace exactly 0 (a third of a turn about (1, 1, 1)) takes the diagonal branch: x first.
    const quvZoq0FMATRIX cyc = {{0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}};
    // The three diagonal entries tie at 0, and 4x² = 1 gives x = 0.5. The negative w follows from
    // choosing x positive; (-0.5, -0.5, -0.5, 0.5) is the same rotation.
    GetQuaternionFromMatrix(q, cyc);
    expectVecEq(q, {0.5f, 0.5f, 0.5f, -0.5f});
    // An all-zero rotation part gives s = 0 and no division.
    const quvZoq0FMATRIX zero = {};
    GetQuaternionFromMatrix(q, zero);
    expectVecEq(q, {0.5f, 0, 0, 0});

    quvZoq0FMATRIX m;
    const quvZoq0FVECTOR p = {7, 8, 9, 3};
    GetMatrixFromQuaternionPos(m, q, p);
    // The w of 3 in p is not taken over; the row must end in 1.
    expectVecEq(m[3], {7, 8, 9, 1});
    // m still holds the position from the call above, so finding it again shows that only the
    // rotation part is written.
    GetMatrixFromQuaternionRotElem(m, IdentityQuaternion);
    expectVecEq(m[0], {1, 0, 0, 0});
    expectVecEq(m[3], {7, 8, 9, 1});

    // The drive top takes the rotation before itself.
    const quvZoq0FMATRIX move = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};
    quvZoq0CopyMatrix(MatrixDrive_GetMatrix(), move);
    Quaternion z90;
    axisQuat(z90, 90, 0, 0, 1);
    MultiMatrixByQuaternion(z90);
    quvZoq0FMATRIX rot, expect;
    GetMatrixFromQuaternion(rot, z90);
    // The translation reveals the order: rotating after the move would swing (1, 2, 3) about z,
    // while this order leaves it in row 3.
    _MulMatrix(expect, move, rot);
    expectMatNear(MatrixDrive_GetMatrix(), expect, 0.0f);
}

TEST_F(QuaternionOps, Slerp) {
    Quaternion a, b, far, r;
    axisQuat(a, 20, 1, 0, 0);
    axisQuat(b, 100, 0, 1, 1);
    for (int i = 0; i < 4; i++) far[i] = -b[i];
    struct Case {
        const float* second;
        float ratio;
        const float* expect;
    };
    // The ratio is the weight of the first input: 1 gives a and 0 gives the second. With far the
    // result at 0 must be -b itself, not b.
    const Case cases[] = {{b, 1.0f, a}, {b, 0.0f, b}, {far, 1.0f, a}, {far, 0.0f, b}};
    for (const Case& c : cases) {
        GetSlerpQuaternion(r, a, c.second, c.ratio);
        expectVecNear(r, c.expect, 1e-4f);
    }
    // Halfway lies on the great arc, equally far from both.
    GetSlerpQuaternion(r, a, b, 0.5f);
    EXPECT_NEAR(GetQuaternionCosRadian(r, a), GetQuaternionCosRadian(r, b), 2e-3f);
    if constexpr (!kLater) {
        EXPECT_NEAR(GetQuaternionMagnitude(r), 1.0f, 1e-6f);
    }

    // Equal inputs interpolate linearly and stay equal.
    Quaternion s = {0, 0, 0, 2};
    GetSlerpQuaternion(r, s, s, 0.3f);
    // A length of 2 tells the editions apart. The blend 0.3 * 2 + 0.7 * 2 stays 2 in the later
    // one, while the other scales the result to length 1.
    if constexpr (kLater)
        expectVecNear(r, {0, 0, 0, 2}, 1e-6f);
    else
        expectVecNear(r, {0, 0, 0, 1}, 1e-6f);
}

TEST_F(QuaternionOps, MirrorAndRegularize) {
    const Quaternion q = {1, 2, 3, 4};
    struct Case {
        int flag;
        Quaternion expect;
    };
    // A flag negates the components it names and leaves w alone. The raw values 7 and -1 must act
    // as the full mirror.
    const Case cases[] = {{QUAT_MIRROR_X, {-1, 2, 3, 4}},
                          {QUAT_MIRROR_Y, {1, -2, 3, 4}},
                          {QUAT_MIRROR_Z, {1, 2, -3, 4}},
                          {QUAT_MIRROR_XZ, {-1, 2, -3, 4}},
                          {QUAT_MIRROR_XY, {-1, -2, 3, 4}},
                          {QUAT_MIRROR_YZ, {1, -2, -3, 4}},
                          {QUAT_MIRROR_XYZ, {-1, -2, -3, 4}},
                          {7, {-1, -2, -3, 4}},
                          {-1, {-1, -2, -3, 4}}};
    for (const Case& c : cases) {
        Quaternion r;
        GetMirrorQuaternion(r, q, c.flag);
        expectVecEq(r, c.expect);
    }
    Quaternion z = {0, 0, 0, 0};
    // A zero quaternion has no direction, so it must come back unchanged instead of being divided
    // by its length.
    RegularizeQuaternion(z);
    expectVecEq(z, {0, 0, 0, 0});
    Quaternion n = {0, 3, 0, 4};
    RegularizeQuaternion(n);
    expectVecEq(n, {0, 0.6f, 0, 0.8f});
    Quaternion c;
    CopyQuaternion(c, q);
    expectVecEq(c, q);
}

TEST(QuaternionStack, MisuseIsReportedAndClamped) {
    stdoutCaptureBegin();
    stackPtr = -1; // as loaded, before the first stage start
    PushQuaternion();
    EXPECT_EQ(stdoutCaptureEnd(), "Quaternion stack not initialized.\n");
    // The push first sets up the stack at entry 0 and then moves to entry 1, a copy of the
    // identity.
    EXPECT_EQ(stackPtr, 1);
    expectVecEq(GetCurrentQuaternion(), IdentityQuaternion);

    InitQuaternionDrive();
    stdoutCaptureBegin();
    // 63 pushes from entry 0 fill entries 1 to 63. Each gets its own added rotation, so neighbours
    // differ and a wrong copy is noticed.
    for (int i = 1; i <= 63; i++) {
        PushQuaternion();
        RotCurrentQuaternionX(100 * i);
    }
    EXPECT_EQ(stdoutCaptureEnd(), "");
    EXPECT_EQ(stackPtr, 63);
    Quaternion e62;
    CopyQuaternion(e62, GetLastQuaternion());
    stdoutCaptureBegin();
    PushQuaternion(); // the 65th entry
    EXPECT_EQ(stdoutCaptureEnd(), "Quaternion stack overflow!!\n");
    EXPECT_EQ(stackPtr, 63);
    // The refused push keeps the pointer at 63 but still copies from the entry below, so the
    // rotation of entry 63 is lost.
    expectVecEq(GetCurrentQuaternion(), e62);

    InitQuaternionDrive();
    stdoutCaptureBegin();
    PopQuaternion();
    const float* last = GetLastQuaternion(); // no entry below: the bottom one, reported
    // One message comes from the pop and one from GetLastQuaternion, so both calls must fall
    // inside the capture.
    EXPECT_EQ(stdoutCaptureEnd(), "Quaternion stack underflow!!\nQuaternion stack underflow!!\n");
    EXPECT_EQ(stackPtr, 0);
    EXPECT_EQ(last, GetCurrentQuaternion());
}

TEST(QuaternionStack, CurrentEntryOperations) {
    InitMatrixDrive();
    // Work happens on entry 1, leaving the identity below it for the later checks.
    PushQuaternion();
    Quaternion q, expect;
    axisQuat(q, 50, 0, 1, 0);
    SetCurrentQuaternion(q);
    expectVecEq(GetCurrentQuaternion(), q);
    Quaternion r;
    axisQuat(r, -30, 1, 0, 0);
    MultiCurrentQuaternion(r);
    MultiQuaternion(expect, q, r);
    expectVecEq(GetCurrentQuaternion(), expect);
    InvertCurrentQuaternion();
    expectVecEq(GetCurrentQuaternion(), {-expect[0], -expect[1], -expect[2], expect[3]});
    // The inversion changed the entry, so expect is taken afresh before both are rotated side by
    // side.
    CopyQuaternion(expect, GetCurrentQuaternion());
    RotCurrentQuaternionZ(4000);
    RotQuaternionZ(expect, 4000);
    expectVecEq(GetCurrentQuaternion(), expect);
    RotCurrentQuaternionY(-4000);
    RotQuaternionY(expect, -4000);
    expectVecEq(GetCurrentQuaternion(), expect);
    expectVecEq(GetLastQuaternion(), IdentityQuaternion);
    PushQuaternionWithNoCopy();
    // Only the depth is checked, since this push doesn't copy the entry below.
    EXPECT_EQ(stackPtr, 2);
    PopQuaternion();
    PopQuaternion();
    expectVecEq(GetCurrentQuaternion(), IdentityQuaternion);
}

} // namespace
