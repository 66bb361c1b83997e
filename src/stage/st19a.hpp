// The underground (one script file for two rows): on st19b the gear the boy brings back, the pipe
// he climbs into, the grille and the chain on their levers; on st19a the grille and the pipe as
// seen from there.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;

// The stage rows and, in the first edition, their layout blocks and rows.
inline constexpr int kSt19aStage = 24, kSt19bStage = 32;
inline constexpr int kSt19aFirstRow = 1685, kSt19aEndRow = 1695, kSt19bFirstRow = 1700, kSt19bEndRow = 1740;
inline constexpr int kSt19aOriXLRow = 1690, kSt19aPipeXLRow = 1692;
inline constexpr int kSt19aPipeClosedRow = 1706, kSt19aPipeOpenRow = 1707, kSt19aGearRunRow = 1708,
                     kSt19aGearRow = 1709, kSt19aChainObjRow = 1711, kSt19aOriLeverRow = 1727,
                     kSt19aChainLeverRow = 1728, kSt19aHagurumaRow = 1729, kSt19aOriRow = 1734,
                     kSt19aPipeRow = 1735, kSt19aChainRow = 1737;
// Stage animations: the gear train, the gear scene's camera, the grille, the pipe, the chain.
inline constexpr int kAnimSt19aGear1 = 105, kAnimSt19aGear2 = 106, kAnimSt19aGearScene = 107,
                     kAnimSt19aOri = 108, kAnimSt19aPipe = 109, kAnimSt19aChain = 110;
// The grille's frames: rising 0 to 89, falling 90 to 180; the chain's: letting down 0 to 240,
// pulling up 240 to 359, and the pose 361 it is stopped at once let down.
inline constexpr int kSt19aOriUp = 89, kSt19aOriFall = 90, kSt19aOriDown = 180;
inline constexpr int kSt19aChainLong = 240, kSt19aChainShort = 359, kSt19aChainLongPose = 361;
// Tracks: the grille up and down, the gear, the pipe.
inline constexpr int kSt19aOriUpTrack = 67, kSt19aOriDownTrack = 68, kSt19aGearTrack = 69,
                     kSt19aPipeTrack = 77;
// Sounds: the gear room's ambient and the running gears'.
inline constexpr int kSt19aSeAmbient = 1293, kSt19aSeGears[3] = {1294, 1295, 1296};
inline constexpr float kSt19aSeAmbientPos[4] = {-642.0f, 2132.0f, -2861.0f, 1.0f},
                       kSt19aSeGearPos[4] = {486.0f, 2386.0f, -2917.0f, 1.0f};
// The gear brought within this of the gear object starts the scene; the boy within this of the
// pipe's.
inline constexpr float kSt19aGearRadius = 220.0f, kSt19aPipeRadius = 50.0f;
// The boy's hanging motion in the pipe.
inline constexpr int kSt19aPipeMotion = 84;
// The grille's call-camera target.
inline constexpr float kSt19aOriCallTarget[3] = {4298.0f, -2342.0f, 1331.0f};

extern const ActIntrList2 inter_lever_ori[];
extern const ActIntrList2 inter_lever_chain[];

void actSt19aHaguruma(GObj* gop);
void actSt19aHagurumaChk(GObj* gop);
void actSt19aPipe(GObj* gop);
void actSt19aPipeChk(GObj* gop);
void actSt19aPipeXL(GObj* gop);
void actSt19aOri(GObj* gop);
void actSt19aOriMain(GObj* gop);
void actSt19aOriSwitch(GObj* gop);
void actSt19aOriUp(GObj* gop);
void actSt19aOriDown(GObj* gop);
void actSt19aOriXL(GObj* gop);
void actSt19aChain(GObj* gop);
void actSt19aChainMain(GObj* gop);
void actSt19aChainSwitch(GObj* gop);
void actSt19aChainDown(GObj* gop);
void actSt19aChainUp(GObj* gop);
