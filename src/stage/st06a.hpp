// The sluice room (st06a, stage row 23): the wheel that opens the sluice, the shutter's wall lever,
// the pressure-plate gate, the exit, the box's three watchers and its mark, the girl's way zones,
// the turning wall, the sinking statue, the tree's barrel and the statue head.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/plate_gate.hpp"

#include <cstdint>

struct GObj;

inline constexpr int kSt06aStage = 23;
inline constexpr int kSt06aFirstRow = 1536, kSt06aEndRow = 1602;
// The script rows.
inline constexpr int kSt06aWallWayRow = 1572, kSt06aWallWay2Row = 1573, kSt06aExitRow = 1574,
                     kSt06aBoxRow = 1575, kSt06aBox3Row = 1576, kSt06aBox2Row = 1577,
                     kSt06aBoxEvent2Row = 1578, kSt06aSuimonRow = 1579, kSt06aShutterRow = 1581,
                     kSt06aWayRow = 1582, kSt06aDoorRow = 1583, kSt06aStatueRow = 1592, kSt06aHeadRow = 1593,
                     kSt06aTreeRow = 1594;
// The driven objects: the shutter's two statics, the sluice's static and the pool, the barrel, the
// weapon, the box, the wheel, the wall's turn bar, the wall lever and the force field.
inline constexpr int kSt06aShutterShutRow = 1540, kSt06aShutterOpenRow = 1541, kSt06aSuimonOpenRow = 1549,
                     kSt06aPoolRow = 1550, kSt06aBarrelRow = 1555, kSt06aWeaponRow = 1556,
                     kSt06aWoodBoxRow = 1559, kSt06aWheelRow = 1560, kSt06aWallBarRow = 1561,
                     kSt06aLeverRow = 1580, kSt06aForceFieldRow = 1591;
// The girl's force field's kind (it has no name of its own in the kind list).
inline constexpr int kSt06aForceFieldKind = 55;
inline constexpr int kAnimSt06aSuimon = 82, kAnimSt06aShutter = 83, kAnimSt06aDoorUp = 84,
                     kAnimSt06aDoorDown = 85, kAnimSt06aBox = 86, kAnimSt06aStatue = 88,
                     kAnimSt06aStatueGlow = 205, kAnimSt06aHead = 89, kAnimSt06aHeadBreak = 90;
// 205 is the row the left crest wing's stair already names ("stage/st04l_205.bga"): the two stages
// share it.
inline constexpr int kSt06aHeadWeaponFrame = 210;
inline constexpr int kSt06aVoiceSuimon = 61, kSt06aVoiceShutter = 76, kSt06aExit = 3;
// Exit 3's row of the exit table (ours) and the stage it leads to.
inline constexpr int kSt06aExitRow3 = 140, kSt06aExitNext = 22;
inline constexpr float kSt06aSuimonTurns = -2.0f;
// Floor attributes: the gate's plate, the box's mark, the girl's two zones, the statue's platform.
inline constexpr uint32_t kSt06aPlate = 0x1000000u, kSt06aBoxMark = 0x2000000u, kSt06aWayOff = 0x3000000u,
                          kSt06aWayOn = 0x4000000u, kSt06aStatueFloor = 0xb000000u;
// Way groups.
inline constexpr int kSt06aWaySuimon1 = 9, kSt06aWaySuimon2 = 10, kSt06aWayShutter = 12;
inline constexpr int kSt06aGirlWays[3] = {19, 23, 24}, kSt06aWallWays[2] = {25, 26};
// The turning wall's two open ranges (degrees, +z axis, open interval).
inline constexpr int kSt06aWallFrom = 240, kSt06aWallTo = 300, kSt06aWall2From = 60, kSt06aWall2To = 120;
// The tree shakes in these motions of the boy's.
inline constexpr int kSt06aShakeMotions[3] = {48, 49, 50};

inline constexpr ScpAnimRow kSt06aAnimRows[] = {
    {kSt06aSuimonRow, {kAnimSt06aSuimon, -1}},
    {kSt06aShutterRow, {kAnimSt06aShutter, -1}},
    {kSt06aDoorRow, {kAnimSt06aDoorUp, kAnimSt06aDoorDown}},
    {kSt06aBoxRow, {kAnimSt06aBox, -1}},
    {kSt06aStatueRow, {kAnimSt06aStatue, kAnimSt06aStatueGlow}},
    {kSt06aHeadRow, {kAnimSt06aHead, kAnimSt06aHeadBreak}},
};

extern const ScpPlateGate kSt06aDoor;

void actSt06aInit();
void actSt06aSuimon(GObj* gop);
void actSt06aSuimonChk(GObj* gop);
void actSt06aSuimonEffect(GObj* gop);
void actSt06aShutter(GObj* gop);
void actSt06aShutterMain(GObj* gop);
void actSt06aShutterSwitch(GObj* gop);
void actSt06aShutterOpen(GObj* gop);
void actSt06aDoor(GObj* gop);
void actSt06aDoorUpChk(GObj* gop);
void actSt06aDoorDownChk(GObj* gop);
void actSt06aDoorUpEffect(GObj* gop);
void actSt06aDoorDownEffect(GObj* gop);
void actSt06aExit(GObj* gop);
void actSt06aExitChk(GObj* gop);
void actSt06aBox(GObj* gop);
void actSt06aBox2(GObj* gop);
void actSt06aBox3(GObj* gop);
void actSt06aBoxChk(GObj* gop);
void actSt06aBox2Chk(GObj* gop);
void actSt06aBox3Chk(GObj* gop);
void actSt06aBoxEvent2(GObj* gop);
void actSt06aBoxEvent2InChk(GObj* gop);
void actSt06aBoxEvent2OutChk(GObj* gop);
void actSt06aWay(GObj* gop);
void actSt06aWayOnChk(GObj* gop);
void actSt06aWayOffChk(GObj* gop);
void actSt06aWallWay(GObj* gop);
void actSt06aWallWayOnChk(GObj* gop);
void actSt06aWallWayOffChk(GObj* gop);
void actSt06aWallWay2(GObj* gop);
void actSt06aWallWay2OnChk(GObj* gop);
void actSt06aWallWay2OffChk(GObj* gop);
void actSt06aStatue(GObj* gop);
void actSt06aStatueChk(GObj* gop);
void actSt06aTree(GObj* gop);
void actSt06aTreeChk(GObj* gop);
void actSt06aHead(GObj* gop);
void actSt06aHeadChk(GObj* gop);
