// The left crest wing (st04l): its tables and the scripts that run their rows.
#include "src/stage/st04l.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/generator.hpp"
#include "src/render/bga.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/st01b.hpp"
#include "src/stage/stgmgr_local.hpp"

#include <algorithm>
#include <iterator>

// Runs the puzzles of three linked stages largely from tables: shared helpers do the work, and
// many functions here just pick a row and pass it on. Event flags carry the progress, so a start
// function can pose a finished thing or hand over to its watch, and a stage can show what was done
// in another. The rows name their own watches, which closes the circle from start function to row
// and back into this code. The sound slots and the shake values below are module state that the
// scenes reach through pointers.
SoundData *crest1, *crest2, *crest3, *solar4l, *st04d_hasi;
uint32_t st04l_yure, sekizo_4l;
uint8_t st04l_yure_vol, sekizo_4l_vol;

namespace {

const ActIntrList2 inter_lever_ball1[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt04lC1BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_ball2[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt04lC2BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
// The third ball answers INTR_TRIGGER_LEVER2, where the other two take INTR_TRIGGER_LEVER1.
const ActIntrList2 inter_lever_ball3[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt04lC3BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// The three crest scenes and the stair scene all receive this one pair of globals, so two of them
// running at once would share the same shake state.
const CrestWingVib kYure = {&st04l_yure, &st04l_yure_vol};

// The crests' ends of their scenes.
void crest1Finish(const CrestWingCrest&) {
    // Control and the cut-scene screen stay: the next stages' scripts give them back.
    scpWakeupEnemyAll();
    // The first crest's row also lists GFLAG_ST04E_SOLAR_START among the flags to set. The stage
    // behind this exit starts the sunbeam scene only when it finds that flag.
    RequestStageChange(kSt04lCrestExit, boyGObj, girlGObj, 16.0f, 16.0f);
}

// Ends a crest scene that stays in its stage, so everything is given back here: the screen, the
// boy and the enemies.
void crestPlayFinish(const CrestWingCrest&) {
    scpCutOut();
    scpBoyOn();
    scpWakeupEnemyAll();
}

// The second crest seen from CREST_L1 brings out the sword.
void crestSwordFinish(const CrestWingCrest& c) {
    scpSetActive(kSt04lSwordObj, 1);
    crestPlayFinish(c);
}

// The second crest's row: seen from CREST_L1 or lit in CREST_L2.
const CrestWingCrest& crest2Row() {
    // Stage 19 gets index 1, any other stage index 2. Both rows share the crest flag, the ball
    // flag and the voice, but differ in torch objects, animation (162 against 163) and finish, so
    // the start and the scene must both choose through here.
    return kSt04lCrests[current_stage_no == kSt04lStage1 ? 1 : 2];
}

// Holds the script until the animation reaches a given frame, so that a vibration can fall in the
// middle of it; the callers then wait for the end separately.
void untilAt(int anim, int frame) {
    scpUntilPlus1([anim, frame] { return scpAnimAt(anim, frame) != 0; });
}

// Gives -1 when there is no boy or he has no display object. No entry of kSt04lAttackMotions is
// -1, so an absent boy cannot pass for an attacking one.
int boyMotion() {
    return boyGObj && boyGObj->d.dobj ? boyGObj->d.dobj->animation.stateInfo.motionKind : -1;
}

} // namespace

// clang-format off
const CrestWingCrest kSt04lCrests[4] = {
//   flag                  torches                                     ball flag           voice              slot     seg anim                extra                pre  music  set                                            finish           watch
    {GFLAG_ST04L_CREST01, {kSt04lTorchObj1_1, kSt04lTorchObj1_2},     GFLAG_ST04L_C1BALL, kSt04lVoiceCrest1, &crest1, 0, kAnimSt04lCrest01,  kAnimSt04lSolarRoad, -1, false, {GFLAG_ST04L_CREST01, GFLAG_ST04E_SOLAR_START}, crest1Finish, actSt04lCrestMain},
    {GFLAG_ST04L_CREST02, {kSt04lTorchObj2_1XL, kSt04lTorchObj2_2XL}, GFLAG_ST04L_C2BALL, kSt04lVoiceCrest2, &crest2, 1, kAnimSt04lCrest02a, -1,                  -1, false, {GFLAG_ST04L_CREST02, -1},                      crestSwordFinish, actSt04lCrest2Main},
    {GFLAG_ST04L_CREST02, {kSt04lTorchObj2_1, kSt04lTorchObj2_2},     GFLAG_ST04L_C2BALL, kSt04lVoiceCrest2, &crest2, 1, kAnimSt04lCrest02b, -1,                  -1, false, {GFLAG_ST04L_CREST02, -1},                      crestPlayFinish, actSt04lCrest2Main},
    {GFLAG_ST04L_CREST03, {kSt04lTorchObj3_1, kSt04lTorchObj3_2},     GFLAG_ST04L_C3BALL, kSt04lVoiceCrest3, &crest3, 0, kAnimSt04lCrest03,  -1,                  -1, false, {GFLAG_ST04L_CREST03, -1},                      crestPlayFinish, actSt04lCrest3Main},
};

// Each ball shares its flag with a crest row, which ties the two together. The second ball lists
// the CREST_L2 torch objects, 1056 and 1057, not the XL pair that the crest's CREST_L1 row uses.
const CrestWingBall kSt04lBalls[3] = {
//   flag                anim              torches                                 levers             main                 turn               long   sleep first
    {GFLAG_ST04L_C1BALL, kAnimSt04lC1Ball, {kSt04lTorchObj1_1, kSt04lTorchObj1_2}, inter_lever_ball1, actSt04lC1BallMain, actSt04lC1BallTurn, true,  false},
    {GFLAG_ST04L_C2BALL, kAnimSt04lC2Ball, {kSt04lTorchObj2_1, kSt04lTorchObj2_2}, inter_lever_ball2, actSt04lC2BallMain, actSt04lC2BallTurn, true,  false},
    {GFLAG_ST04L_C3BALL, kAnimSt04lC3Ball, {kSt04lTorchObj3_1, kSt04lTorchObj3_2}, inter_lever_ball3, actSt04lC3BallMain, actSt04lC3BallTurn, false, false},
};

// The second crest's torches stand in two stages, with an object and a flag for each place. Both
// rows of such a torch test both flags, yet each watch sets only its own: object 980 in CREST_L1
// sets GFLAG_ST04L_TORCH2_1XL, and the row of object 1056 in CREST_L2 tests it too. The last two
// rows are views, with no flag to set and no watch. A flag of -1 means none.
const CrestWingTorch kSt04lTorches[10] = {
//   flags tested at the start                         torch object         flag the watch sets     watch
    {{GFLAG_ST04L_TORCH1_1, -1},                        kSt04lTorchObj1_1,   GFLAG_ST04L_TORCH1_1,   actSt04lTorch1_1Chk},
    {{GFLAG_ST04L_TORCH1_2, -1},                        kSt04lTorchObj1_2,   GFLAG_ST04L_TORCH1_2,   actSt04lTorch1_2Chk},
    {{GFLAG_ST04L_TORCH2_1, GFLAG_ST04L_TORCH2_1XL},    kSt04lTorchObj2_1,   GFLAG_ST04L_TORCH2_1,   actSt04lTorch2_1Chk},
    {{GFLAG_ST04L_TORCH2_2, GFLAG_ST04L_TORCH2_2XL},    kSt04lTorchObj2_2,   GFLAG_ST04L_TORCH2_2,   actSt04lTorch2_2Chk},
    {{GFLAG_ST04L_TORCH3_1, -1},                        kSt04lTorchObj3_1,   GFLAG_ST04L_TORCH3_1,   actSt04lTorch3_1Chk},
    {{GFLAG_ST04L_TORCH3_2, -1},                        kSt04lTorchObj3_2,   GFLAG_ST04L_TORCH3_2,   actSt04lTorch3_2Chk},
    {{GFLAG_ST04L_TORCH2_1, GFLAG_ST04L_TORCH2_1XL},    kSt04lTorchObj2_1XL, GFLAG_ST04L_TORCH2_1XL, actSt04lTorch2_1XLChk},
    {{GFLAG_ST04L_TORCH2_2, GFLAG_ST04L_TORCH2_2XL},    kSt04lTorchObj2_2XL, GFLAG_ST04L_TORCH2_2XL, actSt04lTorch2_2XLChk},
    {{GFLAG_ST04L_TORCH3_1, -1},                        kSt04lTorchObj3_1XL, -1,                     nullptr},
    {{GFLAG_ST04L_TORCH3_2, -1},                        kSt04lTorchObj3_2XL, -1,                     nullptr},
};

// Animations and rope managers are numbered in step with the ropes: the third rope gets animation
// 173 and manager 1036.
const CrestWingRope kSt04lRopeRows[kSt04lRopes] = {
    {GFLAG_ST04L_ROPE1, kAnimSt04lRope1,     kSt04lRopeManager1,     actSt04lRope1Chk},
    {GFLAG_ST04L_ROPE2, kAnimSt04lRope1 + 1, kSt04lRopeManager1 + 1, actSt04lRope2Chk},
    {GFLAG_ST04L_ROPE3, kAnimSt04lRope1 + 2, kSt04lRopeManager1 + 2, actSt04lRope3Chk},
    {GFLAG_ST04L_ROPE4, kAnimSt04lRope1 + 3, kSt04lRopeManager1 + 3, actSt04lRope4Chk},
};

// Each bridge hangs on two ropes, the first on ropes 1 and 2, the second on 3 and 4. Both use the
// one sound slot st04d_hasi.
const CrestWingBridge kSt04lBridges[2] = {
    {GFLAG_ST04L_BRG1, {GFLAG_ST04L_ROPE1, GFLAG_ST04L_ROPE2}, kAnimSt04lBrg1, &st04d_hasi, actSt04lBrg1Chk},
    {GFLAG_ST04L_BRG2, {GFLAG_ST04L_ROPE3, GFLAG_ST04L_ROPE4}, kAnimSt04lBrg2, &st04d_hasi, actSt04lBrg2Chk},
};

// The second way lists the flags of both bridges, the first only that of its own.
const CrestWingBridgeWay kSt04lBridgeWays[2] = {
    {GFLAG_ST04L_BRG1, {GFLAG_ST04L_BRG1, -1},               kSt04lWayBrg1, actSt04lBrg1WayChk},
    {GFLAG_ST04L_BRG2, {GFLAG_ST04L_BRG1, GFLAG_ST04L_BRG2}, kSt04lWayBrg2, actSt04lBrg2WayChk},
};

// Tile n takes animation 183 + n and a floor code with n in its top byte, so tile 7 has animation
// 190 and floor 0x7000000. It alone names a way group.
const CrestWingTile kSt04lTileRows[kSt04lTiles] = {
    {GFLAG_ST04L_MONYOU01, kAnimSt04lMonyou01,     0x1000000u, -1,            actSt04lMonyou01Chk},
    {GFLAG_ST04L_MONYOU02, kAnimSt04lMonyou01 + 1, 0x2000000u, -1,            actSt04lMonyou02Chk},
    {GFLAG_ST04L_MONYOU03, kAnimSt04lMonyou01 + 2, 0x3000000u, -1,            actSt04lMonyou03Chk},
    {GFLAG_ST04L_MONYOU04, kAnimSt04lMonyou01 + 3, 0x4000000u, -1,            actSt04lMonyou04Chk},
    {GFLAG_ST04L_MONYOU05, kAnimSt04lMonyou01 + 4, 0x5000000u, -1,            actSt04lMonyou05Chk},
    {GFLAG_ST04L_MONYOU06, kAnimSt04lMonyou01 + 5, 0x6000000u, -1,            actSt04lMonyou06Chk},
    {GFLAG_ST04L_MONYOU07, kAnimSt04lMonyou01 + 6, 0x7000000u, kSt04lWayTile, actSt04lMonyou07Chk},
};

const CrestWingGondola kSt04lGondola = {
    GFLAG_ST04L_G1DOWN, kAnimSt04lGondola, kSt04lGondolaFloor, false, {0, 0, 0}, {0, 0, 0},
    actSt04lGondolaChk, actSt04lGondolaCharaChk,
};

// GFLAG_ST04D_ENEMY in this row is the flag the generator scripts below wait for; it is the only
// link between the stair and the enemies.
const CrestWingStair kSt04lStair = {
    GFLAG_ST04L_STAIR, kSt04lStairField, kAnimSt04lStairOff, kAnimSt04lStair, kAnimSt04lStair2, kSt04lVoiceStair,
    {55, 28, -3881}, {-58, 28, -3891}, {0, 0, -5000}, false, GFLAG_ST04D_ENEMY, actSt04lStairChk,
};

// The idol has a sound pair of its own, apart from the one in kYure.
const ScpGirlIdol kSt04lIdol = {
    GFLAG_ST04L_SEKIZO, kAnimSt04lSekizo, 151, kSt04lVoiceSekizo, 0, 516, 579, -1,
    {0, -1300, -1700}, {20, -1300, -1700}, {0, 0, 0}, -1, {0, 0, 0}, 0, 0, {0, 0, 0}, 0,
    &sekizo_4l, &sekizo_4l_vol, actSt04lSekizoChk, nullptr,
};
// clang-format on

// ---- stage set-up ---------------------------------------------------------------------------------

void actSt04cInit() {
    // The last argument is true in the stage that holds the scripts' own rows: CREST_L1 for the
    // tiles, CREST_L2 for the bridges. The other stages pass false for what they merely show.
    crestWingTilesPose(kSt04lTileRows, true);
    crestWingBridgesPose(kSt04lBridges, kSt04lBridgeWays, false);
}

void actSt04dInit() {
    crestWingPose(kAnimSt04lStair2, GFLAG_ST04L_STAIR);
    crestWingPose(kAnimSt04lStair, GFLAG_ST04L_STAIR);
    crestWingBridgesPose(kSt04lBridges, kSt04lBridgeWays, true);
    crestWingTilesPose(kSt04lTileRows, false);
    crestWingDoorPose(kAnimSt04lDoorDown, GFLAG_ST04C_DOOR_DOWN, GFLAG_ST04L_CREST01);
    // A lowered gondola is posed at kCrestWingGondolaStop, not at the animation's last frame.
    scpAnimPose(kAnimSt04lGondola, gflagChk(GFLAG_ST04L_G1DOWN) ? kCrestWingGondolaStop : SET_FRAME_FIRST);
}

void actSt04eInit() {
    // Restores from the flag what actSt04eWaterStop does live: the same way group 5 is opened
    // there when the water drains.
    crestWingWay(kSt04lWayWater, gflagChk(GFLAG_ST04E_WATER) ? 1 : 0);
    crestWingBridgesPose(kSt04lBridges, kSt04lBridgeWays, false);
}

void actSt04cDoorInit(GObj* gop) {
    SCP_PROCESS(gop);
    // Makes the same call as actSt04dInit, so both stages show the door in the same state; change
    // the two together.
    crestWingDoorPose(kAnimSt04lDoorDown, GFLAG_ST04C_DOOR_DOWN, GFLAG_ST04L_CREST01);
}

// ---- crests -----------------------------------------------------------------------------------------

void actSt04lCrest01(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingCrestStart(gop, kSt04lCrests[0]);
}

void actSt04lCrest02(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingCrestStart(gop, crest2Row());
}

void actSt04lCrest03(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // Index 3, not 2, because the second crest takes two rows of the table.
    crestWingCrestStart(gop, kSt04lCrests[3]);
}

void actSt04lCrestMain(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingCrestScene(kSt04lCrests[0], kYure);
}

void actSt04lCrest2Main(GObj* gop) {
    SCP_PROCESS(gop);
    // The row is chosen afresh here instead of being kept from the start, which relies on
    // current_stage_no not changing in between.
    crestWingCrestScene(crest2Row(), kYure);
}

void actSt04lCrest3Main(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingCrestScene(kSt04lCrests[3], kYure);
}

void actSt04lCrest01XL(GObj* gop) {
    SCP_PROCESS(gop);
    // A view of a crest in another stage: it takes its pose from the flag once and leaves no watch
    // behind.
    crestWingPose(kAnimSt04lCrest01XL, GFLAG_ST04L_CREST01);
}

void actSt04lCrest02XL(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingPose(kAnimSt04lCrest02XL, GFLAG_ST04L_CREST02);
}

void actSt04lCrest03XL(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingPose(kAnimSt04lCrest03XL, GFLAG_ST04L_CREST03);
}

// ---- balls --------------------------------------------------------------------------------------------

CREST_WING_BALLS(St04l)

// ---- torches ------------------------------------------------------------------------------------------

CREST_WING_TORCHES(St04l)

// ---- the sunbeam --------------------------------------------------------------------------------------

void actSt04eSolarBeam(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (!gflagChk(GFLAG_ST04E_SOLAR_START)) return;
    // Comes after the flag test because only the scene's scpFadeIn lifts this fade; an ordinary
    // visit to the stage must not reach it.
    scpFadeOut(0, 0, 0, 255.0f);
    scpMainJump(gop, actSt04eSolarBeamChk);
}

void actSt04eSolarBeamChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Cleared as soon as the scene begins, so a later entry to the stage returns early and does
    // not play it again.
    scpFlagOff(GFLAG_ST04E_SOLAR_START);
    scpCutIn();
    scpBoyOff();
    crestWingVoice(kSt04lVoiceSolar, &solar4l, 0);
    scpFadeIn(6.0f);
    scpAnimPlay(kAnimSt04eSolarBeam, 0);
    scpUntilAnimDone(kAnimSt04eSolarBeam);
    // Control and the cut-scene screen are not given back here, just as in crest1Finish.
    RequestStageChange(kSt04lSolarExit, boyGObj, girlGObj, 16.0f, 16.0f);
}

// ---- the stair and its generators ---------------------------------------------------------------------

void actSt04lStair(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingStairStart(gop, kSt04lStair);
}

void actSt04lStairChk(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingStairScene(kSt04lStair, kYure);
}

void actSt04dEnemy1(GObj* gop) {
    SCP_PROCESS(gop);
    const int row = int(gop->label);
    // May be null, hence the guards around each use. The pointer is kept across the waits below,
    // so it relies on that object living until the last call.
    GObj* third = scpSearchGobj(kSt04dEnemy3Gene);
    scpTraceLine("gen %d mask", row);
    // Masked before the wait, so that neither generator is open until the stair's flag comes on.
    Generator_Mask(gop);
    if (third) {
        scpTraceLine("gen %d mask", kSt04dEnemy3Gene);
        Generator_Mask(third);
    }
    scpUntil([] { return gflagChk(GFLAG_ST04D_ENEMY) != 0; });
    scpTraceLine("gen %d unmask", row);
    Generator_MaskOff(gop);
    scpTraceLine("gen %d call", row);
    // The first generator is called twice, a wait of 60 apart, and must be unmasked before the
    // first call. The third gets a single call after the second of these.
    Generator_Call(gop);
    _ACTWait(60);
    scpTraceLine("gen %d call", row);
    Generator_Call(gop);
    // The third stays masked.
    if (third) {
        scpTraceLine("gen %d call", kSt04dEnemy3Gene);
        Generator_Call(third);
    }
}

void actSt04dEnemy2(GObj* gop) {
    SCP_PROCESS(gop);
    // The 2 and the 60 match the two calls and the wait that actSt04dEnemy1 writes out by hand,
    // and the wave hangs on the same flag.
    scpGeneratorWave(gop, {GFLAG_ST04D_ENEMY, 0, 2, 60, SCP_WAVE_UNMASK_FIRST});
}

void actSt04dEnemy3(GObj* gop) {
    SCP_PROCESS(gop);
    scpGeneratorWave(gop, {GFLAG_ST04D_ENEMY, 0, 1, 60, SCP_WAVE_MASKED});
}

// ---- ropes and bridges --------------------------------------------------------------------------------

CREST_WING_ROPES(St04l)

CREST_WING_BRIDGES(St04l)

// ---- the idol, the gondola, the tiles ----------------------------------------------------------------

CREST_WING_IDOL_GONDOLA(St04l)

CREST_WING_TILES(St04l)

// ---- the sword and the cages --------------------------------------------------------------------------

void actSt04lSword(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // With the second crest done, the sword object is left as it stands. That also covers a crest
    // lit in CREST_L2, whose finish does not touch the sword. Until then actSt04lSwordChk switches
    // the object off once, and crestSwordFinish switches it on again.
    if (gflagChk(GFLAG_ST04L_CREST02)) return;
    scpMainJump(gop, actSt04lSwordChk);
}

void actSt04lSwordChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpSetActive(kSt04lSwordObj, 0);
}

void actSt04lOri(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04L_ORI)) {
        scpAnimPose(kAnimSt04lOri, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(kAnimSt04lOri, SET_FRAME_FIRST);
    scpMainJump(gop, actSt04lOriChk);
}

void actSt04lOriChk(GObj* gop) {
    SCP_PROCESS(gop);
    // All three conditions must hold in the same check: the second crest done, weapon kind 4 in
    // hand, and the boy inside the ball of radius 1000. Carrying the sword past earlier has no
    // effect.
    scpUntil([gop] {
        return gflagChk(GFLAG_ST04L_CREST02) && scpGameStat_BoyWeaponkind() == kSt04lSwordKind &&
               scpTriggerBall(gop, boyGObj, kSt04lOriRadius);
    });
    scpSleepEnemyAll();
    scpCutIn();
    scpBoyOff();
    scpPlayMot(boyGObj, 0);
    // Set ahead of the animation; from here on actSt04lOri poses the last frame instead of
    // starting the watch.
    scpFlagOn(GFLAG_ST04L_ORI);
    _ACTWait(60);
    scpVoice(kSt04lVoiceOri);
    scpAnimPlay(kAnimSt04lOri, 0);
    // The vibration belongs to frame 90 of the animation, so the wait is split in two: up to that
    // frame, then to the end.
    untilAt(kAnimSt04lOri, kSt04lOriVibAt);
    scpVib(kSt04lVibOri);
    scpUntilAnimDone(kAnimSt04lOri);
    scpWakeupEnemyAll();
    scpBoyOn();
    scpCutOut();
}

// Returns 1 only for an actual blow: weapon kind 4, the boy inside the ball of radius 100, and his
// current motion among the six attack motions. Standing close with the sword in motion 45 gives 0,
// since the list holds 44 and 46 but not 45.
int st04lOri2Ready(GObj* gop) {
    const int m = boyMotion();
    return scpGameStat_BoyWeaponkind() == kSt04lSwordKind && scpTriggerBall(gop, boyGObj, kSt04lOri2Radius) &&
                   std::find(std::begin(kSt04lAttackMotions), std::end(kSt04lAttackMotions), m) !=
                       std::end(kSt04lAttackMotions)
               ? 1
               : 0;
}

void actSt04lOri2(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04L_ORI2)) {
        scpAnimPose(kAnimSt04lOri2, SET_FRAME_LAST);
        return;
    }
    // Unlike the first cage, an unbroken one is not posed at its first frame here, and the second
    // crest's flag is not tested.
    scpMainJump(gop, actSt04lOri2Chk);
}

void actSt04lOri2Chk(GObj* gop) {
    SCP_PROCESS(gop);
    // Tested again and again, because the attack motion counts only while the boy is in it.
    scpUntil([gop] { return st04lOri2Ready(gop) != 0; });
    scpCutIn();
    scpBoyOff();
    scpFlagOn(GFLAG_ST04L_ORI2);
    scpSleepEnemyAll();
    // This vibration, 17, marks the blow itself. The other, 15, follows when the animation reaches
    // frame 30.
    scpVib(kSt04lVibOri2);
    _ACTWait(30);
    scpVoice(kSt04lVoiceOri2);
    scpAnimPlay(kAnimSt04lOri2, 0);
    untilAt(kAnimSt04lOri2, kSt04lOri2VibAt);
    scpVib(kSt04lVibOri);
    scpUntilAnimDone(kAnimSt04lOri2);
    scpWakeupEnemyAll();
    scpBoyOn();
    scpCutOut();
}

void actSt04lOriEvent(GObj*) {}
void actSt04lOri2Event(GObj*) {}

// ---- unplaced -----------------------------------------------------------------------------------------

void actSt04lTuri(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04L_TURI)) {
        scpAnimPose(kAnimSt04lTuri, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(kAnimSt04lTuri, SET_FRAME_FIRST);
    // The watch measures from the girl, so without her it is not started and the object just keeps
    // its first frame.
    if (girlGObj) scpMainJump(gop, actSt04lTuriChk);
}

void actSt04lTuriChk(GObj* gop) {
    SCP_PROCESS(gop);
    // The girl sets this off, not the boy, by coming inside the ball of radius 200.
    scpUntil([gop] { return scpTriggerBall(gop, girlGObj, kSt04lTuriRadius) != 0; });
    // Only the cut-scene screen is switched. The boy is not turned off and the enemies are not put
    // to sleep, so the end has just scpCutOut to call.
    scpCutIn();
    scpFlagOn(GFLAG_ST04L_TURI);
    _ACTWait(10);
    scpAnimPlay(kAnimSt04lTuri, 0);
    scpUntilAnimDone(kAnimSt04lTuri);
    scpCutOut();
}

void actSt04lTuriEvent(GObj*) {}
