// The environment scan on findings injected into a figure's motion state (no geometry pass):
// walls by height, distance, attribute, actor and held hands; cliffs by mode, the girl and the
// pull-up; water depths; and the view check, the view packet's bound and the way test's walls.
#include "actor/act_fixture.hpp"
#include "actor/actor_fixture.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/sense_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// Flags the scan never sets in this edition.
const int kNever[] = {ACTORI_climb_300,      ACTORI_eb_down_50,   ACTORI_eb_down_100, ACTORI_eb_down_200,
                      ACTORI_rope_climb_end, ACTORI_walk_wall_ad, ACTORI_walk_stair};

// An actor at the origin facing +z, with a wall object whose record faces the actor, turned
// `turn` degrees about y from straight ahead.
struct Scene {
    // Members initialise in this order: fig is built on gop, so gop must stay declared ahead of
    // it. The wall object takes the letter after label, so the default 'a' uses up 'a' and 'b';
    // further objects that a test adds need other letters.
    GObj* gop;
    Figure fig;
    GObj* wallObj;
    DObj wallDobj{};
    quvZoq0FMATRIX wallMat[1];
    WallSinCos sc{};
    WallCollision wcl{};
    Scene(int kind, int mode, int label = 'a')
        : gop(makeActor(mode, label)), fig(gop),
          wallObj(isystest::addNamed(char(label + 1), GOBJ_LINK_0, 0)) {
        gop->kind = kind;
        actInitialize_ext_charcter(gop);
        // last_msi and s() refer to the same state, so what wall() and cliff() inject is also what
        // the actor's work points at.
        actWork(gop)->last_msi = &fig.d.animation.stateInfo;
        // With an identity matrix the position and normal that wall() writes into the record hold
        // unchanged in world space.
        quvZoq0UnitMatrix(wallMat[0]);
        wallDobj.matrix = wallMat;
        wallDobj.matrixnum = 1;
        wallObj->d.dobj = &wallDobj;
        wallObj->kind = OBJKIND_BGA;
    }
    // wallDobj and the figure are members that die with the Scene, while the GObjs are merely
    // pointed to. Clearing both links keeps the GObjs from pointing at dead objects once the Scene
    // is gone.
    ~Scene() { gop->d.dobj = wallObj->d.dobj = nullptr; }
    MotionStateInfo& s() { return fig.d.animation.stateInfo; }
    // A wall dW ahead, H high (its collision height Hc), its normal turned by `turn` degrees.
    void wall(float dW, float H, float Hc = -1.0f, int turn = 0) {
        // A turn of 0 gives the normal (0, -1) in x and z, straight back at the actor who faces
        // +z. A turn of 40 gives about (-0.64, -0.77), a turn of -40 about (0.64, -0.77), so the
        // sign of turn decides to which side the wall slants.
        const float r = float(turn) * 3.14159265f / 180.0f;
        sc = {-std::sin(r), -std::cos(r)};
        wcl.sc = &sc;
        // The record's vertices all lie on the one point (0, 0, dW), so the wall stays straight
        // ahead at the same distance whatever the turn; the turn changes just the normal.
        for (auto& v : wcl.v) v[0] = v[1] = 0.0f, v[2] = dW, v[3] = 1.0f;
        s().findWall = 1;
        // Wall heights are stored negated: H = 200 with Hc = 100 becomes -200 and -100. A negative
        // Hc stands for "same as H", so H = 100 with the default -1 stores -100 in both fields.
        s().heightOfWall = -H;
        s().heightOfWallCollision = -(Hc < 0.0f ? H : Hc);
        s().distanceFromWall = dW;
        // The collision info keeps pointers to wallObj and to the Scene's own wcl, which in turn
        // points at sc, so a scan is valid only while this Scene is alive.
        fig.d.animation.geoInfo.currentColInfo.wall = {{wallObj, 0}, &wcl};
    }
    // Unlike the wall heights, the depth D is stored with a positive sign. The cliff's direction
    // is +z, the way the actor faces.
    void cliff(float dC, float D) {
        s().findCliff = 1;
        s().distanceFromCliff = dC;
        s().heightOfCliff = D;
        s().orientOfCliff[2] = 1.0f;
    }
    // Runs one scan on whatever was injected before and returns a copy of the flags. Clearing
    // orienv first means that a flag in the result comes from this scan and not from the set-up.
    // The facing (0, 0, 1) serves as both direction arguments. Since the kNever flags are tested
    // here, each test that goes through scan() checks them too.
    ActOrientFlag scan() {
        ActWork* w = actWork(gop);
        w->orienv = {};
        alignas(16) float f[4] = {0, 0, 1, 0};
        ACTGetEnvironment(gop, f, f, &w->orienv, &w->oriinfo);
        for (int n : kNever) EXPECT_FALSE(actOriFlag(w->orienv, n)) << n;
        return w->orienv;
    }
};

// Returns the flags that are set, in the order of wanted and not in numeric order. The tests
// compare this vector element by element, so the expected lists must name their flags in the same
// order as their watched list.
std::vector<int> flagsOf(const ActOrientFlag& f, std::initializer_list<int> wanted) {
    std::vector<int> on;
    for (int n : wanted)
        if (actOriFlag(f, n)) on.push_back(n);
    return on;
}

// An Hc of -1 means the collision height equals H. pure and attr are read as hex digits counted
// from 0 on the right: 0xA00 puts 0xA in field 2, and 0xB000 puts 0xB in field 3.
struct WallCase {
    const char* name;
    int kind;
    float dW, H, Hc;
    uint32_t pure, attr;
    std::vector<int> on; // of the climb and hang flags below, exactly these
};

// Each row gets a run and a Scene of its own, so no flag or goal carries over from one row to the
// next.
TEST(Sense, WallsByHeightAttributeAndActor) {
    const std::initializer_list<int> watched = {
        ACTORI_climb_50,   ACTORI_climb_100, ACTORI_climb_200,   ACTORI_ready_move_c1, ACTORI_climb_100_swim,
        ACTORI_hang_ppipe, ACTORI_jump_fail, ACTORI_attack_fail, ACTORI_walk_wall};
    // The number after "at" is the distance, except in the "pure 3" rows, where it is the height
    // and the distance is 30. Rows are best read in pairs: moving the 100 wall from 30 to 45 loses
    // climb_100 and keeps ready_move_c1. For the girl, 0xB leaves H = 200 in force and gives
    // climb_200, while 0xC and 0x3 switch to Hc = 100 and give climb_100. At that effective height
    // she has no walk_wall, though the boy does.
    const WallCase cases[] = {
        {"100 at 30",
         OBJKIND_BOY,
         30,
         100,
         -1,
         0,
         0,
         {ACTORI_climb_100, ACTORI_ready_move_c1, ACTORI_climb_100_swim, ACTORI_attack_fail,
          ACTORI_walk_wall}},
        {"40 at 30", OBJKIND_BOY, 30, 40, -1, 0, 0, {ACTORI_climb_50, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"60 pure 0xA",
         OBJKIND_BOY,
         30,
         60,
         -1,
         0xA00,
         0,
         {ACTORI_climb_100, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"200 at 30",
         OBJKIND_BOY,
         30,
         200,
         -1,
         0,
         0,
         {ACTORI_climb_200, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"400 at 30",
         OBJKIND_BOY,
         30,
         400,
         -1,
         0,
         0,
         {ACTORI_jump_fail, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"100 at 45",
         OBJKIND_BOY,
         45,
         100,
         -1,
         0,
         0,
         {ACTORI_ready_move_c1, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"100 at 130", OBJKIND_BOY, 130, 100, -1, 0, 0, {}},
        {"pure 3 at 60",
         OBJKIND_BOY,
         30,
         60,
         -1,
         0x300,
         0,
         {ACTORI_jump_fail, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"pure 3 at 100",
         OBJKIND_BOY,
         30,
         100,
         -1,
         0x300,
         0,
         {ACTORI_jump_fail, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"pure 3 at 200",
         OBJKIND_BOY,
         30,
         200,
         -1,
         0x300,
         0,
         {ACTORI_jump_fail, ACTORI_attack_fail, ACTORI_walk_wall}},
        // A pure field 2 of 3 makes the wall too high for anything. Field 3 = 0xB replaces H by Hc
        // for the boy only; the pipe hang tests it for anyone.
        {"boy 0xB",
         OBJKIND_BOY,
         30,
         200,
         100,
         0,
         0xB000,
         {ACTORI_climb_100, ACTORI_ready_move_c1, ACTORI_climb_100_swim, ACTORI_hang_ppipe,
          ACTORI_attack_fail, ACTORI_walk_wall}},
        {"girl 0xB",
         OBJKIND_GIRL,
         30,
         200,
         100,
         0,
         0xB000,
         {ACTORI_climb_200, ACTORI_attack_fail, ACTORI_walk_wall}},
        {"girl 0xB low",
         OBJKIND_GIRL,
         30,
         100,
         100,
         0,
         0xB000,
         {ACTORI_climb_100, ACTORI_ready_move_c1, ACTORI_climb_100_swim, ACTORI_hang_ppipe,
          ACTORI_attack_fail}},
        {"girl 0xC",
         OBJKIND_GIRL,
         30,
         200,
         100,
         0,
         0xC000,
         {ACTORI_climb_100, ACTORI_ready_move_c1, ACTORI_climb_100_swim, ACTORI_attack_fail}},
        {"girl 0x3",
         OBJKIND_GIRL,
         30,
         200,
         100,
         0,
         0x3000,
         {ACTORI_climb_100, ACTORI_ready_move_c1, ACTORI_climb_100_swim, ACTORI_attack_fail}},
    };
    for (const WallCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The results are copied out by value, because the Scene and the actor's work they come
        // from belong to the run and must not be read after it.
        std::vector<int> on;
        ActReadyMove ready{};
        ActOrientInfo info{};
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(c.kind, ACTMODE_STAND);
                      sc.wall(c.dW, c.H, c.Hc);
                      sc.s().attributeOfPureWall = c.pure;
                      sc.s().attributeOfWall = c.attr;
                      on = flagsOf(sc.scan(), watched);
                      ready = actWork(sc.gop)->character_extinfo->readymove_climb100;
                      info = actWork(sc.gop)->oriinfo;
                  }),
                  0);
        EXPECT_EQ(on, c.on);
        // The normal is reported for a wall out of reach as well: the row at 130 sets none of the
        // watched flags and still yields -1 here.
        EXPECT_EQ(info.wall_orient[2], -1.0f);
        // This condition picks the single row "100 at 30". The actor stands at z = 0 and the wall
        // at z = 30, so the goal of -30 lies 60 in front of the wall, a step back from where the
        // actor is, still facing it. The climb point of 25 lies 5 in front of the wall.
        if (c.H == 100.0f && c.dW == 30.0f && !c.pure && !c.attr) {
            // The step-into-place goal and the climb point.
            EXPECT_FLOAT_EQ(ready.goal_pos[2], -30.0f);
            EXPECT_FLOAT_EQ(ready.orient[2], 1.0f);
            EXPECT_EQ(ready.timer, 20);
            EXPECT_EQ(ready.wish, 1);
            EXPECT_FLOAT_EQ(info.climb_position[2], 25.0f);
        }
    }
}

// Without held hands the wall's slant alone picks the side: -40 gives left, 40 gives right. With
// held hands the boy keeps right and loses left, and the girl keeps left and loses right, so the
// same wall gives different results for the two.
TEST(Sense, HeldHandsTakeTheSideFlagTowardThePartner) {
    struct Side {
        int kind, turn;
        bool held;
        bool left, right;
    } cases[] = {
        {OBJKIND_BOY, -40, false, true, false}, {OBJKIND_BOY, -40, true, false, false},
        {OBJKIND_BOY, 40, true, false, true},   {OBJKIND_GIRL, 40, false, false, true},
        {OBJKIND_GIRL, 40, true, false, false}, {OBJKIND_GIRL, -40, true, true, false},
    };
    for (const Side& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.turn) + (c.held ? " held" : ""));
        ActOrientFlag f{};
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(c.kind, ACTMODE_STAND);
                      // The partner is named 'g' to stay clear of the Scene's own 'a' and 'b'.
                      GObj* other = makeActor(ACTMODE_STAND, 'g');
                      other->kind = c.kind == OBJKIND_GIRL ? OBJKIND_BOY : OBJKIND_GIRL;
                      // The joined state is written to the girl's work whichever of the two is
                      // scanned: in the girl rows that is the scanned actor, in the boy rows the
                      // partner.
                      GObj* girl = c.kind == OBJKIND_GIRL ? sc.gop : other;
                      girlGObj = girl;
                      // The later edition reads the girl's hands-joined flag here.
                      actWork(girl)->tetsunagi = actWork(girl)->enable_connect = c.held;
                      sc.wall(200, 100, -1, c.turn);
                      f = sc.scan();
                      // girlGObj is a global that outlasts this run, so it is cleared before the
                      // actor it names goes out of use.
                      girlGObj = nullptr;
                  }),
                  0);
        EXPECT_EQ(actOriFlag(f, ACTORI_actionwall_left), c.left);
        EXPECT_EQ(actOriFlag(f, ACTORI_actionwall_right), c.right);
    }
}

struct CliffCase {
    const char* name;
    int kind, mode;
    float dC, D;
    std::vector<int> on;
};

// The rows vary mode, distance, depth and actor so that neighbours isolate one rule. At a depth of
// 1200 and a distance of 30 the boy hesitates standing and running but not walking, and running
// adds down_cliff. Standing at 40 he no longer hesitates, yet the cliff is still found.
TEST(Sense, CliffsByModeAndActor) {
    const std::initializer_list<int> watched = {ACTORI_cliff_hesitate, ACTORI_down_cliff,
                                                ACTORI_down_50,        ACTORI_down_100,
                                                ACTORI_down_200,       ACTORI_actioncliff_find_f};
    // A depth of 50 yields no actioncliff_find_f for either actor, while 100 does for the boy. The
    // girl's rows contain none of the down flags: at 200 and at 50, where the boy gets down_200
    // and down_50, she gets neither.
    const CliffCase cases[] = {
        {"stand 1200 at 30",
         OBJKIND_BOY,
         ACTMODE_STAND,
         30,
         1200,
         {ACTORI_cliff_hesitate, ACTORI_actioncliff_find_f}},
        {"walk 1200 at 30", OBJKIND_BOY, ACTMODE_WALK, 30, 1200, {ACTORI_actioncliff_find_f}},
        {"run 1200 at 30",
         OBJKIND_BOY,
         ACTMODE_RUN,
         30,
         1200,
         {ACTORI_cliff_hesitate, ACTORI_down_cliff, ACTORI_actioncliff_find_f}},
        {"walk 200 at 10",
         OBJKIND_BOY,
         ACTMODE_WALK,
         10,
         200,
         {ACTORI_down_cliff, ACTORI_down_200, ACTORI_actioncliff_find_f}},
        {"boy 50 at 10", OBJKIND_BOY, ACTMODE_STAND, 10, 50, {ACTORI_down_50}},
        {"boy 100 at 10", OBJKIND_BOY, ACTMODE_STAND, 10, 100, {ACTORI_down_100, ACTORI_actioncliff_find_f}},
        {"girl walk 200 at 10", OBJKIND_GIRL, ACTMODE_WALK, 10, 200, {ACTORI_actioncliff_find_f}},
        {"girl run 1200 at 10",
         OBJKIND_GIRL,
         ACTMODE_RUN,
         10,
         1200,
         {ACTORI_cliff_hesitate, ACTORI_actioncliff_find_f}},
        {"girl 50 at 10", OBJKIND_GIRL, ACTMODE_STAND, 10, 50, {}},
        {"none at 40", OBJKIND_BOY, ACTMODE_STAND, 40, 1200, {ACTORI_actioncliff_find_f}},
    };
    for (const CliffCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> on;
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(c.kind, c.mode);
                      sc.cliff(c.dC, c.D);
                      on = flagsOf(sc.scan(), watched);
                  }),
                  0);
        EXPECT_EQ(on, c.on);
    }
}

// dC is the distance to the cliff and dh how far the girl's floor lies below the boy's. ready and
// pulled are the expected ready_move_p3 and pulledup_100.
struct PullCase {
    float dC, dh;
    bool ready, pulled;
};

// The first row is near enough and the girl low enough for both flags. Moving the cliff from 50 to
// 70 loses the pull-up but keeps the ready move, and a girl just 70 below loses both. The hand
// flag is expected in every row.
TEST(Sense, PullUpByDistanceAndTheGirlsHeight) {
    const PullCase cases[] = {{50, 90, true, true}, {70, 90, true, false}, {50, 70, false, false}};
    for (const PullCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dC) + " dh " + std::to_string(c.dh));
        ActOrientFlag f{};
        int depth = -1;
        float dh = 0;
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(OBJKIND_BOY, ACTMODE_STAND);
                      GObj* girl = makeActor(ACTMODE_STAND, 'g');
                      girl->kind = OBJKIND_GIRL;
                      Figure gf(girl);
                      girlGObj = girl;
                      actWork(girl)->enable_connect = 0; // hands apart in either edition
                      // The girl's floor plane y = k: pick the sign that makes her dh below the boy.
                      for (float k : {c.dh, -c.dh}) {
                          SetSimplePlane(&gf.d.animation.geoInfo.lastPlane, 0, 1, 0, k);
                          SetSimplePlane(&sc.fig.d.animation.geoInfo.lastPlane, 0, 1, 0, 0);
                          // The measured difference is kept in dh outside the run. If neither sign
                          // of k gives the wanted value, the loop simply ends and the ASSERT_NEAR
                          // after the run stops the test, so the flags are not judged on a wrong
                          // height.
                          dh = -GetHeightOfFieldPlaneDifference(sc.gop, girl);
                          if (std::fabs(dh - c.dh) < 0.01f) break;
                      }
                      sc.cliff(c.dC, 120);
                      f = sc.scan();
                      depth = actWork(sc.gop)->oriinfo.cliff_depth;
                      // The Scene's destructor clears just its own two objects. The girl's figure
                      // is local to this lambda, so her link to it has to be cut by hand.
                      girl->d.dobj = nullptr;
                      girlGObj = nullptr;
                  }),
                  0);
        ASSERT_NEAR(dh, c.dh, 0.01f);
        EXPECT_EQ(actOriFlag(f, ACTORI_ready_move_p3), c.ready);
        EXPECT_EQ(actOriFlag(f, ACTORI_pulledup_100), c.pulled);
        EXPECT_EQ(actOriFlag(f, ACTORI_hand), true);
        // The injected cliff is 120 deep in every row; with a pull-up the scan reports it as 100,
        // without one as 0.
        EXPECT_EQ(depth, c.pulled ? 100 : 0);
    }
}

// The rows bracket two limits for attribute 0x50: water begins between 135 and 136, and water_exit
// ends between 129 and 130. At 130, 132 and 135 neither flag is set, so a depth wavering in that
// band does not flip between entering and leaving. With 0x40 a depth of 10 gives shoal and no
// exit, although 10 is far below the exit limit.
TEST(Sense, WaterByDepthAndShoal) {
    struct Water {
        uint32_t attr;
        float depth;
        bool shoal, water, exit;
    } cases[] = {{0x50, 136, false, true, false},  {0x50, 135, false, false, false},
                 {0x50, 132, false, false, false}, {0x50, 130, false, false, false},
                 {0x50, 129, false, false, true},  {0x40, 10, true, false, false}};
    for (const Water& c : cases) {
        SCOPED_TRACE(c.depth);
        ActOrientFlag f{};
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(OBJKIND_BOY, ACTMODE_STAND);
                      sc.s().attributeOfField = c.attr;
                      sc.s().waterDepth = c.depth;
                      f = sc.scan();
                  }),
                  0);
        EXPECT_EQ(actOriFlag(f, ACTORI_shoal), c.shoal);
        EXPECT_EQ(actOriFlag(f, ACTORI_water), c.water);
        EXPECT_EQ(actOriFlag(f, ACTORI_water_exit), c.exit);
    }
}

// Nothing is injected here, so these flags have to come up without a wall, cliff or water. The
// second call also shows the timer counting calls: it stands at 2 after two of them.
TEST(Sense, AlwaysPossibleActionsAndTheCallPermission) {
    ActOrientFlag f{};
    int timer = 0;
    ASSERT_EQ(isystest::runMain([&] {
                  Scene sc(OBJKIND_BOY, ACTMODE_STAND);
                  ACTEnvGetTest(sc.gop, nullptr);
                  ACTEnvGetTest(sc.gop, nullptr);
                  f = actWork(sc.gop)->orienv;
                  timer = actWork(sc.gop)->connect_timer;
              }),
              0);
    for (int n : {ACTORI_idling, ACTORI_jump, ACTORI_attack, ACTORI_move, ACTORI_dodge_l, ACTORI_hold_item,
                  ACTORI_call, ACTORI_climb_from_hang})
        EXPECT_TRUE(actOriFlag(f, n)) << n;
    EXPECT_EQ(timer, 2);
}

// ---- views and line tests -----------------------------------------------------------------------

TEST(SenseView, DistanceAndAngleOfAViewOf150) {
    // A view of 150 reaches 75 to each side, hence 74 is seen and 76 is not. That limit applies
    // beyond the distance of 300 passed to the check: at 299 even a target at -170, almost behind
    // the actor, counts as seen. At 4000 the angle still decides.
    struct View {
        float dist;
        int angle;
        int seen;
    } cases[] = {{299, 120, 1}, {299, -170, 1}, {301, 0, 1},   {301, 74, 1},
                 {301, -74, 1}, {301, 76, 0},   {301, -76, 0}, {4000, 70, 1}};
    for (const View& c : cases) {
        SCOPED_TRACE(std::to_string(c.dist) + " at " + std::to_string(c.angle));
        int seen = -1;
        ASSERT_EQ(isystest::runMain([&] {
                      Scene sc(OBJKIND_BOY, ACTMODE_STAND);
                      // The figure has no head joint: its axis points straight up, so the facing decides.
                      const float r = float(c.angle) * 3.14159265f / 180.0f;
                      // The angle is measured from the facing +z toward +x, so 0 is straight ahead
                      // and the negative angles lie on the -x side.
                      alignas(16) float dst[4] = {c.dist * std::sin(r), 0.0f, c.dist * std::cos(r), 1.0f};
                      seen = ACTCheckView(sc.gop, nullptr, dst, 150, 300.0f);
                  }),
                  0);
        EXPECT_EQ(seen, c.seen);
    }
}

// One object more than the packet holds is added. The count must stop at kViewPacketMax and the
// last slot must keep its own object, which shows that the surplus one is dropped and overwrites
// nothing.
TEST(SenseView, TheHundredAndFirstEntryIsLeftOut) {
    std::vector<GObj> objs(kViewPacketMax + 1);
    ACTGameView_Init();
    for (GObj& o : objs) ACTGameView_Add(nullptr, &o);
    EXPECT_EQ(ACTGameView_Count(), kViewPacketMax);
    EXPECT_EQ(viewPacket.target_gop[kViewPacketMax - 1], &objs[kViewPacketMax - 1]);
    // The look mark is set by hand, as no view pass runs here. The check then returns 1 for the
    // marked entry and 0 for the object that never got a slot.
    viewPacket.look[kViewPacketMax - 1] = 1;
    EXPECT_EQ(ACTGameView_Check(nullptr, &objs[kViewPacketMax - 1]), 1u);
    EXPECT_EQ(ACTGameView_Check(nullptr, &objs[kViewPacketMax]), 0u);
    // The packet is global and holds pointers into the local vector, so it is emptied before the
    // vector is destroyed.
    ACTGameView_Init();
    EXPECT_EQ(ACTGameView_Count(), 0);
}

// The value sits in hex digit 4 of the wall's attribute, counted from 0: 3 lets the line pass, 0
// and 2 stop it. The wall met is recorded in every row, also in the one where the line passes.
TEST(SenseView, WayTestRecordsAndPassesWallsOfTheWayValue) {
    struct Way {
        uint32_t attr;
        int blocked;
    } cases[] = {{0, 1}, {0x30000, 0}, {0x20000, 1}};
    for (const Way& c : cases) {
        SCOPED_TRACE(c.attr);
        coltest::World world;
        GObj* w = world.place(1, coltest::oneWall(c.attr));
        // Cleared for each row, so that the wall found in it afterwards was recorded by this call
        // and not by the row before.
        wallGObj_ACTCheckCollis_WAY = nullptr;
        // The line runs from z = 200 to z = -200 and so crosses the wall from its front, the side
        // from which walls are met.
        const float src[4] = {0, -100, 200, 1}, dst[4] = {0, -100, -200, 1};
        alignas(16) float clip[4] = {9, 9, 9, 9};
        EXPECT_EQ(ACTCheckCollis_WAY(src, dst, nullptr, 20.0f, clip), c.blocked);
        EXPECT_EQ(wallGObj_ACTCheckCollis_WAY, w);
        if (c.blocked) {
            EXPECT_GT(clip[2], 0.0f); // stopped in front of the wall
        }
        // The same line with the wall's object as target passes (its collision is off meanwhile).
        EXPECT_EQ(ACTCheckCollis_WAY(src, dst, w, 20.0f, clip), 0);
        // The collision must be on again after the call, or later line tests would go through this
        // wall.
        EXPECT_EQ(world.dobj(1).enableCollision, 1);
    }
}

// ---- items ----------------------------------------------------------------------------------------

struct ThrowStep {
    float frame;
    int32_t carried, alive; // the item's state after this frame
};

// Runs the same throw with two models and compares the velocities afterwards. The item starts in
// the reserve slot, is carried at frames 8 and 9, and is released at 10, the row's item frame.
// Frame 11 checks that the released state stays.
TEST(SenseItem, ModeThreeTakesBeforeItsFrameAndThrowsFromIt) {
    // A walk-forward motion row of item mode 3 with item frame 10.
    static MotionKind kinds[1] = {};
    kinds[0].enableItem = 3;
    kinds[0].item_frame = 10;
    const ThrowStep steps[] = {{8, 1, 0}, {9, 1, 0}, {10, 0, 1}, {11, 0, 1}};
    float plain[4] = {}, bomb[4] = {}, s = 1.0f;
    for (int model : {1, 74}) {
        SCOPED_TRACE(model);
        // The motion tables are global. They are saved here, replaced inside the run by a set
        // whose kind table has this one row, and put back after it.
        const MotionOrientTables saved = motionOrientTables;
        ASSERT_EQ(isystest::runMain([&] {
                      motionOrientTables = MotionOrientTables{};
                      motionOrientTables.kind = kinds;
                      motionOrientTables.nbKind = 1;
                      Scene sc(OBJKIND_GIRL, ACTMODE_WALK);
                      GObj* item = isystest::addNamed('i', GOBJ_LINK_0, 0);
                      item->kind = OBJKIND_BARREL;
                      static quvZoq0FMATRIX itemMatrix[1];
                      DObj itemDobj{};
                      itemDobj.modelDataID = model;
                      itemDobj.matrix = itemMatrix;
                      itemDobj.matrixnum = 1;
                      itemDobj.parent = ObjectPointer{nullptr, -1};
                      ItemExtGeo rec{};
                      // Identity rotations keep the item's own orientation from turning the thrown
                      // velocity, so the result can be compared with the actor's facing.
                      SetIdentityQuaternion(rec.holdQ);
                      SetIdentityQuaternion(rec.spin);
                      itemDobj.extGeo = &rec;
                      SetIdentityQuaternion(itemDobj.animation.geoInfo.rootQ);
                      item->d.dobj = &itemDobj;
                      ActWork* w = actWork(sc.gop);
                      w->orientInf.item_gop_reserve = item;
                      for (const ThrowStep& st : steps) {
                          SCOPED_TRACE(st.frame);
                          // No motion is played; the frame is set by hand before each watch call,
                          // which lets the test step exactly over the item frame.
                          sc.s().frame = st.frame;
                          ACTItemWatchMotion(sc.gop);
                          EXPECT_EQ(rec.carriedFlag, st.carried);
                          EXPECT_EQ(rec.aliveFlag, st.alive);
                      }
                      // Release empties both item slots of the thrower, but the item itself goes
                      // on naming the thrower as its holder.
                      EXPECT_EQ(rec.holderGObj, sc.gop) << "the thrower stays";
                      EXPECT_EQ(rec.releaseState, RELEASE_WITH_THROW);
                      EXPECT_EQ(w->orientInf.item_gop, nullptr);
                      EXPECT_EQ(w->orientInf.item_gop_reserve, nullptr);
                      // Each model fills its own array outside the run, since the comparison needs
                      // both velocities and itemDobj ends with the lambda.
                      std::copy(itemDobj.animation.geoInfo.rootVec, itemDobj.animation.geoInfo.rootVec + 4,
                                model == 74 ? bomb : plain);
                      item->d.dobj = nullptr;
                      // The later edition's throw stores the velocity scaled by 30 / frame rate.
                      if constexpr (kLater) s = 30.0f / float(sysFrameRate());
                  }),
                  0);
        motionOrientTables = saved;
    }
    EXPECT_GT(plain[2], 0.0f); // along the facing
    // Model 74 gets half the velocity in x and z. Its y is not halved but lowered by 25 times s:
    // at 60 frames a second a scale of 30 / 60 = 0.5 makes that 12.5, and with s left at 1 it is
    // the full 25.
    EXPECT_FLOAT_EQ(bomb[2], plain[2] * 0.5f);
    EXPECT_FLOAT_EQ(bomb[0], plain[0] * 0.5f);
    EXPECT_FLOAT_EQ(bomb[1], plain[1] - 25.0f * s);
}

} // namespace
