// The right crest wing (st04r): its tables and the scripts that run their rows.
#include "src/stage/st04r.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/render/bga.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/script_steps.hpp"
#include "src/stage/stgmgr_local.hpp"

// Describes the wing's moving pieces as constant rows and runs them through thin scripts, most of
// which hand one row to a shared crestWing helper. The scripts written out here follow a common
// path: a start script poses its piece from a game flag or leaves early, then jumps to a watch
// that waits for a condition, raises the flag and plays the scene. The flags are what links the
// pieces and the stages: ropes lead to bridges, balls to crests, and three crests plus the disc to
// the sunbeam. The globals below hold sound slots and shake or rumble handles, so scripts that
// name the same one share it.
SoundData *crest1_4r, *crest2_4r, *crest3_4r, *solar4r, *st05d_hasi;
uint32_t st04r_yure, sekizo_4r;
uint8_t st04r_yure_vol, sekizo_4r_vol;

namespace {

// Each list ends with an INTR_END row. Balls 1 and 2 can both answer INTR_TRIGGER_LEVER1 because
// their levers stand in different stages, CREST_R1 and CREST_R2. Ball 3's lever shares CREST_R2
// with ball 2's, so it needs INTR_TRIGGER_LEVER2 to be told apart.
const ActIntrList2 inter_lever_ball1[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt04rC1BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_ball2[] = {
    {uint16_t(INTR_TRIGGER_LEVER1), actSt04rC2BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};
const ActIntrList2 inter_lever_ball3[] = {
    {uint16_t(INTR_TRIGGER_LEVER2), actSt04rC3BallSwitch, nullptr, nullptr},
    {uint16_t(INTR_END), nullptr, nullptr, nullptr}};

// The three crest scenes and the stair scene all receive this same pair, so they share one handle
// and one volume. The idol has its own pair, sekizo_4r and sekizo_4r_vol.
const CrestWingVib kYure = {&st04r_yure, &st04r_yure_vol};

// Hands every entry to scpFlagOff as it is, so the -1 fillers used in the tables must not be put
// in the list.
void flagsOff(std::initializer_list<int> flags) {
    for (int f : flags) scpFlagOff(f);
}

// The crests' ends: back to play, then a frame later the crest's flag and the *last* flags.
void crest1Finish(const CrestWingCrest&) {
    scpWakeupEnemyAll();
    scpCutOut();
    scpBoyOn();
    // st04rSolarReady polls the crest's flag, and the automatic stage change hangs on it. Raising
    // it after the cut is closed and the boy is back keeps that change from starting on account of
    // this line while the scene is still winding up.
    _ACTWait(1);
    scpFlagOn(GFLAG_ST04R_CREST01);
    scpFlagOn(GFLAG_ST04R_CREST01_LAST);
    flagsOff({GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST02_LAST_URA, GFLAG_ST04R_CREST03_LAST,
              GFLAG_ST05E_SOLAR_LAST});
}

// The caller chooses which of the second crest's two "last" flags to raise: the URA one for the
// row lit in CREST_R1, the plain one for CREST_R2. Here that flag goes up before the cut ends,
// while the crest's own flag still waits for the frame after.
void crest2Finish(int last) {
    scpFlagOn(last);
    scpCutOut();
    scpBoyOn();
    scpWakeupEnemyAll();
    _ACTWait(1);
    scpFlagOn(GFLAG_ST04R_CREST02);
    flagsOff({GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST03_LAST, GFLAG_ST05E_SOLAR_LAST});
}

void crest2aFinish(const CrestWingCrest&) {
    crest2Finish(GFLAG_ST04R_CREST02_LAST_URA);
}

void crest2bFinish(const CrestWingCrest&) {
    crest2Finish(GFLAG_ST04R_CREST02_LAST);
}

void crest3Finish(const CrestWingCrest&) {
    scpCutOut();
    scpBoyOn();
    // Matches the music column, which is true only in the third crest's row: the fight music
    // paused for this scene is requested again here. The other crests' ends have no such call.
    fightSoundProcessRequestStart();
    _ACTWait(1);
    scpFlagOn(GFLAG_ST04R_CREST03);
    flagsOff({GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST, GFLAG_ST04R_CREST02_LAST_URA});
    scpFlagOn(GFLAG_ST04R_CREST03_LAST);
    scpFlagOff(GFLAG_ST05E_SOLAR_LAST);
}

// The second crest's row: lit in CREST_R1 or in CREST_R2.
const CrestWingCrest& crest2Row() {
    // Any stage other than 28 gets row 2. The two rows share flag, ball flag, voice and slot, and
    // differ in torches, animation and finish. The start script and the main script each call
    // this, so both must run in the same stage to work on the same row.
    return kSt04rCrests[current_stage_no == kSt04rStage1 ? 1 : 2];
}

} // namespace

// clang-format off
const CrestWingCrest kSt04rCrests[4] = {
//   flag                  torches                                     ball flag           voice              slot        seg anim                extra pre                 music  set       finish         watch
    {GFLAG_ST04R_CREST01, {kSt04rTorchObj1_1, kSt04rTorchObj1_2},     GFLAG_ST04R_C1BALL, kSt04rVoiceCrest1, &crest1_4r, 0, kAnimSt04rCrest01,  -1,   -1,                 false, {-1, -1}, crest1Finish,  actSt04rCrestMain},
    {GFLAG_ST04R_CREST02, {kSt04rTorchObj2_1XL, kSt04rTorchObj2_2XL}, GFLAG_ST04R_C2BALL, kSt04rVoiceCrest2, &crest2_4r, 0, kAnimSt04rCrest02a, -1,   -1,                 false, {-1, -1}, crest2aFinish, actSt04rCrest2Main},
    {GFLAG_ST04R_CREST02, {kSt04rTorchObj2_1, kSt04rTorchObj2_2},     GFLAG_ST04R_C2BALL, kSt04rVoiceCrest2, &crest2_4r, 0, kAnimSt04rCrest02b, -1,   -1,                 false, {-1, -1}, crest2bFinish, actSt04rCrest2Main},
    {GFLAG_ST04R_CREST03, {kSt04rTorchObj3_1, kSt04rTorchObj3_2},     GFLAG_ST04R_C3BALL, kSt04rVoiceCrest3, &crest3_4r, 0, kAnimSt04rCrest03,  -1,   GFLAG_ST05D_ENE_GO, true,  {-1, -1}, crest3Finish,  actSt04rCrest3Main},
};

// The first column repeats the ball flag of the crest rows, which is what ties a ball to its
// crest: GFLAG_ST04R_C2BALL stands in both rows of the second crest, so one ball serves either
// stage.
const CrestWingBall kSt04rBalls[3] = {
//   flag                anim              torches                                 levers             main                 turn               long   sleep first
    {GFLAG_ST04R_C1BALL, kAnimSt04rC1Ball, {kSt04rTorchObj1_1, kSt04rTorchObj1_2}, inter_lever_ball1, actSt04rC1BallMain, actSt04rC1BallTurn, true,  true},
    {GFLAG_ST04R_C2BALL, kAnimSt04rC2Ball, {kSt04rTorchObj2_1, kSt04rTorchObj2_2}, inter_lever_ball2, actSt04rC2BallMain, actSt04rC2BallTurn, true,  true},
    {GFLAG_ST04R_C3BALL, kAnimSt04rC3Ball, {kSt04rTorchObj3_1, kSt04rTorchObj3_2}, inter_lever_ball3, actSt04rC3BallMain, actSt04rC3BallTurn, false, true},
};

// The second crest's torches exist as separate objects in two stages. Both objects test the same
// pair of flags at the start, but each watch sets its own: for torch 2_1, index 2 sets TORCH2_1
// and index 6 sets TORCH2_1XL, and both rows test the two. The last two rows have no watch and set
// nothing; they only follow the flags set by indices 4 and 5.
const CrestWingTorch kSt04rTorches[10] = {
//   flags tested at the start                         torch object         flag the watch sets     watch
    {{GFLAG_ST04R_TORCH1_1, -1},                        kSt04rTorchObj1_1,   GFLAG_ST04R_TORCH1_1,   actSt04rTorch1_1Chk},
    {{GFLAG_ST04R_TORCH1_2, -1},                        kSt04rTorchObj1_2,   GFLAG_ST04R_TORCH1_2,   actSt04rTorch1_2Chk},
    {{GFLAG_ST04R_TORCH2_1, GFLAG_ST04R_TORCH2_1XL},    kSt04rTorchObj2_1,   GFLAG_ST04R_TORCH2_1,   actSt04rTorch2_1Chk},
    {{GFLAG_ST04R_TORCH2_2, GFLAG_ST04R_TORCH2_2XL},    kSt04rTorchObj2_2,   GFLAG_ST04R_TORCH2_2,   actSt04rTorch2_2Chk},
    {{GFLAG_ST04R_TORCH3_1, -1},                        kSt04rTorchObj3_1,   GFLAG_ST04R_TORCH3_1,   actSt04rTorch3_1Chk},
    {{GFLAG_ST04R_TORCH3_2, -1},                        kSt04rTorchObj3_2,   GFLAG_ST04R_TORCH3_2,   actSt04rTorch3_2Chk},
    {{GFLAG_ST04R_TORCH2_1, GFLAG_ST04R_TORCH2_1XL},    kSt04rTorchObj2_1XL, GFLAG_ST04R_TORCH2_1XL, actSt04rTorch2_1XLChk},
    {{GFLAG_ST04R_TORCH2_2, GFLAG_ST04R_TORCH2_2XL},    kSt04rTorchObj2_2XL, GFLAG_ST04R_TORCH2_2XL, actSt04rTorch2_2XLChk},
    {{GFLAG_ST04R_TORCH3_1, -1},                        kSt04rTorchObj3_1XL, -1,                     nullptr},
    {{GFLAG_ST04R_TORCH3_2, -1},                        kSt04rTorchObj3_2XL, -1,                     nullptr},
};

// Animations and managers are numbered in step with the ropes, so both blocks must stay
// contiguous: rope 3 uses animation 260 + 2 = 262 and manager 1293 + 2 = 1295.
const CrestWingRope kSt04rRopeRows[kSt04rRopes] = {
    {GFLAG_ST04R_ROPE1, kAnimSt04rRope1,     kSt04rRopeManager1,     actSt04rRope1Chk},
    {GFLAG_ST04R_ROPE2, kAnimSt04rRope1 + 1, kSt04rRopeManager1 + 1, actSt04rRope2Chk},
    {GFLAG_ST04R_ROPE3, kAnimSt04rRope1 + 2, kSt04rRopeManager1 + 2, actSt04rRope3Chk},
    {GFLAG_ST04R_ROPE4, kAnimSt04rRope1 + 3, kSt04rRopeManager1 + 3, actSt04rRope4Chk},
};

// Ropes 1 and 2 belong to the first bridge, ropes 3 and 4 to the second. Both bridges name the
// same sound slot, st05d_hasi.
const CrestWingBridge kSt04rBridges[2] = {
    {GFLAG_ST04R_BRG1, {GFLAG_ST04R_ROPE1, GFLAG_ST04R_ROPE2}, kAnimSt04rBrg1, &st05d_hasi, actSt04rBrg1Chk},
    {GFLAG_ST04R_BRG2, {GFLAG_ST04R_ROPE3, GFLAG_ST04R_ROPE4}, kAnimSt04rBrg2, &st05d_hasi, actSt04rBrg2Chk},
};

// The second way lists both bridges' flags, while the first lists its own bridge's alone and fills
// the other place with -1.
const CrestWingBridgeWay kSt04rBridgeWays[2] = {
    {GFLAG_ST04R_BRG1, {GFLAG_ST04R_BRG1, -1},               kSt04rWayBrg1, actSt04rBrg1WayChk},
    {GFLAG_ST04R_BRG2, {GFLAG_ST04R_BRG1, GFLAG_ST04R_BRG2}, kSt04rWayBrg2, actSt04rBrg2WayChk},
};

// The third column is the tile's number in the top byte: tile 5 is 5 << 24 = 0x5000000, with
// animation 271 + 4 = 275. Only the seventh tile names a way.
const CrestWingTile kSt04rTileRows[kSt04rTiles] = {
    {GFLAG_ST04R_MONYOU01, kAnimSt04rMonyou01,     0x1000000u, -1,            actSt04rMonyou01Chk},
    {GFLAG_ST04R_MONYOU02, kAnimSt04rMonyou01 + 1, 0x2000000u, -1,            actSt04rMonyou02Chk},
    {GFLAG_ST04R_MONYOU03, kAnimSt04rMonyou01 + 2, 0x3000000u, -1,            actSt04rMonyou03Chk},
    {GFLAG_ST04R_MONYOU04, kAnimSt04rMonyou01 + 3, 0x4000000u, -1,            actSt04rMonyou04Chk},
    {GFLAG_ST04R_MONYOU05, kAnimSt04rMonyou01 + 4, 0x5000000u, -1,            actSt04rMonyou05Chk},
    {GFLAG_ST04R_MONYOU06, kAnimSt04rMonyou01 + 5, 0x6000000u, -1,            actSt04rMonyou06Chk},
    {GFLAG_ST04R_MONYOU07, kAnimSt04rMonyou01 + 6, 0x7000000u, kSt04rWayTile, actSt04rMonyou07Chk},
};

// The floor value 0xa000000 follows the tiles' pattern with 10 in the top byte, clear of their 1
// to 7. The two points differ only in y, by 1050.
const CrestWingGondola kSt04rGondola = {
    GFLAG_ST04R_G1DOWN, kAnimSt04rGondola, kSt04rGondolaFloor, true, {-675, -1200, -1600}, {-675, -150, -1600},
    actSt04rGondolaChk, actSt04rGondolaCharaChk,
};

const CrestWingStair kSt04rStair = {
    GFLAG_ST04R_STAIR, kSt04rStairField, kAnimSt04rStairOff, kAnimSt04rStair, kAnimSt04rStair2, kSt04rVoiceStair,
    {-55, 28, -3881}, {58, 28, -3891}, {0, 0, -5000}, true, -1, actSt04rStairChk,
};

const ScpGirlIdol kSt04rIdol = {
    GFLAG_ST04R_SEKIZO, kAnimSt04rSekizo, 151, kSt04rVoiceSekizo, 0, 516, 579, -1,
    {0, -1300, -1700}, {20, -1300, -1700}, {0, 0, 0}, -1, {0, 0, 0}, 0, 0, {0, 0, 0}, 0,
    &sekizo_4r, &sekizo_4r_vol, actSt04rSekizoChk, nullptr,
};
// clang-format on

// ---- stage set-up and end -------------------------------------------------------------------------

void actSt05cInit() {
    // The last argument is true where the stage's own layout holds the scripts for those pieces:
    // the tiles here in CREST_R1, the bridges in CREST_R2's set-up. The other set-ups pass false
    // for the same tables.
    crestWingTilesPose(kSt04rTileRows, true);
    crestWingBridgesPose(kSt04rBridges, kSt04rBridgeWays, false);
}

void actSt05dInit() {
    crestWingBridgesPose(kSt04rBridges, kSt04rBridgeWays, true);
    crestWingPose(kAnimSt04rStair2, GFLAG_ST04R_STAIR);
    crestWingPose(kAnimSt04rStair, GFLAG_ST04R_STAIR);
    crestWingTilesPose(kSt04rTileRows, false);
    crestWingDoorPose(kAnimSt04rDoorDown, GFLAG_ST05C_DOOR_DOWN, GFLAG_ST04R_SOLAR_BEAM);
    // The lowered gondola is posed at its own stop frame, not at SET_FRAME_LAST as the fallen
    // barricade is.
    scpAnimPose(kAnimSt04rGondola, gflagChk(GFLAG_ST04R_G1DOWN) ? kCrestWingGondolaStop : SET_FRAME_FIRST);
    // Exactly one of the two statics is passed with 0: kSt04rStatic1 once the solar flag is on,
    // kSt04rStatic2 before that.
    scpSetActive(gflagChk(GFLAG_ST05E_SOLAR) ? kSt04rStatic1 : kSt04rStatic2, 0);
}

void actSt05eInit() {
    crestWingWay(kSt04rWayWater, gflagChk(GFLAG_ST05E_WATER) ? 1 : 0);
    crestWingBridgesPose(kSt04rBridges, kSt04rBridgeWays, false);
}

void actSt05eEnd() {
    // Only a stream already in the slot: a request still queued is not closed.
    if (!gflagChk(GFLAG_ST04R_SOLAR_BEAM) && solar4r) {
        scpTraceLine("close %d", kSt04rVoiceSolar);
        // Reached only when the room is left before the beam. Once the beam has run its flag is
        // on, and the voice it started is left open across the stage change.
        soundDataClose(solar4r);
    }
    // Cleared on both paths, so no pointer from this visit is left in the slot.
    solar4r = nullptr;
}

void actSt05cDoorInit(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingDoorPose(kAnimSt04rDoorDown, GFLAG_ST05C_DOOR_DOWN, GFLAG_ST04R_SOLAR_BEAM);
}

// ---- crests -----------------------------------------------------------------------------------------

void actSt04rCrest01(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingCrestStart(gop, kSt04rCrests[0]);
}

void actSt04rCrest02(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingCrestStart(gop, crest2Row());
}

void actSt04rCrest03(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingCrestStart(gop, kSt04rCrests[3]);
}

void actSt04rCrestMain(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingCrestScene(kSt04rCrests[0], kYure);
}

void actSt04rCrest2Main(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingCrestScene(crest2Row(), kYure);
}

void actSt04rCrest3Main(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingCrestScene(kSt04rCrests[3], kYure);
}

void actSt04rCrest01XL(GObj* gop) {
    SCP_PROCESS(gop);
    // A view of a crest that is lit elsewhere: it is posed once from the crest's flag, with no
    // watch behind it.
    crestWingPose(kAnimSt04rCrest01XL, GFLAG_ST04R_CREST01);
}

void actSt04rCrest02XL(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingPose(kAnimSt04rCrest02XL, GFLAG_ST04R_CREST02);
}

void actSt04rCrest03XL(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingPose(kAnimSt04rCrest03XL, GFLAG_ST04R_CREST03);
}

// ---- balls --------------------------------------------------------------------------------------------

CREST_WING_BALLS(St04r)

// ---- torches ------------------------------------------------------------------------------------------

CREST_WING_TORCHES(St04r)

// ---- the automatic change and the sunbeam -------------------------------------------------------------

int st04rSolarReady() {
    // All four flags are needed, in whatever order they were raised. Both the automatic change and
    // the beam wait on this one test, so a change here moves them together.
    return gflagChk(GFLAG_ST04R_CREST01) && gflagChk(GFLAG_ST04R_CREST02) && gflagChk(GFLAG_ST04R_CREST03) &&
                   gflagChk(GFLAG_ST05E_SOLAR)
               ? 1
               : 0;
}

void actSt04rSolarStageChange(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // st04rSolarReady does not look at the beam flag. Without this return, a visit after the beam
    // would send the player to exit 8 again as long as the four flags stay on.
    if (gflagChk(GFLAG_ST04R_SOLAR_BEAM)) return;
    scpMainJump(gop, actSt04rSolarStageChangeChk);
}

void actSt04rSolarStageChangeChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return st04rSolarReady() != 0; });
    RequestStageChange(kSt04rSolarExit, boyGObj, girlGObj, 16.0f, 16.0f);
}

void actSt04rSolarBeam(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    // Emptied before the new request, and before the early return, so a filled slot can only mean
    // a voice opened on this visit.
    solar4r = nullptr;
    if (gflagChk(GFLAG_ST04R_SOLAR_BEAM)) return;
    // Opened ahead, started by the beam.
    scpAdpcmPlayRequestFunc(kSt04rVoiceSolar, &solar4r, 0, 1, 0);
    // True on arrival by the automatic change, when the beam is due at once. The fade then hides
    // the wait for the voice; otherwise the voice loads while the player is free to move.
    if (st04rSolarReady()) {
        scpFadeOut(0, 0, 0, 255.0f);
        crestWingSlotWait(kSt04rVoiceSolar, &solar4r, 0, 0);
        scpFadeIn(6.0f);
    }
    scpMainJump(gop, actSt04rSolarBeamChk);
}

void actSt04rSolarBeamChk(GObj* gop) {
    SCP_PROCESS(gop);
    scpUntil([] { return st04rSolarReady() != 0; });
    // Raised before the stage change because actSt05eEnd reads it to decide whether to close the
    // voice. It also stops the start scripts from setting the beam or the automatic change going
    // again.
    scpFlagOn(GFLAG_ST04R_SOLAR_BEAM);
    scpCutIn();
    scpBoyOff();
    // Needed even though the start script may have waited already: it does so only if the four
    // flags were on at arrival. The next line reads through solar4r, so the slot must be filled
    // first.
    crestWingSlotWait(kSt04rVoiceSolar, &solar4r, 0, 0);
    if (solar4r->adpcm_data) AdpcmPlay(solar4r->adpcm_data);
    scpAnimPlay(kAnimSt04rSolarBeam, 0);
    scpAnimPlay(kAnimSt04rSolarBeam2, 0);
    _ACTWait(kSt04rBeamWait);
    // Only the second animation's end is awaited; the first one's is not checked.
    scpUntilAnimDone(kAnimSt04rSolarBeam2);
    scpBoyOn();
    RequestStageChange(kSt04rBeamExit, boyGObj, girlGObj, 16.0f, 16.0f);
}

// ---- the stair, ropes and bridges ---------------------------------------------------------------------

void actSt04rStair(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    crestWingStairStart(gop, kSt04rStair);
}

void actSt04rStairChk(GObj* gop) {
    SCP_PROCESS(gop);
    crestWingStairScene(kSt04rStair, kYure);
}

void actSt04rStairEvent(GObj*) {}

CREST_WING_ROPES(St04r)

CREST_WING_BRIDGES(St04r)

// ---- the idol, the gondola, the tiles, the barricade --------------------------------------------------

CREST_WING_IDOL_GONDOLA(St04r)

CREST_WING_TILES(St04r)

void actSt04rBarricade(GObj* gop) {
    SCP_PROCESS(gop);
    actInitialize(gop);
    if (gflagChk(GFLAG_ST04R_BARRICADE)) {
        // Already fallen: the last frame is shown and no watch is started, so the scene cannot
        // play twice.
        scpAnimPose(kAnimSt04rBarricade, SET_FRAME_LAST);
        return;
    }
    scpAnimPose(kAnimSt04rBarricade, SET_FRAME_FIRST);
    scpMainJump(gop, actSt04rBarricadeChk);
}

void actSt04rBarricadeChk(GObj* gop) {
    SCP_PROCESS(gop);
    // Both tests must hold in the same poll: a barrel of kind 19 is exploding and it lies within
    // 500 units of this object. A blast farther off leaves the watch waiting for another.
    scpUntil([gop] {
        GObj* barrel = scpIsBombExplode(kSt04rBarrelKind);
        // The null test comes first, so scpTriggerBall is not called when no barrel is exploding.
        return barrel && scpTriggerBall(gop, barrel, kSt04rBarricadeRadius);
    });
    scpCutIn();
    scpBoyOff();
    // Set before the fall is played, so a start script that runs from here on, in any of the three
    // stages that show the barricade, takes the fallen pose.
    scpFlagOn(GFLAG_ST04R_BARRICADE);
    _ACTWait(5);
    scpAnimPlay(kAnimSt04rBarricade, 0);
    // The boy stays off and the cut stays in until the fall has ended.
    scpUntilAnimDone(kAnimSt04rBarricade);
    scpBoyOn();
    scpCutOut();
}

void actSt04rBarricadeEvent(GObj*) {}
