// The graveyard (st18a): the introduction's camera flight, two plates that must both be held down
// to raise the gate, and two enemy waves the girl sets off on marked ground.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block and rows.
inline constexpr int kSt18aStage = 13;
inline constexpr int kSt18aFirstRow = 678, kSt18aEndRow = 710;
inline constexpr int kSt18aEneRow = 680, kSt18aEnemy1_1Row = 690, kSt18aEnemy1_2Row = 691,
                     kSt18aGene1Row = 692, kSt18aGene2Row = 693, kSt18aEne2Row = 694, kSt18aEnemy2_1Row = 700,
                     kSt18aEnemy2_2Row = 701, kSt18aEne2ObjRow = 703, kSt18aIntroRow = 704,
                     kSt18aSwitchLRow = 705, kSt18aSwitchRRow = 706, kSt18aDoorRow = 708;
// Stage animations: the plates, the gate rising and falling, the introduction's camera.
inline constexpr int kAnimSt18aPlateL = 91, kAnimSt18aPlateR = 92, kAnimSt18aDoorUp = 93,
                     kAnimSt18aDoorDown = 94, kAnimSt18aIntro = 288;
// The plates' frames: going down 0 to 45, coming up 46 to 90.
inline constexpr int kSt18aPlateDown = 45, kSt18aPlateBack = 46, kSt18aPlateUp = 90;
// Floors: the left and right plates, the first and the second wave's ground.
inline constexpr uint32_t kSt18aFloorL = 0x1000000u, kSt18aFloorR = 0x2000000u, kSt18aFloorEne = 0x3000000u,
                          kSt18aFloorEne2 = 0x4000000u;
// The boy within this of the introduction's object starts it.
inline constexpr float kSt18aIntroRadius = 1000.0f;

// A plate: its animation, floor, flag and its two watch states.
struct St18aPlate {
    int anim;
    uint32_t floor;
    int flag;
    GObjFunc downChk, upChk;
};
extern const St18aPlate kSt18aPlateL, kSt18aPlateR;
// The four generator scripts' waves (1_1, 1_2, 2_1, 2_2); the first of each wave also calls its
// second generator (692, 693) once after its own calls.
extern const ScpGeneratorWave kSt18aWaves[4];

void actSt18aIntro(GObj* gop);
void actSt18aIntroChk(GObj* gop);
void actSt18aSwitchL(GObj* gop);
void actSt18aSwitchLChk(GObj* gop);
void actSt18aSwitchLUpChk(GObj* gop);
void actSt18aSwitchR(GObj* gop);
void actSt18aSwitchRChk(GObj* gop);
void actSt18aSwitchRUpChk(GObj* gop);
void actSt18aDoor(GObj* gop);
void actSt18aDoorChk(GObj* gop);
void actSt18aDoorDownChk(GObj* gop);
void actSt18aEne(GObj* gop);
void actSt18aEneChk(GObj* gop);
void actSt18aEne2(GObj* gop);
void actSt18aEne2Chk(GObj* gop);
void actSt18aEnemy1_1(GObj* gop);
void actSt18aEnemy1_2(GObj* gop);
void actSt18aEnemy2_1(GObj* gop);
void actSt18aEnemy2_2(GObj* gop);
void actSt18aCamera(GObj* gop);
