// The geometry pass, its root update modes and the field queries, over a stand-in field: the
// clips of these tests hit one floor plane (height, attribute) and no wall.
#include "qr_config.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geometry.hpp"
#include "tests/motion/motion_fixture.hpp"

#include <cfloat>
#include <cstring>

namespace {

constexpr uint32_t kWater = kLater ? 80 : 64; // the edition's water floor

// The hooks below read their answers from this one global and count their calls in it. A test
// changes it between passes; SetUp puts the defaults back.
struct Field {
    bool floor = true;
    float y = 0.0f;
    uint32_t attrib = 0;
    // Height of the water surface, apart from `y`, which is the bottom under it. Heights grow
    // downward, so a bottom at 100 and a surface at 0 make water 100 deep.
    float surface = 0.0f;
    float drain[4] = {0, 0, 0, 0};
    int floorClips = 0, splashes = 0;
    int landingProbes = 0; // floor clips reaching 10,000 down (the wall step clips short ones)
};
Field field;
GObj poolObj;

int fakeFloor(ClipInfo* ci, int) {
    field.floorClips++;
    // Counted before the hit test, so a probe over a void counts too.
    if (ci->dst[1] - ci->src[1] >= 10000.0f) field.landingProbes++;
    // A miss leaves the clip at the full end point and the floor pointer null; a hit then
    // overwrites just the height.
    std::memcpy(ci->clip, ci->dst, sizeof ci->clip);
    ci->fcl = nullptr;
    // With y growing downward, a clip hits when the floor lies between its start and its end, both
    // included. For a floor at 0, a clip from -100 to 200 hits, while one from 10 to 200 starts
    // below the floor and misses.
    if (!field.floor || ci->src[1] > field.y || ci->dst[1] < field.y) return 0;
    // Static because `ci` keeps a pointer to it after the return. All hits share this record, so a
    // later hit with another attribute changes what an earlier clip shows.
    static FloorCollision fc{};
    fc.attrib = field.attrib;
    ci->fcl = &fc;
    ci->clip[1] = field.y;
    ci->floorObj = ObjectPointer{&poolObj, 0};
    // Points on the plane satisfy -y + d = 0, so d is the floor height itself.
    ci->plane.param = SimplePlaneParam{0.0f, -1.0f, 0.0f, field.y};
    return 1;
}

struct GeometryTest : MotionTest {
    MotionFieldHooks saved{};
    void SetUp() override {
        MotionTest::SetUp();
        // The hooks are global to the program. They are saved before being replaced, and TearDown
        // hands them back even when a test stops early at an ASSERT.
        saved = motionFieldHooks;
        field = Field{};
        motionFieldHooks = MotionFieldHooks{};
        motionFieldHooks.clipFloor = fakeFloor;
        // Attribute 0, the plain floor, matches nothing, not even another 0.
        motionFieldHooks.compareAttribute = [](uint32_t a, uint32_t b) { return int(a == b && a != 0); };
        motionFieldHooks.poolGlobalHeight = [](GObj*) { return field.surface; };
        motionFieldHooks.poolGlobalHeightDetail = [](GObj*, const float*) { return field.surface; };
        motionFieldHooks.poolGlobalDrainVector = [](float out[4], GObj*) {
            std::memcpy(out, field.drain, 16);
        };
        motionFieldHooks.setFallDownSplash = [](GObj*, GObj*) { field.splashes++; };
    }
    void TearDown() override { motionFieldHooks = saved; }
};

// One pass of the figure's first motion in `mode`.
void pass(MotionFigure& f, int mode, float ratio = 1.0f, float* root = nullptr) {
    // The mode goes into both the motion's row and the running state, so that the two agree during
    // the pass.
    f.kinds[0].rootUpdateMode = mode;
    f.st().rootUpdateMode = mode;
    // The movement handed in is zero and the root defaults to the origin. What moves the figure in
    // these tests therefore comes from the mode or from the values a test sets beforehand.
    alignas(16) float r[4] = {0, 0, 0, 1}, v[4] = {0, 0, 0, 0};
    if (root) std::memcpy(r, root, sizeof r);
    GetGeometryOfMotion(&f.gobj, f.blended.data(), f.blended.data(), r, v, ratio, -1);
}

TEST_F(GeometryTest, CrossFadeShowsTheShareOfTheNewHeight) {
    MotionFigure f;
    f.start(0, {});
    f.geo().rootPos[1] = -100.0f;
    AObj& a = f.dobj.animation;
    a.blendMotionParent = ObjectPointer{nullptr, -1};
    float old[4] = {0, -20.0f, 0, 1};
    // At 0.25 the shown height is -100 x 0.25 + -20 x 0.75 = -40; at 1 nothing of the old height
    // is left and it is -100. The old root is written anew each time, so the second turn does not
    // build on the first.
    for (float ratio : {0.25f, 1.0f}) {
        std::memcpy(a.blendMotionRootPos, old, sizeof old);
        std::memset(a.blendMotionRootVec, 0, sizeof a.blendMotionRootVec);
        a.blendMotionRootHeightOffset = 0.0f;
        pass(f, 19, ratio);
        EXPECT_FLOAT_EQ(a.blendedMotionRootPos[1], -100.0f * ratio + -20.0f * (1.0f - ratio)) << ratio;
        // The node matrices follow the shown root.
        EXPECT_FLOAT_EQ(f.matrices[0][13], a.blendedMotionRootPos[1]) << ratio;
    }
}

TEST_F(GeometryTest, AModeOutsideTheTableNamesTheMotion) {
    MotionFigure f;
    f.start(0, {});
    // The failing pass runs in a child process, so the test program survives it. The text is a
    // regular expression, hence the escaped brackets.
    EXPECT_DEATH(pass(f, 21),
                 "MAY BE MOTION ORIENT DATA WAS BROKEN\n\\(MOTIONNAME:\"TEST0\" ID:0: rootUpdateMode:21\\)");
}

TEST_F(GeometryTest, ParentAndWallLocks) {
    MotionFigure f, box;
    f.start(0, {});
    // A parent the pass would drop (the true-motion mode stands on nothing).
    box.dobj.matrixnum = 1;
    f.dobj.parent = ObjectPointer{&box.gobj, 0};
    // The same mode runs twice with just the lock changed, which shows that it is the lock that
    // keeps the parent.
    f.st().disableRootParentUpdate = 1;
    pass(f, 19);
    EXPECT_EQ(f.dobj.parent.gObj, &box.gobj);
    f.st().disableRootParentUpdate = 0;
    pass(f, 19);
    EXPECT_EQ(f.dobj.parent.gObj, nullptr);

    // Nothing but the address of this record is compared; its value plays no part.
    static int wallRecord;
    f.geo().currentColInfo.wall = CollisionInfo{{&box.gobj, 0}, &wallRecord};
    f.st().colInfoUpdateLock = 1;
    pass(f, 19);
    EXPECT_EQ(f.geo().currentColInfo.wall.col, &wallRecord);
}

TEST_F(GeometryTest, PassResetsTheFindings) {
    MotionFigure f;
    f.start(0, {});
    MotionStateInfo& s = f.st();
    // Stale values go in first, so a finding that the pass failed to reset would show up below.
    s.findWall = 1, s.heightOfWall = 3.0f, s.slipType = 7, s.firstFieldContact = 1;
    s.lastGeoStatus = MOTGEOSTAT_BEFORE_THE_WALL | MOTGEOSTAT_WALLHIT;
    pass(f, 19);
    EXPECT_EQ(s.findWall, 0);
    // The largest float stands for no wall found.
    EXPECT_EQ(s.heightOfWall, 3.4028235e38f);
    // The old slip type has to be copied before it is cleared; the other way round, 0 would arrive
    // here instead of 7.
    EXPECT_EQ(s.lastSlipType, 7u);
    EXPECT_EQ(s.slipType, 0u);
    EXPECT_EQ(s.firstFieldContact, 0) << "no act node found in either pass";
    EXPECT_EQ(s.lastGeoStatus & MOTGEOSTAT_BEFORE_THE_WALL, 0);
}

TEST_F(GeometryTest, DirectPlayAndItsScaledForm) {
    MotionFigure f;
    ObjDat rts{};
    rts.scale[0] = rts.scale[1] = rts.scale[2] = 2.0f;
    f.start(0, {});
    float root[4] = {10.0f, -30.0f, 40.0f, 1.0f};
    // Mode 6 turns the given root half about y: (10, -30, 40) becomes (-10, -30, -40), with the
    // height unchanged.
    pass(f, 6, 1.0f, root);
    const float six[3] = {f.geo().rootPos[0], f.geo().rootPos[1], f.geo().rootPos[2]};
    EXPECT_FLOAT_EQ(six[0], -10.0f);
    EXPECT_FLOAT_EQ(six[1], -30.0f);
    EXPECT_FLOAT_EQ(six[2], -40.0f);
    // The root turned half about y: +z of the root faces -z.
    alignas(16) float m[4][4], zero[4] = {0, 0, 0, 1};
    GetMatrixFromQuaternionPos(m, f.geo().rootQ, zero);
    EXPECT_NEAR(m[2][2], -1.0f, 1e-6f);
    // The scale is attached only after the mode 6 pass. Mode 14 must give the same position
    // divided by the scale of 2, which is (-5, -15, -20).
    f.dobj.rts = &rts;
    pass(f, 14, 1.0f, root);
    for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(f.geo().rootPos[i], six[i] * 0.5f);
    // The floor below is found but the root is not moved onto it.
    EXPECT_FLOAT_EQ(f.geo().lastNodeGlobalPos[1], 0.0f);
}

TEST_F(GeometryTest, NodeFixSpringAndDirections) {
    MotionFigure f, target;
    f.start(0, {});
    target.matrices[1] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 50, -80, 20, 1};
    target.quats[1] = {0, 0, 0, 1};
    MotionGeoInfo& g = f.geo();
    g.nodeFixTargetGObj = &target.gobj;
    g.nodeFixTargetNode = 1;
    // The spring blends from this last root to the target node at (50, -80, 20). At 0.5 x is 5 +
    // (50 - 5) x 0.5 = 27.5; at 0 the root stays here and at 1 it is on the target.
    const float last[3] = {5.0f, -6.0f, 7.0f};
    struct Case {
        int dir;
        float spring;
        float expect[3];
    } cases[] = {
        {NODEFIX_DIR_DIRECT, 1.0f, {50, -80, 20}},
        {NODEFIX_DIR_DIRECT, 0.0f, {5, -6, 7}},
        {NODEFIX_DIR_DIRECT, 0.5f, {27.5f, -43, 13.5f}},
        {NODEFIX_DIR_KEEP_VERTICAL_ORI_Y, 1.0f, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        g.nodeFixDirMode = c.dir;
        g.nodeFixSpringRatio = c.spring;
        std::memcpy(g.lastRootPos, last, sizeof last);
        // This preset differs from both the last root and the target. The direct cases must
        // replace it, while the keep-vertical case must still show it at full spring.
        g.rootPos[0] = 1, g.rootPos[1] = 2, g.rootPos[2] = 3;
        pass(f, 5);
        for (int i = 0; i < 3; i++) EXPECT_FLOAT_EQ(g.rootPos[i], c.expect[i]) << c.dir << " " << c.spring;
    }
}

TEST_F(GeometryTest, KeepVerticalHasNoNaNForAVerticalAxis) {
    MotionFigure f, target;
    f.start(0, {});
    target.matrices[0] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1};
    f.geo().nodeFixTargetGObj = &target.gobj;
    f.geo().nodeFixTargetNode = 0;
    f.geo().nodeFixSpringRatio = 1.0f;
    f.geo().nodeFixDirMode = NODEFIX_DIR_KEEP_VERTICAL_ORI_Z;
    // A quarter turn about x: the z axis points straight down.
    target.quats[0] = {std::sqrt(0.5f), 0, 0, std::sqrt(0.5f)};
    // Turned this way, the axis has no horizontal part left to take a heading from, and
    // normalising a zero length would give NaN.
    pass(f, 5);
    for (int i = 0; i < 4; i++) {
        EXPECT_FALSE(std::isnan(f.geo().rootQ[i]));
        EXPECT_FALSE(std::isnan(f.geo().rootPos[i]));
    }
    // The height still comes from the target node, which stands at (1, 2, 3).
    EXPECT_FLOAT_EQ(f.geo().rootPos[1], 2.0f);
}

TEST_F(GeometryTest, FlightLandsOnTheFloorAndInTheWater) {
    MotionFigure f(3);
    f.start(0, {});
    MotionGeoInfo& g = f.geo();
    MotionStateInfo& s = f.st();
    // The chain hangs below the root (y down), so that the pose has a height.
    f.skel[1].pos[1] = f.skel[2].pos[1] = 20.0f;
    // This pass is needed to fill in regularHeight, from which the heights in the loop are built.
    // The check after it makes sure that regular - 1 is still clearly above the floor.
    pass(f, 12);
    ASSERT_GT(g.regularHeight, 10.0f);
    const float regular = g.regularHeight;
    // Over plain floor: landing once the root is less than the pose's height above it.
    field.y = 0.0f;
    for (float h : {regular + 1.0f, regular - 1.0f}) {
        // With the floor at 0 and y growing downward, a root at -h is h above it. One unit either
        // side of the pose's height decides the landing.
        alignas(16) float at[4] = {0, -h, 0, 1};
        SetDirectRootPositionNoFitting(&f.gobj, at);
        pass(f, 12);
        EXPECT_EQ((s.lastGeoStatus & MOTGEOSTAT_LANDING) != 0, h < regular) << h;
    }
    // Over water: the water landing and its depth, not the floor landing.
    field.attrib = kWater, field.y = 100.0f, field.surface = 0.0f;
    // The root is 1 above the water surface and 101 above the bottom.
    alignas(16) float at[4] = {0, -1.0f, 0, 1};
    SetDirectRootPositionNoFitting(&f.gobj, at);
    pass(f, 12);
    EXPECT_TRUE(s.lastGeoStatus & MOTGEOSTAT_LANDINGTOWATER);
    EXPECT_FALSE(s.lastGeoStatus & MOTGEOSTAT_LANDING);
    // The depth is the bottom at 100 less the surface at 0.
    EXPECT_FLOAT_EQ(s.waterDepth, 100.0f);
    EXPECT_EQ(s.poolGObj, &poolObj);
    // A row that never lands makes no probe.
    f.kinds[0].landingEnableFrame = -1.0f;
    // Cleared so that probes made by the earlier passes are not counted here.
    field.landingProbes = 0;
    pass(f, 12);
    EXPECT_EQ(field.landingProbes, 0);
    EXPECT_FALSE(s.lastGeoStatus & (MOTGEOSTAT_LANDING | MOTGEOSTAT_LANDINGTOWATER));
}

TEST_F(GeometryTest, EnemyFlightKeepsItsMovement) {
    MotionFigure f;
    f.start(0, {});
    field.floor = false;
    MotionGeoInfo& g = f.geo();
    g.rootVec[0] = 3.0f, g.rootVec[1] = -2.0f;
    // Three passes of (3, -2) must add up to exactly (9, -6). Gravity or drag would bend the path,
    // and with no floor there is nothing to stop it.
    for (int i = 0; i < 3; i++) pass(f, 18);
    EXPECT_FLOAT_EQ(g.rootPos[0], 9.0f);
    EXPECT_FLOAT_EQ(g.rootPos[1], -6.0f);
    EXPECT_FLOAT_EQ(g.rootVec[0], 3.0f);
}

TEST_F(GeometryTest, WaterBands) {
    ClipInfo ci{};
    static FloorCollision water{};
    water.attrib = kWater;
    ci.fcl = &water;
    ci.floorObj = ObjectPointer{&poolObj, 0};
    // The gravity step depends on the frame rate: 0.5 at 60 frames a second, 2 at 30.
    const float k = 60.0f / float(sysFrameRate()), g = k * k * 0.5f;
    // Bands: top -80, balance 0, bottom 80; the surface h moves through them.
    struct Case {
        // `dy` is the vertical speed gained before drag. A surface at -40 is half-way from balance
        // to top and gives half the lift, -0.05. At 40 it is half-way to the bottom and gives half
        // of gravity less half the lift: (0.5 - 0.05) x 0.5 = 0.225 at 60 frames a second. At 100
        // the water lies below the bands, leaving plain gravity.
        float h, dy;
        bool drag;
    } cases[] = {
        {-100.0f, -0.1f, true},
        {-40.0f, -0.1f * 40.0f / 80.0f, true},
        {40.0f, (g - 0.1f * 0.5f) * 0.5f, true},
        {100.0f, g, false},
    };
    field.drain[0] = 2.0f;
    for (const Case& c : cases) {
        field.surface = c.h;
        alignas(16) float pos[4] = {0, 0, 0, 1}, vec[4] = {1.0f, 0, 0, 0};
        float h = 0;
        ASSERT_EQ(GetWaterReaction(&h, &ci, pos, vec, -80.0f, 0.0f, 80.0f, 0.9f, -0.1f), 1);
        EXPECT_FLOAT_EQ(h, c.h);
        EXPECT_NEAR(vec[1], c.dy * (c.drag ? 0.9f : 1.0f), 1e-6f) << c.h;
        // Drag comes before the current: 1 x 0.9 + 2 = 2.9. In the other order the current would
        // be slowed as well.
        EXPECT_FLOAT_EQ(vec[0], c.drag ? 0.9f + 2.0f : 1.0f) << "current and drag only in the water";
        // The position moves by the new velocity, not by the one passed in.
        EXPECT_FLOAT_EQ(pos[0], vec[0]);
    }
    // A band of no height adds nothing and makes no NaN.
    field.surface = -1.0f;
    alignas(16) float pos[4] = {0, 0, 0, 1}, vec[4] = {0, 0, 0, 0};
    // Top and balance are both 0 here, so taking the surface's share of that band would divide by
    // zero.
    GetWaterReaction(nullptr, &ci, pos, vec, 0.0f, 0.0f, 80.0f, 1.0f, -0.1f);
    EXPECT_FALSE(std::isnan(vec[1]));
    water.attrib = 0;
    // A floor that is not water is refused with 0.
    EXPECT_EQ(GetWaterReaction(nullptr, &ci, pos, vec, 0.0f, 0.0f, 80.0f, 1.0f, -0.1f), 0);
}

TEST_F(GeometryTest, SplashOnlyAboveFiveAndOnce) {
    MotionFigure f;
    f.start(0, {});
    ClipInfo ci{};
    static FloorCollision water{};
    water.attrib = kWater;
    ci.fcl = &water;
    ci.floorObj = ObjectPointer{&poolObj, 0};
    // The bottom of the water; the surface is at 0. With the root at 80 and a height of 60 the
    // feet are at 140, past both.
    ci.clip[1] = 100.0f;
    field.surface = 0.0f;
    const float root[4] = {0, 80.0f, 0, 1}; // the feet (60) reach the bottom
    f.geo().rootVec[1] = 5.0f;
    // A fall speed of exactly 5 makes contact without a splash, and that contact does not use up
    // the splash the faster fall gets below.
    EXPECT_EQ(CheckFieldContact(&ci, &f.gobj, root, 60.0f), 1);
    EXPECT_EQ(field.splashes, 0);
    f.geo().rootVec[1] = 5.01f;
    CheckFieldContact(&ci, &f.gobj, root, 60.0f);
    // The same contact again must not splash a second time.
    CheckFieldContact(&ci, &f.gobj, root, 60.0f);
    EXPECT_EQ(field.splashes, 1);
    // Rising out of the water: no contact.
    f.geo().rootVec[1] = -1.0f;
    EXPECT_EQ(CheckFieldContact(&ci, &f.gobj, root, 60.0f), 0);
}

TEST_F(GeometryTest, LowerFieldOverAVoid) {
    MotionFigure f;
    f.start(0, {});
    // The node matrices read at the end come from this pass.
    pass(f, 19);
    field.floor = false;
    // With no floor below, the difference is the largest float and not 0, which would read as
    // standing on the floor.
    EXPECT_EQ(GetDifferenceFromLowerField(&f.gobj, 1), FLT_MAX);
    field.floor = true;
    field.y = 0.0f;
    // The difference is the floor height less the node's height. With the floor at 0, a node at
    // -100 gives 100.
    EXPECT_FLOAT_EQ(GetDifferenceFromLowerField(&f.gobj, 0), -f.matrices[0][13]);
}

TEST_F(GeometryTest, PureVerticalPlaneOfAWall) {
    static WallSinCos sc{0.0f, 1.0f}; // faces +z
    WallCollision w{};
    // Corners 0 and 1 are the upper ones, since smaller y is higher.
    const float v[4][3] = {{-50, -100, 0}, {50, -100, 0}, {-50, 0, 0}, {50, 0, 0}};
    for (int i = 0; i < 4; i++) w.v[i][0] = v[i][0], w.v[i][1] = v[i][1], w.v[i][2] = v[i][2], w.v[i][3] = 1;
    w.sc = &sc;
    const CollisionInfo ci{{nullptr, -1}, &w};
    SimplePlane h, vp;
    const int top = GetPureVerticalPlane(&h, &vp, nullptr, &ci, 0);
    EXPECT_EQ(top, 0) << "edge 0-1 is the top";
    EXPECT_FLOAT_EQ(h.param.b, -1.0f);
    // On the edge y is -100, and -y + d = 0 gives d = -100.
    EXPECT_FLOAT_EQ(h.param.d, -100.0f);
    EXPECT_FLOAT_EQ(vp.param.c, 1.0f);
    // The last argument but for the position picks the edge, 0 for the top and 1 for the bottom.
    // The second plane may be null when it is not wanted.
    EXPECT_EQ(GetPureVerticalPlane(&h, nullptr, nullptr, &ci, 1), 2) << "edge 3-2 is the bottom";
    const float near[4] = {0, -90, 10, 1};
    EXPECT_EQ(GetPureVerticalPlaneOfCurrentPosition(&h, &vp, nullptr, &ci, 0, near), 0);
    // A normal with no horizontal part: no edge, no NaN.
    static WallSinCos flat{0.0f, 0.0f};
    w.sc = &flat;
    // A return of -1 means that no edge was found, so callers must check it before using it as a
    // corner index.
    EXPECT_EQ(GetPureVerticalPlane(&h, &vp, nullptr, &ci, 0), -1);
    EXPECT_EQ(GetPureVerticalPlaneOfCurrentPosition(&h, &vp, nullptr, &ci, 0, near), -1);
}

TEST_F(GeometryTest, ForcedMailsKeepTheRoot) {
    MotionFigure f;
    f.start(0, {});
    pass(f, 19);
    // Emptied after the start and the first pass, so the count below covers the forced mails
    // alone.
    f.gobj.mq.current_count = 0;
    f.geo().rootPos[0] = 12.0f;
    // These calls take no figure. The mails arrive at `f`, whose pass ran last, so a pass has to
    // come before them.
    forceFallDown();
    forceReset();
    ClipInfo ci{};
    ci.plane.param = SimplePlaneParam{0, -1, 0, 30};
    forceStand(&ci);
    // An ASSERT, because the lines below read the first three mails; they must stand in the order
    // of the calls.
    ASSERT_EQ(f.gobj.mq.current_count, 3);
    EXPECT_EQ(f.gobj.mq.mail[0].msg, IOS_OM_MAIL_FALLDOWN_AT_WALL);
    EXPECT_EQ(f.gobj.mq.mail[1].msg, INTR_FORCE_RESET);
    EXPECT_EQ(f.gobj.mq.mail[2].msg, IOS_OM_MAIL_STANDABLE_AT_HANG);
    EXPECT_FLOAT_EQ(f.geo().lastRootPos[0], 12.0f);
    EXPECT_FLOAT_EQ(f.geo().lastPlane.param.d, 30.0f);
}

int rides;
int rideCallback(ObjectPointer* parent, GObj*) {
    // A call made with no parent object does not count.
    rides += parent->gObj != nullptr;
    return 0;
}

TEST_F(GeometryTest, LoopingReserveHoldsOnItsParent) {
    // The rope mode keeps the parent the figure had: a box (identity node) it rides.
    MotionFigure f, box, other;
    f.start(0, {});
    box.dobj.animation.colFunc = rideCallback;
    rides = 0;
    // Order matters: the root is first brought into world space while the old parent is still set,
    // then made local to the new one. Setting the new parent first would read the old local
    // position against the wrong object.
    auto ride = [&](MotionFigure& on) {
        GlobalizeGeometry(&f.gobj);
        f.dobj.parent = ObjectPointer{nullptr, -1};
        LocalizeGeometry(&f.gobj, ObjectPointer{&on.gobj, 0});
        f.dobj.parent = ObjectPointer{&on.gobj, 0};
    };
    // With identity matrices local and world positions are the same numbers, so the expected x
    // needs no conversion.
    for (MotionFigure* b : {&box, &other}) b->matrices[0] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ride(box);
    MotionStateInfo& s = f.st();
    MotionGeoInfo& g = f.geo();
    s.positionReserveTrigger = MOTPOSRESERVETRIGGER_LOOP;
    g.rootPos[0] = 10.0f;
    // The first pass takes the reserve at x 10, the point that later passes return to.
    pass(f, 4);
    EXPECT_EQ(s.positionReserveFlag, 1);
    EXPECT_EQ(rides, 1) << "the ridden object is told once a pass";
    // The root drifts; the reserve puts it back and the world point stands still.
    g.rootPos[0] = 40.0f;
    pass(f, 4);
    EXPECT_FLOAT_EQ(g.rootPos[0], 10.0f);
    EXPECT_EQ(s.globalMoveFlag, 0);
    // A slip floor drops the reserve.
    s.attributeOfField = 0x100000;
    pass(f, 4);
    EXPECT_EQ(s.positionReserveFlag, 0);
    s.attributeOfField = 0;
    // Once the slip attribute is gone, the next pass takes a new reserve. That also sets the flag
    // again, so the change of parent below has something to drop.
    pass(f, 4);
    EXPECT_EQ(s.positionReserveFlag, 1);
    // So does another parent.
    ride(other);
    pass(f, 4);
    EXPECT_EQ(s.positionReserveFlag, 0);
}

TEST_F(GeometryTest, CylinderPushBoundsAndWeights) {
    MotionFigure a, b;
    a.start(0, {});
    b.start(0, {});
    field.floor = false;
    auto at = [](MotionFigure& f, float x, float y) {
        const float p[4] = {x, y, 0, 1};
        SetDirectRootPositionNoFitting(&f.gobj, p);
    };
    // The overlap is the radius less the distance, 30 - 20 = 10. The first figure is pushed back
    // by overlap x weight and the second forward by the rest, so a weight of 0.5 moves them to -5
    // and 25. Both limits are exclusive.
    struct Case {
        float bx, by, weight;
        int contact;
        float ax1, bx1;
    } cases[] = {
        {30.0f, 0.0f, 0.5f, 0, 0.0f, 30.0f},   // exactly the radius apart
        {20.0f, 50.0f, 0.5f, 0, 0.0f, 20.0f},  // exactly the height difference
        {20.0f, 0.0f, 1.0f, 1, -10.0f, 20.0f}, // only the first moves
        {20.0f, 0.0f, 0.0f, 1, 0.0f, 30.0f},   // only the second
        {20.0f, 0.0f, 0.5f, 1, -5.0f, 25.0f},
        {0.0f, 0.0f, 0.5f, 0, 0.0f, 0.0f}, // one point: no direction, no push
    };
    for (const Case& c : cases) {
        // Both figures are placed again for each case, because a push moves them.
        at(a, 0.0f, 0.0f);
        at(b, c.bx, c.by);
        EXPECT_EQ(GetCylinderCollision(&a.gobj, &b.gobj, 1, 30.0f, 50.0f, c.weight), c.contact) << c.bx;
        EXPECT_FLOAT_EQ(a.geo().rootPos[0], c.ax1) << c.bx << " " << c.weight;
        EXPECT_FLOAT_EQ(b.geo().rootPos[0], c.bx1) << c.bx << " " << c.weight;
        EXPECT_FALSE(std::isnan(a.geo().rootPos[0]));
    }
}

} // namespace
