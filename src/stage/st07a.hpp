// The chandelier hall (st07a, stage row 9): the chandelier's fall (a scene Start can skip), the
// passage a barrel's blast brings down, the enemy scene and its three generators, and the idol
// (also on stage row 53's block).
#pragma once

#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct ScpTimelineRow;
struct SoundData;

inline constexpr int kSt07aStage = 9, kSt07aDemoStage = 53;
inline constexpr int kSt07aFirstRow = 344, kSt07aEndRow = 412;
// The script rows (the idol also on the cut-scene stage's row 2378).
inline constexpr int kSt07aEne1Row = 352, kSt07aEne2Row = 364, kSt07aGene1Row = 365, kSt07aGene2Row = 366,
                     kSt07aGene3Row = 367, kSt07aChanRow = 401, kSt07aTsuroRow = 402, kSt07aSekizoRow = 404,
                     kSt07aDemoSekizoRow = 2378;
// The driven objects: the enemy scene's static and the two torches; the sample's barrel and the
// generators' creatures (rows of ours).
inline constexpr int kSt07aSceneRow = 350, kSt07aTorch1Row = 378, kSt07aTorch2Row = 379;
inline constexpr int kSt07aBarrelRow = 347, kSt07aEnemyFirstRow = 368;
inline constexpr int kAnimSt07aChan = 289, kAnimSt07aTsuro = 290, kAnimSt07aEne = 291, kAnimSt07aSekizo = 293;
inline constexpr int kSt07aSeChan = 1260, kSt07aVoiceChan = 54, kSt07aVoiceTsuro = 55, kSt07aVoiceSekizo = 21;
inline constexpr int kSt07aBoyFall1 = 473, kSt07aBoyFall2 = 474;
// The chandelier's plate and the floor the girl walks from when the passage falls.
inline constexpr uint32_t kSt07aChanFloor = 0x1000000u, kSt07aGirlFloor = 0x3000000u;
inline constexpr float kSt07aTsuroRadius = 200.0f, kSt07aEneRadius = 400.0f;
inline constexpr int kSt07aWaysBefore[2] = {11, 12}, kSt07aWaysAfter[3] = {13, 14, 15};
// The timelines' lengths (60-Hz ticks).
inline constexpr int kSt07aChanEffectEnd = 1600, kSt07aTsuroEffectEnd = 600;

inline constexpr ScpAnimRow kSt07aAnimRows[] = {
    {kSt07aChanRow, {kAnimSt07aChan, -1}},
    {kSt07aTsuroRow, {kAnimSt07aTsuro, -1}},
    {kSt07aEne1Row, {kAnimSt07aEne, -1}},
    {kSt07aSekizoRow, {kAnimSt07aSekizo, -1}},
};

extern const ScpTimelineRow kSt07aChanEffect[];
extern const int kSt07aChanEffectRows;
extern const ScpTimelineRow kSt07aTsuroEffect[];
extern const int kSt07aTsuroEffectRows;
extern SoundData* bridge;

void actSt07aInit();
void actSt07aChan(GObj* gop);
void actSt07aChanChk(GObj* gop);
void actSt07aChanMot(GObj* gop);
void actSt07aChanFall(GObj* gop);
void actSt07aChanEffect(GObj* gop);
void actSt07aTsuro(GObj* gop);
void actSt07aTsuroChk(GObj* gop);
void actSt07aGirlWay(GObj* gop);
void actSt07aTsuroEffect(GObj* gop);
void actSt07aEne(GObj* gop);
void actSt07aEneChk(GObj* gop);
void actSt07aGene1(GObj* gop);
void actSt07aGene2(GObj* gop);
void actSt07aGene3(GObj* gop);
void actSt07aSekizo(GObj* gop);
