// The right symmetry hall (st05b, stage row 27): the idol that sends the girl ahead into the first
// right crest stage, and the views of the right wing's progress (the crest, the door, the tile
// door, the solar disc), the crest and solar views also seen from the left symmetry room.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/girl_idol.hpp"

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block (the later edition renumbers it).
inline constexpr int kSt05bStage = 27;
inline constexpr int kSt05bFirstRow = 1159, kSt05bEndRow = 1210;
// The views' rows, the crest's window torches, and the left symmetry room's rows of the views.
inline constexpr int kSt05bTorch1Row = 1189, kSt05bTorch2Row = 1190, kSt05bCrest01XLRow = 1193,
                     kSt05bDoorXLRow = 1199, kSt05bMonyoDoorXLRow = 1200, kSt05bSekizoRow = 1201,
                     kSt05bSolarXLRow = 1205, kSt04bCrest01RXLRow = 934, kSt04bSolarRXLRow = 946;
// The views' animations and the idol's.
inline constexpr int kAnimSt05bCrest01A = 151, kAnimSt05bCrest01B = 152, kAnimSt05bSekizo = 154,
                     kAnimSt05bMonyoDoor = 197, kAnimSt05bSolarA = 243, kAnimSt05bSolarB = 246,
                     kAnimSt05bDoor = 279;
// The idol's scene: its open frame, stream, sound and motions, the places (world), the call-camera
// target (placement), her walk's goal and her place in the first right crest stage.
inline constexpr int kSt05bSekizoOpenFrame = 151, kSt05bTrackSekizo = 21, kSt05bSeSekizo = 1167,
                     kSt05bGirlStand = 516, kSt05bGirlOpen = 579, kSt05bBoySurprise = 252,
                     kSt05bGirlStage = 28;
inline constexpr float kSt05bSekizoGirl[3] = {10350.0f, -2150.0f, 0.0f},
                       kSt05bSekizoBoy[3] = {10350.0f, -2150.0f, 100.0f},
                       kSt05bCallTarget[3] = {-10793.0f, 2122.0f, 0.0f},
                       kSt05bGirlWayGoal[3] = {10750.0f, -2122.0f, 0.0f},
                       kSt05bGirlStageAt[3] = {139.0f, -177.0f, 1670.0f};
inline constexpr float kSt05bGirlGoalDistance = 100.0f, kSt05bGirlStageYaw = 180.0f;

// The rows that name the hall's animations (each through the action row of its first animation).
inline constexpr ScpAnimRow kSt05bAnimRows[] = {
    {kSt05bCrest01XLRow, {kAnimSt05bCrest01A, kAnimSt05bCrest01B}},
    {kSt05bDoorXLRow, {kAnimSt05bDoor, -1}},
    {kSt05bMonyoDoorXLRow, {kAnimSt05bMonyoDoor, -1}},
    {kSt05bSekizoRow, {kAnimSt05bSekizo, -1}},
    {kSt05bSolarXLRow, {kAnimSt05bSolarA, kAnimSt05bSolarB}},
};

extern const ScpGirlIdol kSt05bIdol;
extern uint32_t sekizo_5b;
extern uint8_t sekizo_5b_vol;

void actSt05bCrest01XL(GObj* gop);
void actSt05bDoorXL(GObj* gop);
void actSt05bMonyoDoorXL(GObj* gop);
void actSt05bSolarXL(GObj* gop);
void actSt05bSekizo(GObj* gop);
void actSt05bSekizoChk(GObj* gop);
void actSt05bGirlWay(GObj* gop);
