// The stone hall (st10l, stage row 17): the turning floor (which carries the girl into an enemy
// scene), the gondola's floor lever, the chain's wall lever, the boxes on their markers and the
// enemy trigger box, the crest gate and the idol.
#pragma once

#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

inline constexpr int kSt10lStage = 17;
inline constexpr int kSt10lFirstRow = 840, kSt10lEndRow = 893;
// The script rows.
inline constexpr int kSt10lGateXLRow = 847, kSt10lBoxARow = 857, kSt10lBoxBRow = 858, kSt10lBoxRow = 865,
                     kSt10lEnemy1Row = 873, kSt10lEnemy3_1Row = 877, kSt10lEnemy3_2Row = 878,
                     kSt10lEneCam3Row = 879, kSt10lFloorRow = 881, kSt10lGondolaRow = 882,
                     kSt10lSekizoRow = 883, kSt10lChainRow = 885;
// The driven objects: the gate's statics, the marker boxes, the trigger box, the chain, the levers;
// the sample's creatures of the three generators (rows of ours, in the generators' order).
inline constexpr int kSt10lGateObj1Row = 848, kSt10lGateObj2Row = 849, kSt10lWoodBoxARow = 855,
                     kSt10lWoodBoxBRow = 856, kSt10lTriggerBoxRow = 866, kSt10lChainObjRow = 863,
                     kSt10lFloorLeverRow = 859, kSt10lGondolaLeverRow = 860, kSt10lChainLeverRow = 861,
                     kSt10lEnemyFirstRow = 867;
inline constexpr int kAnimSt10lFloor = 310, kAnimSt10lGondola = 311, kAnimSt10lEne = 313,
                     kAnimSt10lSekizo = 314, kAnimSt10lChain = 315;
// The floor: 0..89 turning, 90..180 turning back; the gondola: 0..179 up, 180..360 down.
inline constexpr int kSt10lFloorLeftEnd = 89, kSt10lFloorRightFrom = 90, kSt10lFloorRightEnd = 180;
inline constexpr int kSt10lGondolaUpEnd = 179, kSt10lGondolaUpVib = 169, kSt10lGondolaDownFrom = 180,
                     kSt10lGondolaDownVib = 340, kSt10lGondolaDownEnd = 360;
inline constexpr int kSt10lChainActiveAt = 240;
inline constexpr int kSt10lVoiceFloor = 84, kSt10lVoiceUp = 81, kSt10lVoiceDown = 82, kSt10lVoiceChain = 86,
                     kSt10lVoiceSekizo = 21;
inline constexpr int kSt10lVibUp = 16, kSt10lVibDown = 17, kSt10lGondolaFade = 256;
inline constexpr uint32_t kSt10lBoxFloor = 0x1000000u, kSt10lGirlFloor = 0x3000000u;
inline constexpr float kSt10lBoxRadius = 100.0f;

inline constexpr ScpAnimRow kSt10lAnimRows[] = {
    {kSt10lFloorRow, {kAnimSt10lFloor, -1}}, {kSt10lGondolaRow, {kAnimSt10lGondola, -1}},
    {kSt10lEneCam3Row, {kAnimSt10lEne, -1}}, {kSt10lSekizoRow, {kAnimSt10lSekizo, -1}},
    {kSt10lChainRow, {kAnimSt10lChain, -1}},
};

extern SoundData *st10l_gondola_up, *st10l_gondola_down;

void actSt10lInit();
void actSt10lGateXL(GObj* gop);
void actSt10lFloor(GObj* gop);
void actSt10lFloorMain(GObj* gop);
void actSt10lFloorSwitch(GObj* gop);
void actSt10lFloorLeft(GObj* gop);
void actSt10lFloorRight(GObj* gop);
void actSt10lEneCam3(GObj* gop);
void actSt10lEneCam3Chk(GObj* gop);
void actSt10lEnemy3_1(GObj* gop);
void actSt10lEnemy3_2(GObj* gop);
void actSt10lBox(GObj* gop);
void actSt10lBoxChk(GObj* gop);
void actSt10lEnemy1(GObj* gop);
void actSt10lBoxA(GObj* gop);
void actSt10lBoxAChk(GObj* gop);
void actSt10lBoxB(GObj* gop);
void actSt10lBoxBChk(GObj* gop);
void actSt10lGondola(GObj* gop);
void actSt10lGondolaMain(GObj* gop);
void actSt10lGondolaSwitch(GObj* gop);
void actSt10lGondolaUp(GObj* gop);
void actSt10lGondolaDown(GObj* gop);
void actSt10lChain(GObj* gop);
void actSt10lChainMain(GObj* gop);
void actSt10lChainSwitch(GObj* gop);
void actSt10lChainMove(GObj* gop);
void actSt10lSekizo(GObj* gop);
