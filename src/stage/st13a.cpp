// The lift shaft: the lever's ride up to the hall, the ride down on arrival from the hall, the idol
// opened by raising the queen's sword (its sequence shared with the hall's gates), the check point.
#include "src/stage/stage_scripts.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr.hpp"

// Scripts the lift's two rides, the idol, the one-time check point and the exit.
// GFLAG_ST13B_ELEV_MOVE, set on arrival, starts the ride down and blocks the exit until that ride
// ends. GFLAG_ST13A_ELEV_UP is set by both ways of leaving and stops the lever from being offered
// again. The st13 rumble and idol functions take their slot and settings as parameters, so other
// stages can share them.
SoundData* st13a_up;
SoundData* st13a_down;
// Holds the running rumble's id between st13RumbleOn and st13RumbleOff; 0 means none.
uint32_t st13a_yure;
uint32_t sekizo_13a;

namespace {

constexpr int kRumble = 9, kKnock = 17, kRumbleVolume = 128;
// Frames of ANIM_ST13A_ELEV, one clip that holds both rides: the ride up starts at 0 and leaves
// the stage after frame 380, while the ride down starts at 451 and runs to the end.
constexpr int kUpKnock = 86, kUpRumbleOn = 140, kUpRumbleOff = 380;
constexpr int kDownFrom = 451, kDownKnock = 850;
constexpr int kExitUp = 15;
constexpr float kExitFade = 16.0f;
constexpr float kExitRadius = 400.0f, kSekizoRadius = 200.0f;
constexpr int kMotionStand = 0, kMotionFallDeath = 81, kWeaponQueensSword = 5;
constexpr float kCallTarget[3] = {4729.0f, 2715.0f, -2504.0f};
constexpr float kDownBoy[3] = {-4871.0f, -2800.0f, 2699.0f};

const St13Sekizo kSekizo13a = {
    GFLAG_ST13A_SEKIZO, ANIM_ST13A_SEKIZO, ADPCM_ST13A_SEKIZO, &sekizo_13a, {-3688.0f, 3527.0f, 2502.0f}};

// Returns a pointer into the object's live animation data, or null without a drawing object, so
// callers must test it.
const float* rootOf(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->animation.geoInfo.rootPos : nullptr;
}

int motionOf(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->animation.stateInfo.motionKind : -1;
}

} // namespace

const ActIntrList2 inter_lever_elev[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt13aElevSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// An id of 0 means no vibration started; the volume is then left alone and 0 is stored, which
// makes the later st13RumbleOff stop nothing.
uint32_t st13RumbleOn(uint32_t* slot) {
    const uint32_t id = scpVib(kRumble);
    if (id) iosPadActVolumeSet(id, kRumbleVolume);
    if (slot) *slot = id;
    return id;
}

void st13RumbleOff(uint32_t* slot) {
    if (!slot) return;
    if (*slot) iosPadActStop(*slot);
    scpTraceLine("vib off %d", kRumble);
    *slot = 0;
}

// An idol already opened keeps its last frame and the process ends. Otherwise chk takes over; it
// receives only the object, so it must supply the same settings again itself.
void st13SekizoStart(GObj* gop, const St13Sekizo& s, GObjFunc chk) {
    if (gflagChk(s.flag)) {
        scpAnimPose(s.anim, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(s.anim, 0);
    scpMainJump(gop, chk);
}

int st13SekizoReady(GObj* gop) {
    // In this order: near, the sword, not falling to his death.
    return scpTriggerBall(gop, boyGObj, kSekizoRadius) && scpGameStat_BoyWeaponkind() == kWeaponQueensSword &&
           motionOf(boyGObj) != kMotionFallDeath;
}

// Plays the idol scene once st13SekizoReady holds. The settings are read again after many waits,
// so s must outlive the whole scene, as the constant kSekizo13a does.
void st13SekizoChk(GObj* gop, const St13Sekizo& s) {
    scpUntil([gop] { return st13SekizoReady(gop) != 0; });
    scpSekizouCheckPoint();
    scpVoice(s.adpcm);
    scpBoyOff();
    scpCutIn();
    scpFlagOn(s.flag);
    _ACTWait(60);
    scpAnimPlay(s.anim, 0);
    st13RumbleOn(s.yure);
    scpPlayStart(boyGObj);
    scpPlayPosSet(boyGObj, s.boy[0], s.boy[1], s.boy[2]);
    scpPlayMot(boyGObj, kMotionStand);
    _ACTWait(1);
    // Positions are read after the boy has been moved and a wait of 1 has passed, so the direction
    // is taken from his new place.
    const float* p = rootOf(boyGObj);
    const float* q = rootOf(gop);
    if (p && q) {
        // Points from the boy to the idol: with the boy at x 100 and the idol at x 130, d[0] is
        // 30. The vector is not normalised.
        float d[4] = {q[0] - p[0], q[1] - p[1], q[2] - p[2], 0.0f};
        scpPlayMotDir(boyGObj, d);
    }
    scpPlayMot(boyGObj, MOT_BOY_QUEEN_SWORD);
    scpPlayWaitMotEnd(boyGObj);
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    // The sword motion and the idol's animation run side by side and either may end first, so
    // control returns only after both. The rumble lasts as long as the idol moves.
    scpUntilPlus1([&s] { return scpAnimDone(s.anim) != 0; });
    st13RumbleOff(s.yure);
    scpCutOut();
    scpBoyOn();
}

void actSt13aElev(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    ScpCallCameraSetTarget(kCallTarget[0], kCallTarget[1], kCallTarget[2]);
    // After a ride up the lever is not armed again.
    if (gflagChk(GFLAG_ST13A_ELEV_UP)) return;
    scpAnimPose(ANIM_ST13A_ELEV, 0);
    scpMainJump(gop, actSt13aElevMain);
}

void actSt13aElevMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverWait(gop, inter_lever_elev);
}

void actSt13aElevSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    scpMainJump(gop, actSt13aElevUp);
}

void actSt13aElevUp(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(60);
    scpAdpcmPlayRequestFunc(ADPCM_ST13A_UP, &st13a_up, 0, 1, 1);
    // Holds both animations back until the sound slot is filled.
    scpUntil([] { return st13a_up != nullptr; });
    scpAnimPlay(ANIM_ST13A_ELEV, 0);
    scpAnimPlay(ANIM_ST13A_ELEV_UP, 0);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13A_ELEV, kUpKnock) != 0; });
    scpVib(kKnock);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13A_ELEV, kUpRumbleOn) != 0; });
    st13RumbleOn(&st13a_yure);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13A_ELEV, kUpRumbleOff) != 0; });
    st13RumbleOff(&st13a_yure);
    // Set before the stage change, because it decides what actSt13aElev does on the next visit.
    scpFlagOn(GFLAG_ST13A_ELEV_UP);
    RequestStageChange(kExitUp, boyGObj, nullptr, kExitFade, kExitFade);
}

void actSt13aElevDown(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Without this flag the boy did not arrive by lift, and the process ends without touching the
    // screen or the boy.
    if (!gflagChk(GFLAG_ST13B_ELEV_MOVE)) return;
    scpFadeOut(0, 0, 0, 255.0f);
    scpAnimPose(ANIM_ST13A_ELEV, 0);
    scpCutIn();
    scpBoyOff();
    scpPlayStart(boyGObj);
    _ACTWait(10);
    // Posed at the start of the ride down while the screen is faded out; actSt13aElevDownChk fades
    // in and plays on from the same frame.
    scpAnimPose(ANIM_ST13A_ELEV, kDownFrom);
    scpMainJump(gop, actSt13aElevDownChk);
}

void actSt13aElevDownChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpVoiceToSlot(ADPCM_ST13A_DOWN, &st13a_down);
    scpFadeIn(6.0f);
    scpAnimPlay(ANIM_ST13A_ELEV, kDownFrom);
    scpAnimPlay(ANIM_ST13A_ELEV_DOWN, 0);
    scpPlayPosSet(boyGObj, kDownBoy[0], kDownBoy[1], kDownBoy[2]);
    st13RumbleOn(&st13a_yure);
    scpUntilPlus1([] { return scpAnimAt(ANIM_ST13A_ELEV, kDownKnock) != 0; });
    scpVib(kKnock);
    st13RumbleOff(&st13a_yure);
    scpUntilPlus1([] { return scpAnimDone(ANIM_ST13A_ELEV) != 0; });
    scpPlayMot(boyGObj, kMotionStand);
    scpPlayEnd(boyGObj);
    scpCutOut();
    scpBoyOn();
    // Cleared last, since actSt13aExitChk refuses to leave while it is set; clearing it earlier
    // could send the boy back up in the middle of the ride.
    scpFlagOff(GFLAG_ST13B_ELEV_MOVE);
}

void actSt13aSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    st13SekizoStart(gop, kSekizo13a, actSt13aSekizoChk);
}

void actSt13aSekizoChk(GObj* gop) {
    SCP_PROCESS(gop);
    st13SekizoChk(gop, kSekizo13a);
}

void actSt13aCheck(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag makes this a one-time check point; later entries end here.
    if (!gflagChk(GFLAG_ST13A_CHECK)) scpMainJump(gop, actSt13aCheckChk);
}

void actSt13aCheckChk(GObj* gop) {
    SCP_PROCESS(gop);
    _ACTWait(1);
    CheckPoint();
    scpFlagOn(GFLAG_ST13A_CHECK);
}

void actSt13aExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt13aExitChk);
}

void actSt13aExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return scpTriggerBall(gop, boyGObj, kExitRadius) && !gflagChk(GFLAG_ST13B_ELEV_MOVE); });
    // Leaves the same state as the lever's ride: same flag, same exit, and null in place of the
    // girl.
    scpFlagOn(GFLAG_ST13A_ELEV_UP);
    RequestStageChange(kExitUp, boyGObj, nullptr, kExitFade, kExitFade);
}
