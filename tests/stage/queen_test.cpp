// The queen boss: the barrier's reach through the charge and its grace frames, the seventh hit and
// the kill, the ball's release from the attack motion, the shelters of the statues and the sword,
// the charge timers in whole frames, the barrier's half sphere and flash colour, and her cloth.
#include "actor/act_fixture.hpp"
#include "tests/motion/cloth_fixture.hpp"
#include "tests/motion/motion_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/attack.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion.hpp"
#include "src/render/prim.hpp"
#include "src/stage/queen.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// How many counted hits take the barrier down: five when kLater is set, seven otherwise. The tests
// loop up to this number instead of writing 7, so they hold for either setting.
constexpr int kQueenBarrierHitsHere = kLater ? 5 : 7;

// One placed object of a kind with its record and a matrix to draw it by.
struct QueenPiece {
    // The figure's matrix pointer is set to mats below, inside this very object. A copied or moved
    // QueenPiece would leave the figure drawing into the old one's memory, so pieces are built in
    // place and handled by pointer.
    acttest::Character c;
    alignas(16) float mats[1][4][4] = {};
    QueenPiece(int label, int kind, int motion, float x, float z, void* ext) {
        c = acttest::makeCharacter(label, kind, ACTMODE_STAND, motion, x, z);
        isysGObjKindTableAdd(c.gop, kind);
        // ext is the caller's record and stays the caller's to keep alive; the piece never frees
        // it. Pass null for props that need none.
        c.fig->d.extGeo = ext;
        c.fig->d.matrix = mats;
        c.fig->d.matrixnum = 1;
    }
    GObj* gop() const { return c.gop; }
};

// The test stage's cast: the queen at (0, 1500) fighting, her barrier there (the counting row),
// the ball, and the boy at (0, 400).
struct QueenRig {
    // The records the pieces point to through extGeo. As rig members they outlive the pieces,
    // which the destructor's body deletes before any member goes.
    QueenExtGeo qx{};
    QueenBall bx{};
    QueenBarrier rx{};
    QueenBrain brain{};
    QueenPiece* queen;
    QueenPiece* barrier;
    QueenPiece* ball;
    acttest::Character boy;
    // The stage number found at construction, put back by the destructor so that later tests do
    // not inherit the queen's stage.
    int saved;
    QueenRig() {
        InitTableSin();
        acttest::useTestTables();
        acttest::setFrameRate(30);
        saved = stage_no;
        // The stage picks which tuning and which barrier ids apply. It has to agree with the label
        // given to the barrier below, since LAYOUT_QUEEN_BARRIER_TEST is the id listed for
        // STAGE_BREL_QUEEN.
        stage_no = STAGE_BREL_QUEEN;
        queenRegisterHooks();
        qx.b_attack_on = 1;
        rx.radius = kQueenBarrierRadius;
        rx.b_active = 1;
        // The place the barrier returns to while it stands, the same z as the queen. Its w of 1
        // makes it a point.
        rx.init_pos[2] = 1500.0f, rx.init_pos[3] = 1.0f;
        queen = new QueenPiece('q', OBJKIND_QUEEN, MOT_QUEEN_STAND, 0, 1500, &qx);
        barrier = new QueenPiece('r', OBJKIND_QUEEN_BARRIER, 0, 0, 1500, &rx);
        // Replaces the letter label passed to the constructor, because the barrier is told apart
        // by its layout id and not by its kind alone.
        barrier->gop()->label = LAYOUT_QUEEN_BARRIER_TEST;
        barrier->gop()->labelType = GOBJLABELTYPE_OBJECT;
        ball = new QueenPiece('l', OBJKIND_QUEEN_BALL, 0, 0, 1500, &bx);
        boy = acttest::makeCharacter('b', OBJKIND_BOY, ACTMODE_STAND, MOT_BOY_STAND, 0, 400);
        // The global pointer to the boy must name this rig's boy. The destructor clears it before
        // dropping him, so nothing is left pointing at a dropped object.
        boyGObj = boy.gop;
        queenBrainInit(brain);
    }
    ~QueenRig() {
        boyGObj = nullptr;
        for (QueenPiece* p : {queen, barrier, ball}) {
            // Undoes the constructor in reverse: out of the kind table while the object still
            // exists, then the character, then the piece with its matrix.
            isysGObjKindTableRemove(p->gop());
            acttest::dropCharacter(p->c);
            delete p;
        }
        acttest::dropCharacter(boy);
        stage_no = saved;
    }
    // A frame of the barrier after a hit mailed to it (or none).
    void barrierFrame(bool hit) {
        // The mail goes in before the before-function runs, so the hit is handled in this same
        // frame. It is delivered directly, without asking QueenBarrierHitRadius, which lets a test
        // hit a barrier that is out of reach.
        if (hit) iosOmSendMail(barrier->gop(), IOS_OM_MAIL_ATTACK_HIT, boy.gop);
        queenBarrierBeforeFunc(barrier->gop());
        QueenBarrierGeo(barrier->gop());
    }
    // Sets the time the queen's charge is measured against: her own frame_count when kLater is
    // set, GlobalTimer otherwise. Tests jump the clock with it instead of running frames.
    void setClock(int now) {
        if constexpr (kLater)
            qx.frame_count = now;
        else
            GlobalTimer = now;
    }
    // One brain frame in motion m at frame f; the requests it made.
    std::vector<int> brainFrame(int m, float f) {
        // Emptied first, so the returned list holds the requests of this single step. Motion and
        // frame are written straight into the animation state, so no motion has to play up to that
        // point.
        acttest::requested.clear();
        queen->c.fig->d.animation.stateInfo.motionKind = m;
        queen->c.fig->d.animation.stateInfo.frame = f;
        queenBrainStep(queen->gop(), brain);
        return acttest::requested;
    }
};

// True if the request list holds the given orient at least once; false for an empty list.
bool queenAsked(const std::vector<int>& v, int orient) {
    for (int o : v)
        if (o == orient) return true;
    return false;
}

TEST(QueenBoss, UnchargedWeaponDoesNotReachTheBarrierWithinGraceItDoes) {
    // The rig is built inside the body given to runMain, so its objects are created and dropped
    // before runMain returns, and the 0 is checked after that.
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  GObj* b = rig.barrier->gop();
                  EXPECT_EQ(QueenBarrierHitRadius(b), 0);
                  EXPECT_EQ(queenBarrierBreakable(), 0);
                  rig.qx.boy_weapon_power = 1;
                  const int reach = QueenBarrierHitRadius(b);
                  // A charged weapon reaches the barrier's own radius plus game parameter 26; with
                  // no charge the radius asked for is 0, as checked above.
                  EXPECT_EQ(reach, int(kQueenBarrierRadius + _ACTGame_GetParamF(26)));
                  stdoutCaptureBegin();
                  rig.barrierFrame(true);
                  const std::string out = stdoutCaptureEnd();
                  EXPECT_NE(out.find("queen barrier attacked\n"), std::string::npos) << out;
                  EXPECT_NE(out.find("queen barrier damaged\n"), std::string::npos) << out;
                  EXPECT_EQ(rig.rx.damage, 1);
                  // The hit spends the charge, so any reach from here on comes from the grace
                  // frames and not from the weapon.
                  EXPECT_EQ(rig.qx.boy_weapon_power, 0);
                  // One below the full count, because the frame that took the hit has already used
                  // up one frame of the flash.
                  EXPECT_EQ(queenBarrierFlash(), kQueenFlashFrames - 1);
                  // The hit's frame and 17 after it still reach; the next does not.
                  int graced = 0;
                  // Reach is asked before each frame is stepped, so the count starts with the
                  // frame right after the hit. Running 30 frames, well past the grace, also
                  // catches one that lasts too long.
                  for (int f = 0; f < 30; f++) {
                      if (QueenBarrierHitRadius(b) == reach) graced++;
                      rig.barrierFrame(false);
                  }
                  // The 1 added is the hit's own frame, which was stepped before the loop: 17
                  // counted here and that one make 18.
                  EXPECT_EQ(graced + 1, kQueenGraceFrames);
                  EXPECT_EQ(QueenBarrierHitRadius(b), 0);
                  // A hit without reach still arrives as a mail: it counts while the barrier stands.
                  rig.barrierFrame(true);
                  EXPECT_EQ(rig.rx.damage, 2);
              }),
              0);
}

TEST(QueenBoss, LastCountedHitHidesTheBarrierAndOnlyThenAHitKills) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  // Each pass tries to kill the queen first and hits the barrier afterwards, so
                  // every attempt, including the one before the last counted hit, meets a standing
                  // barrier.
                  for (int i = 0; i < kQueenBarrierHitsHere; i++) {
                      // Before this hit the queen cannot die.
                      rig.qx.b_attacked = 1;
                      rig.brainFrame(MOT_QUEEN_ATTACK_LOOP, 0);
                      EXPECT_EQ(rig.qx.b_dead, 0) << "hit " << i;
                      // The brain uses up the flag even when the attack does nothing, so a blow
                      // landed too early cannot kill her later, once the barrier is down.
                      EXPECT_EQ(rig.qx.b_attacked, 0);
                      rig.barrierFrame(true);
                      EXPECT_EQ(rig.rx.damage, i + 1);
                      // With seven hits, i = 5 gives damage 6 and the barrier still stands; i = 6
                      // gives damage 7 and b_active drops to 0.
                      EXPECT_EQ(rig.rx.b_active, i + 1 < kQueenBarrierHitsHere ? 1 : 0) << "hit " << i;
                  }
                  // A barrier that is down is not removed but drawn away from the fight, at y 2000
                  // and z 0 instead of its z of 1500.
                  EXPECT_FLOAT_EQ(rig.barrier->mats[0][3][1], 2000.0f);
                  EXPECT_FLOAT_EQ(rig.barrier->mats[0][3][2], 0.0f);
                  // Further hits no longer count.
                  rig.barrierFrame(true);
                  EXPECT_EQ(rig.rx.damage, kQueenBarrierHitsHere);
                  stdoutCaptureBegin();
                  rig.qx.b_attacked = 1;
                  rig.brainFrame(MOT_QUEEN_ATTACK_LOOP, 0);
                  const std::string out = stdoutCaptureEnd();
                  EXPECT_EQ(rig.qx.b_dead, 1);
                  EXPECT_EQ(QueenInqDead(), 1);
                  EXPECT_NE(out.find("queen dead\n"), std::string::npos) << out;
              }),
              0);
}

TEST(QueenBoss, BarrierStandsAtItsPlaceOnlyWhileTheQueenFights) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  rig.barrierFrame(false);
                  EXPECT_FLOAT_EQ(rig.barrier->mats[0][3][2], 1500.0f);
                  // The scene flag alone moves the barrier away; b_active is still 1 at this
                  // point.
                  rig.qx.b_intr_play = 1;
                  rig.barrierFrame(false);
                  EXPECT_FLOAT_EQ(rig.barrier->mats[0][3][1], 2000.0f);
                  // A hit during the scene is not counted.
                  rig.rx.b_active = 0;
                  // The barrier is also taken down by hand for this hit, so both conditions hold
                  // at once: the scene is playing and b_active is 0.
                  rig.barrierFrame(true);
                  EXPECT_EQ(rig.rx.damage, 0);
              }),
              0);
}

TEST(QueenBoss, BallOnlyFromTheAttackAfterFrame15OncePerStance) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  struct Step {
                      int motion;
                      float frame;
                      bool out;
                  };
                  // The steps share one rig and depend on their order. The stance makes her ready,
                  // the loop motion neither releases a ball nor uses up that readiness, and the
                  // attack releases one strictly after frame 15.
                  const std::vector<Step> steps = {
                      {MOT_QUEEN_ATTACK, 16.0f, false},      // no stance yet: not ready
                      {MOT_QUEEN_STAND, 0.0f, false},        // ready
                      {MOT_QUEEN_ATTACK_LOOP, 30.0f, false}, // the loop releases none
                      {MOT_QUEEN_ATTACK, 15.0f, false},      // not beyond frame 15
                      {MOT_QUEEN_ATTACK, 15.5f, true},       // released
                      {MOT_QUEEN_ATTACK, 20.0f, true},       // still the one ball
                  };
                  for (const Step& s : steps) {
                      rig.brainFrame(s.motion, s.frame);
                      EXPECT_EQ(rig.bx.b_appear != 0, s.out) << s.motion << " at " << s.frame;
                  }
                  EXPECT_EQ(rig.bx.b_model_disp, 1);
                  // A new ball starts at scale 0 and grows from there in QueenBallGeo, which this
                  // test does not call.
                  EXPECT_FLOAT_EQ(rig.bx.scale, 0.0f);
                  // In front of her: her root plus 100 along her facing (+z in the fixture).
                  alignas(16) float p[4];
                  GetRootPosition(rig.ball->gop(), p);
                  // The queen stands at z 1500, so 100 in front of her is z 1600.
                  EXPECT_NEAR(p[2], 1600.0f, 0.01f);
                  // It vanished: the same attack releases no second one.
                  rig.bx.b_appear = rig.bx.b_model_disp = 0;
                  // Frame 25 is past 15, so what holds the ball back is the missing stance since
                  // the last release.
                  rig.brainFrame(MOT_QUEEN_ATTACK, 25.0f);
                  EXPECT_EQ(rig.bx.b_appear, 0);
                  // While one is out a new stance releases none either.
                  rig.bx.b_appear = 1;
                  rig.brainFrame(MOT_QUEEN_STAND, 0.0f);
                  // A marker value: a second release would set the scale back to 0, so finding 7
                  // afterwards shows that the ball already out was left alone.
                  rig.bx.scale = 7.0f;
                  rig.brainFrame(MOT_QUEEN_ATTACK, 20.0f);
                  EXPECT_FLOAT_EQ(rig.bx.scale, 7.0f);
              }),
              0);
}

TEST(QueenBoss, FirstChargeAt25FramesASecondLasts75Frames) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  // At 25 frames a second, 3 seconds make 75 frames. The pause after the first
                  // damage row comes to 100 frames, which is 4 seconds.
                  acttest::setFrameRate(25);
                  EXPECT_EQ(queenSecondsToFrames(3.0f), 75);
                  EXPECT_EQ(queenSecondsToFrames(queenTuning_test.attack_charge_second_damage[0]), 100);
                  rig.setClock(1000);
                  rig.brainFrame(MOT_QUEEN_STAND, 0.0f);
                  // 74 frames after the stance at 1000, one short of the 75 needed; at 1075 the
                  // attack is asked for.
                  rig.setClock(1074);
                  EXPECT_FALSE(
                      queenAsked(rig.brainFrame(MOT_QUEEN_ATTACK_LOOP, 0.0f), MOTORI_TO_QUEEN_ATTAK));
                  rig.setClock(1075);
                  EXPECT_TRUE(queenAsked(rig.brainFrame(MOT_QUEEN_ATTACK_LOOP, 0.0f), MOTORI_TO_QUEEN_ATTAK));
                  // Only the first stance starts the timer.
                  rig.brainFrame(MOT_QUEEN_STAND, 0.0f);
                  // The clock still reads 1075. Had the second stance restarted the timer, the
                  // next request would not come before 1150.
                  EXPECT_TRUE(queenAsked(rig.brainFrame(MOT_QUEEN_ATTACK_LOOP, 0.0f), MOTORI_TO_QUEEN_ATTAK));
                  // The rig's destructor does not touch the frame rate, so the usual 30 is put
                  // back by hand.
                  acttest::setFrameRate(30);
              }),
              0);
}

TEST(QueenBoss, TablesOfTheStageAndTheTestCopies) {
    struct Case {
        int stage;
        float pause;
        int gene0, barrier;
    };
    const std::vector<Case> cases = {
        {STAGE_ST25A, 5.0f, LAYOUT_QUEEN_GENE, LAYOUT_QUEEN_BARRIER},
        {STAGE_BREL_QUEEN, 4.0f, LAYOUT_QUEEN_GENE_TEST, LAYOUT_QUEEN_BARRIER_TEST},
    };
    for (const Case& c : cases) {
        const QueenTuning& t = queenTuningOf(c.stage);
        EXPECT_FLOAT_EQ(t.attack_charge_second[0], 3.0f);
        // Row 0, before any damage, charges for 3 seconds; each later damage row charges for 1.
        for (int d = 1; d < kQueenDamageRows; d++) EXPECT_FLOAT_EQ(t.attack_charge_second[size_t(d)], 1.0f);
        EXPECT_FLOAT_EQ(t.attack_charge_second_damage[7], c.pause);
        EXPECT_FLOAT_EQ(t.ball_scale_speed[10], 0.6f);
        EXPECT_FLOAT_EQ(t.enemy_gen_second[3], 1.0f);
        EXPECT_FLOAT_EQ(t.tex_scroll_param[5].vspeed, 0.01f);
        const GENE g = queenGeneData(c.stage);
        EXPECT_EQ(g.n_gene_id, 6);
        // A layout id can be absent, and then there is no first id to compare with. The count of
        // six is required either way. When present, the six ids are consecutive, from gene0 to
        // gene0 + 5.
        if (c.gene0 != kIdAbsent) {
            ASSERT_NE(g.gene_id, nullptr);
            EXPECT_EQ(g.gene_id[0], c.gene0);
            EXPECT_EQ(g.gene_id[5], c.gene0 + 5);
        }
        EXPECT_EQ(queenBarrierIds(c.stage)[0], c.barrier);
        // One barrier id for each stage, followed by a 0.
        EXPECT_EQ(queenBarrierIds(c.stage)[1], 0);
    }
}

TEST(QueenBoss, ShelterBoxBehindAStatueAsSeenFromTheBall) {
    // The ball north of the statue at the origin: its shelter reaches south.
    const float P[4] = {0, 0, 1000, 1}, S[4] = {0, 0, 0, 1};
    struct Case {
        float x, y, z;
        bool in;
    };
    // The probes sit on the box's edges. Across, 109 is in and 110 is out; in height, 299 is in
    // and 300 is out. Away from the ball, 599 is in and 600 is out, while towards the ball 150 is
    // still in and 151 is not.
    const std::vector<Case> cases = {
        {0, 0, -200, true},     {109, 0, -200, true},  {110, 0, -200, false}, {-109, 0, -599, true},
        {0, 0, -600, false},    {0, 0, 150, true},     {0, 0, 151, false},    {0, 299, -300, true},
        {0, -300, -300, false}, {0, 0, 300.5f, false},
    };
    for (const Case& c : cases) {
        const float B[4] = {c.x, c.y, c.z, 1};
        EXPECT_EQ(queenSheltered(S, P, B, 110.0f, 600.0f), c.in) << c.x << "," << c.y << "," << c.z;
    }
    // The sword's narrower box.
    const float B[4] = {80, 0, -100, 1};
    // At 80 to the side the boy is outside a half width of 75 but inside one of 110. His 100
    // behind is well within both lengths, so the width alone decides.
    EXPECT_FALSE(queenSheltered(S, P, B, 75.0f, 500.0f));
    EXPECT_TRUE(queenSheltered(S, P, B, 110.0f, 600.0f));
}

// The ball grown past a boy at (bx, 400) behind what stands at (0, 600); his shelter and whether
// he was struck.
struct QueenBallRun {
    // Stays -1 if the ball vanishes before it is sampled. That matches neither 0 nor 1, so such a
    // run fails the test instead of passing as sheltered.
    int collision = -1;
    bool struck = false;
};

QueenBallRun queenBallPast(int statues, float bx, bool armed, bool swordInstead) {
    QueenBallRun r;
    EXPECT_EQ(isystest::runMain([&] {
                  QueenRig rig;
                  std::vector<QueenPiece*> props;
                  // The last prop made stands at x 0, in line with the ball; the earlier ones go
                  // far to the side. With three, they are at x -2000, -2500 and 0, so the one that
                  // could shelter the boy comes third.
                  for (int i = 0; i < statues; i++)
                      props.push_back(new QueenPiece(
                          's', swordInstead ? OBJKIND_WEAPON : OBJKIND_WOODBOX01, 0,
                          i == statues - 1 ? 0.0f : -2000.0f - 500.0f * float(i), 600, nullptr));
                  // Made in every run but handed to the boy only when armed is set, so the cast is
                  // the same in both cases.
                  QueenPiece held('h', OBJKIND_SV, 0, 0, 0, nullptr);
                  if (armed) rig.boy.w()->weapon_gobj = held.gop();
                  const float at[4] = {bx, 0, 400, 1};
                  SetRootPosition(rig.boy.gop, at);
                  const float from[4] = {0, 0, 1500, 1};
                  SetRootPosition(rig.ball->gop(), from);
                  rig.bx.b_appear = rig.bx.b_model_disp = 1;
                  // The ball starts 1100 from a boy at x 0 and grows by 60 a frame, so it passes
                  // him after about 19 frames. Forty frames leave room for that and for the boy at
                  // x 500, some 1208 away.
                  for (int f = 0; f < 40 && rig.bx.b_model_disp; f++) {
                      QueenBallGeo(rig.ball->gop());
                      // Sampled after the eleventh call, with the radius at 660, so the collision
                      // flag is read before the ball gets as far as the boy.
                      if (f == 10) r.collision = rig.ball->c.fig->d.enableCollision;
                  }
                  // A strike can show in two places, the ball's own flag or the boy's hit record
                  // naming the ball; either one counts.
                  r.struck = rig.bx.b_collide_boy != 0 || rig.boy.w()->hitinfo.other == rig.ball->gop();
                  // Cleared before the held piece is dropped, so the boy's work does not keep a
                  // pointer to it.
                  rig.boy.w()->weapon_gobj = nullptr;
                  isysGObjKindTableRemove(held.gop());
                  acttest::dropCharacter(held.c);
                  for (QueenPiece* p : props) {
                      isysGObjKindTableRemove(p->gop());
                      acttest::dropCharacter(p->c);
                      delete p;
                  }
              }),
              0);
    return r;
}

TEST(QueenBoss, BoyBehindAStatueIsNeitherStruckNorCollided) {
    struct Case {
        const char* what;
        int statues;
        float bx;
        bool armed, sword, sheltered;
    };
    const std::vector<Case> cases = {
        {"behind the statue", 1, 0, false, false, true},
        {"in the open", 1, 500, false, false, false},
        {"behind the second statue", 2, 0, false, false, true},
        // Only the first two statues shelter: the third in list order is not tested.
        {"behind a third statue", 3, 0, false, false, false},
        {"behind the sword on the floor", 1, 0, false, true, true},
        {"behind the sword while holding a weapon", 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        const QueenBallRun r = queenBallPast(c.statues, c.bx, c.armed, c.sword);
        EXPECT_EQ(r.collision, c.sheltered ? 0 : 1) << c.what;
        // The struck flag must be the exact opposite of the shelter, so a sheltered boy fails the
        // test if he is hit and an open one fails it if he is missed.
        EXPECT_EQ(r.struck, !c.sheltered) << c.what;
    }
    // The number of statues looked at is capped at two, which is why the third one above gives no
    // shelter.
    EXPECT_EQ(queenStatueSlots(4), 2);
    EXPECT_EQ(queenStatueSlots(1), 1);
}

TEST(QueenBoss, BallVanishesPastReachAndGrowsBy60) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  // The boy stands far beyond the ball's largest radius, so no strike can
                  // interfere with its growth.
                  const float far[4] = {20000, 0, 0, 1};
                  SetRootPosition(rig.boy.gop, far);
                  rig.bx.b_appear = rig.bx.b_model_disp = 1;
                  QueenBallGeo(rig.ball->gop());
                  EXPECT_NEAR(QueenBallRadius(rig.ball->gop()), 60.0f, 1e-3f);
                  EXPECT_FLOAT_EQ(rig.ball->mats[0][1][1], 0.0f); // drawn at the scale it had
                  QueenBallGeo(rig.ball->gop());
                  // The matrix lags the radius by one call: the first call draws scale 0 and grows
                  // to 60, the second draws that 60 as scale 0.6, so the radius is 100 times the
                  // scale.
                  EXPECT_NEAR(rig.ball->mats[0][1][1], 0.6f, 1e-5f);
                  int frames = 2;
                  while (rig.bx.b_model_disp && frames < 200) QueenBallGeo(rig.ball->gop()), frames++;
                  // Radius 5,000 exceeded on the frame after the one that drew it at 5,040.
                  EXPECT_EQ(frames, 85);
                  EXPECT_EQ(rig.bx.b_appear, 0);
                  // The growth begins again after the ball vanishes: the radius reads 60, as after
                  // a first frame, and not the 5,040 it had reached.
                  EXPECT_FLOAT_EQ(QueenBallRadius(rig.ball->gop()), 60.0f);
                  // Hidden far away while not shown.
                  QueenBallGeo(rig.ball->gop());
                  EXPECT_FLOAT_EQ(rig.ball->mats[0][3][0], 4294967296.0f);
              }),
              0);
}

TEST(QueenBoss, BarrierHalfSphereAndItsFlashColour) {
    EXPECT_EQ(isystest::runMain([] {
                  InitTableSin();
                  queen_barrier_disp_init();
                  MESHOBJECT* m = queenBarrierLens();
                  // Inside the lambda a failed ASSERT leaves only the lambda, so the colour cases
                  // below still run.
                  ASSERT_NE(m, nullptr);
                  EXPECT_EQ(m->xnum * m->ynum, 225);
                  float maxZ = -1e9f;
                  for (int k = 0; k < 225; k++) {
                      const float* v = m->vertex[k];
                      // Each vertex must lie on a sphere of radius 300 about the mesh's own
                      // origin, which is the barrier's radius too.
                      EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), 300.0f, 0.05f) << k;
                      maxZ = std::fmax(maxZ, v[2]);
                  }
                  // The half facing -z, towards the eye of the view it is turned by.
                  EXPECT_LT(maxZ, 0.5f);
                  // Vertex 224 is the last of the 225, so the texture spans the mesh exactly once,
                  // ending at 1 in both directions.
                  EXPECT_FLOAT_EQ(m->st[224][0], 1.0f);
                  EXPECT_FLOAT_EQ(m->st[224][1], 1.0f);
              }),
              0);
    struct Case {
        int cnt;
        uint8_t rgba[4];
    };
    // Red stays at 128 and the others run linearly from count 0 to 60. At 30, green is 115 + 85 /
    // 2 = 157.5, cut to 157; blue is 135 and alpha 175.
    const std::vector<Case> cases = {
        {60, {128, 200, 150, 250}}, {0, {128, 115, 120, 100}}, {30, {128, 157, 135, 175}}};
    for (const Case& c : cases) {
        uint8_t out[4];
        queenBarrierColour(c.cnt, out);
        for (int k = 0; k < 4; k++) EXPECT_EQ(out[k], c.rgba[k]) << c.cnt << " " << k;
    }
}

TEST(QueenBoss, MailsSetTheFlagsAndTheFightStarts) {
    EXPECT_EQ(isystest::runMain([] {
                  QueenRig rig;
                  iosOmSendMail(rig.queen->gop(), uint32_t(INTR_PLAY_ENTER), rig.boy.gop);
                  queenBeforeFunc(rig.queen->gop());
                  EXPECT_EQ(rig.qx.b_intr_play, 1);
                  iosOmSendMail(rig.queen->gop(), uint32_t(INTR_PLAY_EXIT), rig.boy.gop);
                  // The scene's end and the hit wait in the queue together, and a single call must
                  // handle both and leave the queue empty.
                  iosOmSendMail(rig.queen->gop(), IOS_OM_MAIL_ATTACK_HIT, rig.boy.gop);
                  stdoutCaptureBegin();
                  queenBeforeFunc(rig.queen->gop());
                  const std::string out = stdoutCaptureEnd();
                  EXPECT_EQ(rig.qx.b_intr_play, 0);
                  EXPECT_EQ(rig.qx.b_attacked, kLater ? 0 : 1); // later: only with the queen's sword
                  EXPECT_NE(out.find("queen attacked\n"), std::string::npos) << out;
                  EXPECT_EQ(rig.queen->gop()->mq.current_count, 0);
                  // The ball's hit mails the boy the break.
                  iosOmSendMail(rig.ball->gop(), IOS_OM_MAIL_ATTACK_HIT, rig.boy.gop);
                  // Discards whatever the boy has received so far, so the count below covers the
                  // ball's mail alone.
                  rig.boy.gop->mq.current_count = 0;
                  queenBallBeforeFunc(rig.ball->gop());
                  EXPECT_EQ(acttest::mailCount(rig.boy.gop, uint32_t(INTR_STONEBALL_BREAK)), kLater ? 0 : 1);
                  // Starting the fight sets every barrier standing.
                  rig.rx.b_active = 0;
                  rig.qx.b_attack_on = 0;
                  QueenStartAttack();
                  EXPECT_EQ(rig.qx.b_attack_on, 1);
                  EXPECT_EQ(rig.rx.b_active, 1);
                  rig.qx.boy_weapon_power = 3;
                  EXPECT_EQ(QueenBoysWeaponPower(), 3);
                  EXPECT_FLOAT_EQ(QueenBarrierRadius(rig.barrier->gop()), 300.0f);
              }),
              0);
}

// Her cloth on a figure with hips, legs and neck (rest rotations identity, joint matrices
// identity): the skirt a closed ring 38 round the hips, the poncho an open arc round the neck,
// both falling (y down) and staying finite through a second of steps.
TEST(QueenBoss, SkirtRingAndPonchoArcHangAndFall) {
    // This test uses neither the rig nor runMain, so it sets up memory, the sine table and the
    // matrix code itself before any cloth is made.
    iosMallocInitSystemPartitions();
    InitTableSin();
    InitMatrixDrive();
    EXPECT_EQ(queen_skirt.uGrids, 15);
    EXPECT_EQ(queen_skirt.vGrids, 11);
    EXPECT_EQ(queen_skirt.loop, 1);
    EXPECT_FLOAT_EQ(queen_skirt.uLen, 17.058f);
    EXPECT_STREQ(queen_skirt.texName, "queen_effect2");
    EXPECT_EQ(queenPonchoDef.uGrids, 13);
    EXPECT_EQ(queenPonchoDef.vGrids, 16);
    EXPECT_EQ(queenPonchoDef.loop, 0);
    EXPECT_EQ(queenPonchoDef.color[3], 128);
    const struct {
        float min, max;
        int node;
    } kQueenCylinders[] = {{-5, 45, 49}, {-5, 60, 50}, {-5, 45, 45}, {-5, 60, 46}, {-20, 45, 44}};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(queenSkirtCylinders[i].axis, 1) << i;
        EXPECT_EQ(queenSkirtCylinders[i].min, kQueenCylinders[i].min) << i;
        EXPECT_EQ(queenSkirtCylinders[i].max, kQueenCylinders[i].max) << i;
        EXPECT_EQ(queenSkirtCylinders[i].radius, 10.0f) << i;
        EXPECT_EQ(queenSkirtCylinders[i].fixSkelton, kQueenCylinders[i].node) << i;
    }
    // An axis of -1 marks the end of the cylinder list, after the five real entries.
    EXPECT_EQ(queenSkirtCylinders[5].axis, -1);

    JointFigure fig;
    std::vector<std::array<float, 16>> inv(JointFigure::kNodes);
    for (auto& m : inv) m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (auto& m : fig.matrices) m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The figure borrows this vector's storage, so inv must live, and must not be resized, for as
    // long as the cloth is stepped.
    fig.dobj.initialInverseMatrix = reinterpret_cast<float(*)[4][4]>(inv.data());
    QueenExtGeo q{};
    queenPutOnCloth(&fig.gobj, &q);
    ASSERT_NE(q.skirt, nullptr);
    ASSERT_NE(q.poncho, nullptr);
    const auto queenClothStep = [&q] {
        GetCloth4D(q.skirt, 3.0f, 0.98f);
        GetCloth4D(q.poncho, 5.0f, 0.9f);
    };
    queenClothStep(); // the top rows are skinned at each step
    // The ring has 15 columns but 14 gaps, since the last column closes onto the first. The
    // circumference is 14 times 17.058, about 238.8, which gives a radius of about 38.
    for (int u = 0; u < 14; u++) {
        const float* p = q.skirt->verts[u][0];
        EXPECT_NEAR(std::hypot(p[0], p[2]), 17.058f * 14.0f / (2.0f * 3.14159265f), 0.01f) << u;
    }
    const float* first = q.poncho->verts[0][0];
    const float* last = q.poncho->verts[12][0];
    EXPECT_GT(std::hypot(first[0] - last[0], first[2] - last[2]), 5.0f); // open behind
    // Starts at 1 because one step has already run above, making 30 in all.
    for (int f = 1; f < 30; f++) queenClothStep();
    EXPECT_TRUE(allFinite(q.skirt->verts, 15, 11));
    EXPECT_TRUE(allFinite(q.poncho->verts, 13, 16));
    // Thirteen is the poncho's column count; the skirt has 15, so its first 13 are compared. In
    // both, the bottom row must have a larger y than the top one, which is lower since y points
    // down.
    for (int u = 0; u < 13; u++) {
        EXPECT_GT(q.skirt->verts[u][10][1], q.skirt->verts[u][0][1]) << u;
        EXPECT_GT(q.poncho->verts[u][15][1], q.poncho->verts[u][0][1]) << u;
    }
}

} // namespace
