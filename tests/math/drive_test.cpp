// Matrix drive stack: bounds, composition on the top, the turn family and the helpers.
#include "src/math/drive.hpp"
#include "src/math/drive_local.hpp"

#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "tests/math/math_fixture.hpp"

#include <cmath>

namespace {

// A quarter turn about z with a translation: row 0 sends x to y, row 1 sends y to -x, and row 3
// moves by (1, 2, 3). With whole numbers the expected results can be worked out by hand.
const quvZoq0FMATRIX kRigid = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};

struct MatrixDrive : ::testing::Test {
    void SetUp() override { InitMatrixDrive(); }
    static void topIs(const quvZoq0FMATRIX m) { CopyMatrix(MatrixDrive_GetMatrix(), m); }
};

using MatrixDriveDeath = MatrixDrive;

TEST_F(MatrixDrive, PushCopiesAndPopReturns) {
    expectMatNear(MatrixDrive_GetMatrix(), InitialMatrix, 0.0f);
    EXPECT_EQ(matrixDriveStackPointer, 0);
    topIs(kRigid);
    MatrixDrive_PushMatrix();
    EXPECT_EQ(matrixDriveStackPointer, 1);
    expectMatNear(MatrixDrive_GetMatrix(), kRigid, 0.0f);
    // Turning the copied top must leave the entry below as it was, which GetLastMatrix and the pop
    // then confirm.
    MatrixDrive_RotMatrixZ(5000);
    expectMatNear(MatrixDrive_GetLastMatrix(), kRigid, 0.0f);
    MatrixDrive_PopMatrix();
    expectMatNear(MatrixDrive_GetMatrix(), kRigid, 0.0f);

    // Without a copy the new top keeps what the entry held before.
    const quvZoq0FMATRIX marker = {{9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}, {9, 9, 9, 9}};
    // The pointer is back at 0, so entry 1 lies just above the top and is the one the next push
    // exposes.
    CopyMatrix(matrixDriveStackArray[1], marker);
    MatrixDrive_PushMatrixWithNoCopy();
    expectMatNear(MatrixDrive_GetMatrix(), marker, 0.0f);
}

TEST_F(MatrixDriveDeath, StackIsBounded) {
    // From index 0, 63 pushes reach 63, the last of 64 entries, so one more has to end the
    // process.
    for (int i = 0; i < kMatrixDriveStackSize - 1; i++) MatrixDrive_PushMatrix();
    EXPECT_EQ(matrixDriveStackPointer, 63);
    // EXPECT_DEATH runs its statement in a child process, so the pointer here stays at 63 for the
    // second check.
    EXPECT_DEATH(MatrixDrive_PushMatrix(), "");
    EXPECT_DEATH(MatrixDrive_PushMatrixWithNoCopy(), "");
    InitMatrixDrive();
    EXPECT_DEATH(MatrixDrive_PopMatrix(), "");
    EXPECT_DEATH(MatrixDrive_GetLastMatrix(), "");
}

TEST_F(MatrixDrive, ComposesBeforeTheTop) {
    const quvZoq0FVECTOR ex = {1, 0, 0, 1};
    quvZoq0FVECTOR r;
    struct Case {
        void (*rot)(int);
        quvZoq0FVECTOR expect;
    };
    // The quarter turn works on x before the top does. X leaves (1, 0, 0), Y gives (0, 0, -1), Z
    // gives (0, 1, 0); kRigid turns and moves these to (1, 3, 3), (1, 2, 2) and (0, 2, 3).
    const Case cases[] = {
        {MatrixDrive_RotMatrixX, {1, 3, 3, 1}},
        {MatrixDrive_RotMatrixY, {1, 2, 2, 1}},
        {MatrixDrive_RotMatrixZ, {0, 2, 3, 1}},
    };
    for (const Case& c : cases) {
        topIs(kRigid);
        c.rot(16384);
        quvZoq0ApplyMatrix(r, MatrixDrive_GetMatrix(), ex);
        expectVecNear(r, c.expect, 1e-6f);
    }
    topIs(kRigid);
    MatrixDrive_ScaleMatrix(2, 3, 4);
    quvZoq0FMATRIX expect;
    const quvZoq0FMATRIX sc = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
    _MulMatrix(expect, kRigid, sc);
    expectMatNear(MatrixDrive_GetMatrix(), expect, 0.0f);
    // Matches the current matrix's rotation for the same angle.
    topIs(kRigid);
    MatrixDrive_RotMatrixY(-7000);
    _SetCurrentMatrix(kRigid);
    _RotCurrentMatrixY(-7000);
    _GetCurrentMatrix(expect);
    expectMatNear(MatrixDrive_GetMatrix(), expect, 0.0f);
}

TEST_F(MatrixDrive, TranslateInTheLocalFrame) {
    quvZoq0FMATRIX m;
    CopyMatrix(m, kRigid);
    // The 0.5 is there to be overwritten: even a move by zero sets w back to 1.
    m[3][3] = 0.5f;
    topIs(m);
    MatrixDrive_TransMatrix(0, 0, 0);
    expectVecEq(MatrixDrive_GetMatrix()[3], {1, 2, 3, 1});
    MatrixDrive_TransMatrix(1, 0, 0);
    // The step along local x follows row 0 of the top, (0, 1, 0), so y goes from 2 to 3.
    expectVecNear(MatrixDrive_GetMatrix()[3], {1, 3, 3, 1}, 1e-6f);
    const quvZoq0FVECTOR dir = {0, 2, 0, 0};
    MatrixDrive_TransMatrixV(dir); // w 0 drops the old translation
    expectVecNear(MatrixDrive_GetMatrix()[3], {-2, 0, 0, 1}, 1e-6f);
}

TEST_F(MatrixDrive, SetTransposeMatrixIsTheRigidInverse) {
    quvZoq0FMATRIX src, inv, prod;
    // An exact rotation (the tables are not exactly orthonormal) with translation.
    quvZoq0RotMatrixX(src, InitialMatrix, 0.4f);
    quvZoq0RotMatrixY(src, src, -1.9f);
    src[3][0] = 4;
    src[3][1] = -5;
    src[3][2] = 6;
    src[0][3] = 0.75f; // a stray w column does not reach the inverse
    MatrixDrive_SetTransposeMatrix(inv, src);
    src[0][3] = 0.0f;
    _MulMatrix(prod, inv, src);
    expectMatNear(prod, InitialMatrix, 1e-5f);
    _MulMatrix(prod, src, inv);
    expectMatNear(prod, InitialMatrix, 1e-5f);
    // Source and target are the same matrix here, so elements must not be read after being
    // overwritten.
    MatrixDrive_SetTransposeMatrix(src, src); // in place
    expectMatNear(src, inv, 0.0f);
}

// Image of a local axis under the top.
void axisImage(quvZoq0FVECTOR out, int axis) {
    // w is 0, so the translation drops out and a pure direction comes back.
    quvZoq0FVECTOR e = {0, 0, 0, 0};
    e[axis] = 1.0f;
    quvZoq0ApplyMatrix(out, MatrixDrive_GetMatrix(), e);
}

TEST_F(MatrixDrive, TurnMembersPointAnAxisAlongTheDirection) {
    struct Member {
        void (*turn)(float, float, float);
        int axis;
        // For d = (1, 2, 3) the length is about 3.742, so TurnObjectMatrix has to send local z to
        // about (-0.267, 0.535, 0.802).
        float sx, sy, sz; // the image is (sx d.x, sy d.y, sz d.z)
    };
    const Member members[] = {
        {MatrixDrive_TurnXObjectMatrixZY, 0, 1, 1, 1},   {MatrixDrive_TurnXObjectMatrixYZ, 0, 1, 1, 1},
        {MatrixDrive_TurnZObjectMatrixXY, 2, 1, 1, 1},   {MatrixDrive_TurnObjectMatrix, 2, -1, 1, 1},
        {MatrixDrive_TurnYObjectMatrixXZ, 1, -1, 1, -1},
    };
    const float dirs[][3] = {{1, 2, 3}, {-2, 0.5f, 1}, {0.3f, -1, -0.8f}, {-1, -1, 0.4f}, {2, 0.2f, -3}};
    for (const Member& m : members) {
        for (const auto& d : dirs) {
            topIs(InitialMatrix);
            // The factor 5 changes the length but not the direction, so the expected unit vector
            // is computed from the unscaled d.
            m.turn(d[0] * 5, d[1] * 5, d[2] * 5);
            quvZoq0FVECTOR img;
            axisImage(img, m.axis);
            const float len = sqrtf(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            expectVecNear(img, {m.sx * d[0] / len, m.sy * d[1] / len, m.sz * d[2] / len}, 0.03f);
        }
    }
}

TEST_F(MatrixDrive, DegenerateFirstPlane) {
    struct Getter {
        void (*get)(int16_t*, int16_t*, float, float, float);
        float x, y, z; // first-plane components of length at most 0.01
    };
    // The first row sits on the limit: 0.006 and 0.008 give a length of 0.01.
    const Getter getters[] = {
        {MatrixDrive_GetTurnZAngleYX, 0.006f, 1, 0.008f}, {MatrixDrive_GetTurnXAngleZY, 0.01f, 0, 2},
        {MatrixDrive_GetTurnXAngleYZ, 0, -1, 0},          {MatrixDrive_GetTurnYAngleXZ, 3, 0.006f, -0.008f},
        {MatrixDrive_GetTurnZAngleXY, -1, 0, 0.005f},     {MatrixDrive_GetTurnMinusZAngleXY, 2, 0, 0},
    };
    for (const Getter& g : getters) {
        // 1234 is a marker: the getter leaves the first angle unwritten when its plane is
        // degenerate, so callers need to preset it.
        int16_t first = 1234, second = 1234;
        g.get(&first, &second, g.x, g.y, g.z);
        EXPECT_EQ(first, 1234);
        EXPECT_NE(second, 1234);
        EXPECT_GT(std::abs(second), 16200); // nearly a quarter turn onto the lone component
    }
    // A Turn member then turns by 0 about the first axis and still points its axis at d.
    topIs(InitialMatrix);
    MatrixDrive_TurnXObjectMatrixZY(0, 0, 2);
    quvZoq0FVECTOR img;
    axisImage(img, 0);
    expectVecNear(img, {0, 0, 1, 0}, 1e-6f);
    quvZoq0FMATRIX expect;
    CopyMatrix(expect, MatrixDrive_GetMatrix());
    topIs(InitialMatrix);
    MatrixDrive_RotMatrixY(-16384);
    expectMatNear(MatrixDrive_GetMatrix(), expect, 0.0f);

    // Unlike the int16_t getters, this one writes a degenerate first angle as angle 0, cosine 1
    // and sine 0, over the preset 5s.
    EAngle a = {5, 5}, b = {5, 5};
    MatrixDrive_GetTurnYEAngleXZ(&a, &b, 2, 0, 0);
    EXPECT_EQ(a.cth, 1.0f);
    EXPECT_EQ(a.sth, 0.0f);
    EXPECT_EQ(b.cth, 0.0f);
    EXPECT_EQ(b.sth, 1.0f);
    MatrixDrive_GetTurnYEAngleXZ(&a, &b, 0, 3, 4);
    // 3 and 4 over the length 5 give 0.6 and 0.8. x is 0, so the second angle is 0.
    EXPECT_FLOAT_EQ(a.cth, 0.6f);
    EXPECT_FLOAT_EQ(a.sth, 0.8f);
    EXPECT_FLOAT_EQ(b.cth, 1.0f);
    EXPECT_FLOAT_EQ(b.sth, 0.0f);
}

TEST_F(MatrixDrive, TurnViewMatrixComposesAfterTheTop) {
    topIs(InitialMatrix);
    MatrixDrive_TransMatrix(1, 2, 3);
    MatrixDrive_TurnViewMatrix(3, 4, 0);
    // Row 3 is the old translation (1, 2, 3) turned as well: row 0 plus 2 times row 1 plus 3 times
    // row 2 gives (3, 2, 1). Composing before the top would have left it at (1, 2, 3).
    const quvZoq0FMATRIX expect = {{0, 0.8f, -0.6f, 0}, {0, 0.6f, 0.8f, 0}, {1, 0, 0, 0}, {3, 2, 1, 1}};
    expectMatNear(MatrixDrive_GetMatrix(), expect, 1e-6f);
    // Straight up: no horizontal part, so rows 0 and 2 of the yaw are zero.
    topIs(InitialMatrix);
    MatrixDrive_TurnViewMatrix(0, 5, 0);
    expectVecEq(MatrixDrive_GetMatrix()[0], {0, 0, 0, 0});
    expectVecEq(MatrixDrive_GetMatrix()[2], {0, 0, 0, 0});
}

TEST_F(MatrixDrive, Helpers) {
    const quvZoq0FVECTOR a = {3, 4, 12, 7}, b = {1, 1, 1, 9};
    quvZoq0FVECTOR r;
    AddVectorXYZ(r, a, b);
    // w comes from the first operand, 7, and is neither added nor subtracted.
    expectVecEq(r, {4, 5, 13, 7});
    SubVectorXYZ(r, a, b);
    expectVecEq(r, {2, 3, 11, 7});
    CopyVector(r, ZeroPoint);
    expectVecEq(r, {0, 0, 0, 1});
    // FSqrt uses the magnitude of its argument, so -9 gives 3 and not a NaN.
    EXPECT_EQ(FSqrt(-9.0f), 3.0f);
    EXPECT_FLOAT_EQ(VectorLength(a), 13.0f);
    EXPECT_FLOAT_EQ(VectorLengthSquare(a), 169.0f);
    EXPECT_FLOAT_EQ(GetPointDistance(a, b), sqrtf(4 + 9 + 121));
    quvZoq0FMATRIX m;
    CopyMatrixUncached(m, kRigid);
    expectMatNear(m, kRigid, 0.0f);
    // Resets the rotation rows and keeps the translation: row 1 was (-1, 0, 0) before.
    UnitRotation(m);
    expectVecEq(m[1], YUnitVector);
    expectVecEq(m[3], kRigid[3]);
    expectVecEq(ZeroVector, {0, 0, 0, 0});
    expectVecEq(XUnitVector, {1, 0, 0, 0});
    expectVecEq(ZUnitVector, {0, 0, 1, 0});
    quvZoq0IVECTOR iv = {1, -2, 3, -4}, iw;
    CopyIVector(iw, iv);
    EXPECT_EQ(iw[3], -4);
}

} // namespace
