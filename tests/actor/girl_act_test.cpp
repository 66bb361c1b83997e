// The girl's own actions: being called lasts two seconds of frames, the rescue's glide takes a
// third of a second and its hand check starts after half a second, HANG climbs up only after the
// ditch jump, and the ready move's length by the edition and frame rate.
#include "actor/act_fixture.hpp"
#include "src/actor/girl_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace girlact {

using namespace acttest;

void step(GObj* gop) {
    actWork(gop)->mode_timer++;
    gop->mq.current_count = 0;
    iosOmMain();
}

TEST(GirlAct, BeingCalledLastsTwoSecondsOfFrames) {
    for (int fps : {30, 25}) {
        SCOPED_TRACE(fps);
        setFrameRate(fps);
        int exitAt = -1, looked = 0;
        const int rc = isystest::runMain([&] {
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_CALL, MOT_BOY_STAND, 0, 300);
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_BECALL, MOT_GIRL_STAND, 0, 0);
            boyGObj = boy.gop, girlGObj = girl.gop;
            // The process's first frame runs as it is added.
            isysGObjProcAdd(girl.gop, actGirlBecall, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            looked = 1;
            for (int f = 2; f <= 3 * fps && exitAt < 0; f++) {
                step(girl.gop);
                if (mailCount(girl.gop, INTR_EXIT_BECALL)) exitAt = f;
                looked += girl.w()->look_target_gop == boy.gop && girl.w()->look_target_level == 5;
            }
            dropCharacter(boy), dropCharacter(girl);
            boyGObj = girlGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(exitAt, 2 * fps + 1); // two seconds of frames before it
        EXPECT_GE(looked, 2 * fps);
    }
    setFrameRate(30);
}

TEST(GirlAct, TheRescueGlidesAThirdOfASecondAndChecksTheHandsAfterHalfASecond) {
    for (int fps : {30, 25}) {
        SCOPED_TRACE(fps);
        setFrameRate(fps);
        int arrived = -1, firstHand = -1, src = 0, slow = 0, frames = 0;
        float y = 0.0f;
        const int rc = isystest::runMain([&] {
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_RESCUE_READY, MOT_BOY_STAND, 0, 0);
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_RESCUE_DST, MOT_GIRL_STAND, 200, 30);
            boyGObj = boy.gop, girlGObj = girl.gop;
            auto& r = boy.w()->character_extinfo->rescue;
            const float pb[4] = {0, 0, 0, 1}, pg[4] = {60, -50, 0, 1};
            std::copy(pb, pb + 4, r.positionBoy);
            std::copy(pg, pg + 4, r.positionGirl);
            // The process's first frame runs as it is added.
            isysGObjProcAdd(girl.gop, actGirlRescueDst, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            src = mailCount(boy.gop, INTR_MOT_RESCUE_SRC);
            for (frames = 2; frames <= fps; frames++) {
                boy.gop->mq.current_count = 0;
                step(girl.gop);
                const float* p = girl.fig->d.animation.geoInfo.rootPos;
                if (arrived < 0 && std::fabs(p[0] - 60.0f) < 1e-3f && std::fabs(p[2]) < 1e-3f)
                    arrived = frames;
                y = p[1];
                if (firstHand < 0 && mailCount(girl.gop, INTR_MOT_STAND_HAND)) firstHand = frames;
                src += mailCount(boy.gop, INTR_MOT_RESCUE_SRC);
                slow += mailCount(boy.gop, INTR_MOT_SLOWRUN);
            }
            dropCharacter(boy), dropCharacter(girl);
            boyGObj = girlGObj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(arrived, fps / 3);
        EXPECT_FLOAT_EQ(y, -50.0f);        // at the rescue spot's height from the first frame
        EXPECT_EQ(firstHand, fps / 2 + 2); // her mode's timer above half a second
        EXPECT_EQ(src, fps);
        EXPECT_EQ(slow, fps - fps / 2 - 1); // her hand 60 from his: the boy slows
    }
    setFrameRate(30);
}

struct HangCase {
    const char* name;
    int last, before; // her previous two modes, the most recent first
    int inMode;       // frames already in HANG
    bool climbs;
};

TEST(GirlAct, HangClimbsUpOnlyAfterTheDitchJump) {
    // The later edition reads its mode history and asks for more than five seconds in the mode.
    const int wait = kLater ? 5 * 30 : 0;
    const HangCase cases[] = {
        {"after the ditch jump", ACTMODE_JUMP, ACTMODE_DITCH3MG_READY, wait + 1, true},
        {"after a plain jump", ACTMODE_JUMP, ACTMODE_STAND, wait + 1, false},
        {"the two the other way", ACTMODE_DITCH3MG_READY, ACTMODE_JUMP, wait + 1, false},
        {"from a walk", ACTMODE_WALK, ACTMODE_STAND, wait + 1, false},
        {"five seconds not yet over", ACTMODE_JUMP, ACTMODE_DITCH3MG_READY, wait, !kLater},
    };
    setFrameRate(30);
    for (const HangCase& c : cases) {
        SCOPED_TRACE(c.name);
        int stands = -1;
        const int rc = isystest::runMain([&] {
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_HANG, MOT_GIRL_HANGLOOP, 0, 0);
            ActWork* w = girl.w();
            w->mode_history[0] = c.last, w->mode_history[1] = c.before;
            w->character_onlyinfo->modeHistory10[0].mode = c.last;
            w->character_onlyinfo->modeHistory10[1].mode = c.before;
            isysGObjProcAdd(girl.gop, actGirlHang, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            stands = 0;
            for (int f = 0; f < 3; f++) {
                w->mode_timer = c.inMode;
                girl.gop->mq.current_count = 0;
                iosOmMain();
                stands += mailCount(girl.gop, INTR_MOT_STAND);
            }
            dropCharacter(girl);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(stands > 0, c.climbs) << stands;
    }
}

TEST(GirlAct, TheReadyMoveTakes40FramesOrTheLaterEditionsShare) {
    for (int fps : {30, 25}) {
        setFrameRate(fps);
        EXPECT_EQ(girlReadyMoveFrames(), kLater ? fps * 80 / 60 : 40) << fps;
    }
    setFrameRate(30);
}

} // namespace girlact
