// Current matrix, its stack, vector and matrix routines, the random generator, vertex normals
// and the vector-state save.
#include "src/math/matrix.hpp"

#include "qr_config.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "tests/math/math_fixture.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

const quvZoq0FMATRIX kIdentity = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
// 90 degrees about z with translation (1, 2, 3).
const quvZoq0FMATRIX kRigidMatrix = {{0, 1, 0, 0}, {-1, 0, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}};

struct CurrentMatrix : ::testing::Test {
    void SetUp() override {
        InitMatrixDrive();
        _InitCurrentMatrix();
    }
    static void cmOf(quvZoq0FMATRIX m) { _GetCurrentMatrix(m); }
};

using CurrentMatrixDeath = CurrentMatrix;

TEST_F(CurrentMatrix, PushPopRestoresAndInitEmptiesTheStack) {
    _SetCurrentMatrix(kRigidMatrix);
    _PushCurrentMatrix();
    _RotCurrentMatrixX(1000);
    _PopCurrentMatrix();
    quvZoq0FMATRIX m;
    cmOf(m);
    expectMatNear(m, kRigidMatrix, 0.0f);
    _UnitCurrentMatrix();
    cmOf(m);
    expectMatNear(m, kIdentity, 0.0f);
}

TEST_F(CurrentMatrixDeath, StackIsBounded) {
    // 64 matrices fill the 256 entries; the 65th push stops the program.
    for (int i = 0; i < 64; i++) _PushCurrentMatrix();
    EXPECT_DEATH(_PushCurrentMatrix(), "");
    _InitCurrentMatrix();
    EXPECT_DEATH(_PopCurrentMatrix(), "");
    _PushCurrentMatrix();
    _UnitCurrentMatrix(); // empties the stack like _InitCurrentMatrix
    EXPECT_DEATH(_PopCurrentMatrix(), "");
}

TEST_F(CurrentMatrix, CompositionOrder) {
    const quvZoq0FMATRIX scale = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
    const quvZoq0FVECTOR p = {1, 1, 1, 1};
    quvZoq0FVECTOR r;

    // R: CM = m then CM. The scale acts first, then the rigid move.
    _SetCurrentMatrix(kRigidMatrix);
    _MulCurrentMatrixR(scale);
    _ApplyCurrentMatrix(r, p);
    expectVecNear(r, {1 - 3, 2 + 2, 3 + 4, 1}, 1e-6f);

    // L: CM = CM then m.
    _SetCurrentMatrix(kRigidMatrix);
    _MulCurrentMatrixL(scale);
    _ApplyCurrentMatrix(r, p);
    expectVecNear(r, {(1 - 1) * 2, (2 + 1) * 3, (3 + 1) * 4, 1}, 1e-6f);

    // Scale acts before CM, as the R product does.
    _SetCurrentMatrix(kRigidMatrix);
    _ScaleCurrentMatrix(2, 3, 4);
    quvZoq0FMATRIX a, b;
    cmOf(a);
    _MulMatrix(b, kRigidMatrix, scale);
    expectMatNear(a, b, 0.0f);

    // Rotations act before CM too: a quarter turn, then the rigid move.
    struct Case {
        void (*rot)(int);
        quvZoq0FVECTOR expect;
    };
    const Case cases[] = {
        {_RotCurrentMatrixX, {1, 3, 3, 1}}, // x stays, then the rigid move
        {_RotCurrentMatrixY, {1, 2, 2, 1}}, // x onto -z, then the rigid move
        {_RotCurrentMatrixZ, {0, 2, 3, 1}}, // x onto y, then onto -x and moved
    };
    const quvZoq0FVECTOR ex = {1, 0, 0, 1};
    for (const Case& c : cases) {
        _SetCurrentMatrix(kRigidMatrix);
        c.rot(16384);
        _ApplyCurrentMatrix(r, ex);
        expectVecNear(r, c.expect, 1e-6f);
    }
}

TEST_F(CurrentMatrix, TranslationRows) {
    quvZoq0FMATRIX m;
    quvZoq0FVECTOR t;
    _SetCurrentMatrix(kRigidMatrix);
    const quvZoq0FVECTOR local = {1, 0, 0, 1};
    _TransCurrentMatrix(local);
    _GetCurrentMatrixTrans(t);
    expectVecNear(t, {1, 3, 3, 1}, 1e-6f);
    const quvZoq0FVECTOR dir = {1, 0, 0, 0};
    _TransCurrentMatrix(dir); // w 0: the rotated vector alone
    _GetCurrentMatrixTrans(t);
    expectVecNear(t, {0, 1, 0, 0}, 1e-6f);
    const quvZoq0FVECTOR trs = {5, 6, 7, 8};
    _SetTransCurrentMatrix(trs);
    cmOf(m);
    expectVecEq(m[3], trs);
    _ClearTransCurrentMatrix();
    cmOf(m);
    expectVecEq(m[3], {0, 0, 0, 1});
    expectVecEq(m[0], kRigidMatrix[0]);
}

TEST_F(CurrentMatrix, TransposeAndInverse) {
    const quvZoq0FMATRIX a = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
    quvZoq0FMATRIX m, t;
    _SetCurrentMatrix(a);
    _TransposeCurrentMatrix();
    cmOf(m);
    _TransposeMatrix(t, a);
    expectMatNear(m, t, 0.0f);

    _SetCurrentMatrix(a);
    _TransposeRotationCurrentMatrix();
    cmOf(m);
    const quvZoq0FMATRIX rot = {{1, 5, 9, 4}, {2, 6, 10, 8}, {3, 7, 11, 12}, {13, 14, 15, 16}};
    expectMatNear(m, rot, 0.0f);

    _SetCurrentMatrix(kRigidMatrix);
    _InverseCurrentMatrix();
    cmOf(m);
    quvZoq0FMATRIX inv, prod;
    _InversMatrix(inv, kRigidMatrix);
    expectMatNear(m, inv, 1e-6f);
    _MulMatrix(prod, m, kRigidMatrix);
    expectMatNear(prod, kIdentity, 1e-6f);
}

TEST_F(CurrentMatrix, PerspectiveAndWinding) {
    const quvZoq0FMATRIX persp = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0.5f}, {0, 0, 0, 0}};
    _SetCurrentMatrix(persp);
    quvZoq0FVECTOR f;
    const quvZoq0FVECTOR v = {3, -5, 4, 1};
    _RotTransPersCurrentMatrix(f, v);
    expectVecNear(f, {1.5f, -2.5f, 2, 2}, 1e-6f);

    quvZoq0IVECTOR out;
    EXPECT_EQ(_RotTransCurrentMatrix(out, v), 0.0f); // both previous points are the origin
    EXPECT_EQ(out[0], 24);
    EXPECT_EQ(out[1], -40);
    EXPECT_EQ(out[2], 32);
    float w;
    std::memcpy(&w, &out[3], sizeof w);
    EXPECT_EQ(w, 2.0f);

    // A strip (0,0) (16,0) (0,16) in sixteenths: the doubled area of (p2, p1, c).
    _SetCurrentMatrix(kIdentity);
    const quvZoq0FVECTOR s0 = {0, 0, 0, 1}, s1 = {1, 0, 0, 1}, s2 = {0, 1, 0, 1}, s3 = {1, 1, 0, 1};
    _RotTransCurrentMatrix(out, s0);
    _RotTransCurrentMatrix(out, s1);
    const float a1 = _RotTransCurrentMatrix(out, s2);
    const float a2 = _RotTransCurrentMatrix(out, s3);
    // (c - p1) x (p2 - p1): c (0,16), p1 (16,0), p2 (0,0): (-16)(0) - (16)(-16) = 256.
    EXPECT_EQ(a1, 256.0f);
    EXPECT_EQ(a2, -256.0f); // strips alternate winding
}

TEST_F(CurrentMatrix, VectorRoutines) {
    const quvZoq0FVECTOR a = {1, 2, 3, 4}, b = {5, 6, 7, 8};
    quvZoq0FVECTOR r;
    _InterVector(r, a, b, 1.0f);
    expectVecEq(r, a);
    _InterVector(r, a, b, 0.0f);
    expectVecEq(r, b);
    _InterVectorXYZ(r, a, b, 0.0f);
    expectVecEq(r, {5, 6, 7, 4});
    _AddVectorXYZ(r, a, b);
    expectVecEq(r, {6, 8, 10, 4});
    _SubVectorXYZ(r, a, b);
    expectVecEq(r, {-4, -4, -4, 4});
    _ScaleVector2XYZ(r, a, b);
    expectVecEq(r, {5, 12, 21, 4});
    _UnitVector(r);
    expectVecEq(r, {0, 0, 0, 1});

    struct Norm {
        quvZoq0FVECTOR in, out;
    };
    const Norm norms[] = {
        {{0, 0, 0, 3}, {0, 0, 0, 3}}, {{0, -2, 0, 7}, {0, -1, 0, 7}}, {{2, 0, 0, 0}, {1, 0, 0, 0}}};
    for (const Norm& n : norms) {
        _NormalizeVector(r, n.in);
        expectVecEq(r, n.out);
    }
    EXPECT_EQ(_Sqrt(-4.0f), 2.0f);
    EXPECT_EQ(_Sqrt(9.0f), 3.0f);
    const quvZoq0FVECTOR p = {3, 4, 12, 0}, q = {0, 0, 0, 9};
    EXPECT_FLOAT_EQ(_GetNorm(p), 13.0f);
    EXPECT_FLOAT_EQ(_GetLength(p, q), 13.0f);
    EXPECT_FLOAT_EQ(_GetLengthXY(p, q), 5.0f);
    EXPECT_FLOAT_EQ(_GetLengthXZ(p, q), sqrtf(153.0f));
}

TEST_F(CurrentMatrix, CameraAndLightMatrices) {
    // Camera at (0, 0, -10) looking along +z with y up: view = translation by +10 in z.
    const quvZoq0FVECTOR pos = {0, 0, -10, 1}, zd = {0, 0, 5, 0}, yd = {0, 1, 0, 0};
    quvZoq0FMATRIX view;
    _SetCameraMatrix(view, pos, zd, yd);
    const quvZoq0FMATRIX expect = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    expectMatNear(view, expect, 1e-6f);
    // Looking along +x: world +x is depth, world z is to the left.
    const quvZoq0FVECTOR zx = {2, 0, 0, 0};
    _SetCameraMatrix(view, pos, zx, yd);
    const quvZoq0FVECTOR pt = {5, 0, -10, 1};
    quvZoq0FVECTOR v;
    _ApplyMatrix(v, view, pt);
    expectVecNear(v, {0, 0, 5, 1}, 1e-6f);

    const quvZoq0FVECTOR l0 = {0, -3, 0, 0.5f}, l1 = {2, 0, 0, 0}, l2 = {0, 0, 0, 0};
    quvZoq0FMATRIX lm;
    _MakeNormalLightMatrix(lm, l0, l1, l2);
    const quvZoq0FMATRIX lexp = {{0, -1, 0, 0}, {1, 0, 0, 0}, {0, 0, 0, 0}, {0.5f, 0, 0, 1}};
    expectMatNear(lm, lexp, 0.0f);
    const quvZoq0FVECTOR c0 = {1, 2, 3, 4}, c1 = {5, 6, 7, 8}, c2 = {9, 10, 11, 12}, am = {13, 14, 15, 16};
    _MakeLightColorMatrix(lm, c0, c1, c2, am);
    expectVecEq(lm[1], c1);
    expectVecEq(lm[3], am);

    quvZoq0FMATRIX sm;
    const quvZoq0FVECTOR s = {2, 3, 4, 5};
    _ScaleMatrixV(sm, kRigidMatrix, s);
    expectVecEq(sm[1], {-3, 0, 0, 0});
    expectVecEq(sm[3], kRigidMatrix[3]);
    _CopyMatrix(sm, kRigidMatrix);
    _UnitRotation(sm);
    expectVecEq(sm[0], {1, 0, 0, 0});
    expectVecEq(sm[3], kRigidMatrix[3]);
}

TEST_F(CurrentMatrix, RandomSequenceIsFixed) {
    // Seed 1.2345678: mantissas of 2.2345678 (0x0f0328) and 2.4691356 (0x1e0651) give R = 0x110579;
    // each draw runs 23 steps of the x^23 + x^18 + 1 shift register.
    _InitRandom(1.2345678f);
    const float expect[] = {0.3880106210708618f, 0.03811502456665039f, 0.1952650547027588f,
                            0.05615842342376709f, 0.7594693899154663f};
    std::vector<float> first;
    for (float e : expect) {
        const float r = _GetRandom();
        EXPECT_EQ(r, e);
        first.push_back(r);
    }
    for (int i = 0; i < 1000; i++) first.push_back(_GetRandom());
    _InitRandom(1.2345678f);
    double sum = 0.0;
    for (float f : first) {
        const float r = _GetRandom();
        EXPECT_EQ(r, f);
        EXPECT_GE(r, 0.0f);
        EXPECT_LT(r, 1.0f);
        sum += r;
    }
    EXPECT_NEAR(sum / first.size(), 0.5, 0.05);

    quvZoq0FVECTOR v = {9, 9, 9, 9};
    _GetRandomVector0(v);
    EXPECT_EQ(v[0], v[1]);
    EXPECT_EQ(v[1], v[2]);
    _GetRandomVector(v);
    EXPECT_NE(v[0], v[1]);

    // A seed whose two mantissas cancel would stick at zero; it still draws.
    _InitRandom(1.0f);
    EXPECT_NE(_GetRandom(), _GetRandom());
}

TEST_F(CurrentMatrix, RemakeNormal) {
    const quvZoq0FVECTOR vtx[] = {{0, 0, 0, 1},  {2, 0, 0, 1}, {0, 0, -3, 1},
                                  {-1, 0, 0, 1}, {0, 0, 4, 1}, {0, 5, 0, 1}};
    struct Case {
        std::vector<int> idx;
        bool written;
        quvZoq0FVECTOR expect;
    };
    const Case cases[] = {
        {{0, -1}, false, {}},
        {{0, 1, -1}, false, {}},
        {{0, 1, 2, -1}, true, {0, 1, 0, 0}},       // x cross -z = +y
        {{0, 1, 2, 3, -1}, true, {0, 1, 0, 0}},    // two +y crosses, halved
        {{0, 1, 2, 3, 4, -1}, true, {0, 1, 0, 0}}, // four +y crosses, quartered
        {{0, 1, 2, 3, 4, 5, -1}, false, {}},       // five neighbours: untouched
        {{0, 1, 2, 3, 4, 5, 1, 2, 3, -1}, false, {}},
        {{-1}, false, {}},
    };
    for (const Case& c : cases) {
        quvZoq0FVECTOR res = {7, 7, 7, 7};
        _RemakeNormal(res, vtx, c.idx.data());
        if (c.written)
            expectVecNear(res, c.expect, 1e-6f);
        else
            expectVecEq(res, {7, 7, 7, 7});
    }
}

TEST_F(CurrentMatrix, RegisterSaveKeepsThePreemptedState) {
    _SetCurrentMatrix(kRigidMatrix);
    _PushCurrentMatrix();
    quvZoq0IVECTOR out;
    const quvZoq0FVECTOR s0 = {0, 0, 0, 1}, s1 = {1, 0, 0, 1}, s2 = {0, 1, 0, 1};
    _SetCurrentMatrix(kIdentity);
    _RotTransCurrentMatrix(out, s0);
    _RotTransCurrentMatrix(out, s1);

    _PushZoq0Registers();
    // The preempting thread's own work.
    _SetCurrentMatrix(kRigidMatrix);
    _RotCurrentMatrixY(1234);
    _RotTransCurrentMatrix(out, s2);
    _PushCurrentMatrix();
    _PopCurrentMatrix();
    _PopZoq0Registers();

    quvZoq0FMATRIX m;
    _GetCurrentMatrix(m);
    expectMatNear(m, kIdentity, 0.0f);
    EXPECT_EQ(_RotTransCurrentMatrix(out, s2), 256.0f); // the same screen points as before
    _PopCurrentMatrix();
    _GetCurrentMatrix(m);
    expectMatNear(m, kRigidMatrix, 0.0f);
}

TEST_F(CurrentMatrixDeath, RegisterSaveLimits) {
    // Eight saves fill 248 of the 256 entries; the later edition stops at the sixth nesting.
    if constexpr (kLater) {
        for (int i = 0; i < 5; i++) _PushZoq0Registers();
        EXPECT_DEATH(_PushZoq0Registers(), "");
        for (int i = 0; i < 5; i++) _PopZoq0Registers();
        EXPECT_DEATH(_PopZoq0Registers(), "");
    } else {
        for (int i = 0; i < 8; i++) _PushZoq0Registers();
        EXPECT_DEATH(_PushZoq0Registers(), "");
        for (int i = 0; i < 8; i++) _PopZoq0Registers();
        EXPECT_DEATH(_PopZoq0Registers(), "");
    }
}

TEST(MatrixTable, Ids) {
    EXPECT_EQ(UNIT, 0);
    EXPECT_EQ(VIEW_WORLD, 11);
    EXPECT_EQ(MATRIX_STACK9 - MATRIX_STACK0, 9);
    EXPECT_EQ(MATRIX_MAX, 22);
}

} // namespace
