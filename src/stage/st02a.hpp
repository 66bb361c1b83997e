// The waterfall hall (st02a): the plate door, the lever fence and gondola, the waterfall while the
// neighbouring sluice is open, the boxes that hang on the neighbouring area, the ambush without a
// scene, the idol, the girl's way group and the hook.
#pragma once

#include "src/stage/plate_gate.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage row and, in the first edition, its layout block and rows.
inline constexpr int kSt02aStage = 22;
inline constexpr int kSt02aFirstRow = 1490, kSt02aEndRow = 1529;
inline constexpr int kSt02aWaterFallObjRow = 1490, kSt02aEneRow = 1497, kSt02aEnemy1Row = 1505,
                     kSt02aEnemy2Row = 1506, kSt02aBoxWRow = 1508, kSt02aBoxRow = 1509,
                     kSt02aBoxEvent2ObjRow = 1511, kSt02aBoxEvent2Row = 1510, kSt02aBoxScriptRow = 1515,
                     kSt02aDoorRow = 1516, kSt02aFenceLeverRow = 1513, kSt02aGondolaLeverRow = 1514,
                     kSt02aFenceRow = 1519, kSt02aGondolaRow = 1520, kSt02aWaterFallRow = 1522,
                     kSt02aPartFirstRow = 1523, kSt02aPartEndRow = 1527, kSt02aWayRow = 1527,
                     kSt02aSekizoRow = 1528;
// Stage animations.
inline constexpr int kAnimSt02aDoorUp = 74, kAnimSt02aDoorDown = 75, kAnimSt02aFence = 76,
                     kAnimSt02aGondola = 77, kAnimSt02aTuri = 78, kAnimSt02aSekizo = 79,
                     kAnimSt02aWaterFall = 321;
// The gondola's trips: up from 0 to 149, down from 150 to 300, the vibration on the way.
inline constexpr int kSt02aGondolaUpFrom = 0, kSt02aGondolaUpVib = 120, kSt02aGondolaUpStop = 149,
                     kSt02aGondolaDownFrom = 150, kSt02aGondolaDownVib = 260, kSt02aGondolaDownStop = 300;
// Tracks: the fence, the gondola, the idol.
inline constexpr int kSt02aFenceTrack = 89, kSt02aGondolaTrack = 80, kSt02aSekizoTrack = 21;
// Way groups: behind the fence, the girl's upper path.
inline constexpr int kSt02aFenceWay = 26, kSt02aGirlWay = 53;
// Floors: the ambush and the way group's off side, the way group's on side, the hook.
inline constexpr uint32_t kSt02aFloorEne = 0x3000000u, kSt02aFloorWayOn = 0x4000000u,
                          kSt02aFloorTuri = 0x2000000u;
// The splash checker: the boy's joint, its two points, the test radius, the effect.
inline constexpr int kSt02aSplashJoint = 35, kSt02aSplashEffect = 46, kSt02aSplashPeriod = 10;
inline constexpr float kSt02aSplashPoint[2][4] = {{840.0f, 235.0f, 560.0f, 1.0f},
                                                  {740.0f, 235.0f, 560.0f, 1.0f}};
inline constexpr float kSt02aSplashRadius = 100.0f;
// The reflection mesh: its grid and colour.
inline constexpr int kSt02aReflU = 40, kSt02aReflV = 20;

extern const ScpPlateGate kSt02aDoor;
extern const ScpGeneratorWave kSt02aWave;
extern const ActIntrList2 inter_lever_fence[];
extern const ActIntrList2 inter_lever_gon[];
extern SoundData* st02a_fence;
extern SoundData* gondola;
extern SoundData* gondola_test;

void actSt02aInit();
void actSt02aDoor(GObj* gop);
void actSt02aDoorUpChk(GObj* gop);
void actSt02aDoorDownChk(GObj* gop);
void actSt02aDoorUpEffect(GObj* gop);
void actSt02aDoorDownEffect(GObj* gop);
void actSt02aDoorEvent(GObj* gop);
void actSt02aFence(GObj* gop);
void actSt02aFenceMain(GObj* gop);
void actSt02aFenceSwitch(GObj* gop);
void actSt02aFenceOpen(GObj* gop);
void actSt02aGondola(GObj* gop);
void actSt02aGondolaMain(GObj* gop);
void actSt02aGondolaSwitch(GObj* gop);
void actSt02aGondolaUp(GObj* gop);
void actSt02aGondolaDown(GObj* gop);
void actSt02aWaterFall(GObj* gop);
void actSt02aWaterFallChk(GObj* gop);
void actSt02WaterFallBoySplashCheck(GObj* gop);
void actSt02aWaterFallReflactionEffect(GObj* gop);
// The splash checker's test on turn `turn` (0 or 1) with the joint at `pos`.
int st02aSplashHit(const float* pos, int turn);
void actSt02aBox(GObj* gop);
void actSt02aBoxEvent2(GObj* gop);
void actSt02aEne(GObj* gop);
void actSt02aEneChk(GObj* gop);
void actSt02aEnemy1(GObj* gop);
void actSt02aEnemy2(GObj* gop);
void actSt02aSekizo(GObj* gop);
void actSt02aSekizoEvent(GObj* gop);
void actSt02aWay(GObj* gop);
void actSt02aWayOnChk(GObj* gop);
void actSt02aWayOffChk(GObj* gop);
void actSt02aTuri(GObj* gop);
void actSt02aTuriChk(GObj* gop);
void actSt02aTuriEffect(GObj* gop);
void actSt02aTuriEvent(GObj* gop);
// The hook's effect timeline: its rows and end tick.
extern const ScpTimelineRow kSt02aTuriTimeline[4];
inline constexpr int kSt02aTuriEnd = 1000;
