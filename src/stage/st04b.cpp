// The left symmetry room (st04b): the ambush, a watch without a scene of its own, and its two
// generators, unmasked once the flag is set and calling three enemies each.
#include "src/stage/st04b.hpp"

#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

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
