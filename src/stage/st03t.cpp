// The plaza (st03t): each switch plate, weighed for a second, raises its fence and lowers it
// again once free (the left one a second later, the right one after ten 60-Hz seconds scaled to
// the frame rate); box A is put where it fell once; the pull-up camera follows the girl while the
// boy waits to pull her up; the idol; the girl's path; the ambush and its generator.
#include "src/stage/st03t.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_steer.hpp"
#include "src/object/box.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

namespace {

// Runs the plaza's objects as script threads that hand over with scpMainJump: a start step reads
// the game flags and poses the scene, then a check step waits for its trigger and plays the
// change. The two switches, the pull-up camera and the girl's path loop between two opposite
// checks, while the ambush ends after one pass. Flags carry the state between threads: the ambush
// raises GFLAG_ST03T_ENE, and the generator thread waiting on it then calls its enemies.
constexpr int kSeSwitch = 1170, kSeFenceUp = 1168, kSeFenceStop = 1169;
// Plain _ACTWait counts, not scaled by st03tFrameRate. kFenceRStopWait times the stop sound of the
// right fence both ways and of the left fence on its way down.
constexpr int kFenceLReleaseWait = 60, kFenceRStopWait = 30, kCamWait = 15, kCamBackWait = 90, kGeneGap = 20;
constexpr float kSekizoBoy[3] = {-913.0f, -400.0f, 605.0f}, kSekizoGirl[3] = {-1000.0f, -400.0f, 550.0f};

// Pairs the switch with its trace line; the way changes of the plaza go through here so that the
// trace keeps step with them.
void way(int group, int on) {
    SetWayGroupActive(group, on);
    scpTraceWay(group, on);
}

// The press watch: one test a frame until the plate has been weighed for F frames in a row.
void pressWatch(GObj* gop, uint32_t floor) {
    // Read once on entry, so a change of rate during the watch does not move the target.
    const int f = st03tFrameRate();
    for (int count = 0;;) {
        count = st03tPressCount(count, scpTriggerFloorAttrTargetMan(gop, floor));
        // Tested before the wait: with F = 60 the 60th weighed test in a row returns at once,
        // after 59 waits. One test without weight starts the count again from 0.
        if (count >= f) return;
        _ACTWait(1);
    }
}

// The plate pressed down: played from 0 with the switch's sound and held at its frame 45.
void plateDown(int plate) {
    scpAnimPlay(plate, 0);
    scpSe(kSeSwitch);
    scpUntilPlus1([plate] { return scpAnimStop(plate, kSt03tPlateDown); });
}

// The plate coming back up from 46 to 90.
void plateUp(int plate) {
    // Pressing and releasing are two halves of one animation, so starting at 46 carries on from
    // the held frame 45 without a jump.
    scpAnimPlay(plate, kSt03tPlateBack);
    scpSe(kSeSwitch);
    scpUntilPlus1([plate] { return scpAnimAt(plate, kSt03tPlateUp); });
}

// Picks the first check from the saved flag. A set flag means the plate was down: it is posed at
// its held frame with the fence fully raised, and the release check takes over. The set branch
// relies on scpMainJump not coming back, or the poses below would put both back to frame 0.
void switchStart(GObj* gop, int flag, int plate, int raise, GObjFunc press, GObjFunc release) {
    scpInit(gop);
    if (gflagChk(flag)) {
        scpAnimPose(plate, kSt03tPlateDown);
        scpAnimPose(raise, SET_FRAME_LAST);
        scpMainJump(gop, release);
    }
    scpAnimPose(plate, 0);
    scpAnimPose(raise, 0);
    scpMainJump(gop, press);
}

} // namespace

int st03tFrameRate() {
    // A step of 0 or less counts as 1, which avoids a division by zero. With VSYNC_TIMING 0 and
    // step 1 the result is 60; with VSYNC_TIMING 1 and step 2 it is 50 / 2 = 25.
    const int step = systemStatus.FRAME_STEP > 0 ? systemStatus.FRAME_STEP : 1;
    return (60 - 10 * systemStatus.VSYNC_TIMING) / step;
}

int st03tPressCount(int count, int weighed) {
    // Tests of 1, 1, 0, 1 from a count of 0 give 1, 2, 0, 1.
    return weighed ? count + 1 : 0;
}

void actSt03tInit() {
    // Touches the left group just while the flag is clear; once it is set, the group is left in
    // the state it has.
    if (!gflagChk(GFLAG_ST03T_DOOR1_UP)) way(kSt03tWayL, 0);
    way(kSt03tWayR, gflagChk(GFLAG_ST03T_DOOR2_UP) ? 1 : 0);
}

// ---- the left switch ---------------------------------------------------------------------------

void actSt03tSwitchL(GObj* gop) {
    SCP_PROCESS(gop);
    switchStart(gop, GFLAG_ST03T_SWITCH_L, kAnimSt03tPlateL, kAnimSt03tFenceLUp, actSt03tSwitchLChk,
                actSt03tSwitchLUpChk);
}

void actSt03tSwitchLChk(GObj* gop) {
    SCP_PROCESS(gop);
    pressWatch(gop, kSt03tFloorL);
    plateDown(kAnimSt03tPlateL);
    // Set as soon as the plate is down, before the fence moves, so a start during the raise
    // already poses the fence at its top. The right switch sets its flag after the raise instead.
    scpFlagOn(GFLAG_ST03T_SWITCH_L);
    scpAnimPlay(kAnimSt03tFenceLUp, 0);
    scpFlagOn(GFLAG_ST03T_DOOR1_UP);
    // The raise sounds follow the animation's own frames, 75 and then 90, while the lowering below
    // uses a fixed wait.
    scpUntilPlus1([] { return scpAnimAt(kAnimSt03tFenceLUp, kSt03tFenceLSe); });
    scpSe(kSeFenceUp);
    scpUntilPlus1([] { return scpAnimAt(kAnimSt03tFenceLUp, kSt03tFenceLStop); });
    scpSe(kSeFenceStop);
    SetCameraFlag_LwsCutBack();
    scpUntilPlus1([] { return scpAnimDone(kAnimSt03tFenceLUp); });
    scpMainJump(gop, actSt03tSwitchLUpChk);
}

void actSt03tSwitchLUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return !scpTriggerFloorAttrTargetMan(gop, kSt03tFloorL); });
    // The plate is not tested again during this wait, so stepping back on it does not stop the
    // lowering; the next press needs a full watch after the fence is down.
    _ACTWait(kFenceLReleaseWait);
    scpFlagOff(GFLAG_ST03T_SWITCH_L);
    plateUp(kAnimSt03tPlateL);
    scpAnimPlay(kAnimSt03tFenceLDown, 0);
    scpSe(kSeFenceUp);
    _ACTWait(kFenceRStopWait);
    scpSe(kSeFenceStop);
    SetCameraFlag_LwsCutBack();
    scpUntilPlus1([] { return scpAnimDone(kAnimSt03tFenceLDown); });
    scpMainJump(gop, actSt03tSwitchLChk);
}

// ---- the right switch --------------------------------------------------------------------------

void actSt03tSwitchR(GObj* gop) {
    SCP_PROCESS(gop);
    switchStart(gop, GFLAG_ST03T_SWITCH_R, kAnimSt03tPlateR, kAnimSt03tFenceRUp, actSt03tSwitchRChk,
                actSt03tSwitchRUpChk);
}

void actSt03tSwitchRChk(GObj* gop) {
    SCP_PROCESS(gop);
    pressWatch(gop, kSt03tFloorR);
    plateDown(kAnimSt03tPlateR);
    scpAnimPlay(kAnimSt03tFenceRUp, 0);
    // The path behind the fence opens with the start of the raise, not its end, and closes again
    // as soon as the lowering starts.
    way(kSt03tWayR, 1);
    scpFlagOn(GFLAG_ST03T_DOOR1_UP);
    scpSe(kSeFenceUp);
    _ACTWait(kFenceRStopWait);
    scpSe(kSeFenceStop);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt03tFenceRUp); });
    // Comes after the raise has finished, so a start before this point goes back to the press
    // watch with the fence down.
    scpFlagOn(GFLAG_ST03T_SWITCH_R);
    scpMainJump(gop, actSt03tSwitchRUpChk);
}

void actSt03tSwitchRUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return !scpTriggerFloorAttrTargetMan(gop, kSt03tFloorR); });
    // Scaled so that the delay stays ten seconds: 600 waits at a rate of 60, 300 at 30. A new
    // press during it does not cancel the lowering.
    _ACTWait(10 * st03tFrameRate());
    scpFlagOff(GFLAG_ST03T_SWITCH_R);
    plateUp(kAnimSt03tPlateR);
    scpAnimPlay(kAnimSt03tFenceRDown, 0);
    scpSe(kSeFenceUp);
    way(kSt03tWayR, 0);
    _ACTWait(kFenceRStopWait);
    scpSe(kSeFenceStop);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt03tFenceRDown); });
    scpMainJump(gop, actSt03tSwitchRChk);
}

// ---- the boxes fallen from the stone stage -----------------------------------------------------

void actSt03tBoxA(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Row 1 and row 3 stand in for one box before and after its fall. Until the stone stage's flag
    // is set, just the fallen one is hidden.
    if (!gflagChk(GFLAG_ST10L_BOX_A)) {
        scpSetActive(kSt03tBox3Row, 0);
        return;
    }
    scpSetActive(kSt03tBox1Row, 0);
    scpSetActive(kSt03tBox3Row, 1);
    // The fall position is applied once; on later runs the swap above is repeated but the box is
    // not moved again.
    if (gflagChk(GFLAG_ST03T_BOX_A)) return;
    GObj* box = scpSearchGobj(kSt03tBox3Row);
    // Leaves the flag clear, so the placement is tried again on the next run.
    if (!box) return;
    scpPlayPosSet(box, kSt03tBoxAFallen[0], kSt03tBoxAFallen[1], kSt03tBoxAFallen[2]);
    // The move comes first and ReInitBoxGeo a frame later, on the box at its new position.
    _ACTWait(1);
    ReInitBoxGeo(box);
    scpFlagOn(GFLAG_ST03T_BOX_A);
}

void actSt03tBoxB(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST10L_BOX_B)) {
        scpSetActive(kSt03tBox4Row, 0);
        return;
    }
    // Unlike box A, this box is given no position here; the swap of rows is all that happens.
    scpFlagOn(GFLAG_ST03T_BOX_B);
    scpSetActive(kSt03tBox2Row, 0);
    scpSetActive(kSt03tBox4Row, 1);
}

// ---- the pull-up camera ------------------------------------------------------------------------

void actSt03tGirlCam(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt03tGirlCamStartChk);
}

void actSt03tGirlCamStartChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Both conditions must hold in the same test: the boy within 100 of this object and in motion
    // 205.
    scpUntil([gop] {
        return scpTriggerBall(gop, boyGObj, kSt03tPullUpRadius) &&
               ForMotionViewer_GetCurrentMotion(boyGObj) == kSt03tPullUpMotion;
    });
    CameraGetTarget();
    Camctrl_SetTarget(girlGObj, nullptr, 3);
    _ACTWait(kCamWait);
    scpTraceLine("camset %d", kSt03tPullUpCamSet);
    CameraSetCameraSet(kSt03tPullUpCamSet);
    scpMainJump(gop, actSt03tGirlCamEndChk);
}

void actSt03tGirlCamEndChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Still needs the boy inside the radius, so the view is kept until his motion changes there;
    // leaving the ball does not end it.
    scpUntil([gop] {
        return scpTriggerBall(gop, boyGObj, kSt03tPullUpRadius) &&
               ForMotionViewer_GetCurrentMotion(boyGObj) != kSt03tPullUpMotion;
    });
    CameraGetTarget();
    _ACTWait(kCamBackWait);
    scpTraceLine("camset default");
    // Undoes the start check in full, view and target, before jumping back to it, so the camera
    // can be triggered again.
    CameraSetCameraSet_Default();
    Camctrl_SetTarget(boyGObj, nullptr, 3);
    scpMainJump(gop, actSt03tGirlCamStartChk);
}

void actSt03tGirlCamEvent(GObj*) {}

// ---- the idol ----------------------------------------------------------------------------------

void actSt03tSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST03T_SEKIZO, kAnimSt03tSekizo, 0, kSt03tSekizoTrack, kSekizoBoy[0], kSekizoBoy[1],
               kSekizoBoy[2], kSekizoGirl[0], kSekizoGirl[1], kSekizoGirl[2]);
}

void actSt03tSekizoEvent(GObj*) {}

// ---- the girl's path ---------------------------------------------------------------------------

void actSt03tWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Resumes in the check that matches the saved flag, so the next floor change is the one that
    // matters.
    scpMainJump(gop, gflagChk(GFLAG_ST03T_WAY_ON) ? actSt03tWayOffChk : actSt03tWayOnChk);
}

void actSt03tWayOnChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt03tFloorWay) != 0; });
    way(kSt03tWayGirl, 1);
    scpFlagOn(GFLAG_ST03T_WAY_ON);
    scpMainJump(gop, actSt03tWayOffChk);
}

void actSt03tWayOffChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt03tFloorWay) == 0; });
    way(kSt03tWayGirl, 0);
    scpFlagOff(GFLAG_ST03T_WAY_ON);
    scpMainJump(gop, actSt03tWayOnChk);
}

// ---- the ambush --------------------------------------------------------------------------------

void actSt03tEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // GFLAG_ST03T_EVENT makes the ambush happen once; the watch is not started again after it.
    if (gflagChk(GFLAG_ST03T_EVENT)) return;
    scpMainJump(gop, actSt03tEneChk);
}

void actSt03tEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt03tFloorEne) != 0; });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST03T_EVENT);
    // Raised before the animation plays, so the generator thread wakes while the cut is still
    // running.
    scpFlagOn(GFLAG_ST03T_ENE);
    scpAnimPlay(kAnimSt03tEne, 0);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt03tEne); });
    scpCutOut();
    scpBoyOn();
}

void actSt03tGene(GObj* gop) {
    SCP_PROCESS(gop);
    const int row = gop ? int(gop->label) : -1;
    const auto mask = [](GObj* g, int r) {
        scpTraceLine("gen %d mask", r);
        Generator_Mask(g);
    };
    const auto call = [](GObj* g, int r) {
        scpTraceLine("gen %d call", r);
        Generator_Call(g);
    };
    mask(gop, row);
    // The second generator's object is made after this one's: found a frame later.
    _ACTWait(1);
    GObj* second = scpSearchGobj(kSt03tGene2Row);
    if (second) mask(second, kSt03tGene2Row);
    // Both generators are masked by now, so no call is made before the ambush. If the flag is
    // already set at the start, the calls follow without a new ambush.
    scpUntil([] { return gflagChk(GFLAG_ST03T_ENE) != 0; });
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    // Two calls for this generator, 20 waits apart, and one for the second straight after the
    // later call.
    call(gop, row);
    _ACTWait(kGeneGap);
    call(gop, row);
    if (second) call(second, kSt03tGene2Row);
}
