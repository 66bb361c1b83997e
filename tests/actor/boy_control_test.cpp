// The boy's control and collision frames: the start-walk limit and the hold counters, a disabled
// reading, mode mails of the box, water and lever modes, the exit watch, the sofa save, the far
// call, idling, the crown choice, the push-out radius and the camera's root.
#include "actor/act_fixture.hpp"
#include "src/actor/boy_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_orient.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace acttest;

// Any rate but 25 gives VSYNC_TIMING 0, so 30 is simply the setting without the 25 flag. Both
// values are globals that outlive the calling test, which is why a test that picks 25 has to put
// 30 back.
void setFps(int fps) {
    systemStatus.VSYNC_TIMING = fps == 25 ? 1 : 0;
    systemStatus.FRAME_STEP = 2;
}

// Without a Figure the boy has only what makeActor gives him. Tests that attach a local Figure set
// d.dobj to null before it goes out of scope, so the object keeps no pointer to a destroyed local.
GObj* makeBoy(int mode, int label = 'b') {
    GObj* gop = makeActor(mode, label, nullptr);
    gop->kind = OBJKIND_BOY;
    return gop;
}

struct LimitCase {
    int fps;
    bool grab;
    int limited;  // frames with the stick held at 0.5
    int firstRun; // frame of the first run mail, 0 none
};

// A full push from a stand: the stick is held at 0.5 for a fifth of a second after the stand,
// then the run counter needs four frames; holding grab keeps walking.
TEST(BoyControl, FullPushFromAStandWalksFirst) {
    // A fifth of a second is 30 / 5 = 6 frames or 25 / 5 = 5, and four more for the run counter
    // give 6 + 4 = 10 and 5 + 4 = 9. The grab row has the same 6 limited frames but expects no run
    // mail in the whole 20 frames.
    const LimitCase cases[] = {{30, false, 6, 10}, {25, false, 5, 9}, {30, true, 6, 0}};
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + (c.grab ? " grab" : ""));
        setFps(c.fps);
        int limited = 0, firstRun = 0, walks = 0;
        const int rc = isystest::runMain([&] {
            GObj* gop = makeBoy(ACTMODE_STAND);
            Figure fig(gop, MOT_BOY_STAND);
            ActWork* w = actWork(gop);
            BoyHoldCounters counters{};
            // The limit is a global, so it is cleared for each case; a rest left by the previous
            // case would shift both expected frame numbers.
            boyStartWalkLimit = 0;
            for (int f = 1; f <= 20; f++) {
                // The full push is written anew each frame because boyControlMails lowers Stick.d
                // in place; otherwise the second frame would start from 0.5 and be counted as
                // limited whatever the code did.
                w->Stick.d = 1.0f;
                w->Pad.button = c.grab ? uint32_t(kPadGrab) : 0u;
                boyControlMails(gop, counters);
                limited += w->Stick.d == 0.5f ? 1 : 0;
                // Frames count from 1, so 0 is free to mean that no run mail came, and the test on
                // firstRun keeps the earliest frame only.
                if (!firstRun && mailCount(gop, INTR_MOT_RUN) > 0 && w->mode != uint32_t(ACTMODE_RUN))
                    firstRun = f;
                walks += mailCount(gop, INTR_MOT_WALK) > 0;
                // The box is emptied after counting, so that mailCount sees one frame's mails; a
                // walk mail left from frame 1 would be counted again in the later frames.
                gop->mq.current_count = 0;
                // The first frame's walk mail takes him out of the stand.
                w->mode = ACTMODE_WALK;
                // The motion has to follow the mode, as the figure was built with the stand motion
                // and would otherwise still show a standing boy.
                fig.d.animation.stateInfo.motionKind = MOT_BOY_WALKLOOP;
            }
            gop->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(limited, c.limited);
        EXPECT_EQ(firstRun, c.firstRun);
        // Checked for the grab row too: there the missing run mail must come from walking on, not
        // from sending nothing.
        EXPECT_GT(walks, 0);
    }
    setFps(30);
}

struct CutCase {
    const char* what;
    // A last heading of 1000 is no angle but the mark for having no last direction.
    int lastHeading, newHeading; // degrees, 0 along +z
    int rawX, rawY;              // this frame's raw stick (the last was straight up)
    int expect;
};

TEST(BoyControl, CameraCutTurnsTheDirectionByAFewDegrees) {
    // With the stick unmoved, a jump of 60 comes out as 4 and one of 120 as 2, while 45 passes
    // whole, so the limit for a cut lies above 45 and at most at 60. A moved stick or a missing
    // last direction lets the full 60 through.
    const CutCase cases[] = {
        {"cut of 60: 4 degrees", 0, 60, 0, -127, 4},   {"cut of -60: 4 degrees", 0, -60, 0, -127, -4},
        {"cut of 120: 2 degrees", 0, 120, 0, -127, 2}, {"45 is no cut", 0, 45, 0, -127, 45},
        {"the stick moved", 0, 60, 60, -100, 60},      {"no last direction", 1000, 60, 0, -127, 60},
    };
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.what);
        BoyControlState s{};
        auto put = [](float* v, int deg) {
            // The angle is pushed 0.4 away from zero, 60 to 60.4 and -60 to -60.4, so that float
            // rounding cannot drop a heading below its whole degree when it is cut to an integer.
            // Zero stays exact.
            const float r = (float(deg) + (deg > 0 ? 0.4f : deg < 0 ? -0.4f : 0.0f)) * 3.14159265f / 180.0f;
            v[0] = std::sin(r), v[1] = 0.0f, v[2] = std::cos(r), v[3] = 0.0f;
        };
        // Skipped for the 1000 mark, which leaves lastDir all zero from the initialiser.
        if (c.lastHeading != 1000) put(s.lastDir, c.lastHeading);
        put(s.dir, c.newHeading);
        s.lastRawX = 0;
        // The last raw stick is (0, -127). Rows that pass the same pair count as an unmoved stick;
        // (60, -100) does not.
        s.lastRawY = -127;
        boySmoothCameraCut(s, c.rawX, c.rawY);
        EXPECT_NEAR(actHeadingDeg(s.dir), c.expect, 1);
    }
}

TEST(BoyControl, DisabledReadingGivesACentredStickAndNoButtons) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeBoy(ACTMODE_STAND);
        ActWork* w = actWork(gop);
        // Buttons and stick start out non-zero, so the zeros expected below prove that boyReadPad
        // overwrites old values and does not merely leave them alone.
        w->Pad.button = w->Pad.trigger = 0x28;
        w->Stick.d = 1.0f;
        // Control is enabled here, so the 0 from IsAbleBoyControl can only be owed to the script's
        // disable flag.
        able_control_f = 1;
        scpBoyControlReadDisable = 1;
        boyReadPad(gop);
        EXPECT_EQ(w->Stick.x, 127);
        EXPECT_EQ(w->Stick.y, 127);
        EXPECT_EQ(w->Stick.d, 0.0f);
        // Or-ing the three words lets one check cover them: a single bit left in any of them makes
        // the result non-zero.
        EXPECT_EQ(w->Pad.button | w->Pad.trigger | w->Pad.release, 0u);
        EXPECT_EQ(IsAbleBoyControl(), 0);
        scpBoyControlReadDisable = 0;
    });
    EXPECT_EQ(rc, 0);
}

struct ModeCase {
    const char* what;
    int mode;
    // Which ways the box may go: 1 push only, 0 both, -1 pull only, the last stored as the wrapped
    // unsigned value.
    uint32_t motmode;
    uint32_t button;
    float d;
    // Degrees from the front: 0 pushes and 180 pulls. 90 is the border, where the same stick gives
    // FRONT with motmode 0 and BACK with -1.
    int rad;
    int modeTimer;
    std::vector<uint32_t> mails;
};

TEST(BoyControl, ModeMailsOfBoxWaterAndLever) {
    // The rows sit on both sides of each limit: 0.95 still loops and 0.96 moves, in shoal and swim
    // alike; a lever timer of 44 still pulls and 45 lets go, which is one and a half seconds at 30
    // frames.
    const ModeCase cases[] = {
        {"box pushing only: a pull sends loop", ACTMODE_BOX, 1, kPadGrab, 0.5f, 180, 0, {INTR_MOT_LOOP}},
        {"box pushing only: a push", ACTMODE_BOX, 1, kPadGrab, 0.5f, 0, 0, {INTR_MOT_FRONT}},
        {"box either way: 90 counts as front", ACTMODE_BOX, 0, kPadGrab, 0.5f, 90, 0, {INTR_MOT_FRONT}},
        {"box pulling only: 90 pulls", ACTMODE_BOX, uint32_t(-1), kPadGrab, 0.5f, 90, 0, {INTR_MOT_BACK}},
        {"box let go", ACTMODE_BOX, 1, 0, 0.5f, 0, 0, {INTR_MOT_LOOP, INTR_MOT_STAND}},
        {"shoal at 0.95", ACTMODE_SHOAL, 0, 0, 0.95f, 0, 0, {INTR_MOT_LOOP}},
        {"shoal above 0.95", ACTMODE_SHOAL, 0, 0, 0.96f, 0, 0, {INTR_MOT_SHOALWALK}},
        {"swim at 0.95", ACTMODE_SWIM, 0, 0, 0.95f, 0, 0, {INTR_MOT_LOOP}},
        {"swim above 0.95", ACTMODE_SWIM, 0, 0, 0.96f, 0, 0, {INTR_MOT_SWIM}},
        {"lever pulls for 45 frames", ACTMODE_LEVER, 0, 0, 0.0f, 0, 44, {INTR_MOT_PULLLEVER}},
        {"lever then lets go", ACTMODE_LEVER, 0, 0, 0.0f, 0, 45, {INTR_MOT_LOOP, INTR_MOT_STAND}},
    };
    // Fixes the rate, so that no row depends on what another test left behind.
    setFps(30);
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint32_t> posted;
        const int rc = isystest::runMain([&] {
            GObj* gop = makeBoy(c.mode);
            ActWork* w = actWork(gop);
            w->motmode = c.motmode;
            w->Pad.button = c.button;
            w->Stick.x = w->Stick.y = 128;
            w->Stick.d = c.d;
            w->Stick.rad = c.rad;
            w->mode_timer = c.modeTimer;
            boyModeMails(gop);
            posted = mailbox(gop);
        });
        EXPECT_EQ(rc, 0);
        // The whole box is compared, so order and number count: letting go of the box must post
        // LOOP before STAND, and an extra mail fails the row.
        EXPECT_EQ(posted, std::vector<uint32_t>(c.mails.begin(), c.mails.end()));
    }
}

// The exit watch: the arrival exit is remembered, stepping off arms it, stepping back takes it.
TEST(BoyCollision, ExitFiresOnlyAfterLeavingTheArrivalExit) {
    // Static because the hook below is a lambda without captures and can reach no local of the
    // test. It is cleared by hand since a static keeps its contents if the test runs again.
    static std::vector<int> requests;
    requests.clear();
    const ActStageHooks saved = actStageHooks;
    actStageHooks.requestStageChange = [](int exit, GObj*, GObj* girl, float, float) {
        // A request that comes with a girl is stored as a negative number, so the positive lists
        // expected below also prove that the boy leaves alone.
        requests.push_back(girl ? -exit : exit);
        return 1;
    };
    const int rc = isystest::runMain([] {
        GObj* gop = makeBoy(ACTMODE_STAND);
        Figure fig(gop);
        boyGObj = gop;
        gameover_flag = 0;
        // A reference into the figure: each assignment to floor changes the attribute that the
        // next CheckCollisionAttr reads.
        uint32_t& floor = fig.d.animation.stateInfo.attributeOfField;
        // From -1 the first exit underfoot is only remembered. From 255, the value after stepping
        // off, the same exit fires.
        boy_save_info.exit_id = -1;
        floor = 1;
        CheckCollisionAttr(gop);
        EXPECT_EQ(boy_save_info.exit_id, 1);
        CheckCollisionAttr(gop);
        EXPECT_TRUE(requests.empty());
        floor = 0;
        CheckCollisionAttr(gop);
        EXPECT_EQ(boy_save_info.exit_id, 255);
        floor = 1;
        actWork(gop)->mode = ACTMODE_DEAD; // the dead do not leave
        CheckCollisionAttr(gop);
        // The flag is raised before he is made alive again, so this check is held back by the game
        // over alone, as the one before it was by his death.
        gameover_flag = 1;
        actWork(gop)->mode = ACTMODE_STAND;
        CheckCollisionAttr(gop);
        EXPECT_TRUE(requests.empty());
        gameover_flag = 0;
        // The exit is still armed after two blocked checks: a blocked check must not record exit 1
        // as the one he stands on, or this request would never come.
        CheckCollisionAttr(gop);
        EXPECT_EQ(requests, std::vector<int>{1});
        floor = 2; // another exit fires at once
        CheckCollisionAttr(gop);
        EXPECT_EQ(requests, (std::vector<int>{1, 2}));
        boyGObj = nullptr;
        gop->d.dobj = nullptr;
    });
    // Restored after runMain returns, so later tests do not call the recorder.
    actStageHooks = saved;
    EXPECT_EQ(rc, 0);
}

TEST(BoyCollision, SofaSaveOpensOnceAfterSixtyOneFramesAndAgainAfterLeaving) {
    static int opened;
    static int screen;
    opened = 0;
    const ActStageHooks saved = actStageHooks;
    actStageHooks.switchLayout = [](int s) {
        opened++;
        screen = s;
    };
    const int rc = isystest::runMain([] {
        GObj* boy = makeBoy(ACTMODE_SOFA);
        GObj* girl = makeActor(ACTMODE_SOFA, 'g', nullptr);
        girl->kind = OBJKIND_GIRL;
        boyGObj = boy;
        girlGObj = girl;
        // Guard and timer are globals, and a rest of either would move the frame on which the
        // screen opens.
        sofasave_guard_f = 0;
        sofasave_timer = 0;
        for (int f = 1; f <= 61; f++) boySofaSaveStep(boy);
        EXPECT_EQ(opened, 0);
        boySofaSaveStep(boy); // the 62nd frame: more than 60 have passed
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(screen, kSaveScreen);
        // He sits on for 100 frames, well past the limit, and the count stays at 1: opening once
        // holds until somebody leaves the sofa.
        for (int f = 0; f < 100; f++) boySofaSaveStep(boy);
        EXPECT_EQ(opened, 1);
        actWork(girl)->mode = ACTMODE_STAND; // she gets up
        // One frame with her standing is enough to allow a new save; 62 more frames on the sofa
        // then bring the count to 2.
        boySofaSaveStep(boy);
        actWork(girl)->mode = ACTMODE_SOFA;
        for (int f = 0; f < 62; f++) boySofaSaveStep(boy);
        EXPECT_EQ(opened, 2);
        boyGObj = girlGObj = nullptr;
    });
    actStageHooks = saved;
    EXPECT_EQ(rc, 0);
}

struct CallCase {
    const char* what;
    bool girl;
    float distance;
    // Expected status numbers. The lower bound belongs to the farther range: 99 is near, 100 to
    // 999 middle, 1000 far. A missing girl reads the same as a far one, 22 and 29.
    int para, chr;
};

TEST(BoyCollision, CallStatusByTheGirlsDistance) {
    const CallCase cases[] = {
        {"near", true, 99.0f, 24, 28},         {"middle", true, 100.0f, 23, 30},
        {"middle, 999", true, 999.0f, 23, 30}, {"far", true, 1000.0f, 22, 29},
        {"no girl", false, 0.0f, 22, 29},
    };
    for (const CallCase& c : cases) {
        SCOPED_TRACE(c.what);
        bool para = false, chr = false, look = false;
        const int rc = isystest::runMain([&] {
            GObj* boy = makeBoy(ACTMODE_STAND);
            Figure fb(boy);
            ActWork* w = actWork(boy);
            actOriSet(w->orienv, ACTORI_call, true);
            actOriSet(w->oriwish, ACTORI_call, true);
            GObj* girl = nullptr;
            Figure* fg = nullptr;
            if (c.girl) {
                girl = makeActor(ACTMODE_STAND, 'g', nullptr);
                girl->kind = OBJKIND_GIRL;
                fg = new Figure(girl);
                // The boy's root is left as his Figure sets it up, so this x alone decides the
                // distance.
                fg->d.animation.geoInfo.rootPos[0] = c.distance;
            }
            boyGObj = boy;
            girlGObj = girl;
            w->call_camera_f = 0;
            boyCallStep(boy);
            para = _ACTParaStatus_Check(boy, c.para);
            chr = _ACTCharStatus_Check(boy, c.chr);
            // The second test is needed because without a girl both pointers could be null and
            // compare equal, which would pass for looking at her.
            look = w->look_target_gop == girl && girl;
            boyGObj = girlGObj = nullptr;
            boy->d.dobj = nullptr;
            if (girl) girl->d.dobj = nullptr;
            // Deleted only after her dobj is cleared; with no girl fg is null, and deleting null
            // does nothing.
            delete fg;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_TRUE(para);
        EXPECT_TRUE(chr);
        EXPECT_EQ(look, c.girl);
    }
}

// A far call: the girl is mailed INTR_HAND_BECALL every frame of the collision process.
TEST(BoyCollision, FarCallMailsTheGirlEveryFrame) {
    const int rc = isystest::runMain([] {
        GObj* boy = makeBoy(ACTMODE_STAND);
        Figure fb(boy);
        GObj* girl = makeActor(ACTMODE_STAND, 'g', nullptr);
        girl->kind = OBJKIND_GIRL;
        Figure fg(girl);
        fg.d.animation.geoInfo.rootPos[2] = 1500.0f;
        boyGObj = boy;
        girlGObj = girl;
        ActWork* w = actWork(boy);
        w->call_camera_f = 0;
        for (int f = 0; f < 3; f++) {
            // Sensed and wished are both set again on each pass, so the loop does not rely on the
            // frame leaving them untouched.
            actOriSet(w->orienv, ACTORI_call, true);
            actOriSet(w->oriwish, ACTORI_call, true);
            boyCollisionFrame(boy);
            EXPECT_TRUE(_ACTParaStatus_Check(boy, 22));
            EXPECT_TRUE(_ACTCharStatus_Check(boy, 29));
            // Her box is never emptied here, so one mail a frame shows as 1, 2, 3.
            EXPECT_EQ(mailCount(girl, INTR_HAND_BECALL), f + 1);
            // Cleared so that the next pass has to set 22 and 29 afresh; otherwise the first
            // frame's status would satisfy the later checks.
            _ACTCharStatus_Clear(boy);
            ACTParaStatus_Clear(boy);
        }
        // Only the wish is withdrawn. That alone ends the call: her count stays at 3 and
        // call_status returns to 0.
        actOriSet(w->oriwish, ACTORI_call, false); // the call ends
        boyCollisionFrame(boy);
        EXPECT_EQ(mailCount(girl, INTR_HAND_BECALL), 3);
        EXPECT_EQ(call_status, 0);
        boyGObj = girlGObj = nullptr;
        boy->d.dobj = girl->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

// Standing still for just over three seconds starts the idle; in the later edition the boy's
// range begins with three rows of the stand itself, so he waits 350 x 4 frames at 60 a second.
TEST(BoyIdle, IdlingStartsAfterThreeSecondsOfStanding) {
    setFps(30);
    static int firstIdle;
    firstIdle = 0;
    const int rc = isystest::runMain([] {
        GObj* gop = makeBoy(ACTMODE_STAND);
        Figure fig(gop, MOT_BOY_STAND);
        actWork(gop)->actmode_label = ACTLABEL_BOY;
        // The idle runs as a thread process of the object, so it advances only through iosOmMain,
        // once per turn of the loop.
        isysGObjProcAdd(gop, subCommonIdle, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
        // 800 lies beyond the longest expected wait of 700 frames. If the idle never starts,
        // firstIdle stays 0 and the lower bound below fails.
        for (int f = 1; f <= 800 && !firstIdle; f++) {
            gop->mq.current_count = 0;
            iosOmMain();
            if (mailCount(gop, INTR_MOT_IDLING)) firstIdle = f;
        }
        gop->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
    // 350 x 4 = 1400 frames at 60 a second are 700 at 30; the other wait is 3 x 30 = 90. The mail
    // must then come on frame 701 or 702, or on 91 or 92.
    const int wait = kLater ? 350 * 4 * 30 / 60 : 90; // more than that many frames
    EXPECT_GT(firstIdle, wait);
    EXPECT_LE(firstIdle, wait + 2);
}

TEST(BoyGeo, CrownChoiceAndPushOutRadius) {
    DObj crown{}, broken{}, broken2{};
    BoyExtGeo e{};
    e.crownObj = &crown;
    e.breakCrownObj = &broken;
    e.breakCrownObj2 = &broken2;
    // Only 1 and 2 choose a broken crown; values outside the range, such as 3 and -1, fall back to
    // the whole one.
    const std::pair<int, DObj*> cases[] = {
        {0, &crown}, {1, &broken}, {2, &broken2}, {3, &crown}, {-1, &crown}};
    for (auto [sel, want] : cases) {
        e.crownSel = sel;
        EXPECT_EQ(boyCrownOf(&e), want) << sel;
    }
    const int rc = isystest::runMain([] {
        GObj* girl = makeActor(ACTMODE_STAND, 'g', nullptr);
        girlGObj = girl;
        // The radius depends on girlGObj and not on the null argument: 30 normally, halved to 15
        // once her tetsunagi is set.
        EXPECT_EQ(boyGirlPushRadius(nullptr), 30.0f);
        actWork(girl)->tetsunagi = 1;
        EXPECT_EQ(boyGirlPushRadius(nullptr), 15.0f);
        girlGObj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

TEST(BoyGeo, CameraRootMovesOnlyBeyondTwoHundred) {
    const int rc = isystest::runMain([] {
        GObj* gop = makeBoy(ACTMODE_STAND);
        Figure fig(gop);
        boyGObj = gop;
        alignas(16) float out[4];
        // The limit is measured from the position last given out, which is kept between calls.
        // From 0, 199 is too little and 200 already moves it; 300 is then only 100 from the kept
        // 200, so the answer stays 200.
        fig.d.animation.geoInfo.rootPos[2] = 199.0f;
        GetBoyRootPositionForCamera(out);
        EXPECT_EQ(out[2], 0.0f);
        fig.d.animation.geoInfo.rootPos[2] = 200.0f;
        GetBoyRootPositionForCamera(out);
        EXPECT_EQ(out[2], 200.0f);
        fig.d.animation.geoInfo.rootPos[2] = 300.0f;
        GetBoyRootPositionForCamera(out);
        EXPECT_EQ(out[2], 200.0f);
        boyGObj = nullptr;
        gop->d.dobj = nullptr;
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
