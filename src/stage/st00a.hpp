// The first castle room (st00a): two plate doors, the stair that opens when its box is pushed
// away, and the ambush the girl sets off, with its two generators.
#pragma once

#include "src/stage/plate_gate.hpp"
#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage row and, in the first edition, its layout block and rows (the later edition
// renumbers them).
inline constexpr int kSt00aStage = 7;
inline constexpr int kSt00aFirstRow = 235, kSt00aEndRow = 265;
inline constexpr int kSt00aStairBlockRow = 235, kSt00aBoxRow = 238, kSt00aSpider1Row = 248,
                     kSt00aSpider2Row = 249, kSt00aEnemy1Row = 250, kSt00aEnemy2Row = 251,
                     kSt00aAtr2Row = 256, kSt00aStairRow = 257, kSt00aEneRow = 258, kSt00aDoor1Row = 261,
                     kSt00aDoor2Row = 264;
// Stage animations: the stair's two moves, the doors' raise and lower, the ambush.
inline constexpr int kAnimSt00aStair1 = 67, kAnimSt00aStair2 = 68, kAnimSt00aDoor1Up = 69,
                     kAnimSt00aDoor1Down = 70, kAnimSt00aDoor2Up = 71, kAnimSt00aDoor2Down = 72,
                     kAnimSt00aEne = 142;
// The stair scene's track.
inline constexpr int kSt00aStairTrack = 23;
// The box counts as on the stair's spot within this of the stair's object.
inline constexpr float kSt00aBoxNear = 90.0f;
// The floor the girl steps on to set off the ambush.
inline constexpr uint32_t kSt00aAtr2Floor = 0x2000000u;
// The frame of the ambush (60 Hz) at which the spiders wake.
inline constexpr int kSt00aSpiderWait = 150;

extern const ScpPlateGate kSt00aDoor1, kSt00aDoor2;
extern const ScpGeneratorWave kSt00aWaves[2];

extern SoundData* proto;
extern uint32_t proto_yure;
extern uint8_t proto_yure_vol;

void actSt00aInit();
void actSt00aDoor1(GObj* gop);
void actSt00aDoor1UpChk(GObj* gop);
void actSt00aDoor1DownChk(GObj* gop);
void actSt00aDoor1UpEffect(GObj* gop);
void actSt00aDoor1DownEffect(GObj* gop);
void actSt00aDoor1Event(GObj* gop);
void actSt00aDoor2(GObj* gop);
void actSt00aDoor2UpChk(GObj* gop);
void actSt00aDoor2DownChk(GObj* gop);
void actSt00aDoor2UpEffect(GObj* gop);
void actSt00aDoor2DownEffect(GObj* gop);
void actSt00aDoor2Event(GObj* gop);
// The stair waits while its box stands on the spot or the ambush scene runs.
int st00aStairHeld(GObj* gop);
void actSt00aStair(GObj* gop);
void actSt00aStairChk(GObj* gop);
void actSt00aAtr2(GObj* gop);
void actSt00aAtr2Chk(GObj* gop);
void actSt00aEne(GObj* gop);
void actSt00aEneChk(GObj* gop);
void actSt00aEnemy1(GObj* gop);
void actSt00aEnemy2(GObj* gop);
