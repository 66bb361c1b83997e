// The boy's own actions: his slowing hand in hand by the stretch of his arm, the attack's target
// within 300 and 90 degrees, the pull-up's error while the call is let go, a hand climb whose
// partner never answers, a floating box dragged beyond 200, and whether enemies hold back (also
// without a boy).
#include "actor/act_fixture.hpp"
#include "src/actor/boy_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace boyact {

using namespace acttest;

// One frame: the act timers run, the processes step and the mails of the frame are counted.
int frame(GObj* counted, uint32_t mail, std::initializer_list<GObj*> tick) {
    // Only the listed objects have their timers advanced, and this happens before iosOmMain, so a
    // process already sees the new value when it steps.
    for (GObj* g : tick) {
        actWork(g)->mode_timer++;
        actWork(g)->timer++;
    }
    // Emptying the box first limits the returned count to mails sent during this one frame. Mails
    // left from earlier are lost, so a caller that needs them must count them before calling.
    counted->mq.current_count = 0;
    iosOmMain();
    return mailCount(counted, mail);
}

struct SpeedCase {
    const char* name;
    bool run;
    float apart; // from his hand to hers
    int fps;
    float ratio; // reserved after the first 100 frames at 60 a second, 0 none
};

// The longer the stretch, the lower the ratio, with separate limits for walking and running. At 90
// a walk is slowed to 0.7 while a run is not slowed yet; the run starts with 0.6 at 95 and reaches
// 0.5 at 120. The row at 25 frames a second must give the same ratio as at 30.
TEST(BoyAct, HandInHandHeSlowsByTheStretchOfHisArm) {
    const SpeedCase cases[] = {
        {"walk 90", false, 90.0f, 30, 0.7f}, {"walk 90 at 25", false, 90.0f, 25, 0.7f},
        {"walk 85", false, 85.0f, 30, 0.8f}, {"walk 80", false, 80.0f, 30, 0.0f},
        {"run 95", true, 95.0f, 30, 0.6f},   {"run 120", true, 120.0f, 30, 0.5f},
        {"run 90", true, 90.0f, 30, 0.0f},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFrameRate(c.fps);
        // Converts 100 frames at 60 a second to the current rate: 50 at 30 frames a second, and 41
        // at 25, where 41.67 is cut down.
        const int limit = c.fps * 100 / 60;
        float before = -1.0f, after = -1.0f;
        const int rc = isystest::runMain([&] {
            Character boy =
                makeCharacter('b', OBJKIND_BOY, c.run ? ACTMODE_RUN : ACTMODE_WALK, MOT_BOY_WALKLOOP, 0, 0);
            Character girl =
                makeCharacter('g', OBJKIND_GIRL, ACTMODE_HAND, MOT_GIRL_HAND_WALKLOOP, c.apart, 0);
            boyGObj = boy.gop, girlGObj = girl.gop;
            girl.w()->tetsunagi = 1;
            // Starts without any reserved ratio, so the speed of 1 read below shows that his
            // process has not slowed him during the first frames.
            ACTGame_SetMotionPlaySpeedRatio_Clear(boy.gop);
            isysGObjProcAdd(boy.gop, c.run ? actBoyRun : actBoyWalk, GOBJPROC_EXEC_THREAD,
                            IOS_PRI_GOBJPROC_1);
            while (boy.w()->mode_timer < limit) frame(boy.gop, 0, {boy.gop});
            before = boy.w()->character_extinfo->motion_status.speed;
            frame(boy.gop, 0, {boy.gop});
            const auto& s = boy.w()->character_extinfo->motion_status;
            // The speed counts only if it was reserved at the hand priority. Otherwise 0 is
            // recorded, which is what rows without slowing expect.
            after = s.priority == ACT_SetMotionPlaySpeedRatioPriority_HAND ? s.speed : 0.0f;
            dropCharacter(boy), dropCharacter(girl);
            boyGObj = girlGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_FLOAT_EQ(before, 1.0f);
        EXPECT_NEAR(after, c.ratio, 1e-5f);
    }
    setFrameRate(30);
}

struct AttackCase {
    const char* name;
    std::vector<std::pair<float, float>> enemies; // (x, z), the boy at the origin facing +z
    int target;                                   // index of the chosen one, -1 none
};

// Yaw is measured from his facing, +z. The enemy at (100, -9) is near enough at about 100 but lies
// at 95 degrees, so it is passed over, while (150, 20) at about 82 degrees is taken. Of the two
// ahead, (150, 150) is at 45 degrees and (-40, 200) at about 11, so the second wins.
TEST(BoyAct, AnAttackTurnsOnlyToTheNearestYawWithin300And90Degrees) {
    const AttackCase cases[] = {
        {"none", {}, -1},
        {"beyond 300", {{0.0f, 310.0f}}, -1},
        {"behind", {{0.0f, -100.0f}}, -1},
        {"at 95 degrees", {{100.0f, -9.0f}}, -1},
        {"ahead, the smaller yaw of two", {{150.0f, 150.0f}, {-40.0f, 200.0f}}, 1},
        {"to the side within 90", {{150.0f, 20.0f}}, 0},
    };
    for (const AttackCase& c : cases) {
        SCOPED_TRACE(c.name);
        setFrameRate(30);
        // Differs from both -1 and any index, so a run that ends early cannot pass for one that
        // found no target.
        int chosen = -2;
        float turned = 0.0f;
        const int rc = isystest::runMain([&] {
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_ATTACK, MOT_BOY_STAND, 0, 0);
            boyGObj = boy.gop;
            std::vector<Character> enemies;
            for (size_t i = 0; i < c.enemies.size(); i++) {
                enemies.push_back(makeCharacter(char('e' + i), OBJKIND_ENEMY1, ACTMODE_STAND, MOT_BOY_STAND,
                                                c.enemies[i].first, c.enemies[i].second));
                // Searches by kind go through this table, so setting the kind on the object alone
                // would not make the enemy findable.
                isysGObjKindTableAdd(enemies.back().gop, OBJKIND_ENEMY1);
            }
            isysGObjProcAdd(boy.gop, actBoyAttack, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            for (int f = 0; f < 4; f++) frame(boy.gop, 0, {boy.gop});
            chosen = -1;
            // The target is turned into an index while the objects still exist, because their
            // pointers mean nothing after the run. If no enemy matches, chosen stays -1.
            for (size_t i = 0; i < enemies.size(); i++)
                if (boy.w()->orientInf.attack_gop == enemies[i].gop) chosen = int(i);
            alignas(16) float o[4];
            actCurrentOrient(boy.gop, o);
            // The orient is a direction vector, so atan2 of x over z gives a yaw of 0 for +z, the
            // way he faced at the start.
            turned = std::fabs(std::atan2(o[0], o[2]));
            for (Character& e : enemies) dropCharacter(e);
            dropCharacter(boy);
            boyGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(chosen, c.target);
        if (c.target < 0) {
            EXPECT_EQ(turned, 0.0f); // no target: he does not turn
        }
    }
}

// He waits for the call for 20 frames, two thirds of a second at this rate, without an error. From
// the 21st frame on, exactly one error mail is sent in each frame, not just once.
TEST(BoyAct, PullupReadyWithoutTheCallErrsEveryFrame) {
    setFrameRate(30);
    std::vector<int> errors;
    float x = 0.0f;
    const int rc = isystest::runMain([&] {
        Character boy =
            makeCharacter('b', OBJKIND_BOY, ACTMODE_PULLUP_READY, MOT_BOY_PULLUP100_READYLOOP, 0, 0);
        boyGObj = boy.gop;
        ActWork* w = boy.w();
        // The edge is a point, with 1 as its fourth component, and the approach is a direction,
        // with 0. He starts at the origin, so he has 100 to go along +x and should stop at 70.
        const float edge[4] = {100.0f, 0.0f, 0.0f, 1.0f}, toward[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        std::copy(edge, edge + 4, w->oriinfo.pullup_position);
        std::copy(toward, toward + 4, w->oriinfo.cliff_orient);
        w->oriinfo.cliff_depth = 100;
        isysGObjProcAdd(boy.gop, actBoyPullupReady, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
        for (int f = 0; f < 30; f++) errors.push_back(frame(boy.gop, INTR_PULLUP_READY_ERROR, {boy.gop}));
        x = boy.fig->d.animation.geoInfo.rootPos[0];
        dropCharacter(boy);
        boyGObj = nullptr;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_NEAR(x, 70.0f, 1e-3f); // moved to 30 short of the edge
    for (int f = 0; f < 30; f++) EXPECT_EQ(errors[size_t(f)], f < 20 ? 0 : 1) << f;
}

// He repeats the begin mail in each frame of the first half second and reports the error in the
// next one. At 30 frames a second that is 15 begins and an error in frame 16; at 25 it is 12
// begins and an error in frame 13. The girl gets no process here, so no answer can come.
TEST(BoyAct, AHand100ClimbWithoutAnAnswerStillPlaysHisSideAfterHalfASecond) {
    for (int fps : {30, 25}) {
        SCOPED_TRACE(fps);
        setFrameRate(fps);
        useTestTables();
        int errorAt = -1, begins = 0, climbAt = -1;
        const int rc = isystest::runMain([&] {
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_HAND100, MOT_BOY_STAND, 0, 0);
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_STAND, MOT_GIRL_STAND, 0, 80);
            boyGObj = boy.gop, girlGObj = girl.gop;
            // The process's first frame runs as it is added.
            isysGObjProcAdd(boy.gop, motBoyHand100, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
            // The begin mail of frame 1 is already in her box and has to be counted now, since the
            // loop clears the box at the start of each round.
            begins = mailCount(girl.gop, INTR_HAND100C_RBEGIN);
            // Starts at 2 because frame 1 has already run. It stops at the first climb request or
            // after one second, so a climb that never comes leaves climbAt at -1 and fails the
            // last check.
            for (int f = 2; f <= fps && climbAt < 0; f++) {
                // frame() empties only the boy's box, so hers is cleared here; otherwise old begin
                // mails would be counted again.
                girl.gop->mq.current_count = 0;
                if (frame(boy.gop, INTR_HAND100C_ERROR, {boy.gop}) && errorAt < 0) errorAt = f;
                begins += mailCount(girl.gop, INTR_HAND100C_RBEGIN);
                for (int o : requested)
                    if (o == MOTORI_TO_UP100HAND && climbAt < 0) climbAt = f;
            }
            dropCharacter(boy), dropCharacter(girl);
            boyGObj = girlGObj = nullptr;
        });
        useCompiledTables();
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(begins, fps / 2);
        EXPECT_EQ(errorAt, fps / 2 + 1);
        EXPECT_GT(climbAt, errorAt); // after the error, once standing, his climb is asked for
    }
    setFrameRate(30);
}

// The limit itself already lets go: 199 keeps the box, exactly 200 drops it.
TEST(BoyAct, AFloatingBoxDraggedBeyond200IsLetGo) {
    struct Case {
        float apart;
        int held;
    };
    for (const Case c : {Case{199.0f, 1}, Case{200.0f, 0}, Case{260.0f, 0}}) {
        SCOPED_TRACE(c.apart);
        int held = -1;
        GObj* ignored = nullptr;
        const int rc = isystest::runMain([&] {
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_SWIM, MOT_BOY_STAND, 0, 0);
            Character box = makeCharacter('x', OBJKIND_WOODBOX01, ACTMODE_STAND, MOT_BOY_STAND, c.apart, 0);
            // The hold is set up by hand instead of through the grabbing action, so the step can
            // be called directly without a process.
            auto& b = boy.w()->character_extinfo->waterbox;
            b.hold_f = 1;
            b.box_gop = box.gop;
            b.lwpos[3] = 1.0f;
            // The step that lets go still leaves the box as the object his collision ignores. The
            // exclusion therefore outlasts the hold by one call: at 260 hold_f is 0 after this
            // step, but expCol is cleared only by the second one.
            boySwimHoldStep(boy.gop);
            held = b.hold_f;
            ignored = boy.fig->d.animation.geoInfo.expCol.obj.gObj;
            boySwimHoldStep(boy.gop); // let go: the collision ignores nothing
            if (!held) {
                EXPECT_EQ(boy.fig->d.animation.geoInfo.expCol.obj.gObj, nullptr);
            }
            dropCharacter(boy), dropCharacter(box);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(held, c.held);
        EXPECT_NE(ignored, nullptr); // held this frame: his collision ignores the box
    }
}

struct WaitCase {
    const char* name;
    bool boy;
    int mode, stone, timer;
    int wait;
};

// The stone count matters only together with certain modes: it makes enemies wait in GUARD and
// DAMAGE but not in STAND. DEAD, STONE and DOWN are enough by themselves, and so is a running wait
// timer, even while he stands.
TEST(BoyAct, EnemiesWaitWhileTheBoyIsDownAndNeverWithoutABoy) {
    const WaitCase cases[] = {
        {"no boy", false, 0, 0, 0, 0},
        {"standing", true, ACTMODE_STAND, 0, 0, 0},
        {"dead", true, ACTMODE_DEAD, 0, 0, 1},
        {"stone", true, ACTMODE_STONE, 0, 0, 1},
        {"down", true, ACTMODE_DOWN, 0, 0, 1},
        {"guard", true, ACTMODE_GUARD, 0, 0, 0},
        {"guard turning to stone", true, ACTMODE_GUARD, 2, 0, 1},
        {"damage turning to stone", true, ACTMODE_DAMAGE, 1, 0, 1},
        {"stone count while standing", true, ACTMODE_STAND, 3, 0, 0},
        {"the wait timer", true, ACTMODE_STAND, 0, 5, 1},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.name);
        int wait = -1;
        const int rc = isystest::runMain([&] {
            // In the row without a boy this stays default-made, and its object pointer is what
            // boyGObj receives below. The query then has to answer 0 without reading any of his
            // records.
            Character boy;
            if (c.boy) {
                boy = makeCharacter('b', OBJKIND_BOY, c.mode, MOT_BOY_STAND, 0, 0);
                boy.w()->character_extinfo->stone.count = c.stone;
                boy.w()->character_onlyinfo->timerEnemyMustWait = c.timer;
            }
            boyGObj = boy.gop;
            wait = IsBoyStatus_EnemyMustWait();
            dropCharacter(boy);
            boyGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(wait, c.wait);
    }
}

} // namespace boyact
