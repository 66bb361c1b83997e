// The underground (st19b's machinery, st19a's views of it): the gear brought within reach of its
// train starts the gear scene once; the boy near the pipe climbs into it once; the grille and the
// chain go up and down on their levers, their flags keeping them across visits; seen from st19a
// the pipe follows its flag and the grille stands at frame 0.
#include "src/stage/st19a.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/render/bga.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"

namespace {

// Runs four props as chains of process functions: an entry function reads the prop's flag, sets
// rows and animation to match, and jumps to a watcher if something is left to wait for. The gear
// and pipe watchers play one scene and end; the grille and chain watchers hand a pulled lever to a
// switch function, which picks the move from the flag, and the move jumps back to the watcher.
// Flags are the state shared between visits and between the two stages, and each scene changes its
// flag before its animation has finished.
constexpr int kSceneWait = 60, kGearWait = 90, kPipeWait = 300;

// Both halves of the gear train are set looping and the three gear sounds start at one shared
// position. The scene calls this after starting the two animations.
void gearsRun() {
    stage_SetLoopFlag(kAnimSt19aGear1, 1);
    stage_SetLoopFlag(kAnimSt19aGear2, 1);
    for (int se : kSt19aSeGears) scpSe(se, kSt19aSeGearPos);
}

} // namespace

// The list pairs a lever trigger with the function that answers it and is closed by an INTR_END
// entry, so new entries go before that one.
const ActIntrList2 inter_lever_ori[] = {{uint16_t(INTR_TRIGGER_LEVER1), actSt19aOriSwitch, nullptr, nullptr},
                                        {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_chain[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt19aChainSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// ---- the gear ----------------------------------------------------------------------------------

void actSt19aHaguruma(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSe(kSt19aSeAmbient, kSt19aSeAmbientPos);
    // Once the flag is set the function returns without jumping to the watcher, which is what
    // keeps the gear scene from playing twice.
    if (gflagChk(GFLAG_ST19A_HAGURUMA)) {
        for (int se : kSt19aSeGears) scpSe(se, kSt19aSeGearPos);
        scpSetActive(kSt19aGearRow, 0);
        scpAnimPlay(kAnimSt19aGear1, 0);
        stage_SetLoopFlag(kAnimSt19aGear1, 1);
        stage_SetLoopFlag(kAnimSt19aGear2, 1);
        return;
    }
    scpSetActive(kSt19aGearRunRow, 0);
    scpAnimPose(kAnimSt19aGear1, 0);
    scpMainJump(gop, actSt19aHagurumaChk);
}

void actSt19aHagurumaChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Whoever carries it, or nobody: the gear itself near the train.
    scpUntil([gop] {
        // The gear is looked up afresh on each test instead of being held in a pointer, and a
        // failed lookup simply counts as not near yet.
        GObj* gear = scpSearchGobj(kSt19aGearRow);
        return gear && scpTriggerBall(gop, gear, kSt19aGearRadius);
    });
    scpCutIn();
    scpBoyOff();
    // Raised before the waits, so from here on an entry through actSt19aHaguruma takes the
    // finished branch even if the scene has not run to its end.
    scpFlagOn(GFLAG_ST19A_HAGURUMA);
    scpVoice(kSt19aGearTrack);
    _ACTWait(kSceneWait);
    scpAnimPlay(kAnimSt19aGearScene, 0);
    _ACTWait(kGearWait);
    scpAnimPlay(kAnimSt19aGear1, 0);
    scpAnimPlay(kAnimSt19aGear2, 0);
    // The loose gear's row goes off as the running gear's comes on, so the two are swapped within
    // one step while the scene animation is still playing.
    scpSetActive(kSt19aGearRow, 0);
    scpSetActive(kSt19aGearRunRow, 1);
    gearsRun();
    scpUntilPlus1([] { return scpAnimDone(kAnimSt19aGearScene) != 0; });
    scpBoyOn();
    scpCutOut();
}

// ---- the pipe ----------------------------------------------------------------------------------

void actSt19aPipe(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The closed and open rows exclude each other: with the flag set the closed one is switched
    // off and the animation stands at its last frame, otherwise the open one is off and the
    // animation waits at frame 0.
    if (gflagChk(GFLAG_ST19A_PIPE)) {
        scpSetActive(kSt19aPipeClosedRow, 0);
        scpAnimPose(kAnimSt19aPipe, SET_FRAME_LAST);
        return;
    }
    scpSetActive(kSt19aPipeOpenRow, 0);
    scpAnimPose(kAnimSt19aPipe, 0);
    scpMainJump(gop, actSt19aPipeChk);
}

void actSt19aPipeChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The null test has to come first, since boyGObj is handed on to the distance test.
    scpUntil([gop] { return boyGObj && scpTriggerBall(gop, boyGObj, kSt19aPipeRadius); });
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    scpFlagOn(GFLAG_ST19A_PIPE);
    scpSetActive(kSt19aPipeClosedRow, 0);
    _ACTWait(1);
    scpVoice(kSt19aPipeTrack);
    scpAnimPlay(kAnimSt19aPipe, 0);
    if (boyGObj) FeedbackWallWorkInfoToBrainSystem(boyGObj);
    scpPlayMot(boyGObj, kSt19aPipeMotion);
    _ACTWait(kPipeWait);
    // The open row appears only after the 300-frame wait, while the closed one went off at the
    // start. The result is the same pair of rows that actSt19aPipe sets up on a later visit.
    scpSetActive(kSt19aPipeOpenRow, 1);
    scpPlayEnd(boyGObj);
    scpBoyOn();
    scpCutOut();
}

void actSt19aPipeXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag is read once, on entry, and no watcher follows, so this view does not change during
    // a visit.
    scpAnimPose(kAnimSt19aPipe, gflagChk(GFLAG_ST19A_PIPE) ? SET_FRAME_LAST : 0);
}

// ---- the grille --------------------------------------------------------------------------------

void actSt19aOri(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraSetTarget(kSt19aOriCallTarget[0], kSt19aOriCallTarget[1], kSt19aOriCallTarget[2]);
    // A raised grille is posed at frame 89, where actSt19aOriUp stops; a lowered one at frame 0,
    // where the next rise begins, not at 180, where the fall ends.
    scpAnimPose(kAnimSt19aOri, gflagChk(GFLAG_ST19A_ORI_UP) ? kSt19aOriUp : 0);
    scpMainJump(gop, actSt19aOriMain);
}

void actSt19aOriMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_ori);
}

void actSt19aOriSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    // The flag tells where the grille stands now, so the move chosen is the opposite one. Each
    // move updates the flag before it returns to the lever watcher, so the next pull reverses it.
    scpLeverSwitch(gop, gflagChk(GFLAG_ST19A_ORI_UP) ? actSt19aOriDown : actSt19aOriUp);
}

void actSt19aOriUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    _ACTWait(kSceneWait);
    scpVoice(kSt19aOriUpTrack);
    scpAnimPlay(kAnimSt19aOri, 0);
    scpFlagOn(GFLAG_ST19A_ORI_UP);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt19aOri, kSt19aOriUp) != 0; });
    _ACTWait(kSceneWait);
    scpCutOut();
    scpMainJump(gop, actSt19aOriMain);
}

void actSt19aOriDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    _ACTWait(kSceneWait);
    scpVoice(kSt19aOriDownTrack);
    // Rise and fall are separate stretches of one animation: the rise runs 0 to 89, the fall 90 to
    // 180.
    scpAnimPlay(kAnimSt19aOri, kSt19aOriFall);
    scpFlagOff(GFLAG_ST19A_ORI_UP);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt19aOri, kSt19aOriDown) != 0; });
    _ACTWait(kSceneWait);
    scpCutOut();
    scpMainJump(gop, actSt19aOriMain);
}

void actSt19aOriXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSe(kSt19aSeAmbient, kSt19aSeAmbientPos);
    scpAnimPose(kAnimSt19aOri, 0);
}

// ---- the chain ---------------------------------------------------------------------------------

void actSt19aChain(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST19A_CHAIN_LONG)) {
        scpSetActive(kSt19aChainObjRow, 0);
        scpAnimPose(kAnimSt19aChain, 0);
    }
    scpMainJump(gop, actSt19aChainMain);
}

void actSt19aChainMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_chain);
}

void actSt19aChainSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    // The flag's sense is the reverse of the grille's: here it is set by the downward move, so a
    // set flag selects actSt19aChainUp.
    scpLeverSwitch(gop, gflagChk(GFLAG_ST19A_CHAIN_LONG) ? actSt19aChainUp : actSt19aChainDown);
}

void actSt19aChainDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    _ACTWait(kSceneWait);
    scpAnimPlay(kAnimSt19aChain, 0);
    scpFlagOn(GFLAG_ST19A_CHAIN_LONG);
    SetCameraFlag_LwsCutBack();
    scpUntilPlus1([] { return scpAnimStop(kAnimSt19aChain, kSt19aChainLong) != 0; });
    scpSetActive(kSt19aChainObjRow, 1);
    // Beyond the animation's last frame: the pose clamps to it.
    scpAnimPose(kAnimSt19aChain, kSt19aChainLongPose);
    _ACTWait(kSceneWait);
    scpCutOut();
    scpMainJump(gop, actSt19aChainMain);
}

void actSt19aChainUp(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    _ACTWait(kSceneWait);
    // The chain's object row, switched on at the end of the descent, goes off before the animation
    // resumes from frame 240 and runs to 359.
    scpSetActive(kSt19aChainObjRow, 0);
    scpAnimPlay(kAnimSt19aChain, kSt19aChainLong);
    scpFlagOff(GFLAG_ST19A_CHAIN_LONG);
    SetCameraFlag_LwsCutBack();
    scpUntilPlus1([] { return scpAnimStop(kAnimSt19aChain, kSt19aChainShort) != 0; });
    _ACTWait(kSceneWait);
    scpCutOut();
    scpMainJump(gop, actSt19aChainMain);
}
