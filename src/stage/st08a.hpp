// The truck hall (st08a and st08b, stage row 8): the crane that carries a cage from one end of the
// hall to the other and back (a run Start can skip), the door's floor lever, the pressure-plate
// gate and the two enemy waves.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/plate_gate.hpp"

#include <cstdint>

struct GObj;
struct ScpGeneratorWave;

inline constexpr int kSt08aStage = 8;
inline constexpr int kSt08aFirstRow = 271, kSt08aEndRow = 345;
// The script rows.
inline constexpr int kSt08aEne1Row = 291, kSt08aEnemy1Row = 299, kSt08aEnemy2Row = 300, kSt08aEne2Row = 301,
                     kSt08aEnemy3Row = 305, kSt08aEnemy4Row = 306, kSt08bKurenRow = 330, kSt08bDoorRow = 331,
                     kSt08aDoorRow = 337;
// The driven objects: the box, the cage at the hall's two ends, the crane's and the door's levers;
// the sample's creatures of the four generators (rows of ours, in the generators' order).
inline constexpr int kSt08aBoxRow = 322, kSt08aCageRightRow = 326, kSt08aCageLeftRow = 327,
                     kSt08bLeverRow = 328, kSt08aLeverRow = 329, kSt08aEnemyFirstRow = 274;
inline constexpr int kAnimSt08bKuren = 301, kAnimSt08aEne2 = 80, kAnimSt08aDoor = 81, kAnimSt08bDoorUp = 302,
                     kAnimSt08bDoorDown = 303;
// The crane's runs: out ends at 510, back plays 511 to 1020; a skipped run plays its last 60.
inline constexpr int kSt08bOutEnd = 510, kSt08bBackStart = 511, kSt08bBackEnd = 1020, kSt08bSkipLead = 60;
inline constexpr int kSt08bVoiceOut = 52, kSt08bVoiceBack = 53, kSt08aGirlStagger1 = 675,
                     kSt08aGirlStagger2 = 576, kSt08aGirlStand = 516;
inline constexpr float kSt08aCageFriction = 0.95f;
inline constexpr uint32_t kSt08aEne1Floor = 0x1000000u, kSt08aGirlFloor = 0x3000000u,
                          kSt08bPlate = 0x4000000u, kSt08aEne2Floor = 0x5000000u;
inline constexpr int kSt08aDoorWay = 11;

inline constexpr ScpAnimRow kSt08aAnimRows[] = {
    {kSt08bKurenRow, {kAnimSt08bKuren, -1}},
    {kSt08aEne2Row, {kAnimSt08aEne2, -1}},
    {kSt08aDoorRow, {kAnimSt08aDoor, -1}},
    {kSt08bDoorRow, {kAnimSt08bDoorUp, kAnimSt08bDoorDown}},
};

extern const ScpPlateGate kSt08bDoor;
extern const ScpGeneratorWave kSt08aWaves[4];

void actSt08aInit();
void actSt08bKuren(GObj* gop);
void actSt08bKurenMain(GObj* gop);
void actSt08bKurenSwitch(GObj* gop);
void actSt08bKurenLeft(GObj* gop);
void actSt08bKurenRight(GObj* gop);
void actSt08aGirlYoro(GObj* gop);
void actSt08aDoor(GObj* gop);
void actSt08aDoorMain(GObj* gop);
void actSt08aDoorSwitch(GObj* gop);
void actSt08aDoorUp(GObj* gop);
void actSt08bDoor(GObj* gop);
void actSt08bDoorUpChk(GObj* gop);
void actSt08bDoorDownChk(GObj* gop);
void actSt08bDoorUpEffect(GObj* gop);
void actSt08bDoorDownEffect(GObj* gop);
void actSt08aEne1(GObj* gop);
void actSt08aEne1Chk(GObj* gop);
void actSt08aEne2(GObj* gop);
void actSt08aEne2Chk(GObj* gop);
void actSt08aEnemy1(GObj* gop);
void actSt08aEnemy2(GObj* gop);
void actSt08aEnemy3(GObj* gop);
void actSt08aEnemy4(GObj* gop);
