// The bridge stage (st17a) and the pipe (st17b): the introduction's camera flight with the girl's
// walk, the door held open by its plate, the collapsing bridge crossed hand in hand or by her jump,
// the idol gate; the pipe's check point.
#pragma once

#include "src/stage/plate_gate.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage rows and, in the first edition, their layout blocks and rows.
inline constexpr int kSt17aStage = 6, kSt17bStage = 33;
inline constexpr int kSt17aFirstRow = 205, kSt17aEndRow = 225, kSt17bFirstRow = 1640, kSt17bEndRow = 1650;
inline constexpr int kSt17aHasiObjRow = 210, kSt17aHasiFallenRow = 211, kSt17aSekizoRow = 215,
                     kSt17aDoorRow = 217, kSt17aHasiRow = 220, kSt17aIntroRow = 223, kSt17bCheckRow = 1645;
// Stage animations: the idol gate, the introduction's camera, the door opening and closing, the
// bridge falling and its companion.
inline constexpr int kAnimSt17aSekizo = 63, kAnimSt17aIntro = 64, kAnimSt17aDoorUp = 99,
                     kAnimSt17aDoorDown = 100, kAnimSt17aHasi = 101, kAnimSt17aHasi2 = 102;
// Tracks: the introduction (slot `cam`), the idol's voice, the pipe's thunder (slot `lightning2`).
inline constexpr int kSt17aIntroTrack = 1, kSt17aSekizoTrack = 21, kSt17bThunderTrack = 87;
// The door's plate; the bridge's floors: the girl on either of two, the boy on his.
inline constexpr uint32_t kSt17aDoorFloor = 0x3000000u, kSt17aHasiGirlFloor = 0x1000000u,
                          kSt17aHasiGirlFloor2 = 0x4000000u, kSt17aHasiBoyFloor = 0x2000000u;
// The girl's walk of the introduction (world) and its reach.
inline constexpr float kSt17aGirlWayTarget[4] = {1547.0f, -2070.0f, 1495.0f, 1.0f};
inline constexpr float kSt17aGirlWayReach = 100.0f;
inline constexpr int kSt17aGirlWayMode = 2;
// The bridge's crossing hand in hand (placement points), the girl's turn and jump without.
inline constexpr float kSt17aSupportFrom[3] = {-3713.0f, 1907.0f, -1095.0f},
                       kSt17aSupportTo[3] = {-4713.0f, 1907.0f, -1095.0f};
inline constexpr float kSt17aJumpToward[4] = {10000.0f, 0.0f, 0.0f, 0.0f};
inline constexpr int kSt17aGirlStand = 516, kSt17aJump = 259, kSt17aHasiVib = 15, kSt17aHasiSe = 1240;
inline constexpr float kSt17aHasiSePos[4] = {3587.0f, -2072.0f, 1124.0f, 1.0f};
// The idol's places for the boy and the girl (world).
inline constexpr float kSt17aSekizoBoy[3] = {6450.0f, -2100.0f, 1000.0f},
                       kSt17aSekizoGirl[3] = {6450.0f, -2100.0f, 1100.0f};
// The pipe's call-camera target.
inline constexpr float kSt17bCallTarget[3] = {14990.0f, 7074.0f, -4694.0f};
// The bridge's effect clock: its end tick.
inline constexpr int kSt17aHasiEffectEnd = 1000;

// The door: a plate gate on floor 0x3000000 (animations 99 and 100, its sounds held 60 up, 30
// down; the items by the door woken before each move).
extern const ScpPlateGate kSt17aDoor;

extern SoundData* cam;
extern SoundData* lightning2;

void actSt17aIntro(GObj* gop);
void actSt17aIntroChk(GObj* gop);
void actSt17aGirlWay(GObj* gop);
void actSt17aDoor(GObj* gop);
void actSt17aDoorUpChk(GObj* gop);
void actSt17aDoorDownChk(GObj* gop);
void actSt17aDoorUpEffect(GObj* gop);
void actSt17aDoorDownEffect(GObj* gop);
void actSt17aDoorEvent(GObj* gop);
// The bridge's watch: the girl on floor 0x1000000 or 0x4000000 and the boy on 0x2000000.
int st17aHasiReady();
void actSt17aHasi(GObj* gop);
void actSt17aHasiChk(GObj* gop);
void actSt17aHasiEffect(GObj* gop);
void actSt17aHasiEvent(GObj* gop);
void actSt17aSekizo(GObj* gop);
void actSt17aSekizoEvent(GObj* gop);
void actSt17bCheck(GObj* gop);
void actSt17bCheckChk(GObj* gop);
void actSt17bTest(GObj* gop);
void actLinkTest(GObj* gop);
void actLinkTestChk(GObj* gop);
