// The bridge stage (st17a): the introduction's camera flight while the girl walks ahead; the door
// on its plate (each visit starts it from the idol's flag and where the boy stands); the bridge
// that falls once the girl and the boy stand on its two ends, crossed hand in hand or by her
// jump alone; the idol gate.
#include "src/stage/st17a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/isys/isys_om.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st02a.hpp"

SoundData* cam;

namespace {

constexpr int kIntroFadeClose = 80, kJumpWait = 10, kDoorEffect = 0;
// The door's effect points: up, then down (the second of the lowering is not the first of the
// raise).
constexpr float kDoorUpFx[2][4] = {{6690.0f, -2000.0f, 1100.0f, 1.0f}, {6690.0f, -2300.0f, 1100.0f, 1.0f}};
constexpr float kDoorDownFx[2][4] = {{6690.0f, -2300.0f, 1100.0f, 1.0f}, {6600.0f, -2000.0f, 1100.0f, 1.0f}};

void doorEffect(const float (&fx)[2][4]) {
    for (int pass = 0; pass < kSt17aDoor.effectFrames; pass++) {
        if (pass == 0) scpEffectStart(fx[0], kDoorEffect);
        if (pass == kSt17aDoor.effectSecond) scpEffectStart(fx[1], kDoorEffect);
        _ACTWait(1);
    }
}

} // namespace

// clang-format off
const ScpPlateGate kSt17aDoor = {
    kSt17aDoorFloor, kAnimSt17aDoorUp, kAnimSt17aDoorDown,
    {6646.0f, -2157.0f, 1102.0f, 1.0f},
    {{6690.0f, -2000.0f, 1100.0f, 1.0f}, {6690.0f, -2300.0f, 1100.0f, 1.0f}},
    actSt17aDoorUpChk, actSt17aDoorDownChk, actSt17aDoorUpEffect, actSt17aDoorDownEffect,
    200.0f, 60, 15, 30, 50, 30,
    SCP_PLATE_REVIVE_BEFORE, {6573.0f, -2077.0f, 1089.0f}, 100.0f,
    60, 30, 0,
};
// clang-format on

// ---- the introduction --------------------------------------------------------------------------

void actSt17aIntro(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST17A_INTRO)) scpMainJump(gop, actSt17aIntroChk);
}

void actSt17aIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST17A_INTRO);
    if (girlGObj) {
        iosOmSendMail(girlGObj, uint32_t(INTR_HAND_DISCONNECT), boyGObj);
        actCreateSubThread(actSt17aGirlWay, IOS_PRI_GOBJPROC_2);
    }
    scpAdpcmPlayRequestFunc(kSt17aIntroTrack, &cam, 1, 1, 1);
    _ACTWait(1);
    scpAnimPlay(kAnimSt17aIntro, 0);
    SetCameraFlag_LwsCutBack();
    scpUntilPlus1([] { return scpAnimDone(kAnimSt17aIntro) != 0; });
    if (cam) scpAdpcmFadeClose(cam, kIntroFadeClose);
    scpCutOut();
    scpBoyOn();
}

void actSt17aGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    _SCPMoveCharactorByWay(girlGObj, nullptr, kSt17aGirlWayTarget, kSt17aGirlWayReach, kSt17aGirlWayMode);
}

// ---- the door ----------------------------------------------------------------------------------

void actSt17aDoor(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // Before the idol opens: the closing held at its start, waiting for the plate.
    if (!gflagChk(GFLAG_ST17A_SEKIZO)) {
        scpAnimPose(kAnimSt17aDoorDown, 0);
        scpMainJump(gop, actSt17aDoorUpChk);
    }
    scpPlateGateStart(gop, kSt17aDoor);
}

void actSt17aDoorUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateRaiseWatch(gop, kSt17aDoor);
}

void actSt17aDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpPlateGateLowerWatch(gop, kSt17aDoor);
}

void actSt17aDoorUpEffect(GObj* gop) {
    SCP_PROCESS(gop);
    doorEffect(kDoorUpFx);
}

void actSt17aDoorDownEffect(GObj* gop) {
    SCP_PROCESS(gop);
    doorEffect(kDoorDownFx);
}

void actSt17aDoorEvent(GObj*) {}

// ---- the bridge --------------------------------------------------------------------------------

int st17aHasiReady() {
    return girlGObj && boyGObj &&
           (scpTriggerFloorAttr(girlGObj, kSt17aHasiGirlFloor) ||
            scpTriggerFloorAttr(girlGObj, kSt17aHasiGirlFloor2)) &&
           scpTriggerFloorAttr(boyGObj, kSt17aHasiBoyFloor);
}

void actSt17aHasi(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST17A_HASI)) {
        scpSetActive(kSt17aHasiObjRow, 0);
        scpAnimPose(kAnimSt17aHasi, SET_FRAME_LAST);
        return;
    }
    scpSetActive(kSt17aHasiFallenRow, 0);
    scpAnimPose(kAnimSt17aHasi, 0);
    scpMainJump(gop, actSt17aHasiChk);
}

void actSt17aHasiChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return st17aHasiReady() != 0; });
    scpVib(kSt17aHasiVib);
    scpFlagOn(GFLAG_ST17A_HASI);
    scpSetActive(kSt17aHasiObjRow, 0);
    scpSetActive(kSt17aHasiFallenRow, 1);
    scpAnimPlay(kAnimSt17aHasi2, 0);
    SetCameraFlag_LwsCutBack();
    if (ACTGame_FLAG_TETSUNAGI()) {
        _SCPBoySupportGirl(kSt17aSupportFrom[0], kSt17aSupportFrom[1], kSt17aSupportFrom[2],
                           kSt17aSupportTo[0], kSt17aSupportTo[1], kSt17aSupportTo[2]);
        scpAnimPlay(kAnimSt17aHasi, 0);
    } else {
        scpAnimPlay(kAnimSt17aHasi, 0);
        scpPlayMot(girlGObj, kSt17aGirlStand);
        _ACTWait(kJumpWait);
        float toward[4] = {kSt17aJumpToward[0], kSt17aJumpToward[1], kSt17aJumpToward[2],
                           kSt17aJumpToward[3]};
        scpPlayMotDir(girlGObj, toward);
        _ACTWait(kJumpWait);
        scpPlayJump(girlGObj, kSt17aJump);
    }
    actCreateSubThread(actSt17aHasiEffect, IOS_PRI_GOBJPROC_2);
    scpSe(kSt17aHasiSe, kSt17aHasiSePos);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt17aHasi) != 0; });
}

// The bridge's falling stones and dust: the same effects at the same ticks as the waterfall hall's
// hook.
void actSt17aHasiEffect(GObj* gop) {
    SCP_PROCESS(gop);
    scpTimeline(gop, kSt02aTuriTimeline, 4, kSt17aHasiEffectEnd);
}

void actSt17aHasiEvent(GObj*) {}

// ---- the idol ----------------------------------------------------------------------------------

void actSt17aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    _ACTWait(1);
    scpSekizou(gop, GFLAG_ST17A_SEKIZO, kAnimSt17aSekizo, kAnimSt17aDoorDown, kSt17aSekizoTrack,
               kSt17aSekizoBoy[0], kSt17aSekizoBoy[1], kSt17aSekizoBoy[2], kSt17aSekizoGirl[0],
               kSt17aSekizoGirl[1], kSt17aSekizoGirl[2]);
}

void actSt17aSekizoEvent(GObj*) {}
