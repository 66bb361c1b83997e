// The left symmetry room (st04b): the idol that sends the girl ahead into the first crest stage,
// the ambush, a watch without a scene of its own, and its two
// generators, unmasked once the flag is set and calling three enemies each; the views of the
// left wing's progress, each set once at its start.
#include "src/stage/st04b.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/render/bga.hpp"
#include "src/stage/script_steps.hpp"

const ScpGeneratorWave kSt04bWave = {GFLAG_ST04B_ENE1, 0, 3, 60, SCP_WAVE_UNMASK_FIRST};

int st04bAmbushReady() {
    return gflagChk(GFLAG_ST04A_GATE_L) && scpTriggerFloorAttr(girlGObj, kSt04bEneFloor) ? 1 : 0;
}

void actSt04bEne1(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04B_EVENT1)) return;
    scpMainJump(gop, actSt04bEne1Chk);
}

void actSt04bEne1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    while (!st04bAmbushReady()) _ACTWait(1);
    scpFlagOn(GFLAG_ST04B_EVENT1);
    scpFlagOn(GFLAG_ST04B_ENE1);
}

void actSt04bEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt04bWave);
}

void actSt04bEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, kSt04bWave);
}

void actSt04bCrest01XL(GObj* gop) {
    SCP_PROCESS(gop);
    if (!gflagChk(GFLAG_ST04L_CREST01)) {
        scpAnimPose(kAnimSt04bCrest01A, SET_FRAME_FIRST);
        scpAnimPose(kAnimSt04bCrest01B, SET_FRAME_FIRST);
        return;
    }
    scpAnimPose(kAnimSt04bCrest01A, SET_FRAME_LAST);
    scpAnimPose(kAnimSt04bCrest01B, SET_FRAME_LAST);
    // The right symmetry room has no such torches: nothing is lit there.
    for (int row : {kSt04bCrestTorch1Row, kSt04bCrestTorch2Row})
        if (scpSearchGobj(row)) scpTorchLightOn(row);
}

void actSt04bBallXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimOff(gflagChk(GFLAG_ST04A_GATE_L) ? kAnimSt04bBallA : kAnimSt04bBallB);
}

void actSt04bDoorXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPose(kAnimSt04bDoor, SET_FRAME_FIRST);
}

void actSt04bMonyoDoorXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPose(kAnimSt04bMonyoDoor, gflagChk(GFLAG_ST04L_CREST01) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

void actSt04bSolarXL(GObj* gop) {
    SCP_PROCESS(gop);
    if (gflagChk(GFLAG_ST04A_GATE_L)) return;
    scpAnimOff(kAnimSt04bSolarA);
    scpAnimOff(kAnimSt04bSolarB);
}

uint32_t sekizo_4b;
uint8_t sekizo_4b_vol;

// clang-format off
const ScpGirlIdol kSt04bIdol = {
    GFLAG_ST04B_SEKIZO, kAnimSt04bSekizo, kSt04bSekizoOpenFrame, kSt04bTrackSekizo, kSt04bSeSekizo,
    kSt04bGirlStand, kSt04bGirlOpen, kSt04bBoySurprise,
    {kSt04bSekizoGirl[0], kSt04bSekizoGirl[1], kSt04bSekizoGirl[2]},
    {kSt04bSekizoBoy[0], kSt04bSekizoBoy[1], kSt04bSekizoBoy[2]},
    {kSt04bCallTarget[0], kSt04bCallTarget[1], kSt04bCallTarget[2]}, GFLAG_ST04L_CREST01,
    {kSt04bGirlWayGoal[0], kSt04bGirlWayGoal[1], kSt04bGirlWayGoal[2]}, kSt04bGirlGoalDistance,
    kSt04bGirlStage, {kSt04bGirlStageAt[0], kSt04bGirlStageAt[1], kSt04bGirlStageAt[2]}, kSt04bGirlStageYaw,
    &sekizo_4b, &sekizo_4b_vol, actSt04bSekizoChk, actSt04bGirlWay,
};
// clang-format on

void actSt04bSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGirlIdolStart(gop, kSt04bIdol);
}

void actSt04bSekizoChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolScene(gop, kSt04bIdol);
}

void actSt04bGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolWalk(kSt04bIdol);
}

void actSt04bSekizoEvent(GObj*) {}
