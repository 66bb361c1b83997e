// The castle entrance (st47a): the leaves on their levers (the girl walked off a rising leaf),
// the first idol's scene that sends the girl ahead, the idols on the library's gate, the rope
// that the sword cuts and that only swings for anything else, the barricade, the exits, the wave
// and the torches.
#include "src/stage/st47a.hpp"
#include "src/stage/girl_idol.hpp"
#include "src/stage/script_steps.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/generator.hpp"
#include "src/enemy/way.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"

#include <algorithm>
#include <iterator>

// Runs the castle entrance's objects as separate acts that share their state through stage flags.
// Typically a start act poses an object from its flag and jumps to a check act, which waits for
// the trigger, plays the change and raises the flag. The two leaves loop instead: watch, switch,
// up or down, and back to the watch, with a `Leaf` holding what differs between them. The first
// idol is handed to the shared idol steps through one table. The wave is armed by the floor the
// girl stands on, and one flag releases both generator acts.
uint32_t sekizo_47a;
uint8_t sekizo_47a_vol;

namespace {

void way(int group, int on) {
    SetWayGroupActive(group, on);
    scpTraceWay(group, on);
}

int motionOf(GObj* gop) {
    return gop && gop->d.dobj ? gop->d.dobj->animation.stateInfo.motionKind : -1;
}

// A leaf's watch: its lever list, its flag, its two states.
struct Leaf {
    const ActIntrList2* levers;
    int flag;
    GObjFunc up, down;
};
const Leaf kLeaf1 = {inter_lever_door1, GFLAG_ST47A_HANE1_DOWN, actSt47aHane1Up, actSt47aHane1Down};
const Leaf kLeaf2 = {inter_lever_door2, GFLAG_ST47A_HANE2_DOWN, actSt47aHane2Up, actSt47aHane2Down};

// Undoes the `scpCutIn` and `scpBoyOff` of `leafSwitch`, because a finished move jumps straight
// here. The first entry passes through the same calls with nothing to undo. After that the lever
// list decides what runs next.
[[noreturn]] void leafMain(GObj* gop, const Leaf& l) {
    scpBoyOn();
    scpCutOut();
    scpLeverWait(gop, l.levers);
}

// The flag gives the present position, so the jump goes to the opposite move: with
// `GFLAG_ST47A_HANE1_DOWN` set, `actSt47aHane1Up` runs and clears it, and the next pull picks
// `actSt47aHane1Down`.
[[noreturn]] void leafSwitch(GObj* gop, const Leaf& l) {
    scpLeverSwitched(gop);
    scpCutIn();
    scpBoyOff();
    scpMainJump(gop, gflagChk(l.flag) ? l.up : l.down);
}

// A leaf moving: its voice, its animation, its way group and flag, then back to its watch.
[[noreturn]] void leafMove(GObj* gop, int track, int anim, int group, int flag, int down, GObjFunc main) {
    scpVoice(track);
    scpAnimPlay(anim, 0);
    // The way group and the flag change as the leaf starts to move, not when it arrives. `down` is
    // also the group's active state: 1 with the leaf lowered, 0 with it raised.
    way(group, down);
    if (down)
        scpFlagOn(flag);
    else
        scpFlagOff(flag);
    // The lever is watched only in the main act, so waiting here keeps a second pull from
    // reversing a leaf in mid-move.
    scpUntilPlus1([anim] { return scpAnimDone(anim) != 0; });
    scpMainJump(gop, main);
}

} // namespace

const ActIntrList2 inter_lever_door1[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt47aHane1Switch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_door2[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt47aHane2Switch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

void actSt47aInit() {
    // A resting leaf is shown as the first frame of its next move: with the flag set it is posed
    // at frame 0 of the up animation, with the flag clear at frame 0 of the down animation.
    // `leafMove` then plays on from the pose already shown. The way groups get the values that
    // `leafMove` would have left.
    const int down1 = gflagChk(GFLAG_ST47A_HANE1_DOWN), down2 = gflagChk(GFLAG_ST47A_HANE2_DOWN);
    scpAnimPose(down1 ? kAnimSt47aHane1Up : kAnimSt47aHane1Down, 0);
    way(kSt47aHane1Way, down1 ? 1 : 0);
    scpAnimPose(down2 ? kAnimSt47aHane2Up : kAnimSt47aHane2Down, 0);
    way(kSt47aHane2Way, down2 ? 1 : 0);
}

void actSt47aTorch(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST04A_TORCH_ALL)) return;
    for (int row = kSt47aTorchFirstRow; row <= kSt47aTorchLastRow; row++) scpTorchLightOn(row);
}

// ---- the first idol ----------------------------------------------------------------------------

// clang-format off
const ScpGirlIdol kSt47aIdol = {
    GFLAG_ST47A_SEKIZO1, kAnimSt47aSekizo1, kSt47aSekizoOpenFrame, kSt47aTrackSekizo, kSt47aSeSekizo,
    kSt47aGirlStand, kSt47aGirlOpen, kSt47aBoyLook,
    {kSt47aSekizoGirl[0], kSt47aSekizoGirl[1], kSt47aSekizoGirl[2]},
    {kSt47aSekizoBoy[0], kSt47aSekizoBoy[1], kSt47aSekizoBoy[2]},
    {kSt47aCallTarget[0], kSt47aCallTarget[1], kSt47aCallTarget[2]}, GFLAG_ST04A_GATE,
    {kSt47aGirlWayGoal[0], kSt47aGirlWayGoal[1], kSt47aGirlWayGoal[2]}, kSt47aGirlGoalDistance,
    kSt47aGirlStage, {0.0f, 0.0f, 0.0f}, kSt47aGirlStageYaw,
    &sekizo_47a, &sekizo_47a_vol, actSt47aSekizo1Chk, actSt47aGirlWay,
};
// clang-format on

void actSt47aSekizo1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpGirlIdolStart(gop, kSt47aIdol);
}

int st47aSekizo1Ready(GObj* gop) {
    // Both must be inside the radius, and the boy must not be in his fall-death motion, so the
    // scene cannot take him over in the middle of that.
    return scpTriggerBall(gop, boyGObj, kSt47aSekizoRadius) &&
           scpTriggerBall(gop, girlGObj, kSt47aSekizoRadius) && motionOf(boyGObj) != kSt47aMotFallDeath;
}

void actSt47aSekizo1Chk(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolScene(gop, kSt47aIdol, st47aSekizo1Ready);
}

void actSt47aGirlWay(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlIdolWalk(kSt47aIdol);
}

// ---- the idols on the library's gate ----------------------------------------------------------

void actSt47aSekizo2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST47A_SEKIZO2, kAnimSt47aSekizo2, 0, kSt47aTrackSekizo, -2450, -1372, -1150, -2450,
               -1372, -1250);
}

void actSt47aSekizo3(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST47A_SEKIZO3, kAnimSt47aSekizo3, 0, kSt47aTrackSekizo, 1700, -1972, 650, 1700,
               -1972, 750);
}

void actSt47aSekizo4(GObj* gop) {
    SCP_PROCESS(gop);
    // Apart from the flag and the animation, this mirrors `actSt47aSekizo3`: the third and sixth
    // numbers are -650 and -750 where that act has 650 and 750.
    scpInit(gop);
    scpSekizou(gop, GFLAG_ST47A_SEKIZO4, kAnimSt47aSekizo4, 0, kSt47aTrackSekizo, 1700, -1972, -650, 1700,
               -1972, -750);
}

// ---- the leaves --------------------------------------------------------------------------------

void actSt47aHane1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt47aHane1Main);
}

void actSt47aHane2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt47aHane2Main);
}

void actSt47aHane1Main(GObj* gop) {
    SCP_PROCESS(gop);
    leafMain(gop, kLeaf1);
}

void actSt47aHane2Main(GObj* gop) {
    SCP_PROCESS(gop);
    leafMain(gop, kLeaf2);
}

void actSt47aHane1Switch(GObj* gop) {
    SCP_PROCESS(gop);
    leafSwitch(gop, kLeaf1);
}

void actSt47aHane2Switch(GObj* gop) {
    SCP_PROCESS(gop);
    leafSwitch(gop, kLeaf2);
}

void actSt47aHane1Down(GObj* gop) {
    SCP_PROCESS(gop);
    leafMove(gop, kSt47aTrackHaneDown, kAnimSt47aHane1Down, kSt47aHane1Way, GFLAG_ST47A_HANE1_DOWN, 1,
             actSt47aHane1Main);
}

void actSt47aHane2Down(GObj* gop) {
    SCP_PROCESS(gop);
    leafMove(gop, kSt47aTrackHaneDown, kAnimSt47aHane2Down, kSt47aHane2Way, GFLAG_ST47A_HANE2_DOWN, 1,
             actSt47aHane2Main);
}

void actSt47aHane1Up(GObj* gop) {
    SCP_PROCESS(gop);
    // Sends the girl off before the leaf rises. Its two floor attributes have different goals, and
    // the `else` lets one walk start at most. The walk needs its own thread because `leafMove`
    // does not return, and the leaf moves while she walks.
    if (girlGObj) {
        if (scpTriggerFloorAttr(girlGObj, kSt47aFloorHane1a))
            actCreateSubThread(actSt47aHane1_1Girl, IOS_PRI_GOBJPROC_2);
        else if (scpTriggerFloorAttr(girlGObj, kSt47aFloorHane1b))
            actCreateSubThread(actSt47aHane1_2Girl, IOS_PRI_GOBJPROC_2);
    }
    leafMove(gop, kSt47aTrackHaneUp, kAnimSt47aHane1Up, kSt47aHane1Way, GFLAG_ST47A_HANE1_DOWN, 0,
             actSt47aHane1Main);
}

void actSt47aHane2Up(GObj* gop) {
    SCP_PROCESS(gop);
    if (girlGObj && scpTriggerFloorAttr(girlGObj, kSt47aFloorHane2))
        actCreateSubThread(actSt47aHane2Girl, IOS_PRI_GOBJPROC_2);
    leafMove(gop, kSt47aTrackHaneUp, kAnimSt47aHane2Up, kSt47aHane2Way, GFLAG_ST47A_HANE2_DOWN, 0,
             actSt47aHane2Main);
}

void actSt47aHane1_1Girl(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlWalk(kSt47aHane1aGoal, kSt47aGirlGoalDistance);
}

void actSt47aHane1_2Girl(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlWalk(kSt47aHane1bGoal, kSt47aGirlGoalDistance);
}

void actSt47aHane2Girl(GObj* gop) {
    SCP_PROCESS(gop);
    scpGirlWalk(kSt47aHane2Goal, kSt47aGirlGoalDistance);
}

// ---- the rope ----------------------------------------------------------------------------------

int st47aRopeSwing(GObj* gop) {
    // The weapon is not tested here: the cut and the shake both use this and add opposite tests of
    // the kind, so one swing cannot start both.
    const int m = motionOf(boyGObj);
    return scpTriggerBall(gop, boyGObj, kSt47aRopeRadius) &&
           std::find(std::begin(kSt47aSwings), std::end(kSt47aSwings), m) != std::end(kSt47aSwings);
}

void actSt47aRope(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST47A_ROPE)) {
        scpAnimPose(kAnimSt47aRope, SET_FRAME_LAST);
        scpSetActive(kSt47aRopeObjRow, 1);
        return;
    }
    scpAnimPose(kAnimSt47aRope, 0);
    scpSetActive(kSt47aRopeObjRow, 0);
    scpMainJump(gop, actSt47aRopeChk);
}

void actSt47aRopeChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] { return scpGameStat_BoyWeaponkind() == kSt47aSword && st47aRopeSwing(gop); });
    scpCutIn();
    // Raised before the waits, because `actSt47aRopeNotCutChk` stops reacting once it is set;
    // otherwise a swing during the cut could start the same animation again from frame 0.
    scpFlagOn(GFLAG_ST47A_ROPE);
    scpBoyOff();
    scpVib(kSt47aVibRope);
    _ACTWait(30);
    scpAnimPlay(kAnimSt47aRope2, 0);
    // Shake and cut share one animation: the shake plays it from frame 0, and the cut enters at
    // `kSt47aRopeCutFrom`.
    scpAnimPlay(kAnimSt47aRope, kSt47aRopeCutFrom);
    scpSe(kSt47aSeRopeCut);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt47aRope) != 0; });
    scpSetActive(kSt47aRopeObjRow, 1);
    scpCutOut();
    scpBoyOn();
}

void actSt47aRopeNotCut(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (!gflagChk(GFLAG_ST47A_ROPE)) scpMainJump(gop, actSt47aRopeNotCutChk);
}

void actSt47aRopeNotCutChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Once the rope is cut in this visit it swings no more (its shake would show it whole again).
    scpUntil([gop] {
        return !gflagChk(GFLAG_ST47A_ROPE) && scpGameStat_BoyWeaponkind() != kSt47aSword &&
               st47aRopeSwing(gop);
    });
    actSt47aRopeNotCutDemo(gop);
    // Starting over arms the watch again. Swings made during the shake are not tested, as the demo
    // step returns only when it is over.
    scpMainJump(gop, actSt47aRopeNotCutChk);
}

void actSt47aRopeNotCutDemo(GObj*) {
    scpAnimPlay(kAnimSt47aRope, 0);
    scpSe(kSt47aSeRopeShake);
    scpUntilPlus1([] { return scpAnimStop(kAnimSt47aRope, kSt47aRopeShakeStop) != 0; });
}

// ---- the barricade -----------------------------------------------------------------------------

void actSt47aBarricade(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST47A_BARRICADE)) {
        scpAnimPose(kAnimSt47aBarricade, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(kAnimSt47aBarricade, 0);
    scpMainJump(gop, actSt47aBarricadeChk);
}

void actSt47aBarricadeChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([gop] {
        // The result is the barrel or null, so the distance is tested only when there is one, and
        // against this act's own object.
        GObj* barrel = scpIsBombExplode(kSt47aBarrelKind);
        return barrel && scpTriggerBall(gop, barrel, kSt47aBarricadeRadius);
    });
    scpCutIn();
    scpBoyOff();
    scpAnimPlay(kAnimSt47aBarricade, 0);
    // Raised as the animation begins; from then on the start act poses the barricade on its last
    // frame and no longer watches for a barrel.
    scpFlagOn(GFLAG_ST47A_BARRICADE);
    scpUntilPlus1([] { return scpAnimDone(kAnimSt47aBarricade) != 0; });
    scpBoyOn();
    scpCutOut();
}

// ---- the exits ---------------------------------------------------------------------------------

void actSt47aExit(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    scpMainJump(gop, actSt47aExitChk);
}

void actSt47aExitChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The second door's row stays inactive until both flags are set, in whichever order; then the
    // two rows swap.
    scpSetActive(kSt47aExitDoor2Row, 0);
    scpUntil([] { return gflagChk(GFLAG_ST04L_CREST01) && gflagChk(GFLAG_ST04R_SOLAR_BEAM); });
    scpFlagOn(GFLAG_ST47A_EXIT);
    scpSetActive(kSt47aExitDoorRow, 0);
    scpSetActive(kSt47aExitDoor2Row, 1);
}

void actSt47aExit2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    if (gflagChk(GFLAG_ST04A_BOY_FALL)) scpMainJump(gop, actSt47aExit2Chk);
}

void actSt47aExit2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    // The reverse of the swap in `actSt47aExitChk`, on the same two rows and without a wait.
    scpSetActive(kSt47aExitDoorRow, 1);
    scpSetActive(kSt47aExitDoor2Row, 0);
}

// ---- the wave ----------------------------------------------------------------------------------

void actSt47aEne(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    // Once the wave has been armed, the event flag makes this start act do nothing on later
    // entries.
    if (!gflagChk(GFLAG_ST47A_EVENT)) scpMainJump(gop, actSt47aEneChk);
}

void actSt47aEneChk(GObj* gop) {
    SCP_PROCESS(gop);
    if (!girlGObj) _ACTWait(0);
    scpUntil([] { return scpTriggerFloorAttr(girlGObj, kSt47aFloorEne) != 0; });
    _ACTWait(1);
    // The two flags have separate jobs: the event flag stops a second arming, the other releases
    // `actSt47aEnemy1` and `actSt47aEnemy2`.
    scpFlagOn(GFLAG_ST47A_EVENT);
    scpFlagOn(GFLAG_ST47A_ENE);
}

void actSt47aEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    GObj* third = scpSearchGobj(kSt47aEnemy3Row);
    const int row = int(gop->label);
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    scpTraceLine("gen %d mask", kSt47aEnemy3Row);
    Generator_Mask(third);
    scpUntil([] { return gflagChk(GFLAG_ST47A_ENE) != 0; });
    _ACTWait(1);
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    // The first pass skips the wait, so the calls fall about 0, 60 and 120 ticks after the unmask;
    // the third generator's call follows the last one with no wait.
    for (int i = 0; i < 3; i++) {
        if (i) _ACTWait(60);
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
    // The third generator is called while it stays masked.
    scpTraceLine("gen %d call", kSt47aEnemy3Row);
    Generator_Call(third);
}

void actSt47aEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    scpInit(gop);
    const int row = int(gop->label);
    scpTraceLine("gen %d mask", row);
    Generator_Mask(gop);
    scpUntil([] { return gflagChk(GFLAG_ST47A_ENE) != 0; });
    _ACTWait(1);
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    // Two calls, 60 ticks apart. `actSt47aEnemy1` waits for the same flag, so the first calls of
    // both acts fall together.
    for (int i = 0; i < 2; i++) {
        if (i) _ACTWait(60);
        scpTraceLine("gen %d call", row);
        Generator_Call(gop);
    }
}

// ---- hooks that nothing calls ------------------------------------------------------------------

void actSt47aSekizo1Event(GObj*) {}
void actSt47aSekizo2Event(GObj*) {}
void actSt47aSekizo3Event(GObj*) {}
void actSt47aSekizo4Event(GObj*) {}
void actSt47aRopeEvent(GObj*) {}
void actSt47aBarricadeEvent(GObj*) {}
