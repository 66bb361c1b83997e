// The left symmetry room: its ambush (once the left inner gate is open, the girl on the marked
// floor sets off the two generators) and the views of the left wing's progress, also seen from
// the gate hall, the right symmetry room and the trade-show gate stage.
#pragma once

#include "src/stage/girl_idol.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block and rows (the later edition
// renumbers them).
inline constexpr int kSt04bStage = 18;
inline constexpr int kSt04bFirstRow = 892, kSt04bEndRow = 951, kSt04bEne1Row = 928, kSt04bEnemy1Row = 929,
                     kSt04bEnemy2Row = 930;
// The sample floor's model.
inline constexpr int kSt04bRoomModel = 1477;
// The girl's floor that sets off the ambush.
inline constexpr uint32_t kSt04bEneFloor = 0x1000000u;

extern const ScpGeneratorWave kSt04bWave;

// The ambush's watch: the left inner gate open and the girl on the marked floor.
int st04bAmbushReady();
void actSt04bEne1(GObj* gop);
void actSt04bEne1Chk(GObj* gop);
void actSt04bEnemy1(GObj* gop);
void actSt04bEnemy2(GObj* gop);

// The views' rows: in the symmetry room, and the ball and solar views in the gate hall.
inline constexpr int kSt04bCrest01XLRow = 932, kSt04bBallXLRow = 935, kSt04bDoorXLRow = 940,
                     kSt04bMonyoDoorXLRow = 941, kSt04bSolarXLRow = 944, kSt04aBallXLRow = 538,
                     kSt04aSolarXLRow = 542, kE3St04aBallXLRow = 2988, kE3St04aSolarXLRow = 2992;
// The left crest's window torches.
inline constexpr int kSt04bCrestTorch1Row = 922, kSt04bCrestTorch2Row = 923;
// The views' animations.
inline constexpr int kAnimSt04bCrest01A = 149, kAnimSt04bCrest01B = 150, kAnimSt04bDoor = 195,
                     kAnimSt04bMonyoDoor = 196, kAnimSt04bBallA = 237, kAnimSt04bBallB = 239,
                     kAnimSt04bSolarA = 241, kAnimSt04bSolarB = 245;

void actSt04bCrest01XL(GObj* gop);
void actSt04bBallXL(GObj* gop);
void actSt04bDoorXL(GObj* gop);
void actSt04bMonyoDoorXL(GObj* gop);
void actSt04bSolarXL(GObj* gop);

// The idol that sends the girl ahead into the first crest stage: its row and animation, the
// scene's places, motions and sound, the call-camera target, her walk's goal and her place there.
inline constexpr int kSt04bSekizoRow = 942, kAnimSt04bSekizo = 153, kSt04bSekizoOpenFrame = 151,
                     kSt04bTrackSekizo = 21, kSt04bSeSekizo = 1167, kSt04bGirlStand = 516,
                     kSt04bGirlOpen = 579, kSt04bBoySurprise = 252, kSt04bGirlStage = 19;
inline constexpr float kSt04bSekizoGirl[3] = {-10325.0f, -2150.0f, 0.0f},
                       kSt04bSekizoBoy[3] = {-10325.0f, -2150.0f, 100.0f},
                       kSt04bCallTarget[3] = {10793.0f, 2122.0f, 0.0f},
                       kSt04bGirlWayGoal[3] = {-10750.0f, -2122.0f, 0.0f},
                       kSt04bGirlStageAt[3] = {-139.0f, -177.0f, 1670.0f};
inline constexpr float kSt04bGirlGoalDistance = 100.0f, kSt04bGirlStageYaw = 180.0f;

extern const ScpGirlIdol kSt04bIdol;
extern uint32_t sekizo_4b;
extern uint8_t sekizo_4b_vol;

void actSt04bSekizo(GObj* gop);
void actSt04bSekizoChk(GObj* gop);
void actSt04bGirlWay(GObj* gop);
void actSt04bSekizoEvent(GObj* gop);
