// The left crest wing (st04l; stage rows 19, 20 and 21): the stages' set-up, the crests, the
// turning balls, the torches and their views, the sunbeam, the stair, the ropes and bridges, the
// idol seen from three stages, the gondola, the pattern tiles, the sword and the two cages. Its
// tables are rows of the crest wings' machinery (crest_wing.hpp).
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/crest_wing.hpp"
#include "src/stage/girl_idol.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

inline constexpr int kSt04lStage1 = 19, kSt04lStage2 = 20, kSt04lStage3 = 21, kSt04lStageDemo = 51;
// The exits the wing's scenes take: CREST_L1's exit 3 to CREST_L3, CREST_L3's exit 7 to the
// cut-scene stage; their exit rows.
inline constexpr int kSt04lCrestExit = 3, kSt04lSolarExit = 7, kSt04lCrestExitRow = 115,
                     kSt04lSolarExitRow = 191;
// The cut-scene stage's exit 4 back to CREST_L1 (the left inner gate's) and its exit row (ours).
inline constexpr int kSt04lDemoExit = 4, kSt04lDemoExitRow = 230;

// ---- rows (first edition) ----
// CREST_L1 (19).
inline constexpr int kSt04lTorch1_1Row = 974, kSt04lTorch1_2Row = 975, kSt04lTorchObj1_1 = 976,
                     kSt04lTorchObj1_2 = 977, kSt04lTorch2_1XLRow = 978, kSt04lTorch2_2XLRow = 979,
                     kSt04lTorchObj2_1XL = 980, kSt04lTorchObj2_2XL = 981, kSt04lSwordRow = 983,
                     kSt04lSwordObj = 984, kSt04lC1LeverRow = 988, kSt04lSekizo1Row = 989, kSt04lOriRow = 991,
                     kSt04lOri2Row = 992, kSt04lCrest01Row = 993, kSt04lCrest02aRow = 994,
                     kSt04lC1BallRow = 995, kSt04lC2BallXLRow = 996, kSt04lCrest03XLaRow = 997,
                     kSt04lGondolaRow = 1002, kSt04lMonyou01Row = 1005, kSt04cDoorInitRow = 1016;
// CREST_L2 (20).
inline constexpr int kSt04lRopeManager1 = 1034, kSt04dEnemy1Row = 1044, kSt04dEnemy2Row = 1045,
                     kSt04dEnemy3Gene = 1046, kSt04lTorch2_1Row = 1052, kSt04lTorch2_2Row = 1053,
                     kSt04lTorch3_1Row = 1054, kSt04lTorch3_2Row = 1055, kSt04lTorchObj2_1 = 1056,
                     kSt04lTorchObj2_2 = 1057, kSt04lTorchObj3_1 = 1058, kSt04lTorchObj3_2 = 1059,
                     kSt04lC2LeverRow = 1061, kSt04lC3LeverRow = 1062, kSt04lStairRow = 1064,
                     kSt04lRope1Row = 1065, kSt04lBrg1WayRow = 1069, kSt04lBrg2WayRow = 1070,
                     kSt04lC2BallRow = 1071, kSt04lC3BallRow = 1072, kSt04lBrg1Row = 1077,
                     kSt04lBrg2Row = 1078, kSt04lCrest01XLaRow = 1079, kSt04lCrest02bRow = 1080,
                     kSt04lCrest03Row = 1081, kSt04lStairField = 1092, kSt04lSekizo2Row = 1093;
// CREST_L3 (21).
inline constexpr int kSt04lTorch3_1XLRow = 1130, kSt04lTorch3_2XLRow = 1131, kSt04lTorchObj3_1XL = 1132,
                     kSt04lTorchObj3_2XL = 1133, kSt04lSekizo3Row = 1135, kSt04lCrest01XLbRow = 1136,
                     kSt04lCrest02XLRow = 1137, kSt04lCrest03XLbRow = 1138, kSt04lC3BallXLRow = 1139,
                     kSt04eSolarBeamRow = 1153;

// ---- animations ----
inline constexpr int kAnimSt04lCrest01 = 160, kAnimSt04lCrest02a = 162, kAnimSt04lCrest02b = 163,
                     kAnimSt04lCrest03 = 164, kAnimSt04lCrest01XL = 165, kAnimSt04lCrest02XL = 166,
                     kAnimSt04lCrest03XL = 167, kAnimSt04lC1Ball = 168, kAnimSt04lC2Ball = 169,
                     kAnimSt04lC3Ball = 170, kAnimSt04lRope1 = 171, kAnimSt04lBrg1 = 175,
                     kAnimSt04lBrg2 = 176, kAnimSt04lSekizo = 177, kAnimSt04lStair2 = 178,
                     kAnimSt04lGondola = 179, kAnimSt04lTuri = 181, kAnimSt04lMonyou01 = 184,
                     kAnimSt04lOri = 193, kAnimSt04lOri2 = 194, kAnimSt04lSolarRoad = 198,
                     kAnimSt04lDoorDown = 199, kAnimSt04lStair = 204, kAnimSt04lStairOff = 205,
                     kAnimSt04eSolarBeam = 232;
inline constexpr int kSt04lTiles = 7, kSt04lRopes = 4;

// ---- the scenes' numbers ----
inline constexpr int kSt04lVoiceCrest1 = 29, kSt04lVoiceCrest2 = 28, kSt04lVoiceCrest3 = 26,
                     kSt04lVoiceSolar = 30, kSt04lVoiceStair = 56, kSt04lVoiceOri = 57, kSt04lVoiceOri2 = 58,
                     kSt04lVoiceSekizo = 21;
inline constexpr int kSt04lWayTile = 1, kSt04lWayBrg1 = 3, kSt04lWayBrg2 = 4, kSt04lWayWater = 5;
inline constexpr uint32_t kSt04lGondolaFloor = 0xa000000u;
inline constexpr float kSt04lOriRadius = 1000.0f, kSt04lOri2Radius = 100.0f, kSt04lTuriRadius = 200.0f;
// The sword's kind and the boy's attack motions that break the second cage.
inline constexpr int kSt04lSwordKind = 4;
inline constexpr int kSt04lAttackMotions[6] = {39, 44, 46, 40, 41, 62};
inline constexpr int kSt04lVibOri = 15, kSt04lVibOri2 = 17, kSt04lOriVibAt = 90, kSt04lOri2VibAt = 30;

// The cut-scene stage's sample block (ours): its floor, the boy and the girl before the gates' rows.
inline constexpr int kSt04lDemoFirstRow = 2335;

// The rows that name the wing's stage animations, each through an action row of ours from
// kSt04lActionFirst on, in this order.
inline constexpr int kSt04lActionFirst = 380;
// The cut-scene stage's action row (ours) for the left inner gate's animations on the gates' rows.
inline constexpr int kSt04lDemoAction = 420;
// clang-format off
inline constexpr ScpAnimRow kSt04lAnimRows[] = {
    // CREST_L1 (its second slots: the set-up's bridge views)
    {kSt04lCrest01Row, {kAnimSt04lCrest01, kAnimSt04lSolarRoad}}, {kSt04lCrest02aRow, {kAnimSt04lCrest02a, kAnimSt04lBrg1}},
    {kSt04lCrest03XLaRow, {kAnimSt04lCrest03XL, kAnimSt04lBrg2}}, {kSt04lC1BallRow, {kAnimSt04lC1Ball, -1}},
    {kSt04lC2BallXLRow, {kAnimSt04lC2Ball, -1}}, {kSt04cDoorInitRow, {kAnimSt04lDoorDown, -1}},
    {kSt04lSekizo1Row, {kAnimSt04lSekizo, -1}}, {kSt04lGondolaRow, {kAnimSt04lGondola, -1}},
    {kSt04lMonyou01Row, {kAnimSt04lMonyou01, -1}}, {kSt04lMonyou01Row + 1, {kAnimSt04lMonyou01 + 1, -1}},
    {kSt04lMonyou01Row + 2, {kAnimSt04lMonyou01 + 2, -1}}, {kSt04lMonyou01Row + 3, {kAnimSt04lMonyou01 + 3, -1}},
    {kSt04lMonyou01Row + 4, {kAnimSt04lMonyou01 + 4, -1}}, {kSt04lMonyou01Row + 5, {kAnimSt04lMonyou01 + 5, -1}},
    {kSt04lMonyou01Row + 6, {kAnimSt04lMonyou01 + 6, -1}}, {kSt04lOriRow, {kAnimSt04lOri, -1}},
    {kSt04lOri2Row, {kAnimSt04lOri2, -1}},
    // CREST_L2 (the bridges' rows also name the stair's and the portcullis' views, the idol's the gondola's)
    {kSt04lCrest02bRow, {kAnimSt04lCrest02b, -1}}, {kSt04lCrest03Row, {kAnimSt04lCrest03, -1}},
    {kSt04lCrest01XLaRow, {kAnimSt04lCrest01XL, -1}}, {kSt04lC2BallRow, {kAnimSt04lC2Ball, -1}},
    {kSt04lC3BallRow, {kAnimSt04lC3Ball, -1}}, {kSt04lStairRow, {kAnimSt04lStair, kAnimSt04lStairOff}},
    {kSt04lRope1Row, {kAnimSt04lRope1, -1}}, {kSt04lRope1Row + 1, {kAnimSt04lRope1 + 1, -1}},
    {kSt04lRope1Row + 2, {kAnimSt04lRope1 + 2, -1}}, {kSt04lRope1Row + 3, {kAnimSt04lRope1 + 3, -1}},
    {kSt04lBrg1Row, {kAnimSt04lBrg1, kAnimSt04lStair2}}, {kSt04lBrg2Row, {kAnimSt04lBrg2, kAnimSt04lDoorDown}},
    {kSt04lSekizo2Row, {kAnimSt04lSekizo, kAnimSt04lGondola}},
    // CREST_L3 (the views' second slots: the set-up's bridge views)
    {kSt04lCrest01XLbRow, {kAnimSt04lCrest01XL, -1}}, {kSt04lCrest02XLRow, {kAnimSt04lCrest02XL, -1}},
    {kSt04lCrest03XLbRow, {kAnimSt04lCrest03XL, kAnimSt04lBrg1}}, {kSt04lC3BallXLRow, {kAnimSt04lC3Ball, kAnimSt04lBrg2}},
    {kSt04lSekizo3Row, {kAnimSt04lSekizo, -1}}, {kSt04eSolarBeamRow, {kAnimSt04eSolarBeam, -1}},
};
// clang-format on

// ---- the tables ----
extern const CrestWingCrest kSt04lCrests[4]; // 1, 2 in CREST_L1, 2 in CREST_L2, 3
extern const CrestWingBall kSt04lBalls[3];
extern const CrestWingTorch kSt04lTorches[10]; // 1_1 .. 3_2, 2_1XL, 2_2XL, 3_1XL, 3_2XL
extern const CrestWingRope kSt04lRopeRows[kSt04lRopes];
extern const CrestWingBridge kSt04lBridges[2];
extern const CrestWingBridgeWay kSt04lBridgeWays[2];
extern const CrestWingTile kSt04lTileRows[kSt04lTiles];
extern const CrestWingGondola kSt04lGondola;
extern const CrestWingStair kSt04lStair;
extern const ScpGirlIdol kSt04lIdol;

// Module state.
extern SoundData *crest1, *crest2, *crest3, *solar4l, *st04d_hasi;
extern uint32_t st04l_yure, sekizo_4l;
extern uint8_t st04l_yure_vol, sekizo_4l_vol;

// ---- stage set-up ----
void actSt04cInit();
void actSt04dInit();
void actSt04eInit();
void actSt04cDoorInit(GObj* gop);

// ---- crests and their views ----
void actSt04lCrest01(GObj* gop);
void actSt04lCrest02(GObj* gop);
void actSt04lCrest03(GObj* gop);
void actSt04lCrestMain(GObj* gop);
void actSt04lCrest2Main(GObj* gop);
void actSt04lCrest3Main(GObj* gop);
void actSt04lCrest01XL(GObj* gop);
void actSt04lCrest02XL(GObj* gop);
void actSt04lCrest03XL(GObj* gop);

// ---- balls and their views ----
void actSt04lC1Ball(GObj* gop);
void actSt04lC2Ball(GObj* gop);
void actSt04lC3Ball(GObj* gop);
void actSt04lC1BallMain(GObj* gop);
void actSt04lC2BallMain(GObj* gop);
void actSt04lC3BallMain(GObj* gop);
void actSt04lC1BallSwitch(GObj* gop);
void actSt04lC2BallSwitch(GObj* gop);
void actSt04lC3BallSwitch(GObj* gop);
void actSt04lC1BallTurn(GObj* gop);
void actSt04lC2BallTurn(GObj* gop);
void actSt04lC3BallTurn(GObj* gop);
void actSt04lC2BallXL(GObj* gop);
void actSt04lC3BallXL(GObj* gop);

// ---- torches ----
void actSt04lTorch1_1(GObj* gop);
void actSt04lTorch1_2(GObj* gop);
void actSt04lTorch2_1(GObj* gop);
void actSt04lTorch2_2(GObj* gop);
void actSt04lTorch3_1(GObj* gop);
void actSt04lTorch3_2(GObj* gop);
void actSt04lTorch2_1XL(GObj* gop);
void actSt04lTorch2_2XL(GObj* gop);
void actSt04lTorch3_1XL(GObj* gop);
void actSt04lTorch3_2XL(GObj* gop);
void actSt04lTorch1_1Chk(GObj* gop);
void actSt04lTorch1_2Chk(GObj* gop);
void actSt04lTorch2_1Chk(GObj* gop);
void actSt04lTorch2_2Chk(GObj* gop);
void actSt04lTorch3_1Chk(GObj* gop);
void actSt04lTorch3_2Chk(GObj* gop);
void actSt04lTorch2_1XLChk(GObj* gop);
void actSt04lTorch2_2XLChk(GObj* gop);

// ---- the sunbeam ----
void actSt04eSolarBeam(GObj* gop);
void actSt04eSolarBeamChk(GObj* gop);

// ---- the stair and the generators it releases ----
void actSt04lStair(GObj* gop);
void actSt04lStairChk(GObj* gop);
void actSt04dEnemy1(GObj* gop);
void actSt04dEnemy2(GObj* gop);
void actSt04dEnemy3(GObj* gop);

// ---- ropes and bridges ----
void actSt04lRope1(GObj* gop);
void actSt04lRope2(GObj* gop);
void actSt04lRope3(GObj* gop);
void actSt04lRope4(GObj* gop);
void actSt04lRope1Chk(GObj* gop);
void actSt04lRope2Chk(GObj* gop);
void actSt04lRope3Chk(GObj* gop);
void actSt04lRope4Chk(GObj* gop);
void actSt04lBrg1(GObj* gop);
void actSt04lBrg2(GObj* gop);
void actSt04lBrg1Chk(GObj* gop);
void actSt04lBrg2Chk(GObj* gop);
void actSt04lBrg1Way(GObj* gop);
void actSt04lBrg2Way(GObj* gop);
void actSt04lBrg1WayChk(GObj* gop);
void actSt04lBrg2WayChk(GObj* gop);

// ---- the idol, the gondola, the tiles ----
void actSt04lSekizo(GObj* gop);
void actSt04lSekizoChk(GObj* gop);
void actSt04lGondola(GObj* gop);
void actSt04lGondolaChk(GObj* gop);
void actSt04lGondolaCharaChk(GObj* gop);
void actSt04lMonyou01(GObj* gop);
void actSt04lMonyou02(GObj* gop);
void actSt04lMonyou03(GObj* gop);
void actSt04lMonyou04(GObj* gop);
void actSt04lMonyou05(GObj* gop);
void actSt04lMonyou06(GObj* gop);
void actSt04lMonyou07(GObj* gop);
void actSt04lMonyou01Chk(GObj* gop);
void actSt04lMonyou02Chk(GObj* gop);
void actSt04lMonyou03Chk(GObj* gop);
void actSt04lMonyou04Chk(GObj* gop);
void actSt04lMonyou05Chk(GObj* gop);
void actSt04lMonyou06Chk(GObj* gop);
void actSt04lMonyou07Chk(GObj* gop);

// ---- the sword and the cages ----
void actSt04lSword(GObj* gop);
void actSt04lSwordChk(GObj* gop);
int st04lOri2Ready(GObj* gop);
void actSt04lOri(GObj* gop);
void actSt04lOriChk(GObj* gop);
void actSt04lOri2(GObj* gop);
void actSt04lOri2Chk(GObj* gop);

// ---- unplaced ----
void actSt04lTuri(GObj* gop);
void actSt04lTuriChk(GObj* gop);

// ---- empty hooks ----
void actSt04lBrg1Event(GObj* gop);
void actSt04lBrg2Event(GObj* gop);
void actSt04lRope1Event(GObj* gop);
void actSt04lRope2Event(GObj* gop);
void actSt04lRope3Event(GObj* gop);
void actSt04lRope4Event(GObj* gop);
void actSt04lMonyou01Event(GObj* gop);
void actSt04lMonyou02Event(GObj* gop);
void actSt04lMonyou03Event(GObj* gop);
void actSt04lMonyou04Event(GObj* gop);
void actSt04lMonyou05Event(GObj* gop);
void actSt04lMonyou06Event(GObj* gop);
void actSt04lMonyou07Event(GObj* gop);
void actSt04lOriEvent(GObj* gop);
void actSt04lOri2Event(GObj* gop);
void actSt04lTuriEvent(GObj* gop);
