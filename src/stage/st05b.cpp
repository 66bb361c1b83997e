// The right symmetry hall (st05b): the views of the right wing's progress, each set once at its
// start, and the idol that sends the girl ahead into the first right crest stage.
#include "src/stage/st05b.hpp"
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

uint32_t sekizo_5b;
uint8_t sekizo_5b_vol;

// Of the two ball animations the one the right gate's state shows stays.
void actSt05bBallXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpAnimOff(gflagChk(GFLAG_ST04A_GATE_R) ? ANIM_ST05B_BALL_A : ANIM_ST05B_BALL_B);
}

void actSt05bCrest01XL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    const bool lit = gflagChk(GFLAG_ST04R_CREST01) != 0;
    for (int id : {kAnimSt05bCrest01A, kAnimSt05bCrest01B})
        scpAnimPose(id, lit ? SET_FRAME_LAST : SET_FRAME_FIRST);
    if (!lit) return;
    // The left symmetry room has no such torches: nothing is lit there.
    for (int row : {kSt05bTorch1Row, kSt05bTorch2Row})
        if (scpSearchGobj(row)) scpTorchLightOn(row);
}

void actSt05bDoorXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    const bool open = gflagChk(GFLAG_ST04R_CREST01) && !gflagChk(GFLAG_ST04A_GATE_R);
    scpAnimPose(kAnimSt05bDoor, open ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

void actSt05bMonyoDoorXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpAnimPose(kAnimSt05bMonyoDoor, gflagChk(GFLAG_ST04R_SOLAR_BEAM) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

void actSt05bSolarXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST04A_GATE_R)) return;
    scpAnimOff(kAnimSt05bSolarA);
    scpAnimOff(kAnimSt05bSolarB);
}

// clang-format off
const ScpGirlIdol kSt05bIdol = {
    GFLAG_ST05B_SEKIZO, kAnimSt05bSekizo, kSt05bSekizoOpenFrame, kSt05bTrackSekizo, kSt05bSeSekizo,
    kSt05bGirlStand, kSt05bGirlOpen, kSt05bBoySurprise,
    {kSt05bSekizoGirl[0], kSt05bSekizoGirl[1], kSt05bSekizoGirl[2]},
    {kSt05bSekizoBoy[0], kSt05bSekizoBoy[1], kSt05bSekizoBoy[2]},
    {kSt05bCallTarget[0], kSt05bCallTarget[1], kSt05bCallTarget[2]}, GFLAG_ST04R_CREST01,
    {kSt05bGirlWayGoal[0], kSt05bGirlWayGoal[1], kSt05bGirlWayGoal[2]}, kSt05bGirlGoalDistance,
    kSt05bGirlStage, {kSt05bGirlStageAt[0], kSt05bGirlStageAt[1], kSt05bGirlStageAt[2]}, kSt05bGirlStageYaw,
    &sekizo_5b, &sekizo_5b_vol, actSt05bSekizoChk, actSt05bGirlWay,
};
// clang-format on

void actSt05bSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGirlIdolStart(gop, kSt05bIdol);
}

void actSt05bSekizoChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolScene(gop, kSt05bIdol);
}

void actSt05bGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolWalk(kSt05bIdol);
}
