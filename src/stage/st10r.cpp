// The water tower (st10r): the falling floor, the cage, the tower's fall and its Start skip, the
// chain, the fence on the lift platform, the exit, the generator, the gate and the idol.
#include "src/stage/st10r.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/object/item.hpp"
#include "src/render/bga.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/girl_idol.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"

// Runs the stage's scripted events as action processes. For the floor, cage, tower and chain, an
// entry function runs scpInit and tests a game flag; if the event has not happened, it hands the
// process through scpMainJump to a function that waits for the trigger and plays the scene. The
// flag goes on near the start of the scene, and actSt10rInit or the entry function uses it to
// choose the finished pose next time. The fence instead cycles between two waiting functions. The
// tower scene also runs a side thread, which shares the tower sound slot and demoEnd with the
// process that started it.
SoundData *st10r_floor, *tower;

namespace {

// The tower scene's end word (set by the scene process).
int32_t demoEnd;

// The INTR_END row closes the list, so new interactions go above it.
const ActIntrList2 inter_lever_chain[] = {
    {uint16_t(INTR_TRIGGER_LEVER3), actSt10rChainSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

constexpr float kSt10rBoyAt[3] = {0.0f, 327.0f, 4649.0f}, kSt10rGirlAt[3] = {-75.0f, 327.0f, 4649.0f};
constexpr float kSt10rFadeOut = 16.0f, kSt10rFadeIn = 3.0f, kSt10rExitFade = 16.0f;

// A null character counts as not on the floor, so a wait built on this keeps polling while the
// girl or boy is absent.
bool st10rOnFloor(GObj* who, uint32_t attr) {
    return who && scpTriggerFloorAttr(who, attr);
}

void st10rUntilDone(int anim) {
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
}

void st10rUntilAt(int anim, int frame) {
    scpUntilPlus1([anim, frame] { return scpAnimAt(anim, frame) != 0; });
}

// Gives -1 when the boy or his drawing object is missing. That differs from kSt10rBoyNoFall, so in
// actSt10rFloorChk it does not hold the floor up.
int st10rBoyMotion() {
    const DObj* d = boyGObj ? boyGObj->d.dobj : nullptr;
    return d ? int(d->animation.stateInfo.motionKind) : -1;
}

// The lift is looked up by row on each poll, so no pointer to it is kept across waits. A lift that
// is not found counts as far away, which lets st10rFenceUp open the fence.
bool st10rNearLift(GObj* gop, int row) {
    GObj* lift = scpSearchGobj(row);
    return lift && scpTriggerBall(gop, lift, kSt10rFenceRadius);
}

// The fence closes as the platform arrives and opens as it leaves, for ever.
[[noreturn]] void st10rFenceDown(GObj* gop, int row, GObjFunc up) {
    scpUntil([gop, row] { return st10rNearLift(gop, row); });
    scpAnimPlay(kAnimSt10rFence, 0);
    // One clip holds both movements: frames 0 to 30 close the fence and 31 to the end open it.
    // Stopping at kSt10rFenceClosed keeps the closing half from running on into the opening half.
    scpUntilPlus1([] { return scpAnimStop(kAnimSt10rFence, kSt10rFenceClosed) != 0; });
    scpFlagOff(GFLAG_ST10R_FENCE_UP);
    scpMainJump(gop, up);
}

[[noreturn]] void st10rFenceUp(GObj* gop, int row, GObjFunc down) {
    scpUntil([gop, row] { return !st10rNearLift(gop, row); });
    scpAnimPlay(kAnimSt10rFence, kSt10rFenceOpenFrom);
    st10rUntilDone(kAnimSt10rFence);
    // The flag goes on after the opening half is done and off after the closing half has stopped,
    // so during a movement it still tells the previous state.
    scpFlagOn(GFLAG_ST10R_FENCE_UP);
    scpMainJump(gop, down);
}

} // namespace

// Poses the floor, tower and cage from their flags, so events that already happened appear
// finished without their scenes. The chain and fence are posed by their own entry functions.
void actSt10rInit() {
    if (gflagChk(GFLAG_ST10R_FLOOR_RIGHT)) {
        scpAnimPose(kAnimSt10rFloor, SET_FRAME_LAST);
        crestWingWay(kSt10rWayFloor, 1);
    } else {
        scpAnimPose(kAnimSt10rFloor, SET_FRAME_FIRST);
    }
    const bool fallen = gflagChk(GFLAG_ST10R_TOWER) != 0;
    crestWingWay(kSt10rWayTower, fallen ? 1 : 0);
    scpAnimPose(kAnimSt10rTower, fallen ? SET_FRAME_LAST : SET_FRAME_FIRST);
    scpAnimPose(kAnimSt10rCage, gflagChk(GFLAG_ST10R_CAGE) ? SET_FRAME_LAST : SET_FRAME_FIRST);
}

// ---- the floor ---------------------------------------------------------------------------------

void actSt10rFloor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST10R_FLOOR_RIGHT)) scpMainJump(gop, actSt10rFloorChk);
}

void actSt10rFloorChk(GObj* gop) {
    SCP_PROCESS(gop);
    // All three must hold in the same poll: the boy exists, is within 100 of the floor's object,
    // and is not in motion kSt10rBoyNoFall. Entering the ball in that motion only delays the fall
    // until the motion changes.
    scpUntil([gop] {
        return boyGObj && scpTriggerBall(gop, boyGObj, kSt10rFloorRadius) &&
               st10rBoyMotion() != kSt10rBoyNoFall;
    });
    scpVib(16);
    scpCutIn();
    scpBoyOff();
    // Set before the animation plays, so actSt10rInit chooses the fallen pose from this moment on.
    scpFlagOn(GFLAG_ST10R_FLOOR_RIGHT);
    st10r_floor = nullptr;
    scpVoiceToSlot(kSt10rVoiceFloor, &st10r_floor);
    scpAnimPlay(kAnimSt10rFloor, 0);
    st10rUntilDone(kAnimSt10rFloor);
    scpVib(16);
    // Changed once the floor has come to rest, to the same value actSt10rInit sets for a fallen
    // floor.
    crestWingWay(kSt10rWayFloor, 1);
    scpBoyOn();
    scpCutOut();
}

// ---- the cage ----------------------------------------------------------------------------------

void actSt10rCage(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Comes before the flag test, so the friction applies whether or not the cage scene has
    // already played.
    scpSetCageVelocityFriction(kSt10rCageObjRow, kSt10rCageFriction);
    if (!gflagChk(GFLAG_ST10R_CAGE)) scpMainJump(gop, actSt10rCageMain);
}

void actSt10rCageMain(GObj* gop) {
    SCP_PROCESS(gop);
    // The count is signed and the test is strict: -2.0 still waits, -2.1 passes, and turning the
    // wheel the positive way moves it further from the goal.
    scpUntil([] { return scpGetRotObjectRotCount(kSt10rWheelRow) < kSt10rCageTurns; });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST10R_CAGE);
    _ACTWait(30);
    scpVoice(kSt10rVoiceCage);
    scpAnimPlay(kAnimSt10rCage, 0);
    st10rUntilDone(kAnimSt10rCage);
    scpVib(17);
    scpBoyOn();
    scpCutOut();
}

// ---- the tower ---------------------------------------------------------------------------------

void actSt10rTower(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST10R_TOWER)) scpMainJump(gop, actSt10rTowerChk);
}

void actSt10rTowerChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Looks for an exploding barrel and accepts it only within 350 of the tower's object, so a
    // blast elsewhere leaves the wait running.
    scpUntil([gop] {
        GObj* barrel = scpIsBombExplode(OBJKIND_BARREL);
        return barrel && scpTriggerBall(gop, barrel, kSt10rTowerRadius);
    });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST10R_TOWER);
    tower = nullptr;
    scpAdpcmPlayRequestFunc(kSt10rVoiceTower, &tower, 1, 1, 0);
    _ACTWait(60);
    // The slot must be filled before the scene starts, because the side thread plays the sound
    // from it and the skip path fades it out through the same pointer.
    scpUntil([] { return tower != nullptr; });
    GObjProcess* conte = actCreateSubThread(actSt10rTowerConte, IOS_PRI_GOBJPROC_2);
    // Cleared before the wait, so a 1 left by an earlier run cannot end the scene at once.
    demoEnd = 0;
    const int skipped = scpWaitEndOrSkip(gop, &demoEnd);
    if (skipped) {
        scpAdpcmFadeClose(tower, kSt10rTowerFade);
        scpFadeOut(0, 0, 0, kSt10rFadeOut);
        // The fade must finish first, so that the tower's jump to its last frame is hidden.
        scpUntil([] { return !scpFadeChk(); });
    }
    iosPadActStopAll();
    // Ends the side thread on both paths. After a skip it could otherwise still be waiting for a
    // later frame and start the sound or a vibration over the finished scene.
    scpEndSide(conte);
    if (skipped) {
        // A skip leaves the clip partway, so the tower is put on its last frame, the camera is cut
        // back and the boy's motion is reset before the picture returns.
        scpSetAnimation(kAnimSt10rTower, 1, SET_FRAME_LAST);
        SetCameraFlag_GamecamCutBack();
        scpPlayMot(boyGObj, 0);
        scpFadeIn(kSt10rFadeIn);
    }
    scpBoyOn();
    scpCutOut();
    crestWingWay(kSt10rWayTower, 1);
}

void actSt10rTowerConte(GObj* gop) {
    SCP_PROCESS(gop);
    scpAnimPlay(kAnimSt10rTower, 0);
    st10rUntilAt(kAnimSt10rTower, kSt10rTowerVoiceAt);
    if (tower && tower->adpcm_data) AdpcmPlay(tower->adpcm_data);
    // Pairs of frame and vibration number. The frames must rise and start after kSt10rTowerVoiceAt
    // (130), since each wait has to pass before the next one begins.
    for (const auto& [at, vib] :
         {std::pair{215, 15}, std::pair{270, 17}, std::pair{280, 15}, std::pair{300, 16}}) {
        st10rUntilAt(kAnimSt10rTower, at);
        scpVib(vib);
    }
    st10rUntilDone(kAnimSt10rTower);
    // Releases scpWaitEndOrSkip in actSt10rTowerChk, which then ends this thread through
    // scpEndSide.
    demoEnd = 1;
    _ACTWait(0);
}

// ---- the chain ---------------------------------------------------------------------------------

void actSt10rChain(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST10R_CHAIN)) {
        scpAnimPose(kAnimSt10rChain, SET_FRAME_FIRST);
        scpSetActive(kSt10rChainObjRow, 0);
        scpMainJump(gop, actSt10rChainMain);
    }
    // Reached only when the flag is set, since scpMainJump does not return.
    scpAnimPose(kAnimSt10rChain, SET_FRAME_LAST);
}

void actSt10rChainMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_chain);
}

void actSt10rChainSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt10rChainMove);
}

void actSt10rChainMove(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST10R_CHAIN);
    scpSetActive(kSt10rChainObjRow, 1);
    _ACTWait(30);
    scpVoice(kSt10rVoiceChain);
    scpAnimPlay(kAnimSt10rChain, 0);
    const int h = scpSe(kSt10rSeChain);
    // The sound's length is this fixed wait, not the end of the animation, so a change to the
    // clip's length needs a matching change here.
    _ACTWait(180);
    scpSeStop(h);
    scpSe(kSt10rSeChainStop);
    scpVib(17);
    scpBoyOn();
    scpCutOut();
}

// ---- the fence ---------------------------------------------------------------------------------

void actSt10rFence(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag picks which of two platform copies is used. Unset keeps the upper one and starts
    // with the fence closed, waiting for the platform to leave; set keeps the lower one and starts
    // at the first frame, waiting for it to arrive. The unused copy and its turning part are
    // switched off.
    if (!gflagChk(GFLAG_ST20A_ELV_UP)) {
        scpSetActive(kSt10rLiftDownRow, 0);
        scpSetActive(kSt10rLiftDownRotRow, 0);
        scpLinkBGAtoLayoutedTarget(kSt10rLiftUpRow, kAnimSt10rFence);
        scpAnimPose(kAnimSt10rFence, kSt10rFenceClosed);
        scpMainJump(gop, actSt10rFenceUpChk);
    }
    scpSetActive(kSt10rLiftUpRow, 0);
    scpSetActive(kSt10rLiftUpRotRow, 0);
    // Used up on entry, so the next entry takes the upper platform unless the flag has been set
    // again.
    scpFlagOff(GFLAG_ST20A_ELV_UP);
    scpLinkBGAtoLayoutedTarget(kSt10rLiftDownRow, kAnimSt10rFence);
    scpAnimPose(kAnimSt10rFence, SET_FRAME_FIRST);
    scpMainJump(gop, actSt10rFenceDownChk2);
}

void actSt10rFenceDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    st10rFenceDown(gop, kSt10rLiftUpRow, actSt10rFenceUpChk);
}

void actSt10rFenceUpChk(GObj* gop) {
    SCP_PROCESS(gop);
    st10rFenceUp(gop, kSt10rLiftUpRow, actSt10rFenceDownChk);
}

// The same cycle as the pair above, but watching the lower platform. Each pair jumps only within
// itself, so the choice made in actSt10rFence holds.
void actSt10rFenceDownChk2(GObj* gop) {
    SCP_PROCESS(gop);
    st10rFenceDown(gop, kSt10rLiftDownRow, actSt10rFenceUpChk2);
}

void actSt10rFenceUpChk2(GObj* gop) {
    SCP_PROCESS(gop);
    st10rFenceUp(gop, kSt10rLiftDownRow, actSt10rFenceDownChk2);
}

// ---- the exit, the generator, the gate and the idol --------------------------------------------

void actSt10rExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt10rExitChk);
}

void actSt10rExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        return boyGObj && scpTriggerBall(gop, boyGObj, kSt10rExitRadius) &&
               st10rOnFloor(boyGObj, kSt10rExitFloor);
    });
    scpFlagOn(GFLAG_ST10R_ELV_DOWN);
    scpFlagOff(GFLAG_ST20A_ELV_UP);
    // The girl goes along only if she stands on the exit floor herself; being near the boy is not
    // enough.
    if (st10rOnFloor(girlGObj, kSt10rExitFloor))
        RequestStageChange(kSt10rExit, boyGObj, girlGObj, kSt10rExitFade, kSt10rExitFade);
    RequestStageChange(kSt10rExit, boyGObj, nullptr, kSt10rExitFade, kSt10rExitFade);
}

void actSt10rEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    const int row = int(gop->label);
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return st10rOnFloor(girlGObj, kSt10rGirlFloor) && st10rOnFloor(boyGObj, kSt10rBoyFloor); });
    // Calls come at 0, 60 and 120 after the trigger, and the mask is lifted at 180, so normal
    // generation stays held back until the three calls are done.
    for (int i = 0; i < 3; i++) {
        if (i) _ACTWait(60);
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
    _ACTWait(60);
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
}

void actSt10rGateXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Switches off one of the two gate statics, once on entry. A crest flag that changes later
    // shows when this function next runs.
    scpSetActive(gflagChk(GFLAG_ST04R_CREST01) ? kSt10rGateObj1Row : kSt10rGateObj2Row, 0);
}

void actSt10rSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST10R_SEKIZO, kAnimSt10rSekizo, 0, kSt10rVoiceSekizo, kSt10rBoyAt[0],
               kSt10rBoyAt[1], kSt10rBoyAt[2], kSt10rGirlAt[0], kSt10rGirlAt[1], kSt10rGirlAt[2]);
}
