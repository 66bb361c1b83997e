// The graveyard (st18a): the introduction's camera flight once the boy comes near; each plate goes
// down after a second of weight and comes up 15 frames after it is freed; the gate rises while both
// are down and falls 15 frames after either comes up; the girl on the marked grounds sets off the
// two waves, whose generators call their enemies.
#include "src/stage/st18a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/generator.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st03t.hpp"

namespace {

constexpr int kSePlate = 1170, kSeDoorMove = 1171, kSeDoorStop = 1172;
constexpr int kDoorWait = 60, kDoorStopWait = 60, kReleaseWait = 15, kEne2Wait = 600;

void mask(GObj* g, int row) {
    scpTraceLine("gen %d mask", row);
    Generator_Mask(g);
}

void call(GObj* g, int row) {
    scpTraceLine("gen %d call", row);
    Generator_Call(g);
}

// A generator script: its own generator (and the wave's second, when named) masked, the wave's
// flag, its wait, its own mask lifted, its calls, then one call of the second (served although it
// stays masked).
void wave(GObj* gop, const ScpGeneratorWave& w, int secondRow) {
    const int row = gop ? int(gop->label) : -1;
    mask(gop, row);
    GObj* second = nullptr;
    if (secondRow) {
        // The second generator is made after this one: found a frame later.
        second = scpSearchGobj(secondRow);
        if (!second) {
            _ACTWait(1);
            second = scpSearchGobj(secondRow);
        }
        if (second) mask(second, secondRow);
    }
    scpUntil([&w] { return gflagChk(w.flag) != 0; });
    if (w.wait) _ACTWait(w.wait);
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    for (int i = 0; i < w.calls; i++) {
        if (i) _ACTWait(w.interval);
        call(gop, row);
    }
    if (second) call(second, secondRow);
}

void plateStart(GObj* gop, const St18aPlate& p) {
    scpInit(gop);
    if (gflagChk(p.flag)) {
        scpAnimPose(p.anim, kSt18aPlateDown);
        scpMainJump(gop, p.upChk);
    }
    scpAnimPose(p.anim, 0);
    scpMainJump(gop, p.downChk);
}

// Down when weighed for f frames in a row (f the running frame rate, one second).
void plateDownChk(GObj* gop, const St18aPlate& p) {
    const int f = st03tFrameRate();
    for (int count = 0;;) {
        count = st03tPressCount(count, scpTriggerFloorAttrTargetMan(gop, p.floor));
        if (count >= f) break;
        _ACTWait(1);
    }
    scpAnimPlay(p.anim, 0);
    scpSe(kSePlate);
    scpUntilPlus1([&p] { return scpAnimStop(p.anim, kSt18aPlateDown) != 0; });
    if (scpTriggerFloorAttrTargetMan(gop, p.floor)) scpFlagOn(p.flag);
    scpMainJump(gop, p.upChk);
}

void plateUpChk(GObj* gop, const St18aPlate& p) {
    scpUntil([gop, &p] { return !scpTriggerFloorAttrTargetMan(gop, p.floor); });
    _ACTWait(kReleaseWait);
    scpFlagOff(p.flag);
    scpAnimPlay(p.anim, kSt18aPlateBack);
    scpSe(kSePlate);
    scpUntil([&p] { return scpAnimStop(p.anim, kSt18aPlateUp) != 0; });
    scpMainJump(gop, p.downChk);
}

int bothDown() {
    return gflagChk(GFLAG_ST18A_SWITCH_L) && gflagChk(GFLAG_ST18A_SWITCH_R);
}

} // namespace

const St18aPlate kSt18aPlateL = {kAnimSt18aPlateL, kSt18aFloorL, GFLAG_ST18A_SWITCH_L, actSt18aSwitchLChk,
                                 actSt18aSwitchLUpChk};
const St18aPlate kSt18aPlateR = {kAnimSt18aPlateR, kSt18aFloorR, GFLAG_ST18A_SWITCH_R, actSt18aSwitchRChk,
                                 actSt18aSwitchRUpChk};

// clang-format off
const ScpGeneratorWave kSt18aWaves[4] = {
//   flag               wait calls interval unmask
    {GFLAG_ST18A_ENE,   1,   4,    30,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST18A_ENE,   0,   4,    30,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST18A_ENE2,  0,   4,    60,      SCP_WAVE_UNMASK_FIRST},
    {GFLAG_ST18A_ENE2,  0,   4,    60,      SCP_WAVE_UNMASK_FIRST},
};
// clang-format on

// ---- the introduction --------------------------------------------------------------------------

void actSt18aIntro(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST18A_INTRO)) scpMainJump(gop, actSt18aIntroChk);
}

void actSt18aIntroChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return boyGObj && scpTriggerBall(gop, boyGObj, kSt18aIntroRadius); });
    scpCutIn();
    scpFlagOn(GFLAG_ST18A_INTRO);
    scpBoyOff();
    scpAnimPlay(kAnimSt18aIntro, 0);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt18aIntro) != 0; });
    scpCutOut();
    scpBoyOn();
}

// ---- the plates --------------------------------------------------------------------------------

void actSt18aSwitchL(GObj* gop) {
    SCP_PROCESS(gop);
    plateStart(gop, kSt18aPlateL);
}

void actSt18aSwitchLChk(GObj* gop) {
    SCP_PROCESS(gop);
    plateDownChk(gop, kSt18aPlateL);
}

void actSt18aSwitchLUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    plateUpChk(gop, kSt18aPlateL);
}

void actSt18aSwitchR(GObj* gop) {
    SCP_PROCESS(gop);
    plateStart(gop, kSt18aPlateR);
}

void actSt18aSwitchRChk(GObj* gop) {
    SCP_PROCESS(gop);
    plateDownChk(gop, kSt18aPlateR);
}

void actSt18aSwitchRUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    plateUpChk(gop, kSt18aPlateR);
}

// ---- the gate ----------------------------------------------------------------------------------

void actSt18aDoor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST18A_DOOR)) {
        scpAnimPose(kAnimSt18aDoorUp, SET_FRAME_LAST);
        scpMainJump(gop, actSt18aDoorDownChk);
    }
    scpAnimPose(kAnimSt18aDoorUp, 0);
    scpMainJump(gop, actSt18aDoorChk);
}

void actSt18aDoorChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return bothDown() != 0; });
    scpCutIn();
    scpBoyOff();
    scpSleepEnemyAll();
    scpFlagOn(GFLAG_ST18A_DOOR);
    _ACTWait(kDoorWait);
    scpAnimPlay(kAnimSt18aDoorUp, 0);
    scpSe(kSeDoorMove);
    _ACTWait(kDoorStopWait);
    scpSe(kSeDoorStop);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt18aDoorUp) != 0; });
    scpWakeupEnemyAll();
    scpCutOut();
    scpBoyOn();
    scpMainJump(gop, actSt18aDoorDownChk);
}

void actSt18aDoorDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return !bothDown(); });
    _ACTWait(kReleaseWait);
    scpFlagOff(GFLAG_ST18A_DOOR);
    scpAnimPlay(kAnimSt18aDoorDown, 0);
    scpSe(kSeDoorMove);
    _ACTWait(kDoorStopWait);
    scpSe(kSeDoorStop);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt18aDoorDown) != 0; });
    scpMainJump(gop, actSt18aDoorChk);
}

// ---- the waves ---------------------------------------------------------------------------------

void actSt18aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST18A_EVENT)) scpMainJump(gop, actSt18aEneChk);
}

void actSt18aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return girlGObj && scpTriggerFloorAttr(girlGObj, kSt18aFloorEne); });
    scpFlagOn(GFLAG_ST18A_EVENT);
    scpFlagOn(GFLAG_ST18A_ENE);
}

void actSt18aEne2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST18A_EVENT2)) scpMainJump(gop, actSt18aEne2Chk);
}

void actSt18aEne2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] {
        GObj* o = scpSearchGobj(kSt18aEne2ObjRow);
        return girlGObj && o && scpTriggerFloorAttr(o, kSt18aFloorEne2);
    });
    _ACTWait(kEne2Wait);
    scpFlagOn(GFLAG_ST18A_EVENT2);
    scpFlagOn(GFLAG_ST18A_ENE2);
}

void actSt18aEnemy1_1(GObj* gop) {
    SCP_PROCESS(gop);
    wave(gop, kSt18aWaves[0], kSt18aGene1Row);
}

void actSt18aEnemy1_2(GObj* gop) {
    SCP_PROCESS(gop);
    wave(gop, kSt18aWaves[1], 0);
}

void actSt18aEnemy2_1(GObj* gop) {
    SCP_PROCESS(gop);
    wave(gop, kSt18aWaves[2], kSt18aGene2Row);
}

void actSt18aEnemy2_2(GObj* gop) {
    SCP_PROCESS(gop);
    wave(gop, kSt18aWaves[3], 0);
}

void actSt18aCamera(GObj*) {}
