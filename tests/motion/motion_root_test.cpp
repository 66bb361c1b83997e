// Root services: world root through a parent node, placing the root, parenting round trips,
// the world bounds, and degenerate directions.
#include "tests/motion/motion_fixture.hpp"

#include <cmath>
#include <cstring>

namespace {

struct MotionRootTest : MotionTest {};

// A parent object whose node 1 is turned a quarter about y and moved.
struct Parent {
    MotionFigure fig{3};
    Parent() {
        // An exact unit rotation, so that the rigid inverse is exact.
        alignas(16) float q[4] = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)},
                          p[4] = {100.0f, -20.0f, 50.0f, 1.0f};
        GetMatrixFromQuaternionPos(fig.dobj.matrix[1], q, p);
        std::memcpy(fig.dobj.quaternion[1], q, sizeof q);
    }
};

void expectNear4(const float* a, const float* b, float tol, const char* what) {
    for (int i = 0; i < 4; i++) EXPECT_NEAR(a[i], b[i], tol) << what << " [" << i << "]";
}

TEST_F(MotionRootTest, ParentedRootAddsTheHeightOffsetAfterTheParentMatrix) {
    Parent parent;
    MotionFigure f;
    f.dobj.parent = ObjectPointer{&parent.fig.gobj, 1};
    f.geo().rootHeightOffset = 7.0f;
    const float local[4] = {10.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(f.geo().rootPos, local, sizeof local);
    alignas(16) float got[4], expect[4];
    GetRootPosition(&f.gobj, got);
    _ApplyMatrix(expect, parent.fig.dobj.matrix[1], local);
    expect[1] += 7.0f;
    expect[3] = 1.0f;
    expectNear4(got, expect, 1e-4f, "parented");
}

TEST_F(MotionRootTest, SetThenGetGivesThePoint) {
    for (bool parented : {false, true}) {
        Parent parent;
        MotionFigure f;
        if (parented) f.dobj.parent = ObjectPointer{&parent.fig.gobj, 1};
        f.geo().rootHeightOffset = 3.0f;
        const float p[4] = {12.0f, -40.0f, 33.0f, 1.0f};
        SetRootPosition(&f.gobj, p);
        alignas(16) float got[4];
        GetRootPosition(&f.gobj, got);
        expectNear4(got, p, 1e-4f, parented ? "parented" : "world");
        f.geo().rootVec[0] = 5.0f;
        SetDirectRootPosition(&f.gobj, p);
        EXPECT_EQ(f.geo().rootVec[0], 0.0f);
        expectNear4(f.geo().lastRootPos, f.geo().rootPos, 0.0f, "last root");
    }
}

TEST_F(MotionRootTest, LocalizeThenGlobalizeRestoresTheRoot) {
    Parent parent;
    MotionFigure f;
    const float p[4] = {40.0f, -60.0f, -15.0f, 1.0f};
    std::memcpy(f.geo().rootPos, p, sizeof p);
    f.st().orient[0] = 1.0f, f.st().orient[2] = 0.0f;
    LocalizeGeometry(&f.gobj, ObjectPointer{&parent.fig.gobj, 1});
    f.dobj.parent = ObjectPointer{&parent.fig.gobj, 1};
    alignas(16) float world[4];
    GetRootPosition(&f.gobj, world);
    expectNear4(world, p, 1e-3f, "attached");
    GlobalizeGeometry(&f.gobj);
    f.dobj.parent = ObjectPointer{nullptr, -1};
    expectNear4(f.geo().rootPos, p, 1e-3f, "detached");
    EXPECT_NEAR(f.st().orient[0], 1.0f, 1e-5f);
}

TEST_F(MotionRootTest, WorldBoundsClampAndStopTheVelocity) {
    struct Case {
        float in, out;
        bool clamped;
    };
    for (const Case c : {Case{100000.0f, 100000.0f, false}, Case{100000.5f, 100000.0f, true},
                         Case{-100001.0f, -100000.0f, true}, Case{-99999.0f, -99999.0f, false}}) {
        for (int axis = 0; axis < 3; axis++) {
            float pos[4] = {1.0f, 2.0f, 3.0f, 1.0f}, vel[4] = {4.0f, 5.0f, 6.0f, 0.0f};
            pos[axis] = c.in;
            EXPECT_EQ(LimitExistGeometry(pos, vel), c.clamped ? 1 : 0) << c.in;
            EXPECT_EQ(pos[axis], c.out);
            EXPECT_EQ(vel[axis], c.clamped ? 0.0f : float(4 + axis));
        }
    }
}

TEST_F(MotionRootTest, FocusNodesOfTheSkeleton) {
    MotionFigure f(3);
    EXPECT_EQ(GetSkeltonFocusNode(&f.gobj, 2), 2);
    EXPECT_EQ(GetSkeltonFocusNode(&f.gobj, 40), -1);
}

TEST_F(MotionRootTest, ZeroDirectionsGiveNoNaN) {
    Parent parent;
    MotionFigure f;
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SetMotionDirection(&f.gobj, zero);
    f.st().orient[0] = f.st().orient[1] = f.st().orient[2] = 0.0f;
    LocalizeGeometry(&f.gobj, ObjectPointer{&parent.fig.gobj, 1});
    for (int i = 0; i < 4; i++) EXPECT_FALSE(std::isnan(f.st().orient[i])) << i;
}

} // namespace
