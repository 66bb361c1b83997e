// The right crest wing (st04r; stage rows 28, 29 and 30): the left wing's machinery with its own
// rows, and its differences: the crests record which was lit last and change no stage, the third
// pauses the fight music, the sunbeam follows all three crests and the solar disc (reached from
// the other two stages by an automatic change, its voice opened ahead and closed by CREST_R3's
// end when left before the beam), the stair leaves the enemies asleep, the gondola wakes its
// riding items, and a barricade seen from three stages falls to an exploding barrel.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/girl_idol.hpp"
#include "src/stage/plate_gate.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

inline constexpr int kSt04rStage1 = 28, kSt04rStage2 = 29, kSt04rStage3 = 30, kSt04rStageDemo = 52;
// The exits: CREST_R1's and CREST_R2's exit 8 to CREST_R3, CREST_R3's exit 15 to the cut-scene
// stage, and the cut-scene stage's exit 6 back into CREST_R2 (its exit row ours).
inline constexpr int kSt04rSolarExit = 8, kSt04rSolarExitRow = 200, kSt04rBeamExit = 15,
                     kSt04rBeamExitRow = 192, kSt04rDemoExit = 6, kSt04rDemoExitRow = 231;
// The layout blocks (first edition) and the cut-scene stage's sample block (ours).
inline constexpr int kSt04rFirstRow1 = 1210, kSt04rEndRow1 = 1284, kSt04rFirstRow2 = 1284,
                     kSt04rEndRow2 = 1370, kSt04rFirstRow3 = 1370, kSt04rEndRow3 = 1418,
                     kSt04rDemoFirstRow = 2365;

// ---- rows (first edition) ----
// CREST_R1 (28).
inline constexpr int kSt04rTorch1_1Row = 1241, kSt04rTorch1_2Row = 1242, kSt04rTorchObj1_1 = 1243,
                     kSt04rTorchObj1_2 = 1244, kSt04rTorch2_1XLRow = 1245, kSt04rTorch2_2XLRow = 1246,
                     kSt04rTorchObj2_1XL = 1247, kSt04rTorchObj2_2XL = 1248, kSt04rC1LeverRow = 1249,
                     kSt04rSekizo1Row = 1250, kSt04rGondolaRow = 1253, kSt04rCrest01Row = 1255,
                     kSt04rCrest02aRow = 1256, kSt04rCrest03XLaRow = 1257, kSt04rMonyou01Row = 1260,
                     kSt04rC1BallRow = 1268, kSt04rC2BallXLRow = 1269, kSt05cDoorInitRow = 1272,
                     kSt04rSolarChange1Row = 1274, kSt04rBarricade1Row = 1278;
// CREST_R2 (29).
inline constexpr int kSt04rStatic1 = 1290, kSt04rStatic2 = 1291, kSt04rRopeManager1 = 1293,
                     kSt04rTorch2_1Row = 1315, kSt04rTorch2_2Row = 1316, kSt04rTorch3_1Row = 1317,
                     kSt04rTorch3_2Row = 1318, kSt04rTorchObj2_1 = 1319, kSt04rTorchObj2_2 = 1320,
                     kSt04rTorchObj3_1 = 1321, kSt04rTorchObj3_2 = 1322, kSt04rC2LeverRow = 1323,
                     kSt04rC3LeverRow = 1324, kSt04rStairRow = 1325, kSt04rRope1Row = 1326,
                     kSt04rBrg1WayRow = 1330, kSt04rBrg2WayRow = 1331, kSt04rBrg1Row = 1336,
                     kSt04rBrg2Row = 1337, kSt04rCrest01XLaRow = 1339, kSt04rCrest02bRow = 1340,
                     kSt04rCrest03Row = 1341, kSt04rC2BallRow = 1342, kSt04rC3BallRow = 1343,
                     kSt04rBarricade2Row = 1344, kSt04rSolarChange2Row = 1348, kSt04rStairField = 1352,
                     kSt04rSekizo2Row = 1354;
// CREST_R3 (30).
inline constexpr int kSt04rTorch3_1XLRow = 1390, kSt04rTorch3_2XLRow = 1391, kSt04rTorchObj3_1XL = 1392,
                     kSt04rTorchObj3_2XL = 1393, kSt04rCrest01XLbRow = 1398, kSt04rCrest02XLRow = 1399,
                     kSt04rCrest03XLbRow = 1400, kSt04rC3BallXLRow = 1402, kSt04rBarricade3Row = 1408,
                     kSt04rSolarBeamRow = 1412;

// ---- animations ----
inline constexpr int kAnimSt04rCrest01 = 249, kAnimSt04rCrest02a = 251, kAnimSt04rCrest02b = 252,
                     kAnimSt04rCrest03 = 253, kAnimSt04rCrest01XL = 254, kAnimSt04rCrest02XL = 255,
                     kAnimSt04rCrest03XL = 256, kAnimSt04rC1Ball = 257, kAnimSt04rC2Ball = 258,
                     kAnimSt04rC3Ball = 259, kAnimSt04rRope1 = 260, kAnimSt04rBrg1 = 264,
                     kAnimSt04rBrg2 = 265, kAnimSt04rStair2 = 266, kAnimSt04rSekizo = 267,
                     kAnimSt04rMonyou01 = 271, kAnimSt04rBarricade = 278, kAnimSt04rSolarBeam = 280,
                     kAnimSt04rDoorDown = 281, kAnimSt04rStair = 284, kAnimSt04rStairOff = 285,
                     kAnimSt04rGondola = 180, kAnimSt04rSolarBeam2 = 234;
inline constexpr int kSt04rTiles = 7, kSt04rRopes = 4;

// ---- the scenes' numbers ----
inline constexpr int kSt04rVoiceCrest1 = 29, kSt04rVoiceCrest2 = 27, kSt04rVoiceCrest3 = 26,
                     kSt04rVoiceSolar = 30, kSt04rVoiceStair = 56, kSt04rVoiceSekizo = 21;
inline constexpr int kSt04rWayTile = 1, kSt04rWayBrg1 = 3, kSt04rWayBrg2 = 4, kSt04rWayWater = 5;
inline constexpr uint32_t kSt04rGondolaFloor = 0xa000000u;
// The barricade: the barrel's kind and its blast's reach.
inline constexpr int kSt04rBarrelKind = 19;
inline constexpr float kSt04rBarricadeRadius = 500.0f;
// The sunbeam's wait between its animations' start and the watch for the second's end.
inline constexpr int kSt04rBeamWait = 30;

// The rows that name the wing's stage animations, through our action rows from kSt04rActionFirst
// in this order; the cut-scene stage's action row for the right inner gate's animations.
inline constexpr int kSt04rActionFirst = 430, kSt04rDemoAction = 470;
// clang-format off
inline constexpr ScpAnimRow kSt04rAnimRows[] = {
    // CREST_R1 (the second slots: the set-up's bridge views)
    {kSt04rCrest01Row, {kAnimSt04rCrest01, -1}}, {kSt04rCrest02aRow, {kAnimSt04rCrest02a, kAnimSt04rBrg1}},
    {kSt04rCrest03XLaRow, {kAnimSt04rCrest03XL, kAnimSt04rBrg2}}, {kSt04rC1BallRow, {kAnimSt04rC1Ball, -1}},
    {kSt04rC2BallXLRow, {kAnimSt04rC2Ball, -1}}, {kSt05cDoorInitRow, {kAnimSt04rDoorDown, -1}},
    {kSt04rSekizo1Row, {kAnimSt04rSekizo, -1}}, {kSt04rGondolaRow, {kAnimSt04rGondola, -1}},
    {kSt04rMonyou01Row, {kAnimSt04rMonyou01, -1}}, {kSt04rMonyou01Row + 1, {kAnimSt04rMonyou01 + 1, -1}},
    {kSt04rMonyou01Row + 2, {kAnimSt04rMonyou01 + 2, -1}}, {kSt04rMonyou01Row + 3, {kAnimSt04rMonyou01 + 3, -1}},
    {kSt04rMonyou01Row + 4, {kAnimSt04rMonyou01 + 4, -1}}, {kSt04rMonyou01Row + 5, {kAnimSt04rMonyou01 + 5, -1}},
    {kSt04rMonyou01Row + 6, {kAnimSt04rMonyou01 + 6, -1}}, {kSt04rBarricade1Row, {kAnimSt04rBarricade, -1}},
    // CREST_R2 (the bridges' rows also name the stair's and the portcullis' views, the idol's the gondola's)
    {kSt04rCrest02bRow, {kAnimSt04rCrest02b, -1}}, {kSt04rCrest03Row, {kAnimSt04rCrest03, -1}},
    {kSt04rCrest01XLaRow, {kAnimSt04rCrest01XL, -1}}, {kSt04rC2BallRow, {kAnimSt04rC2Ball, -1}},
    {kSt04rC3BallRow, {kAnimSt04rC3Ball, -1}}, {kSt04rStairRow, {kAnimSt04rStair, kAnimSt04rStairOff}},
    {kSt04rRope1Row, {kAnimSt04rRope1, -1}}, {kSt04rRope1Row + 1, {kAnimSt04rRope1 + 1, -1}},
    {kSt04rRope1Row + 2, {kAnimSt04rRope1 + 2, -1}}, {kSt04rRope1Row + 3, {kAnimSt04rRope1 + 3, -1}},
    {kSt04rBrg1Row, {kAnimSt04rBrg1, kAnimSt04rStair2}}, {kSt04rBrg2Row, {kAnimSt04rBrg2, kAnimSt04rDoorDown}},
    {kSt04rSekizo2Row, {kAnimSt04rSekizo, kAnimSt04rGondola}}, {kSt04rBarricade2Row, {kAnimSt04rBarricade, -1}},
    // CREST_R3
    {kSt04rCrest01XLbRow, {kAnimSt04rCrest01XL, -1}}, {kSt04rCrest02XLRow, {kAnimSt04rCrest02XL, -1}},
    {kSt04rCrest03XLbRow, {kAnimSt04rCrest03XL, kAnimSt04rBrg1}}, {kSt04rC3BallXLRow, {kAnimSt04rC3Ball, kAnimSt04rBrg2}},
    {kSt04rBarricade3Row, {kAnimSt04rBarricade, -1}}, {kSt04rSolarBeamRow, {kAnimSt04rSolarBeam, kAnimSt04rSolarBeam2}},
};
// clang-format on

// ---- the tables ----
extern const CrestWingCrest kSt04rCrests[4]; // 1, 2 in CREST_R1, 2 in CREST_R2, 3
extern const CrestWingBall kSt04rBalls[3];
extern const CrestWingTorch kSt04rTorches[10]; // 1_1 .. 3_2, 2_1XL, 2_2XL, 3_1XL, 3_2XL
extern const CrestWingRope kSt04rRopeRows[kSt04rRopes];
extern const CrestWingBridge kSt04rBridges[2];
extern const CrestWingBridgeWay kSt04rBridgeWays[2];
extern const CrestWingTile kSt04rTileRows[kSt04rTiles];
extern const CrestWingGondola kSt04rGondola;
extern const CrestWingStair kSt04rStair;
extern const ScpGirlIdol kSt04rIdol;

// Module state.
extern SoundData *crest1_4r, *crest2_4r, *crest3_4r, *solar4r, *st05d_hasi;
extern uint32_t st04r_yure, sekizo_4r;
extern uint8_t st04r_yure_vol, sekizo_4r_vol;

// ---- stage set-up and end ----
void actSt05cInit();
void actSt05dInit();
void actSt05eInit();
void actSt05eEnd();
void actSt05cDoorInit(GObj* gop);

// ---- crests and their views ----
void actSt04rCrest01(GObj* gop);
void actSt04rCrest02(GObj* gop);
void actSt04rCrest03(GObj* gop);
void actSt04rCrestMain(GObj* gop);
void actSt04rCrest2Main(GObj* gop);
void actSt04rCrest3Main(GObj* gop);
void actSt04rCrest01XL(GObj* gop);
void actSt04rCrest02XL(GObj* gop);
void actSt04rCrest03XL(GObj* gop);

// ---- balls and their views ----
void actSt04rC1Ball(GObj* gop);
void actSt04rC2Ball(GObj* gop);
void actSt04rC3Ball(GObj* gop);
void actSt04rC1BallMain(GObj* gop);
void actSt04rC2BallMain(GObj* gop);
void actSt04rC3BallMain(GObj* gop);
void actSt04rC1BallSwitch(GObj* gop);
void actSt04rC2BallSwitch(GObj* gop);
void actSt04rC3BallSwitch(GObj* gop);
void actSt04rC1BallTurn(GObj* gop);
void actSt04rC2BallTurn(GObj* gop);
void actSt04rC3BallTurn(GObj* gop);
void actSt04rC2BallXL(GObj* gop);
void actSt04rC3BallXL(GObj* gop);

// ---- torches ----
void actSt04rTorch1_1(GObj* gop);
void actSt04rTorch1_2(GObj* gop);
void actSt04rTorch2_1(GObj* gop);
void actSt04rTorch2_2(GObj* gop);
void actSt04rTorch3_1(GObj* gop);
void actSt04rTorch3_2(GObj* gop);
void actSt04rTorch2_1XL(GObj* gop);
void actSt04rTorch2_2XL(GObj* gop);
void actSt04rTorch3_1XL(GObj* gop);
void actSt04rTorch3_2XL(GObj* gop);
void actSt04rTorch1_1Chk(GObj* gop);
void actSt04rTorch1_2Chk(GObj* gop);
void actSt04rTorch2_1Chk(GObj* gop);
void actSt04rTorch2_2Chk(GObj* gop);
void actSt04rTorch3_1Chk(GObj* gop);
void actSt04rTorch3_2Chk(GObj* gop);
void actSt04rTorch2_1XLChk(GObj* gop);
void actSt04rTorch2_2XLChk(GObj* gop);

// ---- the automatic change and the sunbeam ----
int st04rSolarReady();
void actSt04rSolarStageChange(GObj* gop);
void actSt04rSolarStageChangeChk(GObj* gop);
void actSt04rSolarBeam(GObj* gop);
void actSt04rSolarBeamChk(GObj* gop);

// ---- the stair, ropes and bridges ----
void actSt04rStair(GObj* gop);
void actSt04rStairChk(GObj* gop);
void actSt04rRope1(GObj* gop);
void actSt04rRope2(GObj* gop);
void actSt04rRope3(GObj* gop);
void actSt04rRope4(GObj* gop);
void actSt04rRope1Chk(GObj* gop);
void actSt04rRope2Chk(GObj* gop);
void actSt04rRope3Chk(GObj* gop);
void actSt04rRope4Chk(GObj* gop);
void actSt04rBrg1(GObj* gop);
void actSt04rBrg2(GObj* gop);
void actSt04rBrg1Chk(GObj* gop);
void actSt04rBrg2Chk(GObj* gop);
void actSt04rBrg1Way(GObj* gop);
void actSt04rBrg2Way(GObj* gop);
void actSt04rBrg1WayChk(GObj* gop);
void actSt04rBrg2WayChk(GObj* gop);

// ---- the idol, the gondola, the tiles, the barricade ----
void actSt04rSekizo(GObj* gop);
void actSt04rSekizoChk(GObj* gop);
void actSt04rGondola(GObj* gop);
void actSt04rGondolaChk(GObj* gop);
void actSt04rGondolaCharaChk(GObj* gop);
void actSt04rMonyou01(GObj* gop);
void actSt04rMonyou02(GObj* gop);
void actSt04rMonyou03(GObj* gop);
void actSt04rMonyou04(GObj* gop);
void actSt04rMonyou05(GObj* gop);
void actSt04rMonyou06(GObj* gop);
void actSt04rMonyou07(GObj* gop);
void actSt04rMonyou01Chk(GObj* gop);
void actSt04rMonyou02Chk(GObj* gop);
void actSt04rMonyou03Chk(GObj* gop);
void actSt04rMonyou04Chk(GObj* gop);
void actSt04rMonyou05Chk(GObj* gop);
void actSt04rMonyou06Chk(GObj* gop);
void actSt04rMonyou07Chk(GObj* gop);
void actSt04rBarricade(GObj* gop);
void actSt04rBarricadeChk(GObj* gop);

// ---- empty hooks ----
void actSt04rStairEvent(GObj* gop);
void actSt04rBrg1Event(GObj* gop);
void actSt04rBrg2Event(GObj* gop);
void actSt04rRope1Event(GObj* gop);
void actSt04rRope2Event(GObj* gop);
void actSt04rRope3Event(GObj* gop);
void actSt04rRope4Event(GObj* gop);
void actSt04rMonyou01Event(GObj* gop);
void actSt04rMonyou02Event(GObj* gop);
void actSt04rMonyou03Event(GObj* gop);
void actSt04rMonyou04Event(GObj* gop);
void actSt04rMonyou05Event(GObj* gop);
void actSt04rMonyou06Event(GObj* gop);
void actSt04rMonyou07Event(GObj* gop);
void actSt04rBarricadeEvent(GObj* gop);

// ---- the crest rooms' own entries (st05c, st05d, st05e) ----
// CREST_R1: the water view and its row, the barricades' boundary managers, the wave's watch and
// generators, the barricades, the falling gate and the solar views (also in CREST_R2 and CREST_R3).
inline constexpr int kSt05cWaterXLRow = 1216, kSt05cWaterRow = 1217, kSt05cDoorBoundaryRow = 1220,
                     kSt05cDoor2BoundaryRow = 1221, kSt05cEneRow = 1226, kSt05cEnemy1Row = 1231,
                     kSt05cEnemy2Row = 1232, kSt04rDoorRow = 1251, kSt04rDoor2Row = 1252,
                     kSt05cDoorDownRow = 1271, kSt05cSolarXLRow = 1275, kSt05dSolarXLRow = 1349,
                     kSt05eSolarXLRow = 1413;
// CREST_R2: the wave's watch and generators, the pressure-plate gate (also in CREST_R3).
inline constexpr int kSt05dEneRow = 1303, kSt05dEnemy1Row = 1308, kSt05dEnemy2aRow = 1309,
                     kSt05dEnemy2bRow = 1310, kSt05dDoor2Row = 1346, kSt05eDoor2Row = 1410;
// CREST_R3: the sluice's two statics, the mirror's two turn bars, the mirror's watch, the sluice
// lever and its script.
inline constexpr int kSt05eWaterOpenRow = 1382, kSt05eWaterShutRow = 1383, kSt05eSolarBarRow = 1384,
                     kSt05eSolarBarTurnedRow = 1385, kSt05eSolarRow = 1394, kSt05eLeverRow = 1403,
                     kSt05eWaterRow = 1405;
// The sample's stick and sword (CREST_R1) and box (CREST_R2), on rows no script names.
inline constexpr int kSt05cStickRow = 1235, kSt05cSwordRow = 1236, kSt05dBoxRow = 1298;
inline constexpr int kAnimSt05cSolar = 244, kAnimSt04rDoor = 268, kAnimSt04rDoor2 = 269,
                     kAnimSt05dDoor2Up = 282, kAnimSt05dDoor2Down = 283, kAnimSt05eWater = 209,
                     kAnimSt05eWaterStop = 210, kAnimSt05eSolar = 211;
// The falling gate's reach, the wave's waits, the mirror's range (degrees) and its voice.
inline constexpr float kSt05cDoorDownRadius = 200.0f;
inline constexpr int kSt05cEneWait = 600, kSt05dEneWait = 1, kSt05eSolarFrom = 265, kSt05eSolarTo = 275,
                     kSt05eVoiceSolar = 2, kSt05eSolarFade = 80;
inline constexpr uint32_t kSt05dPlate = 0x2000000u;

// The rows that name the rooms' own animations (each through the action row of its first).
inline constexpr ScpAnimRow kSt05AnimRows[] = {
    {kSt04rDoorRow, {kAnimSt04rDoor, -1}},
    {kSt04rDoor2Row, {kAnimSt04rDoor2, -1}},
    {kSt05cSolarXLRow, {kAnimSt05cSolar, -1}},
    {kSt05dSolarXLRow, {kAnimSt05cSolar, -1}},
    {kSt05eSolarXLRow, {kAnimSt05cSolar, -1}},
    {kSt05dDoor2Row, {kAnimSt05dDoor2Up, kAnimSt05dDoor2Down}},
    {kSt05eDoor2Row, {kAnimSt05dDoor2Up, kAnimSt05dDoor2Down}},
    {kSt05eWaterRow, {kAnimSt05eWater, kAnimSt05eWaterStop}},
    {kSt05eSolarRow, {kAnimSt05eSolar, -1}},
};

extern const CrestWingBarricade kSt04rDoors[2];
extern const ScpGeneratorWave kSt05cWaves[2], kSt05dWaves[2];
extern const ScpPlateGate kSt05dDoor2;
extern SoundData* solar;

void actSt05cDoorDown(GObj* gop);
void actSt05cDoorDownChk(GObj* gop);
void actSt05cDoorDownEffect(GObj* gop);
// The falling gate's dust, a 50-frame loop (the sluice's too).
void st05cDoorDownDust();
void actSt04rDoor(GObj* gop);
void actSt04rDoor2(GObj* gop);
void actSt04rDoorChk(GObj* gop);
void actSt04rDoor2Chk(GObj* gop);
void actSt05cEne(GObj* gop);
void actSt05cEneChk(GObj* gop);
void actSt05cEnemy1(GObj* gop);
void actSt05cEnemy2(GObj* gop);
void actSt05cWaterXL(GObj* gop);
void actSt05cSolarXL(GObj* gop);

void actSt05dDoor2(GObj* gop);
void actSt05dDoor2UpChk(GObj* gop);
void actSt05dDoor2DownChk(GObj* gop);
void actSt05dDoor2UpEffect(GObj* gop);
void actSt05dDoor2DownEffect(GObj* gop);
void actSt05dEne(GObj* gop);
void actSt05dEneChk(GObj* gop);
void actSt05dEnemy1(GObj* gop);
void actSt05dEnemy2(GObj* gop);

void actSt05eWater(GObj* gop);
void actSt05eWaterMain(GObj* gop);
void actSt05eWaterSwitch(GObj* gop);
void actSt05eWaterStop(GObj* gop);
void actSt05eSolar(GObj* gop);
void actSt05eSolarChk(GObj* gop);
