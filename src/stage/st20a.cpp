// The gondola stage (st20a): a lever lowers the drawbridge, a second sends the gondola down and
// back up; the fence drops whenever its lift stands at it; the exit takes the girl along when she
// stands in it too; the girl on marked ground after the bridge is down sets off the wave.
#include "src/stage/st20a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/girl_brain.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"

// Drives a drawbridge, a gondola, a fence, an exit and an enemy wave, each as its own chain of
// process functions linked by scpMainJump, which does not return. Entry functions restore a prop
// from its flag, watchers wait for a lever, a position or a floor, and moves play the animation
// and update flags and walkable way groups. The gondola and the fence cycle between their states
// for the whole visit, while the bridge and the wave trigger happen once. The bridge's flag also
// gates the wave, and the fence picks its lift from a flag that the exit clears.
SoundData* gondola_down;
SoundData* gondola_up;
uint32_t st20a_yure;

namespace {

// The lever lists (file-local: the windmill has a bridge list of the same name).
const ActIntrList2 inter_lever_bridge[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt20aBridgeSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_gondola[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt20aGondolaSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// Goes through one helper so that each change of a way group is also traced.
void way(int group, int on) {
    SetWayGroupActive(group, on);
    scpTraceWay(group, on);
}

// The fence's two lifts: the one it is bound to and its watch states.
struct Lift {
    // Each state function names its lift and the shared helper jumps to that lift's opposite
    // state: fenceDown goes on to `up`, fenceUp to `down`. The fence therefore stays with one lift
    // for the visit.
    int row;
    GObjFunc down, up;
};
const Lift kLift1 = {kSt20aLift1Row, actSt20aFenceDownChk, actSt20aFenceUpChk};
const Lift kLift2 = {kSt20aLift2Row, actSt20aFenceDownChk2, actSt20aFenceUpChk2};

// A lift that the search does not find counts as away from the fence, so fenceDown keeps waiting
// and fenceUp goes ahead.
int liftAtFence(GObj* gop, int row) {
    GObj* lift = scpSearchGobj(row);
    return lift && scpTriggerBall(gop, lift, kSt20aFenceRadius);
}

[[noreturn]] void fenceDown(GObj* gop, const Lift& l) {
    scpUntil([gop, &l] { return liftAtFence(gop, l.row) != 0; });
    scpAnimPlay(kAnimSt20aFence, 0);
    scpUntil([] { return scpAnimStop(kAnimSt20aFence, kSt20aFenceDown) != 0; });
    _ACTWait(1);
    // The way opens only after the drop has reached frame 30. fenceUp does the reverse and closes
    // it before the fence starts to rise, so the way is not open while the fence moves.
    way(kSt20aFenceWay, 1);
    scpFlagOff(GFLAG_ST20A_FENCE_UP);
    scpMainJump(gop, l.up);
}

[[noreturn]] void fenceUp(GObj* gop, const Lift& l) {
    scpUntil([gop, &l] { return liftAtFence(gop, l.row) == 0; });
    way(kSt20aFenceWay, 0);
    scpAnimPlay(kAnimSt20aFence, kSt20aFenceRise);
    _ACTWait(1);
    scpFlagOn(GFLAG_ST20A_FENCE_UP);
    scpMainJump(gop, l.down);
}

// One trip of the gondola: the stream in its slot, the animation from `from`, the knock at `knock`,
// the stop at `stop`, the arrival, then the stream faded out and closed.
[[noreturn]] void trip(GObj* gop, int track, SoundData** handle, int from, int knock, int stop) {
    scpVoiceToSlot(track, handle);
    scpAnimPlay(kAnimSt20aGondola, from);
    // The start frame doubles as the direction: 0 means down, 500 means up. The flag changes as
    // the trip starts, so a later entry poses the gondola at the trip's destination.
    if (from == kSt20aDownFrom)
        scpFlagOn(GFLAG_ST20A_GONDOLA_DOWN);
    else
        scpFlagOff(GFLAG_ST20A_GONDOLA_DOWN);
    // The waits follow the animation's own frames. A trip down starts at 0, knocks at 150 and
    // stops at 500; a trip up starts at 500, knocks at 820 and stops at 1000.
    scpUntil([knock] { return scpAnimAt(kAnimSt20aGondola, knock) != 0; });
    _ACTWait(1);
    scpVib(kSt20aKnock);
    scpUntil([stop] { return scpAnimStop(kAnimSt20aGondola, stop) != 0; });
    _ACTWait(1);
    scpVib(kSt20aArrive);
    SoundData* sd = *handle;
    scpAdpcmFadeClose(sd, kSt20aFadeClose);
    // The stream must report closed before the jump, because actSt20aGondolaMain ends the cut and
    // makes the lever usable again.
    scpUntil([sd] { return scpAdpcmCloseChk(sd) == 0; });
    // Undoes what actSt20aGondolaDown set before the trip; the trip up sets nothing, so it has
    // nothing to clear.
    if (from == kSt20aDownFrom) SetGirlDangerGObj(nullptr);
    scpMainJump(gop, actSt20aGondolaMain);
}

} // namespace

// Both generators share this record. Its first field is the flag that actSt20aEneChk raises.
const ScpGeneratorWave kSt20aWave = {GFLAG_ST20A_ENE, 1, 3, 60, SCP_WAVE_UNMASK_FIRST};

// The way across follows the bridge's pose: last frame and open when the flag is set, first frame
// and closed when it is not.
void actSt20aInit() {
    const int down = gflagChk(GFLAG_ST20A_BRIDGE);
    scpAnimPose(kAnimSt20aBridge, down ? SET_FRAME_LAST : SET_FRAME_FIRST);
    way(kSt20aBridgeWay, down ? 1 : 0);
}

// ---- the drawbridge ----------------------------------------------------------------------------

void actSt20aBridge(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // A lowered bridge needs no lever watcher, so the process stops here and the bridge cannot be
    // raised again.
    if (gflagChk(GFLAG_ST20A_BRIDGE)) return;
    scpMainJump(gop, actSt20aBridgeMain);
}

void actSt20aBridgeMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_bridge);
}

void actSt20aBridgeSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt20aBridgeDown);
}

void actSt20aBridgeDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST20A_BRIDGE);
    _ACTWait(30);
    scpVoice(kSt20aTrackBridge);
    _ACTWait(30);
    scpAnimPlay(kAnimSt20aBridge, 0);
    st20a_yure = scpVib(kSt20aRumble);
    // A zero handle means there is no vibration to control, so both the volume change and the stop
    // are skipped. The handle is zeroed after the stop so that no stale value stays behind.
    if (st20a_yure) iosPadActVolumeSet(st20a_yure, kSt20aRumbleVolume);
    scpUntil([] { return scpAnimDone(kAnimSt20aBridge) != 0; });
    _ACTWait(1);
    if (st20a_yure) iosPadActStop(st20a_yure);
    scpTraceLine("vib off %d", kSt20aRumble);
    st20a_yure = 0;
    // Opened only once the animation is done, although the flag went up at the start of the scene.
    way(kSt20aBridgeWay, 1);
    scpBoyOn();
    scpCutOut();
}

// ---- the gondola -------------------------------------------------------------------------------

void actSt20aGondola(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST20A_GONDOLA_DOWN)) {
        scpAnimPose(kAnimSt20aGondola, 0);
        _ACTWait(10);
        scpAnimPose(kAnimSt20aGondola, kSt20aDownStop);
    } else {
        scpAnimPose(kAnimSt20aGondola, 0);
    }
    scpMainJump(gop, actSt20aGondolaMain);
}

void actSt20aGondolaMain(GObj* gop) {
    SCP_PROCESS(gop);
    // Reached on entry to the stage and again after each trip. These three calls undo the cut, the
    // boy's lock and the enemies' sleep that actSt20aGondolaSwitch put in place, so the two
    // functions must be changed together.
    scpCutOut();
    scpBoyOn();
    scpWakeupEnemyAll();
    scpLeverWait(gop, inter_lever_gondola);
}

void actSt20aGondolaSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    scpSleepEnemyAll();
    scpMainJump(gop, gflagChk(GFLAG_ST20A_GONDOLA_DOWN) ? actSt20aGondolaUp : actSt20aGondolaDown);
}

void actSt20aGondolaDown(GObj* gop) {
    SCP_PROCESS(gop);
    // Must come before trip(), which does not return; anything written after that call would not
    // run.
    SetGirlDangerGObj(boyGObj);
    trip(gop, kSt20aTrackDown, &gondola_down, kSt20aDownFrom, kSt20aDownKnock, kSt20aDownStop);
}

void actSt20aGondolaUp(GObj* gop) {
    SCP_PROCESS(gop);
    trip(gop, kSt20aTrackUp, &gondola_up, kSt20aUpFrom, kSt20aUpKnock, kSt20aUpStop);
}

// ---- the fence on its lift ---------------------------------------------------------------------

void actSt20aFence(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST10R_ELV_DOWN)) {
        // Arrived by the water tower's lift: the fence rides the second lift.
        way(kSt20aFenceWay, 0);
        scpSetActive(kSt20aLift1Row, 0);
        scpSetActive(kSt20aLift1bRow, 0);
        // The flag is used up here, so the next visit takes the first lift unless the flag has
        // been set again.
        scpFlagOff(GFLAG_ST10R_ELV_DOWN);
        scpLinkBGAtoLayoutedTarget(kSt20aLift2Row, kAnimSt20aFence);
        scpAnimPose(kAnimSt20aFence, 0);
        scpMainJump(gop, actSt20aFenceDownChk2);
    }
    way(kSt20aFenceWay, 1);
    scpSetActive(kSt20aLift2Row, 0);
    scpSetActive(kSt20aLift2bRow, 0);
    scpLinkBGAtoLayoutedTarget(kSt20aLift1Row, kAnimSt20aFence);
    // With the first lift the fence starts dropped and its way open, so the first thing to watch
    // for is the lift leaving. In the branch above it starts at frame 0 with the way closed and
    // waits for the lift to come.
    scpAnimPose(kAnimSt20aFence, kSt20aFenceDown);
    scpMainJump(gop, actSt20aFenceUpChk);
}

void actSt20aFenceDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    fenceDown(gop, kLift1);
}

void actSt20aFenceDownChk2(GObj* gop) {
    SCP_PROCESS(gop);
    fenceDown(gop, kLift2);
}

void actSt20aFenceUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    fenceUp(gop, kLift1);
}

void actSt20aFenceUpChk2(GObj* gop) {
    SCP_PROCESS(gop);
    fenceUp(gop, kLift2);
}

// ---- the exit ----------------------------------------------------------------------------------

void actSt20aExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt20aExitChk);
}

void actSt20aExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        // Both tests must hold for the boy: within 400 of this object and standing on the exit's
        // floor.
        return scpTriggerBall(gop, boyGObj, kSt20aExitRadius) &&
               scpTriggerFloorAttr(boyGObj, kSt20aFloorExit);
    });
    scpFlagOn(GFLAG_ST20A_ELV_UP);
    scpFlagOff(GFLAG_ST10R_ELV_DOWN);
    RequestStageChange(kSt20aExit, boyGObj, st20aExitGirl(), kSt20aExitFade, kSt20aExitFade);
}

GObj* st20aExitGirl() {
    // Null covers both a missing girl and one standing elsewhere; the boy leaves either way.
    return girlGObj && scpTriggerFloorAttr(girlGObj, kSt20aFloorExit) ? girlGObj : nullptr;
}

// ---- the wave ----------------------------------------------------------------------------------

void actSt20aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST20A_EVENT)) return;
    scpMainJump(gop, actSt20aEneChk);
}

void actSt20aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return gflagChk(GFLAG_ST20A_BRIDGE) && scpTriggerFloorAttr(girlGObj, kSt20aFloorEne); });
    _ACTWait(1);
    // Two flags with separate jobs: this one keeps actSt20aEne from starting the watch again, the
    // next is the one the wave record names.
    scpFlagOn(GFLAG_ST20A_EVENT);
    scpFlagOn(GFLAG_ST20A_ENE);
}

void actSt20aEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt20aWave);
}

void actSt20aEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt20aWave);
}

// ---- the lifts (bound to no row) ---------------------------------------------------------------

void actSt20aElv(GObj* gop) {
    SCP_PROCESS(gop);
    if (gflagChk(GFLAG_ST10R_ELV_DOWN)) {
        scpSetActive(kSt20aLift1Row, 0);
        scpSetActive(kSt20aLift1bRow, 0);
        scpFlagOff(GFLAG_ST10R_ELV_DOWN);
    } else {
        scpSetActive(kSt20aLift2Row, 0);
        scpSetActive(kSt20aLift2bRow, 0);
    }
}
