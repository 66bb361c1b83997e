// Root services: world root through a parent node, placing the root, parenting round trips,
// the world bounds, degenerate directions, and one table over the facing, rotation, offset and
// plane services.
#include "tests/motion/motion_fixture.hpp"

#include <array>
#include <cmath>
#include <cstring>
#include <functional>

namespace {

// The empty derived fixture gives these tests a suite name of their own while keeping the setup of
// MotionTest.
struct MotionRootTest : MotionTest {};

// A parent object whose node 1 is turned a quarter about y and moved.
struct Parent {
    MotionFigure fig{3};
    Parent() {
        // An exact unit rotation, so that the rigid inverse is exact.
        alignas(16) float q[4] = {0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)},
                          p[4] = {100.0f, -20.0f, 50.0f, 1.0f};
        // The node's matrix and quaternion must describe the same turn, because position and
        // rotation checks below both go through this parent. Changing one alone would make them
        // disagree.
        GetMatrixFromQuaternionPos(fig.dobj.matrix[1], q, p);
        std::memcpy(fig.dobj.quaternion[1], q, sizeof q);
    }
};

// Compares w as well, so callers must fill in all four expected values. A tolerance of 0 demands
// equality.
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
    // The quarter turn takes local x to world z, so (10, 0, 0) becomes (0, 0, 10), and the
    // parent's position moves it to (100, -20, 60). The height offset is then added to world y,
    // giving -13.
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
        // Setting has to undo both things that reading applies, the parent matrix and the height
        // offset of 3; otherwise the point would come back shifted.
        SetRootPosition(&f.gobj, p);
        alignas(16) float got[4];
        GetRootPosition(&f.gobj, got);
        expectNear4(got, p, 1e-4f, parented ? "parented" : "world");
        // A nonzero velocity is planted first so that the zero afterwards proves the direct
        // placement cleared it. The last root must also equal the new one, so that the jump does
        // not look like movement.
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
    // The new parent is passed in while the figure is still unattached, so rootPos is read as a
    // world position. Relative to the parent it is (-60, -40, -65), and undoing the quarter turn
    // gives (-65, -40, 60).
    LocalizeGeometry(&f.gobj, ObjectPointer{&parent.fig.gobj, 1});
    f.dobj.parent = ObjectPointer{&parent.fig.gobj, 1};
    alignas(16) float world[4];
    GetRootPosition(&f.gobj, world);
    expectNear4(world, p, 1e-3f, "attached");
    // This call receives just the object, so the parent link must still be in place; it is cleared
    // afterwards, when rootPos is in world terms again.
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
    // The limit itself is allowed: 100000 passes unchanged, and 100000.5 is pulled back. The
    // return value tells whether anything was clamped.
    for (const Case c : {Case{100000.0f, 100000.0f, false}, Case{100000.5f, 100000.0f, true},
                         Case{-100001.0f, -100000.0f, true}, Case{-99999.0f, -99999.0f, false}}) {
        for (int axis = 0; axis < 3; axis++) {
            float pos[4] = {1.0f, 2.0f, 3.0f, 1.0f}, vel[4] = {4.0f, 5.0f, 6.0f, 0.0f};
            pos[axis] = c.in;
            EXPECT_EQ(LimitExistGeometry(pos, vel), c.clamped ? 1 : 0) << c.in;
            EXPECT_EQ(pos[axis], c.out);
            // The starting velocity on each axis is 4 + axis, so an unclamped axis must still hold
            // that number, while a clamped one loses its speed.
            EXPECT_EQ(vel[axis], c.clamped ? 0.0f : float(4 + axis));
        }
    }
}

TEST_F(MotionRootTest, FocusNodesOfTheSkeleton) {
    MotionFigure f(3);
    EXPECT_EQ(GetSkeltonFocusNode(&f.gobj, 2), 2);
    // An index that is not found gives -1, which callers have to check before using it as a node
    // number.
    EXPECT_EQ(GetSkeltonFocusNode(&f.gobj, 40), -1);
}

TEST_F(MotionRootTest, ZeroDirectionsGiveNoNaN) {
    Parent parent;
    MotionFigure f;
    const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    SetMotionDirection(&f.gobj, zero);
    // The facing is zeroed by hand, so LocalizeGeometry meets a zero vector whatever
    // SetMotionDirection stored. Dividing by its length would be 0/0, and the NaN would stay in
    // the figure's state.
    f.st().orient[0] = f.st().orient[1] = f.st().orient[2] = 0.0f;
    LocalizeGeometry(&f.gobj, ObjectPointer{&parent.fig.gobj, 1});
    for (int i = 0; i < 4; i++) EXPECT_FALSE(std::isnan(f.st().orient[i])) << i;
}

// Each case sets a figure up (optionally under Parent's node 1), calls one service and checks
// its result against the figure's own numbers.
TEST_F(MotionRootTest, RootFacingRotationOffsetAndPlaneServices) {
    const float r = std::sqrt(0.5f);
    // A quarter turn about y: its matrix takes z to -x.
    const float quarterY[4] = {0.0f, r, 0.0f, r};
    // A unit plane facing -y through y = -10 (world y points down: 10 up): d = -y - 10.
    const SimplePlane floorPlane{.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, -10.0f}};
    struct Case {
        const char* name;
        std::function<void(MotionFigure&, Parent&)> check;
    };
    const Case cases[] = {
        {"facing drops y and normalises",
         [&](MotionFigure& f, Parent&) {
             // The root tipped down: its z axis (0, 0.6, 0.8) flattened is (0, 0, 1).
             const float c = 0.8f; // cosine of the tip about x
             // Half-angle formulas turn the cosine 0.8 into a quaternion about x: the sine of the
             // half angle is sqrt(0.1) and its cosine is sqrt(0.9).
             const float tip[4] = {std::sqrt((1 - c) / 2), 0.0f, 0.0f, std::sqrt((1 + c) / 2)};
             std::memcpy(f.geo().rootQ, tip, sizeof tip);
             alignas(16) float dir[4], m[4][4];
             GetRootOrient(dir, &f.gobj);
             GetRootMatrix(&f.gobj, m);
             // This guards the setup: if the root were not tipped, the flattened facing below
             // would pass without dropping anything. The absolute value leaves the direction of
             // the tip open.
             EXPECT_NEAR(std::fabs(m[2][1]), 0.6f, 1e-4f); // the matrix's own z axis is tipped
             const float want[4] = {0.0f, 0.0f, 1.0f, 0.0f};
             expectNear4(dir, want, 1e-5f, "facing");
         }},
        {"facing through a parent turned a quarter",
         [&](MotionFigure& f, Parent& p) {
             f.dobj.parent = ObjectPointer{&p.fig.gobj, 1};
             alignas(16) float dir[4];
             GetRootOrient(dir, &f.gobj);
             const float want[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
             expectNear4(dir, want, 1e-5f, "parented facing");
         }},
        {"motion orient: the motion's root turn, neither flattened nor normalised",
         [&](MotionFigure& f, Parent&) {
             std::memcpy(f.geo().rootMotionQ, quarterY, sizeof quarterY);
             alignas(16) float dir[4];
             GetRootMotionOrient(dir, &f.gobj);
             const float want[4] = {-1.0f, 0.0f, 0.0f, 0.0f};
             expectNear4(dir, want, 1e-5f, "motion orient");
             const float v[4] = {1.0f, -2.0f, 3.0f, 0.0f};
             std::memcpy(f.geo().rootVec, v, sizeof v);
             alignas(16) float got[4];
             // The velocity is handed out as stored, y included, hence the zero tolerance.
             GetRootVelocity(got, &f.gobj);
             expectNear4(got, v, 0.0f, "velocity");
         }},
        {"rotation set in world terms reads back through the parent",
         [&](MotionFigure& f, Parent& p) {
             f.dobj.parent = ObjectPointer{&p.fig.gobj, 1};
             SetRootQuaternion(&f.gobj, quarterY);
             // Parent and world both a quarter turn: the root itself holds none.
             const float none[4] = {0.0f, 0.0f, 0.0f, 1.0f};
             expectNear4(f.geo().rootQ, none, 1e-5f, "local");
             alignas(16) float got[4];
             GetRootQuaternion(&f.gobj, got);
             expectNear4(got, quarterY, 1e-5f, "world");
             GetRootQuaternionByDObj(got, &f.dobj);
             expectNear4(got, quarterY, 1e-5f, "world by display object");
             // The base rotation is stored as given. The parent is still attached, yet no parent
             // turn is taken out, unlike in SetRootQuaternion.
             SetRootBaseQuaternion(&f.gobj, quarterY);
             expectNear4(f.geo().rootBaseQ, quarterY, 0.0f, "base");
         }},
        {"inverse parent turn of the facing alone, w 0",
         [&](MotionFigure& f, Parent& p) {
             // The length of 3 and the w of 1 are deliberate: the result must be a unit vector
             // with w = 0.
             f.st().orient[0] = 3.0f, f.st().orient[1] = 0.0f, f.st().orient[2] = 0.0f;
             f.st().orient[3] = 1.0f;
             const float root[4] = {5.0f, 6.0f, 7.0f, 1.0f};
             std::memcpy(f.geo().rootPos, root, sizeof root);
             LocalizeDirectionOrient(&f.gobj, ObjectPointer{&p.fig.gobj, 1});
             // World +x under a parent turned a quarter about y (its z is world -x) is its -z.
             const float want[4] = {0.0f, 0.0f, -1.0f, 0.0f};
             expectNear4(f.st().orient, want, 1e-5f, "orient");
             expectNear4(f.geo().rootPos, root, 0.0f, "the root stays");
         }},
        {"translation offset set and read back, both object forms",
         [&](MotionFigure& f, Parent&) {
             // The temporary array lives until the end of the full expression, so its data pointer
             // is valid during this call but must not be kept for later.
             GetMatrixFromQuaternionPos(f.dobj.initialMatrix, quarterY,
                                        std::array<float, 4>{30, 0, 0, 1}.data());
             std::memcpy(f.dobj.initialQuaternion, quarterY, sizeof quarterY);
             // The placement stands at x = 30 and its z points along world -x, so an offset of 10
             // along z ends at 30 - 10 = 20.
             SetRootMatrixWithTransOffset(&f.gobj, 0.0f, 0.0f, 10.0f);
             // In the placement's own frame: its z is world -x.
             EXPECT_NEAR(f.dobj.matrix[0][3][0], 20.0f, 1e-4f);
             alignas(16) float v[4];
             GetRootMatrixTransOffset(v, &f.gobj);
             const float want[4] = {0.0f, 0.0f, 10.0f, 1.0f};
             expectNear4(v, want, 1e-4f, "object");
             // The second offset replaces the first and does not add to it: z reads back as 3, not
             // 13.
             SetRootMatrixWithTransOffsetByDObj(&f.dobj, 1.0f, 2.0f, 3.0f);
             GetRootMatrixTransOffsetByDObj(v, &f.dobj);
             const float want2[4] = {1.0f, 2.0f, 3.0f, 1.0f};
             expectNear4(v, want2, 1e-4f, "display object");
         }},
        {"rotation offset set and read back, both object forms",
         [&](MotionFigure& f, Parent&) {
             GetMatrixFromQuaternionPos(f.dobj.initialMatrix, quarterY,
                                        std::array<float, 4>{0, 0, 0, 1}.data());
             std::memcpy(f.dobj.initialQuaternion, quarterY, sizeof quarterY);
             const float half = std::sqrt(0.5f);
             const float aboutX[4] = {half, 0.0f, 0.0f, half};
             SetRootMatrixRotOffset(&f.gobj, aboutX);
             alignas(16) float q[4];
             GetRootMatrixRotOffset(q, &f.gobj);
             expectNear4(q, aboutX, 1e-5f, "object");
             // This replaces the turn about x set before. The placement's quarter and this one add
             // up to a half turn about y.
             SetRootMatrixRotOffsetByDObj(&f.dobj, quarterY);
             GetRootMatrixRotOffsetByDObj(q, &f.dobj);
             expectNear4(q, quarterY, 1e-5f, "display object");
             // The matrix turns in the placement's own frame: two quarters about y, z to -z.
             EXPECT_NEAR(f.dobj.matrix[0][2][2], -1.0f, 1e-5f);
         }},
        {"projection on both sides of a plane, with and without keep-away",
         [&](MotionFigure&, Parent&) {
             struct P {
                 float y, d;
             };
             // The distance is signed, d = -y - 10: y = -30 gives 20 in front, and y = 20 gives
             // -30 behind.
             for (const P c : {P{-30.0f, 20.0f}, P{20.0f, -30.0f}}) { // in front (above) and behind
                 // The source's w of 7 must be ignored; multiplied into the plane's -10 it would
                 // change the distance. The 9 in dst marks whether a call writes w.
                 const float src[4] = {4.0f, c.y, 5.0f, 7.0f};
                 alignas(16) float dst[4] = {0, 0, 0, 9.0f};
                 GetProjectionPosOfPlane(dst, &floorPlane, src);
                 const float foot[4] = {4.0f, -10.0f, 5.0f, 1.0f};
                 expectNear4(dst, foot, 1e-5f, "foot");
                 dst[3] = 9.0f;
                 EXPECT_NEAR(GetProjectionOfPlane(dst, &floorPlane, src), c.d, 1e-5f);
                 EXPECT_EQ(dst[3], 9.0f) << "w is not written";
                 EXPECT_NEAR(dst[1], -10.0f, 1e-5f);
                 // The keep-away moves the foot along the normal, -10 - 15 = -25, while the
                 // returned distance is still measured from the plane itself.
                 EXPECT_NEAR(GetProjectionOfPlaneWithKeepAway(dst, &floorPlane, src, 15.0f), c.d, 1e-5f);
                 EXPECT_NEAR(dst[1], -25.0f, 1e-5f) << "15 in front, whichever side src was";
                 EXPECT_NEAR(dst[0], 4.0f, 1e-5f);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh pair, so no state leaks between cases. The parent is declared
        // first and thus destroyed last, which keeps the figure's parent pointer valid throughout.
        Parent parent;
        MotionFigure f;
        c.check(f, parent);
    }
}

} // namespace
