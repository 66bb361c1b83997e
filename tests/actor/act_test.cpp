// The act framework's switch: candidates by list and row order, refused motions, mode 0, the
// lists a shutdown mode searches, reservations, blocking rows and the fall rule, the processes a
// winner starts, after-functions, and the waits of act processes.
#include "actor/act_fixture.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_table.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace acttest;

// The motion rows in force: row 1 falls, row 0 does not.
std::vector<MotionKind> fallKinds;
// Copies the compiled motion rows so that the fall flags of rows 0 and 1 can be set without
// touching the originals. The compiled tables are selected first and the kind pointer replaced
// last, so the copy stays in force. The table keeps a raw pointer into fallKinds, which must not
// be resized while it is in use.
void useFallKinds() {
    fallKinds.assign(motionKind.begin(), motionKind.end());
    fallKinds[0].fall_f = 0;
    fallKinds[1].fall_f = 1;
    motionOrientUseCompiledTables();
    motionOrientTables.kind = fallKinds.data();
}

// One frame of the switch: the state before it, the mails in the box and the expected outcome. The
// winner is 64 bits wide so that -1 can stand for no winner beside any 32-bit mail number. In the
// rows where nothing wins the mode also stays as it was.
struct SwitchCase {
    const char* what;
    int mode;
    std::vector<uint32_t> mails;
    std::vector<uint32_t> refused; // mails whose default orient the motion state refuses
    bool refuseAll;
    int64_t reserve; // mail reserved for the actor this frame, -1 none
    int fall;        // the motion played: 1 with the fall flag, 0 without, -1 no motion state
    int modeTimer;   // frames already spent in the mode
    int64_t winner;  // expected winning key, -1 none
    int expectMode;
};

// Every row gets its own run with a fresh actor, one BeforeFunc call and one winner. Rows come in
// pairs that differ in a single condition, so a failure points at one rule: the same wall mail
// wins in STAND but is blocked in FALL, and the same falldown mail wins with motion row 1 but
// gives way to the stand mail with row 0.
TEST(ActSwitch, CandidatesFollowListsRowsAndTheMotionAnswer) {
    const SwitchCase cases[] = {
        {"empty box: the default mail",
         ACTMODE_STAND,
         {},
         {},
         false,
         -1,
         -1,
         0,
         INTR_MOT_STAND,
         ACTMODE_STAND},
        {"row order beats queue order",
         ACTMODE_STAND,
         {INTR_MOT_RUN, INTR_MOT_WALK},
         {},
         false,
         -1,
         -1,
         0,
         INTR_MOT_WALK,
         ACTMODE_WALK},
        {"refused motion falls through",
         ACTMODE_STAND,
         {INTR_MOT_WALK, INTR_MOT_RUN},
         {INTR_MOT_WALK},
         false,
         -1,
         -1,
         0,
         INTR_MOT_RUN,
         ACTMODE_RUN},
        {"refused in an earlier list falls to the mode's",
         ACTMODE_STAND,
         {INTR_MOT_GUARD, INTR_MOT_WALK},
         {INTR_MOT_GUARD},
         false,
         -1,
         -1,
         0,
         INTR_MOT_WALK,
         ACTMODE_WALK},
        {"mode 0: a next mode wins refused",
         0,
         {INTR_SYSTEM_DIE},
         {},
         true,
         -1,
         -1,
         0,
         INTR_SYSTEM_DIE,
         ACTMODE_DEAD},
        {"chmode wins refused",
         ACTMODE_STAND,
         {INTR_HAND_CONNECT},
         {},
         true,
         -1,
         -1,
         0,
         INTR_HAND_CONNECT,
         ACTMODE_HAND},
        {"refused without chmode: nothing",
         ACTMODE_STAND,
         {INTR_MOT_WALK},
         {},
         true,
         -1,
         -1,
         0,
         -1,
         ACTMODE_STAND},
        {"shutdown: the global list is not searched",
         ACTMODE_DEAD,
         {INTR_MOT_DIE},
         {},
         false,
         -1,
         -1,
         0,
         -1,
         ACTMODE_DEAD},
        {"shutdown: the death list is",
         ACTMODE_DEAD,
         {INTR_MOT_DIE, INTR_SYSTEM_DELETE},
         {},
         false,
         -1,
         -1,
         0,
         INTR_SYSTEM_DELETE,
         ACTMODE_DELETE},
        {"a reservation passes other mails over",
         ACTMODE_STAND,
         {INTR_MOT_ATTACK},
         {},
         false,
         INTR_MOT_WALK,
         -1,
         0,
         INTR_MOT_WALK,
         ACTMODE_WALK},
        {"a blocking row removes the global key",
         ACTMODE_FALL,
         {IOS_OM_MAIL_FALLDOWN_AT_WALL},
         {},
         false,
         -1,
         -1,
         0,
         -1,
         ACTMODE_FALL},
        {"unblocked in STAND",
         ACTMODE_STAND,
         {IOS_OM_MAIL_FALLDOWN_AT_WALL},
         {},
         false,
         -1,
         -1,
         0,
         IOS_OM_MAIL_FALLDOWN_AT_WALL,
         ACTMODE_FALL},
        {"falldown needs a falling motion",
         ACTMODE_STAND,
         {IOS_OM_MAIL_FALLDOWN},
         {},
         false,
         -1,
         0,
         0,
         INTR_MOT_STAND,
         ACTMODE_STAND},
        {"falldown with a falling motion",
         ACTMODE_STAND,
         {IOS_OM_MAIL_FALLDOWN},
         {},
         false,
         -1,
         1,
         0,
         IOS_OM_MAIL_FALLDOWN,
         ACTMODE_FALL},
        {"cliff jump inside a third of a second",
         ACTMODE_CLIFF_HESITATE,
         {INTR_MOT_JUMP_SP_DIRC},
         {},
         false,
         -1,
         -1,
         8,
         INTR_MOT_JUMP_SP_DIRC,
         ACTMODE_JUMP},
        {"cliff jump after it",
         ACTMODE_CLIFF_HESITATE,
         {INTR_MOT_JUMP_SP_DIRC},
         {},
         false,
         -1,
         -1,
         9,
         -1,
         ACTMODE_CLIFF_HESITATE},
        {"a mode the class lacks keeps the mode",
         ACTMODE_JUMP,
         {INTR_MOT_ATTACK_CLING},
         {},
         false,
         -1,
         -1,
         0,
         INTR_MOT_ATTACK_CLING,
         ACTMODE_JUMP},
    };
    // These two values mean 30 frames a second, so a third of a second is 10 frames. The two cliff
    // rows depend on it: the jump is still taken with a timer of 8 and no longer with 9.
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    useFallKinds();
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects -2, so a body that ends before reading the winner fails the comparison
        // instead of passing as "no winner".
        int64_t winner = -2;
        uint32_t mode = 0, lastIntr = 0;
        const int rc = isystest::runMain([&] {
            useTestTables();
            // Refusals are stored by orient, not by mail, so each mail is translated through
            // mail_orient. Mails that share a default orient would be refused together.
            for (uint32_t m : c.refused) refusedOrients.insert(mail_orient[m]);
            refuseAll = c.refuseAll;
            GObj* gop = makeActor(c.mode);
            ActWork* w = actWork(gop);
            w->mode_timer = c.modeTimer;
            // The second argument picks the motion row prepared by useFallKinds: 1 falls, 0 does
            // not. For -1 the figure is still built, but its display object is detached on the
            // next line, which leaves the actor without a motion state.
            Figure fig(gop, c.fall > 0 ? 1 : 0);
            if (c.fall < 0) gop->d.dobj = nullptr;
            if (c.reserve >= 0) {
                // The actor reserves the mail on itself. In the reservation row the test sends
                // only the attack mail, so the walk that wins can only come from this call.
                EXPECT_EQ(ACTReserveTarget(gop, gop, uint32_t(c.reserve)), 1);
            }
            for (uint32_t m : c.mails) iosOmSendMail(gop, m, gop);
            BeforeFunc(gop);
            // The winner, mode and last mail are copied out here because the checks after runMain
            // must not reach into the actor's records.
            winner = actFrameWinner(gop);
            mode = w->mode;
            lastIntr = w->last_intr;
            EXPECT_EQ(gop->mq.current_count, 0); // every mail is consumed
            // A reservation holds for one frame: it is gone after the switch has run, whether or
            // not a row made one.
            EXPECT_EQ(w->reserve.gop, nullptr);
            // fig is a local of this lambda, while the object outlives it in the pool. Detaching
            // it here keeps the object from pointing at a dead figure when the run is closed down.
            gop->d.dobj = nullptr;
        });
        // The tables and the motion hook are globals, so they are put back after each run;
        // otherwise later tests would run with this test's tables.
        useCompiledTables();
        actMotionRequest = nullptr;
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(winner, c.winner);
        EXPECT_EQ(mode, uint32_t(c.expectMode));
        // Rows without a winner make no claim about last_intr, as -1 has no counterpart in that
        // unsigned field.
        if (c.winner >= 0) {
            EXPECT_EQ(lastIntr, uint32_t(c.winner));
        }
    }
    // Takes the motion tables off fallKinds again, so later tests do not see the changed fall
    // flags.
    motionOrientUseCompiledTables();
}

// The winner's processes: the new act main at 19, the row's motion at 21 and extra at 22; the
// history and the mode's list follow.
TEST(ActSwitch, WinnerStartsItsProcessesAndShiftsTheHistory) {
    const int rc = isystest::runMain([] {
        useTestTables();
        GObj* gop = makeActor(ACTMODE_STAND);
        ActWork* w = actWork(gop);
        iosOmSendMail(gop, INTR_HAND_CALL_NEAR, gop);
        BeforeFunc(gop);
        EXPECT_EQ(w->mode, uint32_t(ACTMODE_CALL));
        // Index 0 holds the mode just left. After the second switch below, STAND has moved to
        // index 1 and CALL has taken index 0.
        EXPECT_EQ(w->mode_history[0], ACTMODE_STAND);
        EXPECT_EQ(w->mode_timer, 0);
        // The searched list has to change together with the mode; the second mail below is looked
        // up in CALL's list, not in STAND's.
        EXPECT_EQ(w->intr_override.full, listOf(ACTMODE_CALL));
        // These three are fatal checks because the priorities are read through the pointers right
        // after. A failure leaves only the lambda, so the clean-up after runMain still happens.
        ASSERT_NE(w->goppMain, nullptr);
        ASSERT_NE(w->goppMot, nullptr);
        ASSERT_NE(w->goppExtra, nullptr);
        EXPECT_EQ(w->goppMain->pri, uint32_t(IOS_PRI_GOBJPROC_0));
        EXPECT_EQ(w->goppMot->pri, uint32_t(IOS_PRI_GOBJPROC_2));
        EXPECT_EQ(w->goppExtra->pri, uint32_t(IOS_PRI_GOBJPROC_3));
        // CALL's list: the stand mail goes back to STAND, replacing the act main.
        GObjProcess* oldMain = w->goppMain;
        iosOmSendMail(gop, INTR_MOT_STAND, gop);
        BeforeFunc(gop);
        EXPECT_EQ(w->mode, uint32_t(ACTMODE_STAND));
        EXPECT_EQ(w->mode_history[1], ACTMODE_STAND);
        EXPECT_EQ(w->mode_history[0], ACTMODE_CALL);
        // The old pointer is only compared, never followed, as its process may already be gone.
        EXPECT_NE(w->goppMain, oldMain);
        // Walks the object's process list and counts those at the act main's priority. An old act
        // main left running beside the new one would make this 2.
        int mains = 0;
        for (GObjProcess* p = gop->process_head; p; p = p->proc_next)
            mains += p->pri == uint32_t(IOS_PRI_GOBJPROC_0);
        EXPECT_EQ(mains, 1);
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

// Sub-procedures run for every matching mail, and mail numbers set the work record's flags.
TEST(ActSwitch, SubProceduresAndMailFlagsSeeEveryMail) {
    const int rc = isystest::runMain([] {
        useTestTables();
        GObj* gop = makeActor(ACTMODE_STAND);
        ActWork* w = actWork(gop);
        girlGObj = gop;
        girlcalled = 0;
        // All four mails arrive in the same frame and at most one can win the switch, yet each
        // must leave its own effect. The mail for turning right sets head_limit_l and leaves
        // head_limit_r alone.
        for (uint32_t m : {uint32_t(INTR_HAND_CALLED_NEAR), uint32_t(IOS_OM_MAIL_I_WANT_TO_TURN_R),
                           uint32_t(IOS_OM_MAIL_WAKEUPBRAIN), uint32_t(INTR_MOT_CRASH)})
            iosOmSendMail(gop, m, gop);
        BeforeFunc(gop);
        EXPECT_EQ(girlcalled, 1);
        EXPECT_TRUE(w->head_limit_l);
        EXPECT_FALSE(w->head_limit_r);
        EXPECT_TRUE(w->brain_wakeup_request_f);
        EXPECT_TRUE(w->crash_f);
        BeforeFunc(gop); // flags last one frame
        EXPECT_FALSE(w->head_limit_l);
        EXPECT_FALSE(w->crash_f);
        // The global must not keep pointing at an object of a finished run.
        girlGObj = nullptr;
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

// The zeroed object has no work record in its variable field, so both entry points must return
// before they touch the mailbox. The count of 3 is set by hand with no mails behind it, and it
// would drop to 0 if the box were consumed.
TEST(ActSwitch, NoWorkRecordDoesNothing) {
    GObj g{};
    g.mq.current_count = 3;
    BeforeFunc(&g);
    BeforeFunc2(&g);
    EXPECT_EQ(g.mq.current_count, 3);
}

// One mode change for an actor of the given label; runs tells whether the pending after-function
// is due.
struct AfterCase {
    int label, before, next;
    bool runs;
};

// An after-function stays pending while the next mode belongs to the same family, as from ROPE to
// ROPESWING, and runs once the family is left. The family can depend on the label: FALL to HAND
// keeps it pending for the girl but runs it for the boy. STAND to WALK counts as leaving.
TEST(ActSwitch, AfterFunctionRunsOnLeavingItsFamily) {
    // Static because after_func is a plain function pointer, and a lambda that captures a local
    // could not be converted to one.
    static int ran;
    const AfterCase cases[] = {
        {ACTLABEL_BOY, ACTMODE_ROPE, ACTMODE_ROPESWING, false},
        {ACTLABEL_BOY, ACTMODE_ROPE, ACTMODE_STAND, true},
        {ACTLABEL_BOY, ACTMODE_STAND, ACTMODE_WALK, true},
        {ACTLABEL_BOY, ACTMODE_HAND50, ACTMODE_HAND100, false},
        {ACTLABEL_BOY, ACTMODE_HAND50, ACTMODE_STAND, true},
        {ACTLABEL_GIRL, ACTMODE_FALL, ACTMODE_HAND, false},
        {ACTLABEL_BOY, ACTMODE_FALL, ACTMODE_HAND, true},
        {ACTLABEL_BOY, ACTMODE_CORNERED, ACTMODE_PLAY, false},
    };
    for (const AfterCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.next));
        GObj g{};
        ActWork w{};
        // The work record is found through the object's variable field as an integer address, so
        // two stack objects are enough and no object pool is needed.
        g.variable = reinterpret_cast<intptr_t>(&w);
        w.actmode_label = c.label;
        w.after_func = [](GObj*) { ran++; };
        ran = 0;
        after_func_exec(&g, uint32_t(c.before), uint32_t(c.next));
        EXPECT_EQ(ran, c.runs ? 1 : 0);
        // Running the function also clears the pointer, so it cannot run twice; when it is not
        // due, the pointer has to survive for a later change.
        EXPECT_EQ(w.after_func == nullptr, c.runs);
    }
}

struct WaitCase {
    int fps, n, frames;
};

// The wait n is in sixtieths of a second and becomes n * fps / 60 frames: 60 gives 25 at 25 frames
// a second, and 3 gives 1.25, cut to 1. A wait of 1 at 30 would be half a frame and is raised to
// 1, since 0 is reserved for waiting for ever. The negative rows differ: -1 gives 1, -120 gives
// -1.
TEST(ActWait, FramesScaleFromSixtyAndZeroIsForEver) {
    const WaitCase cases[] = {{30, 1, 1},     {30, 2, 1}, {30, 60, 30}, {30, -1, 1},  {30, 0, 0},
                              {30, -120, -1}, {60, 1, 1}, {60, 60, 60}, {25, 60, 25}, {25, 3, 1}};
    for (const WaitCase& c : cases) {
        // 25 frames a second needs the other vsync timing with a step of 2; 30 and 60 share a
        // timing and differ only in the step.
        systemStatus.VSYNC_TIMING = c.fps == 25 ? 1 : 0;
        systemStatus.FRAME_STEP = c.fps == 60 ? 1 : 2;
        EXPECT_EQ(actWaitFrames(c.n), c.frames) << c.fps << " fps, n " << c.n;
    }
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
}

// Processes waiting in the object pass: _ACTWait(60) wakes after 30 frames, _ACTWait(0) never;
// an act main that replaces itself ends after its successor exists.
TEST(ActWait, ProcessesSleepTheirFramesAndReplaceThemselves) {
    // Static because the process functions below are lambdas without captures and have no other
    // way to report back.
    static int woke60, woke0, successorRan;
    woke60 = woke0 = successorRan = 0;
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    const int rc = isystest::runMain([] {
        GObj* gop = isystest::addNamed('w');
        actInitialize(gop);
        isysGObjProcAdd(
            gop,
            [](GObj*) {
                _ACTWait(60);
                woke60 = 1;
                for (;;) iosThreadSleep();
            },
            GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
        isysGObjProcAdd(
            gop,
            [](GObj*) {
                _ACTWait(0);
                woke0 = 1;
            },
            GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
        ActWork* w = actWork(gop);
        // This act main sleeps one frame and then replaces itself through the same goppMain slot
        // that it was started from. The call must not return to it, so reaching the line after it
        // counts as a failure.
        actChangeActMain(
            gop,
            [](GObj* g) {
                iosThreadSleep();
                actChangeActMain(
                    g,
                    [](GObj*) {
                        successorRan++;
                        for (;;) iosThreadSleep();
                    },
                    &actWork(g)->goppMain);
                ADD_FAILURE() << "the replaced act main went on";
            },
            &w->goppMain);
        // The sleeper is checked on both sides of its 30 frames, at 29 and at 31. Frame 30 is left
        // open, so the test does not depend on how the frame of the start is counted. The run goes
        // on to 100 to give the endless wait time to fail.
        for (int f = 1; f <= 100; f++) {
            iosOmMain();
            if (f == 29) {
                EXPECT_EQ(woke60, 0);
            }
            if (f == 31) {
                EXPECT_EQ(woke60, 1);
            }
        }
        EXPECT_EQ(woke0, 0);
        EXPECT_GE(successorRan, 1);
        int mains = 0;
        for (GObjProcess* p = gop->process_head; p; p = p->proc_next)
            mains += p->pri == uint32_t(IOS_PRI_GOBJPROC_0);
        EXPECT_EQ(mains, 1);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace
