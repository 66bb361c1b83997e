// The left symmetry room (st04b): the ambush, a watch without a scene of its own, and its two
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
