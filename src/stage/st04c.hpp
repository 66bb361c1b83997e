// The first left crest stage's extras: the portcullis that drops behind the boy, the wall a
// sword breaks, the introduction view, the spider ambush and the views of the water and the solar
// disc (the solar view also in the second and third).
#pragma once

#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;

inline constexpr int kSt04cStage = 19, kSt04eStage = 21;
// The first edition's layout blocks and rows (the later edition renumbers them).
inline constexpr int kSt04cFirstRow = 951, kSt04cEndRow = 1026, kSt04eFirstRow = 1108, kSt04eEndRow = 1159;
inline constexpr int kSt04cWaterXLRow = 957, kSt04cWaterRow = 958, kSt04lWallRow = 961, kSt04cEneRow = 962,
                     kSt04cSpider1Row = 965, kSt04cSpider2Row = 966, kSt04cEnemy1Row = 967,
                     kSt04cEnemy2Row = 968, kSt04lDoorRow = 990, kSt04cDoorDownRow = 1015,
                     kSt04cSolarXLRow = 1018, kSt04dSolarXLRow = 1083, kSt04eSolarXLRow = 1154,
                     kSt04cIntroRow = 1020;
// Animations: the wall, the portcullis, the solar view, the introduction.
inline constexpr int kAnimSt04lDoor = 182, kAnimSt04cDoorDown = 199, kAnimSt04cSolar = 242,
                     kAnimSt04cIntro = 286;
// The girl's floor that sets off the spider ambush.
inline constexpr uint32_t kSt04cEneFloor = 0xb000000u;
// The boundary manager's status of a sword-type blow.
inline constexpr int kSt04lWallCut = 2;

extern const ScpGeneratorWave kSt04cWave;

void actSt04cWaterXL(GObj* gop);
void actSt04cSolarXL(GObj* gop);
void actSt04cDoorDown(GObj* gop);
void actSt04cDoorDownChk(GObj* gop);
void actSt04cDoorDownEffect(GObj* gop);
void actSt04cDoorDownEvent(GObj* gop);
void actSt04lDoor(GObj* gop);
void actSt04lDoorChk(GObj* gop);
void actSt04lDoorEvent(GObj* gop);
void actSt04cIntro(GObj* gop);
void actSt04cIntroChk(GObj* gop);
void actSt04cEne(GObj* gop);
void actSt04cEneChk(GObj* gop);
void actSt04cEnemy1(GObj* gop);
void actSt04cEnemy2(GObj* gop);
