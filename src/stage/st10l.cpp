// The stone hall (st10l): the turning floor and its enemy scene, the gondola, the chain, the boxes
// and the enemy trigger, the crest gate and the idol.
#include "src/stage/st10l.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/girl_brain.hpp"
#include "src/camera/camera.hpp"
#include "src/enemy/generator.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/girl_idol.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st01b.hpp"

// Runs the stone hall's levers, boxes, enemy events and idol as separate processes that meet
// through flags. The floor and the gondola loop: the main process waits for the lever, the switch
// process picks a direction from the flag, and the run jumps back to the main process. The chain
// moves once. A left turn of the floor with the girl on it raises GFLAG_ST10L_ENE_GO, which starts
// the enemy scene. That scene and the floor's process share the duty of giving control back, with
// GFLAG_ST10L_ENEMY3 deciding between them.
SoundData *st10l_gondola_up, *st10l_gondola_down;

namespace {

const ActIntrList2 inter_lever_floor[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt10lFloorSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_gondola[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt10lGondolaSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_chain[] = {
    {uint16_t(INTR_TRIGGER_LEVER3), actSt10lChainSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

constexpr float kSt10lGirlGoal[3] = {-33.0f, -72.0f, 470.0f};
// Same y and z, with x 76 apart, so the two do not stand on one spot.
constexpr float kSt10lBoyAt[3] = {0.0f, -72.0f, 1274.0f}, kSt10lGirlAt[3] = {76.0f, -72.0f, 1274.0f};

// clang-format off
const ScpGeneratorWave kSt10lWaves[2] = {
//   flag                wait calls interval unmask
    {GFLAG_ST10L_ENEMY3, 1,   1,    0,       SCP_WAVE_MASKED},
    {GFLAG_ST10L_ENEMY3, 320, 1,    0,       SCP_WAVE_MASKED},
};
// clang-format on

bool st10lOnFloor(GObj* who, uint32_t attr) {
    // Null answers false, which covers both a missing girl and a box that is not found.
    return who && scpTriggerFloorAttr(who, attr);
}

void st10lUntilDone(int anim) {
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
}

// The lever taken: the list cleared, the cut-scene screen, the boy stopped, the enemies asleep.
void st10lSwitched(GObj* gop) {
    // The cut-scene, the boy and the enemies are only switched off here. Whoever ends the run must
    // undo all three, which is why the main processes open with those calls.
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    scpSleepEnemyAll();
}

// A gondola run's stream faded out, then its close waited for (the slot read each frame).
void st10lGondolaClose(SoundData** slot) {
    // An empty slot means there is no stream to fade, and the wait for its close is skipped as
    // well.
    if (!*slot) return;
    scpAdpcmFadeClose(*slot, kSt10lGondolaFade);
    scpUntil([slot] { return !scpAdpcmCloseChk(*slot); });
}

} // namespace

void actSt10lInit() {
    scpAnimPose(kAnimSt10lFloor, gflagChk(GFLAG_ST10L_FLOOR_LEFT) ? kSt10lFloorLeftEnd : SET_FRAME_FIRST);
}

void actSt10lGateXL(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // One of the two gate objects is hidden on each entry; the crest's flag decides which.
    scpSetActive(gflagChk(GFLAG_ST04L_CREST01) ? kSt10lGateObj1Row : kSt10lGateObj2Row, 0);
}

// ---- the floor and its enemy scene -------------------------------------------------------------

void actSt10lFloor(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt10lFloorMain);
}

void actSt10lFloorMain(GObj* gop) {
    SCP_PROCESS(gop);
    // While the enemy scene plays, the floor must not hand control back or wake the enemies in the
    // middle of it. In that case actSt10lEneCam3Chk does so at its end.
    if (!gflagChk(GFLAG_ST10L_ENEMY3)) {
        scpBoyOn();
        scpCutOut();
        scpWakeupEnemyAll();
    }
    scpLeverWait(gop, inter_lever_floor);
}

void actSt10lFloorSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    st10lSwitched(gop);
    // Only the flag tells which way to turn: set means the floor stands left and goes right.
    scpMainJump(gop, gflagChk(GFLAG_ST10L_FLOOR_LEFT) ? actSt10lFloorRight : actSt10lFloorLeft);
}

void actSt10lFloorLeft(GObj* gop) {
    SCP_PROCESS(gop);
    // Tested before the floor moves, while she still stands where the throw found her. The flag is
    // kept, so later turns do not need her there.
    if (!gflagChk(GFLAG_ST10L_GIRL_MOVE) && st10lOnFloor(girlGObj, kSt10lGirlFloor))
        scpFlagOn(GFLAG_ST10L_GIRL_MOVE);
    scpVoice(kSt10lVoiceFloor);
    scpAnimPlay(kAnimSt10lFloor, 0);
    // Goes up while the floor is still turning; the gondola's flag, by contrast, changes only
    // after the stop.
    scpFlagOn(GFLAG_ST10L_FLOOR_LEFT);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt10lFloor, kSt10lFloorLeftEnd) != 0; });
    // Raised only when the floor has stopped, so the enemy scene does not start during the turn.
    if (gflagChk(GFLAG_ST10L_GIRL_MOVE)) scpFlagOn(GFLAG_ST10L_ENE_GO);
    _ACTWait(60);
    // With the wait above, a frame rate of 60 gives 60 + 540 = 600 ticks. The enemy scene has that
    // time to raise GFLAG_ST10L_ENEMY3 before the main process tests it.
    _ACTWait(sysFrameRate() * 9);
    scpMainJump(gop, actSt10lFloorMain);
}

void actSt10lFloorRight(GObj* gop) {
    SCP_PROCESS(gop);
    scpVoice(kSt10lVoiceFloor);
    scpAnimPlay(kAnimSt10lFloor, kSt10lFloorRightFrom);
    scpFlagOff(GFLAG_ST10L_FLOOR_LEFT);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt10lFloor, kSt10lFloorRightEnd) != 0; });
    // Turning right starts no scene, so this is its one wait: 660 ticks at a rate of 60.
    _ACTWait(sysFrameRate() * 11);
    scpMainJump(gop, actSt10lFloorMain);
}

void actSt10lEneCam3(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Tests the starting flag itself, so an entry with GFLAG_ST10L_ENE_GO already set does not
    // play the scene again.
    if (!gflagChk(GFLAG_ST10L_ENE_GO)) scpMainJump(gop, actSt10lEneCam3Chk);
}

void actSt10lEneCam3Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return gflagChk(GFLAG_ST10L_ENE_GO) != 0; });
    // Held only while the animation plays. It is the flag in both wave rows and also the one that
    // stops actSt10lFloorMain from ending the cut-scene.
    scpFlagOn(GFLAG_ST10L_ENEMY3);
    scpAnimPlay(kAnimSt10lEne, 0);
    scpGirlWalk(kSt10lGirlGoal, 100.0f);
    st10lUntilDone(kAnimSt10lEne);
    scpFlagOff(GFLAG_ST10L_ENEMY3);
    _ACTWait(sysFrameRate() * 3);
    // These three calls undo st10lSwitched for the lever throw that led here.
    scpCutOut();
    scpBoyOn();
    scpWakeupEnemyAll();
}

// The two generators make one call each, with waits of 1 and 320, so the second comes 319 later.
void actSt10lEnemy3_1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt10lWaves[0]);
}

void actSt10lEnemy3_2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGeneratorWave(gop, kSt10lWaves[1]);
}

// ---- the boxes ---------------------------------------------------------------------------------

void actSt10lBox(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt10lBoxChk);
}

void actSt10lBoxChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Without a girl the box is not watched; actSt10lEnemy1 needs her on the same floor anyway.
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return st10lOnFloor(scpSearchGobj(kSt10lTriggerBoxRow), kSt10lBoxFloor); });
    scpFlagOn(GFLAG_ST10L_BOX);
}

void actSt10lEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    const int row = int(gop->label);
    scpTraceLine("gen %d mask", row);
    // Masked until the trigger, so the generator stays out of play while the box is being moved.
    Generator_Mask(gop);
    // The box's flag is latched, so the box need not be on the floor any longer, but the girl must
    // be there at the moment of the poll.
    scpUntil([] { return st10lOnFloor(girlGObj, kSt10lBoxFloor) && gflagChk(GFLAG_ST10L_BOX); });
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    for (int i = 0; i < 3; i++) {
        // The first call is made at once and the wait comes before the other two: 0, 60 and 120
        // ticks.
        if (i) _ACTWait(60);
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
}

namespace {

// A box vanishes on its marker, once (its flag).
void st10lMarker(GObj* gop, int flag, int boxRow, GObjFunc chk) {
    // A box used on an earlier visit is hidden straight away and no watcher is started.
    if (gflagChk(flag)) {
        scpSetActive(boxRow, 0);
        return;
    }
    scpMainJump(gop, chk);
}

void st10lMarkerChk(GObj* gop, int flag, int boxRow) {
    scpUntil([gop, boxRow] {
        // Looked up again on each poll, so no pointer to the box is held while waiting; a box that
        // is not found just means no match yet.
        GObj* box = scpSearchGobj(boxRow);
        return box && scpTriggerBall(gop, box, kSt10lBoxRadius);
    });
    scpFlagOn(flag);
    scpSetActive(boxRow, 0);
}

} // namespace

// Boxes A and B run the same two helpers and differ only in flag, box row and watcher.
void actSt10lBoxA(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    st10lMarker(gop, GFLAG_ST10L_BOX_A, kSt10lWoodBoxARow, actSt10lBoxAChk);
}

void actSt10lBoxAChk(GObj* gop) {
    SCP_PROCESS(gop);
    st10lMarkerChk(gop, GFLAG_ST10L_BOX_A, kSt10lWoodBoxARow);
}

void actSt10lBoxB(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    st10lMarker(gop, GFLAG_ST10L_BOX_B, kSt10lWoodBoxBRow, actSt10lBoxBChk);
}

void actSt10lBoxBChk(GObj* gop) {
    SCP_PROCESS(gop);
    st10lMarkerChk(gop, GFLAG_ST10L_BOX_B, kSt10lWoodBoxBRow);
}

// ---- the gondola -------------------------------------------------------------------------------

void actSt10lGondola(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Posed at the first frame in either case. A raised gondola is set to its upper end only after
    // 10 ticks.
    scpAnimPose(kAnimSt10lGondola, SET_FRAME_FIRST);
    if (gflagChk(GFLAG_ST10L_GONDOLA_UP)) {
        _ACTWait(10);
        scpAnimPose(kAnimSt10lGondola, kSt10lGondolaUpEnd);
    }
    scpMainJump(gop, actSt10lGondolaMain);
}

void actSt10lGondolaMain(GObj* gop) {
    SCP_PROCESS(gop);
    // Runs on entry and after each ride, and undoes what st10lSwitched turned off.
    scpBoyOn();
    scpWakeupEnemyAll();
    scpCutOut();
    scpLeverWait(gop, inter_lever_gondola);
}

void actSt10lGondolaSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    st10lSwitched(gop);
    scpMainJump(gop, gflagChk(GFLAG_ST10L_GONDOLA_UP) ? actSt10lGondolaDown : actSt10lGondolaUp);
}

void actSt10lGondolaUp(GObj* gop) {
    SCP_PROCESS(gop);
    // Nulled before the request, so the close at the end cannot act on the pointer of an earlier
    // ride.
    st10l_gondola_up = nullptr;
    scpVoiceToSlot(kSt10lVoiceUp, &st10l_gondola_up);
    scpAnimPlay(kAnimSt10lGondola, 0);
    scpUntilPlus1([] { return scpAnimAt(kAnimSt10lGondola, kSt10lGondolaUpVib) != 0; });
    scpVib(kSt10lVibUp);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt10lGondola, kSt10lGondolaUpEnd) != 0; });
    // Changed after the stop, so the flag names a finished position and not a ride still under
    // way.
    scpFlagOn(GFLAG_ST10L_GONDOLA_UP);
    st10lGondolaClose(&st10l_gondola_up);
    scpMainJump(gop, actSt10lGondolaMain);
}

void actSt10lGondolaDown(GObj* gop) {
    SCP_PROCESS(gop);
    // The boy is named as the girl's danger object for the ride down only. The matching clear
    // stands before the jump to the main process, and any new exit must keep it.
    SetGirlDangerGObj(boyGObj);
    st10l_gondola_down = nullptr;
    scpVoiceToSlot(kSt10lVoiceDown, &st10l_gondola_down);
    scpAnimPlay(kAnimSt10lGondola, kSt10lGondolaDownFrom);
    scpUntilPlus1([] { return scpAnimAt(kAnimSt10lGondola, kSt10lGondolaDownVib) != 0; });
    scpVib(kSt10lVibDown);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt10lGondola, kSt10lGondolaDownEnd) != 0; });
    scpFlagOff(GFLAG_ST10L_GONDOLA_UP);
    st10lGondolaClose(&st10l_gondola_down);
    ClearGirlDangerGObj();
    scpMainJump(gop, actSt10lGondolaMain);
}

// ---- the chain ---------------------------------------------------------------------------------

void actSt10lChain(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST10L_CHAIN)) {
        scpAnimPose(kAnimSt10lChain, SET_FRAME_FIRST);
        // The chain's object stays hidden until actSt10lChainMove shows it. Once the flag is set
        // it is left as it is and only the last frame is posed.
        scpSetActive(kSt10lChainObjRow, 0);
        scpMainJump(gop, actSt10lChainMain);
    }
    scpAnimPose(kAnimSt10lChain, SET_FRAME_LAST);
}

void actSt10lChainMain(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverMain(gop, inter_lever_chain);
}

void actSt10lChainSwitch(GObj* gop) {
    SCP_PROCESS(gop);
    scpLeverSwitch(gop, actSt10lChainMove);
}

void actSt10lChainMove(GObj* gop) {
    SCP_PROCESS(gop);
    scpCutIn();
    scpFlagOn(GFLAG_ST10L_CHAIN);
    _ACTWait(30);
    scpVoice(kSt10lVoiceChain);
    scpAnimPlay(kAnimSt10lChain, 0);
    SetCameraFlag_LwsCutBack();
    // Waits for one frame of the animation, not for its end: the object appears and control
    // returns there, even if the chain is still moving.
    scpUntilPlus1([] { return scpAnimAt(kAnimSt10lChain, kSt10lChainActiveAt) != 0; });
    scpSetActive(kSt10lChainObjRow, 1);
    scpBoyOn();
    scpCutOut();
}

// ---- the idol ----------------------------------------------------------------------------------

void actSt10lSekizo(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // The flag goes to scpSekizou with the scene's animation, voice and the two spots; nothing is
    // tested here.
    scpSekizou(gop, GFLAG_ST10L_SEKIZO, kAnimSt10lSekizo, 0, kSt10lVoiceSekizo, kSt10lBoyAt[0],
               kSt10lBoyAt[1], kSt10lBoyAt[2], kSt10lGirlAt[0], kSt10lGirlAt[1], kSt10lGirlAt[2]);
}
