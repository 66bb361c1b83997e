// The wish and the wished-action mails on a scripted controller record with the possible actions
// set by the test: the climbs by button, actor and angle, the steps, the shoal, the pull-ups, the
// girl's sofa; the keep window; the box in the water; the stick-shake counter; the call and the
// boy's quick turn; the mailbox bound.
#include "actor/act_fixture.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_orient_local.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// Button bits as the cases feed them to the pad. WishRig::frame takes them in two arguments, newly
// pressed and held, because a climb or a release counts as a press while the call and the grab
// work when merely held.
constexpr uint32_t kCallBtn = 0x0008, kClimbBtn = 0x0010, kGrabBtn = 0x0020, kReleaseBtn = 0x0040,
                   kAttackBtn = 0x0080;

// An actor of a kind in a mode at the origin facing +z, with its extensions, before a wall whose
// record faces it (wall_orient -z).
struct WishRig {
    // Must stay declared before fig: members are built in declaration order and fig is constructed
    // from gop.
    GObj* gop;
    Figure fig;
    WishRig(int kind, int mode, int label = 'a') : gop(makeActor(mode, label)), fig(gop) {
        // The kind is written before the two extension initialisers run, so they already see the
        // actor under test and not the kind makeActor left.
        gop->kind = kind;
        actInitialize_ext_charcter(gop);
        actInitialize_only_charcter(gop);
        ActWork* w = actWork(gop);
        w->oriinfo.wall_orient[2] = -1.0f;
        w->oriinfo.wall_orient[3] = 1.0f;
    }
    // The body runs before fig is destroyed, so the actor, which the rig does not free, is left
    // without a dobj once its figure is gone.
    ~WishRig() { gop->d.dobj = nullptr; }
    ActWork* w() const { return actWork(gop); }
    // The stick: magnitude, sector angle, and the world direction `deg` degrees from +z.
    void stick(float d, int rad, float deg) {
        // The sector angle and the world direction are stored independently and may disagree: the
        // wall case turned away by 100 passes rad 0 with deg 100. With deg 90 the direction comes
        // out as (1, 0, 0) within float error.
        w()->Stick.d = d;
        w()->Stick.rad = rad;
        const float r = deg * 3.14159265f / 180.0f;
        w()->iori[0] = std::sin(r), w()->iori[1] = 0.0f, w()->iori[2] = std::cos(r), w()->iori[3] = 0.0f;
    }
    // One frame of wish and mails on the given possible actions; the mails posted.
    std::vector<uint32_t> frame(const std::vector<int>& possible, uint32_t trigger, uint32_t held) {
        ActWork* a = w();
        // Both flag sets start empty, so a mail can come only from this frame's possible actions
        // and this frame's wish. Other state in the work, such as sub_motori or the water box's
        // hold, carries over from frame to frame.
        a->orienv = {};
        a->oriwish = {};
        for (int n : possible) actOriSet(a->orienv, n, true);
        a->Pad.trigger = trigger;
        // A newly pressed button is also a held one, so a case needs to name it only in trigger.
        a->Pad.button = held | trigger;
        gop->mq.current_count = 0;
        // The wish must be filled from the pad before ActOrientTest, which compares it with the
        // possible set and posts the mails.
        ACTGetWish_FromPad(gop, a->iori);
        ActOrientTest(gop);
        std::vector<uint32_t> v = mailbox(gop);
        // The mails are already copied into v; emptying the queue again leaves nothing pending
        // when the rig goes away.
        gop->mq.current_count = 0;
        return v;
    }
};

// Turns the INTR_ enumerators into the element type mailbox() returns, so that whole lists compare
// directly. An empty list stands for a frame that posts nothing.
std::vector<uint32_t> mails(std::initializer_list<int> l) {
    std::vector<uint32_t> v;
    for (int m : l) v.push_back(uint32_t(m));
    return v;
}

struct MailCase {
    const char* name;
    int kind, mode;
    // Flags set as possible before the wish is read. Their order here is irrelevant, while the
    // order of expect is not: the lists are compared element by element, so a swapped or doubled
    // mail fails too.
    std::vector<int> possible;
    uint32_t trigger, held;
    float stickD;
    int rad;
    float ioriDeg;
    std::vector<uint32_t> expect; // every frame of two
    int32_t subMotori = -1;       // the request left for the mails' correction (-1 unchecked)
};

TEST(Wish, PossibleAndWishedActionsPostTheirMails) {
    systemStatus.FRAME_STEP = 2;
    // All four directions are possible at once, so the mail that comes out depends on the wish and
    // the actor kind alone. With the stick right the boy's release still gives the back step, as
    // it does with the stick still.
    const std::vector<int> dodges = {ACTORI_dodge_b, ACTORI_dodge_f, ACTORI_dodge_r, ACTORI_dodge_l};
    // Neighbouring rows differ in one input where they can. The boy at the 100 wall posts nothing
    // without the button, INTR_MOT_CLIMB100 with it, and nothing again when the button is pressed
    // but the stick points 100 degrees from the wall. The girl and the enemy get the same mail
    // with no button at all.
    const MailCase cases[] = {
        {"boy at a 100 wall, no button",
         OBJKIND_BOY,
         ACTMODE_WALK,
         {ACTORI_findwall, ACTORI_climb_100},
         0,
         0,
         0.5f,
         0,
         0,
         {}},
        {"boy at a 100 wall, climb pressed",
         OBJKIND_BOY,
         ACTMODE_WALK,
         {ACTORI_findwall, ACTORI_climb_100},
         kClimbBtn,
         0,
         0.5f,
         0,
         0,
         mails({INTR_MOT_CLIMB100})},
        {"girl at a 100 wall",
         OBJKIND_GIRL,
         ACTMODE_WALK,
         {ACTORI_findwall, ACTORI_climb_100},
         0,
         0,
         0.5f,
         0,
         0,
         mails({INTR_MOT_CLIMB100})},
        {"enemy at a 100 wall",
         OBJKIND_ENEMY1,
         ACTMODE_WALK,
         {ACTORI_findwall, ACTORI_climb_100},
         0,
         0,
         0.5f,
         0,
         0,
         mails({INTR_MOT_CLIMB100})},
        {"boy at a 100 wall turned away 100",
         OBJKIND_BOY,
         ACTMODE_WALK,
         {ACTORI_findwall, ACTORI_climb_100},
         kClimbBtn,
         0,
         0.5f,
         0,
         100,
         {}},
        {"step at 79.2",
         OBJKIND_BOY,
         ACTMODE_WALK,
         {ACTORI_climb_50},
         0,
         0,
         0.5f,
         0,
         79.2f,
         mails({INTR_MOT_CLIMB50})},
        {"step at 80.2", OBJKIND_BOY, ACTMODE_WALK, {ACTORI_climb_50}, 0, 0, 0.5f, 0, 80.2f, {}},
        {"boy's release, stick right", OBJKIND_BOY, ACTMODE_WALK, dodges, kReleaseBtn, 0, 1.0f, 90, 90,
         mails({INTR_MOT_BACKSTEP})},
        {"enemy's release, stick right",
         OBJKIND_ENEMY1,
         ACTMODE_WALK,
         dodges,
         kReleaseBtn,
         0,
         1.0f,
         90,
         90,
         {}}, // only the boy dodges by the button
        {"boy's release, stick still", OBJKIND_BOY, ACTMODE_STAND, dodges, kReleaseBtn, 0, 0.0f, 0, 0,
         mails({INTR_MOT_BACKSTEP})},
        {"shoal left in SHOAL", OBJKIND_BOY, ACTMODE_SHOAL, {}, 0, 0, 0.0f, 0, 0, mails({INTR_EXIT_SHOAL})},
        {"shoal entered",
         OBJKIND_BOY,
         ACTMODE_STAND,
         {ACTORI_shoal},
         0,
         0,
         0.0f,
         0,
         0,
         mails({INTR_ENTER_SHOAL})},
        {"pull-ups 100 and 300",
         OBJKIND_BOY,
         ACTMODE_STAND,
         {ACTORI_pulledup_100, ACTORI_pulledup_300},
         0,
         kCallBtn,
         0.0f,
         0,
         0,
         mails({INTR_PULLUP_READY_ENTER, INTR_PULLUP_READY_ENTER}),
         MOTORI_TO_PULLUP300_READY},
        {"pull-ups without the call",
         OBJKIND_BOY,
         ACTMODE_STAND,
         {ACTORI_pulledup_100, ACTORI_pulledup_300},
         0,
         0,
         0.0f,
         0,
         0,
         {}},
        {"girl's sofa in STAND", OBJKIND_GIRL, ACTMODE_STAND, {ACTORI_sofa}, 0, 0, 0.0f, 0, 0, {}},
        {"girl's sofa in GIRLREADYMOVE",
         OBJKIND_GIRL,
         ACTMODE_GIRLREADYMOVE,
         {ACTORI_sofa},
         0,
         0,
         0.0f,
         0,
         0,
         mails({INTR_MOT_SOFA})},
        {"boy's sofa", OBJKIND_BOY, ACTMODE_STAND, {ACTORI_sofa}, 0, 0, 0.0f, 0, 0, mails({INTR_MOT_SOFA})},
        {"attack pressed",
         OBJKIND_BOY,
         ACTMODE_WALK,
         {ACTORI_attack, ACTORI_reattack},
         kAttackBtn,
         0,
         0.5f,
         0,
         0,
         mails({INTR_MOT_ATTACK, INTR_MOT_REATTACK})},
        {"the hold group by the grab button",
         OBJKIND_BOY,
         ACTMODE_STAND,
         {ACTORI_hold_box, ACTORI_hold_flev, ACTORI_takeweapon},
         0,
         kGrabBtn,
         0.0f,
         0,
         0,
         mails({INTR_MOT_TAKEWEAPON2, INTR_MOT_HOLDBOX, INTR_MOT_FLEVER})},
    };
    for (const MailCase& c : cases) {
        SCOPED_TRACE(c.name);
        // runMain must return 0 for the case to count; any other value ends the whole test here.
        // The rig is built inside the call, so no actor state passes from one case to the next.
        ASSERT_EQ(isystest::runMain([&] {
                      WishRig r(c.kind, c.mode);
                      r.stick(c.stickD, c.rad, c.ioriDeg);
                      // The second frame repeats the same input, trigger included, and must give
                      // the same mails, which shows that the first frame left nothing behind that
                      // changes the answer.
                      for (int f = 0; f < 2; f++) {
                          EXPECT_EQ(r.frame(c.possible, c.trigger, c.held), c.expect) << f;
                      }
                      // The two pull-ups post the same mail, so the mail list cannot tell which
                      // one was requested. With 100 and 300 both possible the request left in
                      // sub_motori is the one for 300.
                      if (c.subMotori >= 0) {
                          EXPECT_EQ(r.w()->sub_motori, c.subMotori);
                      }
                  }),
                  0);
    }
}

// The sideways and forward steps are mailed for the other actors, not for the boy.
TEST(Wish, StepsAsideAreOtherActorsMails) {
    for (int kind : {OBJKIND_BOY, OBJKIND_GIRL, OBJKIND_ENEMY1}) {
        SCOPED_TRACE(kind);
        ASSERT_EQ(isystest::runMain([kind] {
                      WishRig r(kind, ACTMODE_WALK);
                      ActWork* w = r.w();
                      // Possible and wished are both set by hand, bypassing the pad, so the
                      // difference between the actors can come only from ActOrientTest.
                      for (int n : {ACTORI_dodge_b, ACTORI_dodge_r}) {
                          actOriSet(w->orienv, n, true);
                          actOriSet(w->oriwish, n, true);
                      }
                      ActOrientTest(r.gop);
                      EXPECT_EQ(mailbox(r.gop), kind == OBJKIND_BOY
                                                    ? mails({INTR_MOT_BACKSTEP})
                                                    : mails({INTR_MOT_BACKSTEP, INTR_MOT_RIGHTSTEP}));
                      r.gop->mq.current_count = 0;
                  }),
                  0);
    }
}

TEST(Wish, TheClimbPressPostsOnlyInItsFrame) {
    ASSERT_EQ(isystest::runMain([] {
                  WishRig r(OBJKIND_BOY, ACTMODE_WALK);
                  r.stick(0.5f, 0, 0);
                  // Press in frame 1, then held without a trigger in frames 2 and 3. The wall
                  // stays climbable throughout, so the expected sequence is none,
                  // INTR_MOT_CLIMB100, none, none.
                  const uint32_t presses[] = {0, kClimbBtn, 0, 0};
                  for (int f = 0; f < 4; f++) {
                      // Held down after the press: only the new press counts.
                      const auto got =
                          r.frame({ACTORI_findwall, ACTORI_climb_100}, presses[f], f >= 2 ? kClimbBtn : 0);
                      EXPECT_EQ(got, f == 1 ? mails({INTR_MOT_CLIMB100}) : mails({})) << f;
                  }
              }),
              0);
}

// The angle the wish measures between the stick and the wall at the step's two cases.
TEST(Wish, TheStepAnglesAreTheWholeDegreesEitherSideOfEighty) {
    for (float deg : {79.2f, 80.2f}) {
        const float r = deg * 3.14159265f / 180.0f;
        // neg is the rig's wall_orient of -z turned round, the direction straight into the wall,
        // so an iori of 0 degrees would measure 0.
        alignas(16) float iori[4] = {std::sin(r), 0, std::cos(r), 0}, neg[4] = {0, 0, 1, 0};
        // 79.2 measures 79 and 80.2 measures 80. Together with the two step cases above this puts
        // the limit between them: 79 still posts INTR_MOT_CLIMB50, 80 does not.
        EXPECT_EQ(_AbsRotyGV(iori, neg), deg < 80.0f ? 79 : 80);
    }
}

// A motion row whose priority-input window is open before frame 20.
TEST(Wish, TheKeepWindowRepeatsTheAttackUntilItCloses) {
    // Static, so the captureless lambda can reach it and the pointer placed in the global motion
    // tables stays valid while the actor runs.
    static MotionKind kinds[1] = {};
    kinds[0].priinputStart = -1;
    kinds[0].priinputEnd = 20;
    // The tables are global and shared with other tests, so they are put back after the run.
    const MotionOrientTables saved = motionOrientTables;
    ASSERT_EQ(
        isystest::runMain([] {
            // Clearing the whole struct first leaves the one-row kind table as the only motion
            // data in force.
            motionOrientTables = MotionOrientTables{};
            motionOrientTables.kind = kinds;
            motionOrientTables.nbKind = 1;
            WishRig r(OBJKIND_BOY, ACTMODE_TURN); // a mode without a scan
            ActWork* w = r.w();
            const struct {
                float frame;
                // The attack is pressed once, at frame 2. The mails expected at frames 5 and 19
                // come with no button down, and stop at 21 once the window's end of 20 has passed.
                uint32_t trigger;
                bool attack;
            } steps[] = {{2, kAttackBtn, true}, {5, 0, true}, {19, 0, true}, {21, 0, false}, {22, 0, false}};
            for (const auto& s : steps) {
                SCOPED_TRACE(s.frame);
                // The motion frame is set directly instead of being played, since the window is
                // judged against this value.
                r.fig.d.animation.stateInfo.frame = s.frame;
                // With both sets and the pad cleared, a repeated attack cannot come from flags
                // left by the previous step. ACTEnvGetTest has to bring it back from what it kept
                // of the press.
                w->orienv = w->oriwish = {};
                w->Pad.trigger = w->Pad.button = s.trigger;
                r.gop->mq.current_count = 0;
                ACTEnvGetTest(r.gop, w->iori);
                ActOrientTest(r.gop);
                // Counts just the attack mail; other mails that the environment test may lead to
                // do not matter here.
                EXPECT_EQ(mailCount(r.gop, INTR_MOT_ATTACK), s.attack ? 1 : 0);
            }
            r.gop->mq.current_count = 0;
        }),
        0);
    motionOrientTables = saved;
}

TEST(Wish, TheBoxInTheWaterIsHeldOnlyWhilePossibleAndWished) {
    ASSERT_EQ(isystest::runMain([] {
                  WishRig r(OBJKIND_BOY, ACTMODE_SWIM);
                  // A reference into the actor's extension, so the checks below read the live
                  // value after each frame.
                  int32_t& hold = r.w()->character_extinfo->waterbox.hold_f;
                  // The grab button is merely held, not newly pressed, and that is enough to start
                  // the hold.
                  r.frame({ACTORI_hold_box_swim}, 0, kGrabBtn);
                  EXPECT_EQ(hold, 1); // wished and possible
                  // Losing the possibility alone does not clear the flag; it takes a frame in
                  // which the action is possible but the button is up, as the next call shows.
                  // Code that reads hold_f cannot take it as proof that a box is in reach.
                  r.frame({}, 0, kGrabBtn);
                  EXPECT_EQ(hold, 1); // wished, not possible: left
                  r.frame({ACTORI_hold_box_swim}, 0, 0);
                  EXPECT_EQ(hold, 0); // not wished
              }),
              0);
}

// With every flag possible and wished the boy's table posts far more than a mailbox holds: the
// first 32 in the table's order survive.
TEST(Wish, AFullMailboxKeepsTheEarlierRows) {
    ASSERT_EQ(isystest::runMain([] {
                  WishRig r(OBJKIND_BOY, ACTMODE_STAND);
                  ActWork* w = r.w();
                  // Sets every flag directly, including combinations the pad could not give, so
                  // that the order of rows and the mailbox size alone decide the result.
                  for (int n = 0; n < ACTORI_FLAGS; n++) {
                      actOriSet(w->orienv, n, true);
                      actOriSet(w->oriwish, n, true);
                  }
                  ActOrientTest(r.gop);
                  // Exactly 32 entries, in the order of the table's rows and not of the ACTORI_
                  // numbers. The back step is followed at once by the weapon mail: the boy gets no
                  // side step here either.
                  const auto want = mails({INTR_MOT_JUMP,
                                           INTR_MOT_JUMP_SP_FRONT,
                                           INTR_MOT_JUMP_SP_DIRC,
                                           INTR_MOT_JUMP_SP_ABOVE,
                                           INTR_MOT_ATTACK,
                                           INTR_MOT_REATTACK,
                                           INTR_MOT_BACKSTEP,
                                           INTR_MOT_TAKEWEAPON_READY,
                                           INTR_MOT_TAKEWEAPON2,
                                           INTR_MOT_RESCUE_READY,
                                           INTR_BOY_SUPPORT_GB_BEGIN,
                                           INTR_MOT_ATTACK_FAIL,
                                           INTR_MOT_ATTACK_REJECTED,
                                           INTR_MOT_JUMP_FAIL,
                                           INTR_MOT_BOYREADYMOVE_P3,
                                           INTR_MOT_BOYREADYMOVE_C1,
                                           INTR_MOT_SPROPE,
                                           INTR_MOT_SPROPE_HAND,
                                           INTR_MOT_ROPEFALL,
                                           INTR_ENTER_SHOAL,
                                           INTR_ENTER_WATER,
                                           INTR_EXIT_WATER,
                                           INTR_MOT_INSTDEAD,
                                           INTR_MOT_SLIP,
                                           INTR_MOT_SLIP_R,
                                           INTR_MOT_HOLDBOX,
                                           INTR_MOT_HOLDBAR,
                                           INTR_MOT_FLEVER,
                                           INTR_MOT_TRUCKLEVER,
                                           INTR_MOT_WLEVER,
                                           INTR_MOT_WLEVER2,
                                           INTR_MOT_HOLDITEM});
                  EXPECT_EQ(mailbox(r.gop), want);
                  // The two ready moves carry their records.
                  EXPECT_EQ(GetMailAdditionalData(r.gop, 14), &w->character_extinfo->readymove_pullup300);
                  // The index is the zero-based place in the mailbox: 14 is
                  // INTR_MOT_BOYREADYMOVE_P3 and 15 is INTR_MOT_BOYREADYMOVE_C1 in the list above.
                  // The data are pointers into the character extension, not copies, so they hold
                  // only as long as the extension does.
                  EXPECT_EQ(GetMailAdditionalData(r.gop, 15), &w->character_extinfo->readymove_climb100);
                  r.gop->mq.current_count = 0;
                  // Resetting current_count does not touch the additional data, so the pointers
                  // are cleared separately before the rig goes.
                  ClearMailAdditionalData(r.gop);
              }),
              0);
}

struct ShakeStep {
    float d, fy;
};

TEST(Wish, StickShakeCountsStrokesAndCrossings) {
    for (int frameStep : {2, 1}) {
        SCOPED_TRACE(frameStep);
        // The durations below are written as fractions of sysFrameRate(), so the same checks serve
        // both frame steps.
        systemStatus.FRAME_STEP = frameStep;
        ASSERT_EQ(isystest::runMain([] {
                      WishRig r(OBJKIND_BOY, ACTMODE_STAND);
                      auto& g = r.w()->character_extinfo->lever_gacha;
                      // One call is one frame: it sets the stick's magnitude and vertical part,
                      // then lets the counter compare them with what it saw the frame before.
                      auto step = [&](float d, float fy) {
                          r.w()->Stick.d = d;
                          r.w()->Stick.fy = fy;
                          ACTGame_StickShake(r.gop);
                      };
                      // Five pushes and releases along the line (no crossing of y = 0.5).
                      step(0.0f, 0.0f);
                      // Read after a neutral frame, so the count starts from a stick at rest. The
                      // counter runs downwards, hence the subtractions below.
                      const int start = g.count;
                      for (int i = 0; i < 5; i++) {
                          step(1.0f, 0.0f);
                          step(0.0f, 0.0f);
                      }
                      // Ten frames give five counts: the push counts, the return to rest does not.
                      EXPECT_EQ(g.count, start - 5);
                      // status lasts F / 3 frames from the last count (the push, then its release).
                      int on = 1 + 1;
                      while (step(0.0f, 0.0f), g.status) on++;
                      // on starts at 2 because the last push and its release have already used two
                      // frames of the status. The loop steps first and tests afterwards, so it
                      // adds one for each further frame with the status still set.
                      EXPECT_EQ(on, sysFrameRate() / 3);
                      // Held pushed, swung up and down: every crossing counts, then F / 2 frames.
                      step(1.0f, 0.0f); // the push counts on the line and sets the round
                      // Taken after the push, so that only the swings are measured. The magnitude
                      // stays at 1 from here, which rules out counting further pushes.
                      const int held = g.count;
                      const float swing[] = {0.9f, 0.1f, 0.9f, 0.1f};
                      // From y = 0 the values 0.9, 0.1, 0.9, 0.1 cross 0.5 four times, which gives
                      // held - 4. The last crossing is the first frame of the status, so on starts
                      // at 1 this time.
                      for (float y : swing) step(1.0f, y);
                      EXPECT_EQ(g.count, held - 4);
                      on = 1;
                      while (step(1.0f, 0.1f), g.status) on++;
                      EXPECT_EQ(on, sysFrameRate() / 2);
                      // Newly pressed face buttons (the later edition counts them too), the call not.
                      const int before = g.count;
                      // Five bits are set but at most four count, since the call is left out. The
                      // stick returns to rest in the same frame; that is a release without a
                      // crossing and adds nothing.
                      r.w()->Pad.trigger = kClimbBtn | kGrabBtn | kReleaseBtn | kAttackBtn | kCallBtn;
                      step(0.0f, 0.0f);
                      r.w()->Pad.trigger = 0;
                      EXPECT_EQ(g.count, before - (kLater ? 4 : 0));
                  }),
                  0);
    }
    // The frame step is global; 2 is the value the first test here sets as well.
    systemStatus.FRAME_STEP = 2;
}

// The call and the boy's quick turn: a motion row whose call effect is given, in STAND, with the
// call camera aimed at a point behind him.
struct CallCaseWish {
    const char* name;
    int effect;
    // callHeld puts the call button down, camera sets call_camera_f, and turns is the expected
    // outcome.
    bool callHeld, camera, turns;
};

// At file scope because the hook is set to a plain function, which has no other way to receive the
// point.
alignas(16) float callTarget[4];
void behindTarget(float* out) {
    std::copy(callTarget, callTarget + 4, out);
}

TEST(Wish, TheCallTurnsTheBoyOnlyWhenInEffectWithTheCallCamera) {
    // A turn needs the camera flag together with either call effect 1 or 2 or a wished call.
    // Effect 3 does not turn him, and the last row has both effect 1 and the button but no camera,
    // so he stays as he was.
    const CallCaseWish cases[] = {
        {"call effect 1", 1, false, true, true},  {"call effect 2", 2, false, true, true},
        {"call effect 3", 3, false, true, false}, {"the call wished in STAND", 0, true, true, true},
        {"nothing", 0, false, true, false},       {"call camera clear", 1, true, false, false},
    };
    static MotionKind kinds[1] = {};
    const MotionOrientTables saved = motionOrientTables;
    const auto hooks = actStageHooks;
    actStageHooks.callCameraGetTarget = behindTarget;
    // The boy stands at the origin facing +z, so (10, 0, -200) lies about 177 degrees from his
    // front.
    callTarget[0] = 10.0f, callTarget[2] = -200.0f, callTarget[3] = 1.0f;
    for (const CallCaseWish& c : cases) {
        SCOPED_TRACE(c.name);
        kinds[0] = MotionKind{};
        kinds[0].priinputStart = kinds[0].priinputEnd = -1;
        kinds[0].call_effect = uint32_t(c.effect);
        // Set in all the cases, so it cannot explain a difference between them.
        kinds[0].quickTurnInCall = 1;
        ASSERT_EQ(isystest::runMain([&] {
                      motionOrientTables = MotionOrientTables{};
                      motionOrientTables.kind = kinds;
                      motionOrientTables.nbKind = 1;
                      WishRig r(OBJKIND_BOY, ACTMODE_STAND);
                      // The global must name this actor before the common loop runs, and is
                      // cleared again before the rig is destroyed.
                      boyGObj = r.gop;
                      ActWork* w = r.w();
                      w->call_camera_f = c.camera;
                      w->call_camera_postarget_f = 1;
                      w->enable_connect = 1; // the call is possible this frame
                      w->Pad.button = c.callHeld ? kCallBtn : 0;
                      // Points the work at the figure's own motion state, which has to be in place
                      // before the common loop.
                      w->last_msi = &r.fig.d.animation.stateInfo;
                      ACTGame_CommonLoop(r.gop);
                      alignas(16) float f[4];
                      actCurrentOrient(r.gop, f);
                      // He starts with a forward z of +1, so a negative z after one loop means he
                      // has turned to the rear within that frame.
                      EXPECT_EQ(f[2] < 0.0f, c.turns) << f[0] << "," << f[2];
                      // The wish follows the button even in the case where he does not turn.
                      EXPECT_EQ(actOriFlag(w->oriwish, ACTORI_call), c.callHeld);
                      boyGObj = nullptr;
                      r.gop->mq.current_count = 0;
                  }),
                  0);
    }
    actStageHooks = hooks;
    motionOrientTables = saved;
}

// The standing modes, the walls at the hands and the finds set their status bits.
TEST(Wish, TheCommonStepSetsTheStatusBitsOfPossibleAndWishedActions) {
    ASSERT_EQ(isystest::runMain([] {
                  WishRig r(OBJKIND_BOY, ACTMODE_WALK);
                  ActWork* w = r.w();
                  w->last_msi = &r.fig.d.animation.stateInfo;
                  // A magnitude alone, with no button, is enough for both the move and the
                  // wall-find wishes checked below.
                  w->Stick.d = 0.5f;
                  ACTGame_CommonLoop(r.gop);
                  EXPECT_TRUE(_ACTCharStatus_Check(r.gop, 23));                  // WALK
                  EXPECT_FALSE(_ACTCharStatus_Check(r.gop, 21));                 // no wall found
                  EXPECT_TRUE(actOriFlag(w->oriwish, ACTORI_actionwall_find_f)); // moved
                  EXPECT_TRUE(actOriFlag(w->oriwish, ACTORI_move));
                  r.gop->mq.current_count = 0;
              }),
              0);
}

} // namespace
