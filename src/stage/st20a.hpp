// The gondola stage (st20a): the drawbridge and the gondola on their levers, the fence that rides
// on one of two lifts, the exit that takes the girl along when she stands in it too, the wave the
// girl sets off once the bridge is down.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage row and, in the first edition, its layout block and rows.
inline constexpr int kSt20aStage = 25;
inline constexpr int kSt20aFirstRow = 1755, kSt20aEndRow = 1786;
inline constexpr int kSt20aEneRow = 1760, kSt20aEnemy1Row = 1765, kSt20aEnemy2Row = 1766,
                     kSt20aLift1Row = 1767, kSt20aLift1bRow = 1768, kSt20aLift2Row = 1769,
                     kSt20aLift2bRow = 1770, kSt20aBridgeLeverRow = 1774, kSt20aGondolaLeverRow = 1775,
                     kSt20aExitRow = 1778, kSt20aGondolaRow = 1779, kSt20aBridgeRow = 1780,
                     kSt20aFenceRow = 1781;
// The main process's stack of the gondola's row (KiB).
inline constexpr int kSt20aGondolaStack = 12;
// Stage animations.
inline constexpr int kAnimSt20aGondola = 113, kAnimSt20aBridge = 114, kAnimSt20aFence = 115;
// The rows that name them (through object-action rows at the animations' numbers).
inline constexpr ScpAnimRow kSt20aAnimRows[] = {{kSt20aGondolaRow, {kAnimSt20aGondola, -1}},
                                                {kSt20aBridgeRow, {kAnimSt20aBridge, -1}},
                                                {kSt20aFenceRow, {kAnimSt20aFence, -1}}};
// The gondola's trips: down from 0 to 500, up from 500 to 1000, the knock on the way.
inline constexpr int kSt20aDownFrom = 0, kSt20aDownKnock = 150, kSt20aDownStop = 500, kSt20aUpFrom = 500,
                     kSt20aUpKnock = 820, kSt20aUpStop = 1000;
// The fence: dropped at frame 30, rising from 31.
inline constexpr int kSt20aFenceDown = 30, kSt20aFenceRise = 31;
// Tracks: the gondola down and up, the drawbridge.
inline constexpr int kSt20aTrackDown = 62, kSt20aTrackUp = 63, kSt20aTrackBridge = 64;
// Vibrations: the bridge's rumble and its volume, the gondola's knock and its arrival.
inline constexpr int kSt20aRumble = 9, kSt20aRumbleVolume = 128, kSt20aKnock = 17, kSt20aArrive = 16;
inline constexpr int kSt20aFadeClose = 256;
// Way groups: across the drawbridge, through the fence.
inline constexpr int kSt20aBridgeWay = 4, kSt20aFenceWay = 19;
// Floors: the exit's, the wave's.
inline constexpr uint32_t kSt20aFloorExit = 0x2000000u, kSt20aFloorEne = 0x3000000u;
inline constexpr float kSt20aExitRadius = 400.0f, kSt20aFenceRadius = 5.0f, kSt20aExitFade = 16.0f;
// Exit 4 (the lift up to the water tower), its exit-table row and the stage it leads to.
inline constexpr int kSt20aExit = 4, kSt20aExitData = 225, kSt20aExitNext = 26;

extern const ScpGeneratorWave kSt20aWave;
extern SoundData* gondola_down;
extern SoundData* gondola_up;
extern uint32_t st20a_yure;

void actSt20aInit();
void actSt20aBridge(GObj* gop);
void actSt20aBridgeMain(GObj* gop);
void actSt20aBridgeSwitch(GObj* gop);
void actSt20aBridgeDown(GObj* gop);
void actSt20aGondola(GObj* gop);
void actSt20aGondolaMain(GObj* gop);
void actSt20aGondolaSwitch(GObj* gop);
void actSt20aGondolaDown(GObj* gop);
void actSt20aGondolaUp(GObj* gop);
void actSt20aFence(GObj* gop);
void actSt20aFenceDownChk(GObj* gop);
void actSt20aFenceDownChk2(GObj* gop);
void actSt20aFenceUpChk(GObj* gop);
void actSt20aFenceUpChk2(GObj* gop);
void actSt20aExit(GObj* gop);
// Who leaves with the boy by the exit: the girl when she stands on its floor, else nobody.
GObj* st20aExitGirl();
void actSt20aExitChk(GObj* gop);
void actSt20aEne(GObj* gop);
void actSt20aEneChk(GObj* gop);
void actSt20aEnemy1(GObj* gop);
void actSt20aEnemy2(GObj* gop);
void actSt20aElv(GObj* gop);
