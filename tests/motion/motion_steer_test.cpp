// Steering the motion state (the facing with a turn limit, the small setters), the slope
// response of stride and play speed, the thigh re-aim of the foot IK, and the character list.
#include "tests/motion/motion_fixture.hpp"
#include "src/motion/motion_local.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion_steer.hpp"

#include <cmath>
#include <algorithm>
#include <cfloat>
#include <cstring>

namespace {

struct MotionSteerTest : MotionTest {};

constexpr float kPi = 3.14159265f;

// Angle of the level part of v, measured from +z toward +x: (0, 0, 1) gives 0, (1, 0, 0) gives 90
// and (-1, 0, 0) gives -90. The length of v does not matter and its y is not read.
float facingDegrees(const float* v) {
    return std::atan2(v[0], v[2]) * 180.0f / kPi;
}

// Sets the facing vector and the root's rotation to the same yaw. Both are needed because the turn
// is measured from where the root points: with only orient set, the cases that start at 90 degrees
// would be judged from the root's old direction.
void setFacing(MotionFigure& f, float deg) {
    const float r = deg * kPi / 180.0f;
    f.st().orient[0] = std::sin(r), f.st().orient[1] = 0.0f, f.st().orient[2] = std::cos(r);
    motionYawQuaternion(f.geo().rootQ, f.st().orient);
}

TEST_F(MotionSteerTest, TurnLimitAndIgnoreBounds) {
    struct Case {
        float root, request, limit, ignore, expect;
        const char* what;
    };
    // The turn is the request minus the root's yaw. For {90, 170, 30, 90} it is 80, inside the
    // ignore bound of 90 but above the limit of 30, so the result is 90 + 30 = 120. For {90, 0,
    // 30, 60} it is -90, outside 60, so the facing stays at 90.
    const Case cases[] = {
        {0, 10, 30, 90, 10, "below the limit: taken directly"},
        {0, 60, 30, 90, 30, "above the limit: limited"},
        {0, -60, 30, 90, -30, "limited to the left"},
        {0, 120, 30, 90, 0, "beyond the ignore bound: unchanged"},
        {0, 90, 30, 90, 30, "at the ignore bound: still applied, limited"},
        {90, 100, 30, 90, 100, "in the root's frame: a small turn"},
        {90, 170, 30, 90, 120, "in the root's frame: limited"},
        {90, 0, 30, 60, 90, "in the root's frame: ignored"},
    };
    for (const Case& c : cases) {
        MotionFigure f;
        setFacing(f, c.root);
        const float r = c.request * kPi / 180.0f;
        // The request is neither level nor of unit length, so the checks below also show that the
        // stored facing is flattened to y = 0 and brought back to length 1.
        const float dir[4] = {3.0f * std::sin(r), 5.0f, 3.0f * std::cos(r), 0.0f};
        SetMotionDirectionWithLimit(&f.gobj, dir, c.limit, c.ignore);
        EXPECT_NEAR(facingDegrees(f.st().orient), c.expect, 0.2f) << c.what;
        EXPECT_EQ(f.st().orient[1], 0.0f) << c.what;
        EXPECT_NEAR(std::hypot(f.st().orient[0], f.st().orient[2]), 1.0f, 1e-4f) << c.what;
    }
}

TEST_F(MotionSteerTest, TurnAtTheLimitIsLimited) {
    // A request exactly at the limit takes the limited path; both give the same facing.
    MotionFigure f;
    setFacing(f, 0);
    // atan2(1, 1) is 45 degrees, the same as the limit passed below.
    const float dir[4] = {1.0f, 0.0f, 1.0f, 0.0f};
    SetMotionDirectionWithLimit(&f.gobj, dir, 45, 90);
    EXPECT_NEAR(facingDegrees(f.st().orient), 45.0f, 0.2f);
}

TEST_F(MotionSteerTest, VerticalAndZeroRequestsKeepTheFacing) {
    // y = 1 asks for straight up and y = 0 is the zero vector. Neither has a level part to
    // normalize, so a division by its length would put NaN into the facing. The ignore bound of
    // 180 keeps that rule from being what rejects the request.
    for (float y : {1.0f, 0.0f}) {
        MotionFigure f;
        setFacing(f, 30);
        const float dir[4] = {0.0f, y, 0.0f, 0.0f};
        SetMotionDirectionWithLimit(&f.gobj, dir, 10, 180);
        for (int i = 0; i < 4; i++) EXPECT_FALSE(std::isnan(f.st().orient[i]));
        EXPECT_NEAR(facingDegrees(f.st().orient), 30.0f, 1e-3f) << "y " << y;
    }
}

TEST_F(MotionSteerTest, SettersAndGetters) {
    MotionFigure f;
    SetMotionPlaySpeedRatio(&f.gobj, 0.5f);
    EXPECT_EQ(f.st().speedRatio, 0.5f);
    SetRootUpdateMode(&f.gobj, 7);
    EXPECT_EQ(f.st().rootUpdateMode, 7);
    DisableChangeRootUpdateMode(&f.gobj);
    EXPECT_EQ(f.st().disableChangeRootUpdateMode, 1);
    EnableChangeRootUpdateMode(&f.gobj);
    EXPECT_EQ(f.st().disableChangeRootUpdateMode, 0);
    DisableMotionOrientUpdate(&f.gobj);
    EXPECT_EQ(f.st().disableMotionOrientUpdate, 1);
    EnableMotionOrientUpdate(&f.gobj);
    EXPECT_EQ(f.st().disableMotionOrientUpdate, 0);
    // Four different values, so a getter that reads a neighbouring field fails.
    f.st().motionFlag = 3, f.st().motionFlag2 = 5, f.st().frame = 4.5f, f.st().motionKind = 2;
    EXPECT_EQ(GetMotionFrameFlag1(&f.gobj), 3);
    EXPECT_EQ(GetMotionFrameFlag2(&f.gobj), 5);
    EXPECT_EQ(ForMotionViewer_GetCurrentAnimationFrame(&f.gobj), 4.5f);
    EXPECT_EQ(ForMotionViewer_GetCurrentMotion(&f.gobj), 2);
    const float pos[4] = {1, 2, 3, 1}, vec[4] = {10, 20, 30, 0};
    std::memcpy(f.geo().rootPos, pos, sizeof pos);
    std::memcpy(f.geo().rootVec, vec, sizeof vec);
    float next[4];
    // The next position is rootPos plus rootVec for each axis: 1 + 10 = 11, 2 + 20 = 22, 3 + 30 =
    // 33.
    GetRootPosOfNextFrame(next, &f.gobj);
    EXPECT_EQ(next[0], 11.0f);
    EXPECT_EQ(next[1], 22.0f);
    EXPECT_EQ(next[2], 33.0f);
}

TEST_F(MotionSteerTest, NodeFixParametersNameTheParentsNode) {
    MotionFigure parent(3), f;
    const float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // Node 2 is the last of the parent's three nodes. The offset arrives as three numbers and is
    // stored as a point, with w set to 1.
    SetMotionNodeFixModeParameter(&f.gobj, &parent.gobj, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z, 2, q, 1, 2, 3,
                                  0.25f);
    EXPECT_EQ(f.geo().nodeFixTargetGObj, &parent.gobj);
    EXPECT_EQ(f.geo().nodeFixTargetNode, 2);
    EXPECT_EQ(f.geo().nodeFixDirMode, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z);
    EXPECT_EQ(f.geo().nodeFixTargetPosOffset[2], 3.0f);
    EXPECT_EQ(f.geo().nodeFixTargetPosOffset[3], 1.0f);
    EXPECT_EQ(f.geo().nodeFixSpringRatio, 0.25f);
}

TEST_F(MotionSteerTest, NodeFixWithoutARotationTakesNone) {
    // The callers that give no rotation (a hand hold, a lift) pass none at all.
    MotionFigure parent(3), f;
    // The field starts with a real rotation, so the test fails if a null rotation merely leaves
    // the old value in place. Null has to write the identity (0, 0, 0, 1).
    const float turned[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    std::memcpy(f.geo().nodeFixTargetRotOffset, turned, sizeof turned);
    SetMotionNodeFixModeParameter(&f.gobj, &parent.gobj, NODEFIX_DIR_KEEP_VERTICAL_ORI_Z, 2, nullptr, 0, 0, 0,
                                  1.0f);
    const float* r = f.geo().nodeFixTargetRotOffset;
    EXPECT_EQ(r[0], 0.0f);
    EXPECT_EQ(r[1], 0.0f);
    EXPECT_EQ(r[2], 0.0f);
    EXPECT_EQ(r[3], 1.0f);
    EXPECT_EQ(f.geo().nodeFixTargetGObj, &parent.gobj);
}

TEST_F(MotionSteerTest, SlopeResponseCurve) {
    struct Case {
        float v, f;
    };
    // The response is not monotonic: from 1 at level it rises to 1.1 at 0.5, then drops to 0.875
    // at 1. The far samples on both sides, 3 and -5, give the same floor of 0.3.
    for (const Case& c : {Case{-1.0f, 0.7f}, Case{0.0f, 1.0f}, Case{0.25f, 1.05f}, Case{0.5f, 1.1f},
                          Case{1.0f, 0.875f}, Case{3.0f, 0.3f}, Case{-5.0f, 0.3f}})
        EXPECT_NEAR(motionSlopeResponse(c.v), c.f, 1e-6f) << c.v;
}

// A figure on a plane rising by `slope` a unit along node 0's y axis (node 0 turned a quarter
// about x, so that axis lies along z).
struct SlopeFigure {
    MotionFigure f;
    std::vector<MotionRotElem> pose;
    alignas(16) float rootPos[4] = {0, 0, 0, 1}, rootVec[4] = {4, 1, 6, 0};
    // The defaults, mode 1 with useCollisionY set, are a combination in which the slope takes
    // effect; the floor mode test changes one of them at a time.
    explicit SlopeFigure(float slope, int mode = 1, int useY = 1) {
        pose.resize(3);
        InitMotionRotElem(pose.data(), 3);
        // 16384 is a quarter turn, 65536 being the full circle. Without it the axis found below
        // would stay (0, 1, 0), and the division by its z would be a division by zero.
        RotQuaternionX(pose[0].q, 16384);
        f.st().rootUpdateMode = mode;
        f.st().motionKind = 0;
        f.geo().useCollisionY = useY;
        alignas(16) float q[4], rot[4][4], y[4] = {0, 1, 0, 0}, ax[4];
        std::memcpy(q, pose[0].q, sizeof q);
        GetMatrixFromQuaternion(rot, q);
        _ApplyMatrix(ax, rot, y);
        // y = c z: a rise of `slope` over the axis' z step.
        const float c = slope / ax[2];
        // Read as ax + by + cz + d = 0 this is -y + cz = 0. Since c was divided by the axis' own
        // z, one unit along the axis rises by `slope` whichever way along z it points.
        f.geo().lastPlane.param = SimplePlaneParam{0.0f, -1.0f, c, 0.0f};
    }
    // The pose and rootVec are not reset between calls, so each call works on what the one before
    // left. The tests that use it read only the two ratios, which settle over repeated calls.
    void run(int n) {
        for (int i = 0; i < n; i++) SlopeIKControl(&f.gobj, pose.data(), rootPos, rootVec, 3);
    }
};

TEST_F(MotionSteerTest, SlopeStrideAndSpeedFactors) {
    systemStatus.FRAME_STEP = 2; // 30 fps
    struct Case {
        float slope, stride, speed;
        const char* what;
    };
    for (const Case& c : {Case{0.0f, 1.0f, 1.0f, "level"}, Case{1.0f, 0.875f, 0.875f, "s x ratio = 1"},
                          Case{-1.0f, 0.7f, 0.7f, "the other way"}}) {
        SlopeFigure s(c.slope);
        // Starts away from every target so that the first step can be measured. For slope 1 the
        // target is 0.875, and one step gives 0.5 + 0.375 x 0.2 = 0.575.
        s.f.geo().strideRatio = 0.5f;
        s.run(1);
        // One step at 30 fps covers a fifth of the way.
        EXPECT_NEAR(s.f.geo().strideRatio, 0.5f + (c.stride - 0.5f) * 0.2f, 1e-4f) << c.what;
        // Each step leaves four fifths of the distance, so after 101 steps it has shrunk by 0.8 to
        // the power 101, far below the tolerance.
        s.run(100);
        EXPECT_NEAR(s.f.geo().strideRatio, c.stride, 1e-4f) << c.what;
        EXPECT_NEAR(s.f.st().slopeSpeedRatio, c.speed, 1e-4f) << c.what;
    }
}

TEST_F(MotionSteerTest, SlopeOnlyInTheFloorModes) {
    // Each pair breaks one condition alone: mode 19 with the collision height in use, then mode 1
    // without it. Slope 1 would otherwise pull both ratios toward 0.875, so exactly 1 shows it had
    // no effect.
    for (auto [mode, useY] : {std::pair{19, 1}, std::pair{1, 0}}) {
        SlopeFigure s(1.0f, mode, useY);
        s.run(5);
        EXPECT_EQ(s.f.geo().strideRatio, 1.0f);
        EXPECT_EQ(s.f.st().slopeSpeedRatio, 1.0f);
    }
}

// Two legs under node 0: thigh, knee, ankle each (nodes 1-3 right, 4-6 left).
struct LegFigure {
    MotionFigure f{7};
    std::vector<MotionRotElem> pose;
    LegFigure() {
        for (int i = 0; i < 7; i++) {
            Skelton& s = f.skel[size_t(i)];
            // Nodes 1 and 4 both hang from the root and the rest follow the node before them. The
            // parent, child and sibling links describe one tree and have to be changed together;
            // world() climbs the parent links.
            s.parent = i == 0 ? -1 : (i == 1 || i == 4) ? 0 : i - 1;
            s.child = (i == 0) ? 1 : (i == 3 || i == 6) ? -1 : i + 1;
            s.sibling = i == 1 ? 4 : -1;
            const float side = i <= 3 ? 10.0f : -10.0f;
            if (i == 1 || i == 4) s.pos[0] = side, s.pos[1] = 0.0f;
        }
        // -1 marks a joint with no node, so the two thighs are the only joints that the focus
        // table names.
        f.focus.fill(-1);
        f.focus[SKELFOCUS_jnt_momomig] = 1;
        f.focus[SKELFOCUS_jnt_momohdr] = 4;
        pose.resize(7);
        InitMotionRotElem(pose.data(), 7);
        // Turns about x, y and z, 65536 to the circle, so 3000 is about 16.5 degrees. The two legs
        // differ, so a result written to the wrong leg does not go unnoticed.
        const int turns[7][3] = {{1000, 0, 0},    {3000, 500, -800}, {-4000, 0, 0}, {600, 300, 0},
                                 {-2500, 200, 0}, {-3500, 0, 100},   {0, -700, 0}};
        for (int i = 0; i < 7; i++) {
            RotQuaternionX(pose[size_t(i)].q, turns[i][0]);
            RotQuaternionY(pose[size_t(i)].q, turns[i][1]);
            RotQuaternionZ(pose[size_t(i)].q, turns[i][2]);
        }
    }
    // World rotation of node k (the product of the pose rotations from the root).
    std::array<float, 4> world(int k) const {
        alignas(16) float q[4], r[4];
        SetIdentityQuaternion(q);
        std::vector<int> chain;
        // The walk runs from the node up to the root, but the product needs the root first, hence
        // the reversed loop below. For node 3 the result is q0 x q1 x q2 x q3.
        for (int n = k; n >= 0; n = f.skel[size_t(n)].parent) chain.push_back(n);
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            alignas(16) float p[4];
            std::memcpy(p, pose[size_t(*it)].q, sizeof p);
            MultiQuaternion(r, q, p);
            std::memcpy(q, r, sizeof q);
        }
        return {q[0], q[1], q[2], q[3]};
    }
};

TEST_F(MotionSteerTest, FootIKScalesOnlyThePitch) {
    LegFigure legs;
    const std::vector<MotionRotElem> before = legs.pose;
    const auto ankle = legs.world(3);
    // reducePitch 1 keeps the leg as it was.
    calcFootIK(legs.f.skel.data(), legs.pose.data(), 1.0f, 1, 1.0f);
    for (int k = 0; k < 7; k++)
        expectSameRotation(legs.pose[size_t(k)].q, before[size_t(k)].q, 2e-3f, "kept");
    // A smaller pitch moves the thigh; the knee keeps its local rotation, the ankle its world one.
    legs.pose = before;
    // The call is given thigh node 1, so only the right leg may change.
    const int a = calcFootIK(legs.f.skel.data(), legs.pose.data(), 1.0f, 1, 0.5f);
    EXPECT_NE(a, 0);
    float moved = 0;
    for (int i = 0; i < 4; i++) moved = std::fmax(moved, std::fabs(legs.pose[1].q[i] - before[1].q[i]));
    EXPECT_GT(moved, 1e-3f);
    // Tolerance 0 because the knee must not be written at all. The ankle gets a small tolerance:
    // its local rotation is recomputed to cancel the thigh's change, which costs some rounding.
    expectSameRotation(legs.pose[2].q, before[2].q, 0.0f, "knee");
    expectSameRotation(legs.world(3).data(), ankle.data(), 2e-3f, "ankle in the world");
    for (int k : {0, 4, 5, 6}) expectSameRotation(legs.pose[size_t(k)].q, before[size_t(k)].q, 0.0f, "other");
}

TEST_F(MotionSteerTest, FootIKMeasuresThePitchTowardTheAnkle) {
    // Straight rest and pose, knee 10 along x, ankle 10 along y: the ankle lies at 45 degrees.
    MotionFigure f(4);
    for (int i = 0; i < 4; i++) f.skel[size_t(i)].pos[0] = f.skel[size_t(i)].pos[1] = 0.0f;
    f.skel[2].pos[0] = 10.0f;
    f.skel[3].pos[1] = 10.0f;
    std::vector<MotionRotElem> pose(4);
    InitMotionRotElem(pose.data(), 4);
    const int a = calcFootIK(f.skel.data(), pose.data(), 2.0f, 1, 1.0f);
    // 45 degrees is 8192 of 65536, and 16 units are about 0.09 degrees. The sign is left open.
    // Measuring toward the knee instead would miss this value, as the knee lies straight along x.
    EXPECT_NEAR(std::abs(a), 8192, 16);
}

TEST_F(MotionSteerTest, FootIKWithTheAnkleOnTheHipGivesNoNaN) {
    LegFigure legs;
    // With no x or y offset at the knee and ankle, the direction from thigh to ankle loses its
    // length, and normalizing it could give NaN.
    for (int k : {2, 3}) legs.f.skel[size_t(k)].pos[0] = legs.f.skel[size_t(k)].pos[1] = 0.0f;
    calcFootIK(legs.f.skel.data(), legs.pose.data(), 1.0f, 1, 0.5f);
    for (const MotionRotElem& e : legs.pose)
        for (float v : e.q) EXPECT_FALSE(std::isnan(v));
    // A leg with no ankle below the knee is left alone.
    MotionFigure two(2);
    // Node 0 serves as the thigh and node 1 as the knee, where the chain ends. The return value 0
    // means no pitch was measured.
    std::vector<MotionRotElem> pose(2);
    InitMotionRotElem(pose.data(), 2);
    EXPECT_EQ(calcFootIK(two.skel.data(), pose.data(), 1.0f, 0, 0.5f), 0);
}

TEST_F(MotionSteerTest, SlopeIKScalesTheStrideOfBothLegs) {
    LegFigure legs;
    legs.f.st().rootUpdateMode = 2;
    legs.f.st().motionKind = 0;
    legs.f.geo().useCollisionY = 1;
    // The ratio held on entry is the one applied to this step: 5 x 0.8 = 4 and -10 x 0.8 = -8. The
    // vertical part of rootVec stays exactly 2, as only the level motion is scaled.
    legs.f.geo().strideRatio = 0.8f;
    const std::vector<MotionRotElem> before = legs.pose;
    alignas(16) float rootPos[4] = {0, 0, 0, 1}, rootVec[4] = {5, 2, -10, 0};
    SlopeIKControl(&legs.f.gobj, legs.pose.data(), rootPos, rootVec, 7);
    EXPECT_NEAR(rootVec[0], 4.0f, 1e-5f);
    EXPECT_EQ(rootVec[1], 2.0f);
    EXPECT_NEAR(rootVec[2], -8.0f, 1e-5f);
    for (int thigh : {1, 4}) {
        float moved = 0;
        for (int i = 0; i < 4; i++)
            moved = std::fmax(moved, std::fabs(legs.pose[size_t(thigh)].q[i] - before[size_t(thigh)].q[i]));
        EXPECT_GT(moved, 1e-4f) << thigh;
    }
}

TEST_F(MotionSteerTest, WallOfTheStage16Boxes) {
    MotionFigure f;
    f.start(0, {});
    GObj box{};
    box.kind = OBJKIND_WOODBOX01;
    box.label = 865;
    // Static because the lambda below captures nothing and can still read it; the loop changes the
    // stage through this variable.
    static int stage = 16;
    motionStageNumber = [] { return stage; };
    struct Case {
        int stage, kind, label, find;
        bool patched;
    };
    // The first two cases are the boxes that match. Each of the others changes one thing: the
    // label, the kind, the stage, or whether a wall was found.
    for (const Case& c :
         {Case{16, OBJKIND_WOODBOX01, 865, 1, kLater}, Case{16, OBJKIND_WOODBOX01, 866, 1, kLater},
          Case{16, OBJKIND_WOODBOX01, 867, 1, false}, Case{16, 7, 865, 1, false},
          Case{15, OBJKIND_WOODBOX01, 865, 1, false}, Case{16, OBJKIND_WOODBOX01, 865, 0, false}}) {
        stage = c.stage;
        box.kind = c.kind;
        box.label = c.label;
        f.st().findWall = c.find;
        f.st().gObjOfFloor = &box;
        // Set again for each case, since a patched one leaves FLT_MAX in both heights and the next
        // case would then look patched too.
        f.st().heightOfWall = f.st().heightOfWallCollision = 50.0f;
        // The pass clears the findings; the correction reads what the wall work found.
        if constexpr (kLater) wallOnStage16Boxes(f.st());
        // FLT_MAX stands for no wall height. When kLater is false the correction is not called,
        // and each case expects the 50 to remain.
        EXPECT_EQ(f.st().heightOfWall == FLT_MAX, c.patched) << c.stage << " " << c.label << " " << c.kind;
        EXPECT_EQ(f.st().heightOfWallCollision == FLT_MAX, c.patched);
    }
    motionStageNumber = nullptr;
}

struct CharListTest : ::testing::Test {
    // Runs before each test. The exact counts of 3 and 64 hold only if no object from an earlier
    // test is still listed.
    void SetUp() override {
        iosMallocInitSystemPartitions();
        isysInitialize();
    }
    // The defaults make an object that the list accepts if its kind is a character; a test
    // overrides one argument to get an object that is left out for that reason alone.
    static GObj* add(int kind, int labelType = GOBJLABELTYPE_OBJECT, int active = 1) {
        GObj* g = isysGObjAdd(nullptr, 0, 0);
        g->labelType = labelType;
        g->active = active;
        isysGObjKindTableAdd(g, kind);
        return g;
    }
};

TEST_F(CharListTest, ActivePlacedCharactersOnly) {
    // Three of the six objects must be skipped: the first girl is inactive, the enemy has the
    // camera label type, and the motion controller is not a character kind. The second girl shows
    // that the kind itself is not what excluded the first.
    GObj* boy = add(OBJKIND_BOY);
    add(OBJKIND_GIRL, GOBJLABELTYPE_OBJECT, 0);
    add(OBJKIND_ENEMY1, GOBJLABELTYPE_CAMERA);
    add(OBJKIND_DEMOMOTCTRL);
    GObj* queen = add(OBJKIND_QUEEN);
    GObj* girl = add(OBJKIND_GIRL);
    MakeCharGObjList();
    EXPECT_EQ(nbCharGObjLists, 3);
    GObj** list = GetCharGObjList();
    std::vector<GObj*> got;
    // Relies on the null entry that ends the list. The order is not part of the contract, so the
    // objects are searched for rather than compared by position.
    for (int i = 0; list[i]; i++) got.push_back(list[i]);
    EXPECT_EQ(got.size(), 3u);
    for (GObj* g : {boy, queen, girl}) EXPECT_NE(std::find(got.begin(), got.end(), g), got.end());
    EXPECT_EQ(list[3], nullptr);
}

TEST_F(CharListTest, SixtyFourFitTheSixtyFifthStops) {
    for (int i = 0; i < 64; i++) add(i % 2 ? OBJKIND_ENEMY1 : OBJKIND_GIRL);
    MakeCharGObjList();
    EXPECT_EQ(nbCharGObjLists, 64);
    // The end mark needs a slot of its own, so the array holds 65 entries for 64 characters.
    EXPECT_EQ(charGObjList[64], nullptr);
    add(OBJKIND_ENEMY1);
    // The death test makes the call in a child process, so the abort does not end this one. The
    // text is matched against what the child writes to stderr.
    EXPECT_DEATH(MakeCharGObjList(), "TOO MANY CHARACTERS EXIST ON THIS STAGE");
}

} // namespace
