// The actor test room's scripts. The room's script; start: with GFLAG_TEST_ROOM set, the room's animation at
// its end and return; else the watch for the boy on the floor patch, then the scene: the cut-scene screen,
// the boy's control off and into the scene, the animation and a 120-tick timeline that sets the flag at tick
// 60, then the boy back, the play screen and his control on. The idol: the gate with its animation, no door
// and the voice.
#include "src/stage/script_test_room.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/stage_anim_table.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

namespace {

constexpr int kTimelineEnd = 120;

void flagTick(GObj*) {
    scpFlagOn(GFLAG_TEST_ROOM);
}

const ScpTimelineRow kEffect[] = {{60, flagTick}};

// The scene's timeline (a side process); actVariable[0] is 1 while it runs.
void actScriptTestRoomEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kEffect, 1, kTimelineEnd);
    if (ActWork* w = actWork(gop)) w->actVariable[0].i = 0;
}

void actScriptTestRoomDemo(GObj* gop) {
    SCP_PROCESS(gop);
    ActWork* w = actWork(gop);
    scpSwitchLayout(LA_GAME_DEMO);
    scpBoyControlReadDisable = 1;
    scpPlayStart(boyGObj);
    scpSetAnimation(kAnimIdScriptRoom, 1, SET_FRAME_FIRST);
    if (w) w->actVariable[0].i = 1;
    actCreateSubThread(actScriptTestRoomEffect, IOS_PRI_GOBJPROC_2);
    while (!stage_CheckAnimationFinish(kAnimIdScriptRoom) || (w && w->actVariable[0].i)) _ACTWait(1);
    scpPlayEnd(boyGObj);
    scpSwitchLayout(LA_GAME_PLAY);
    scpBoyControlReadDisable = 0;
}

void actScriptTestRoomChk(GObj* gop) {
    SCP_PROCESS(gop);
    while (!scpTriggerFloorAttr(boyGObj, kScriptRoomPatch)) _ACTWait(1);
    scpMainJump(gop, actScriptTestRoomDemo);
}

} // namespace

void actScriptTestRoom(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(1);
    if (gflagChk(GFLAG_TEST_ROOM)) {
        scpSetAnimation(kAnimIdScriptRoom, 0, SET_FRAME_LAST);
        return;
    }
    scpMainJump(gop, actScriptTestRoomChk);
}

void actTestRoomIdol(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(1);
    scpSekizou(gop, GFLAG_TEST_IDOL, kAnimIdTestIdol, 0, kTestIdolVoice, kTestIdolBoy[0], kTestIdolBoy[1],
               kTestIdolBoy[2], kTestIdolGirl[0], kTestIdolGirl[1], kTestIdolGirl[2]);
}
