// The water tower (st10r, stage row 26): the floor that gives way under the boy, the cage on the
// wheel, the tower a barrel's blast topples (a scene Start can skip), the chain's wall lever, the
// fence that follows the lift platform, the exit onto the lift, the gate, a generator and the idol.
#pragma once

#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

inline constexpr int kSt10rStage = 26;
inline constexpr int kSt10rFirstRow = 1418, kSt10rEndRow = 1477;
// The script rows.
inline constexpr int kSt10rGateXLRow = 1425, kSt10rEneRow = 1431, kSt10rSekizoRow = 1459,
                     kSt10rFloorRow = 1461, kSt10rCageRow = 1463, kSt10rChainRow = 1464,
                     kSt10rTowerRow = 1465, kSt10rFenceRow = 1467, kSt10rExitRow = 1470;
// The driven objects: the gate's statics, the wheel, the chain, the lever, the cage, the lift
// platform at its lower and upper place with their turning parts; the sample's barrel and the
// generator's creature (rows of ours).
inline constexpr int kSt10rGateObj1Row = 1426, kSt10rGateObj2Row = 1427, kSt10rWheelRow = 1429,
                     kSt10rChainObjRow = 1440, kSt10rLeverRow = 1443, kSt10rCageObjRow = 1445,
                     kSt10rLiftDownRow = 1451, kSt10rLiftDownRotRow = 1452, kSt10rLiftUpRow = 1453,
                     kSt10rLiftUpRotRow = 1454, kSt10rBarrelRow = 1421, kSt10rEnemyRow = 1422;
inline constexpr int kAnimSt10rFence = 115, kAnimSt10rFloor = 316, kAnimSt10rChain = 317,
                     kAnimSt10rCage = 318, kAnimSt10rTower = 319, kAnimSt10rSekizo = 320;
inline constexpr int kSt10rFenceClosed = 30, kSt10rFenceOpenFrom = 31;
inline constexpr int kSt10rVoiceFloor = 85, kSt10rVoiceCage = 66, kSt10rVoiceTower = 65,
                     kSt10rVoiceChain = 86, kSt10rVoiceSekizo = 21;
inline constexpr int kSt10rSeChain = 1237, kSt10rSeChainStop = 1238;
inline constexpr int kSt10rBoyNoFall = 96, kSt10rTowerVoiceAt = 130, kSt10rTowerFade = 192;
inline constexpr int kSt10rExit = 1, kSt10rExitData = 189, kSt10rExitNext = 25;
inline constexpr int kSt10rWayFloor = 15, kSt10rWayTower = 23;
inline constexpr uint32_t kSt10rGirlFloor = 0x1000000u, kSt10rExitFloor = 0x2000000u,
                          kSt10rBoyFloor = 0x3000000u;
inline constexpr float kSt10rFloorRadius = 100.0f, kSt10rTowerRadius = 350.0f, kSt10rFenceRadius = 5.0f,
                       kSt10rExitRadius = 400.0f, kSt10rCageTurns = -2.0f, kSt10rCageFriction = 0.95f;

// The fence's animation and action rows are the gondola stage's (115), shared.
inline constexpr ScpAnimRow kSt10rAnimRows[] = {
    {kSt10rFloorRow, {kAnimSt10rFloor, -1}},   {kSt10rChainRow, {kAnimSt10rChain, -1}},
    {kSt10rCageRow, {kAnimSt10rCage, -1}},     {kSt10rTowerRow, {kAnimSt10rTower, -1}},
    {kSt10rSekizoRow, {kAnimSt10rSekizo, -1}},
};

extern SoundData *st10r_floor, *tower;

void actSt10rInit();
void actSt10rFloor(GObj* gop);
void actSt10rFloorChk(GObj* gop);
void actSt10rCage(GObj* gop);
void actSt10rCageMain(GObj* gop);
void actSt10rTower(GObj* gop);
void actSt10rTowerChk(GObj* gop);
void actSt10rTowerConte(GObj* gop);
void actSt10rChain(GObj* gop);
void actSt10rChainMain(GObj* gop);
void actSt10rChainSwitch(GObj* gop);
void actSt10rChainMove(GObj* gop);
void actSt10rFence(GObj* gop);
void actSt10rFenceDownChk(GObj* gop);
void actSt10rFenceUpChk(GObj* gop);
void actSt10rFenceDownChk2(GObj* gop);
void actSt10rFenceUpChk2(GObj* gop);
void actSt10rExit(GObj* gop);
void actSt10rExitChk(GObj* gop);
void actSt10rEne(GObj* gop);
void actSt10rGateXL(GObj* gop);
void actSt10rSekizo(GObj* gop);
