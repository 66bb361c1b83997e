// The queen's stage (st25a): the boy's arrival in her hall, her appearance and talk, the check
// point before the fight, the boy's first strike that starts the fight, the fight-start scene and
// her death, which ends the stage; the sword's glow for the stages on the way; the developer
// test of the queen's ball scroll.
#pragma once

#include "src/stage/anim_rows.hpp"
#include "src/stage/script.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// The stage row and, in the first edition, its layout block and the rows the scripts name.
inline constexpr int kSt25aStage = 37;
inline constexpr int kSt25aFirstRow = 1867, kSt25aEndRow = 1944;
inline constexpr int kSt25aQueenRow = 1867, kSt25aBarrierRow = 1868, kSt25aBallRow = 1869,
                     kSt25aGeneRow = 1870, kSt25aSwordRow = 1876, kSt25aFloorRow = 1877, kSt25aBoyRow = 1878,
                     kSt25aBoyAttackRow = 1884, kSt25aCheckPointRow = 1885, kSt25aQueenBeforeRow = 1886,
                     kSt25aQueenAppearRow = 1887, kSt25aQueenTalkRow = 1889, kSt25aQueenAttackRow = 1900,
                     kSt25aQueenDeadRow = 1908, kSt25aSwordEffRow = 1932, kSt25aStatue1Row = 1942,
                     kSt25aStatue2Row = 1943;
// The jetty's sword, which the boy carries on; the developer test queen.
inline constexpr int kSt25aJettySwordRow = 1829, kSt25aTestQueenRow = 3103;
// The queen's sword's weapon kind; the boy's five sword attacks.
inline constexpr int kSt25aSwordKind = 5;
inline constexpr int kSt25aSwordAttacks[] = {51, 52, 53, 54, 62};
inline constexpr float kSt25aStrikeRadius = 150.0f;

// Stage animations.
inline constexpr int kAnimSt25aAppear = 641, kAnimConte11 = 650, kAnimConte11b = 651, kAnimSt25aTalk = 661,
                     kAnimSt25aHall = 121, kAnimSt25aCrown1 = 122, kAnimSt25aCrown2 = 123,
                     kAnimSt25aFight = 124, kAnimSt25aFightLoop = 125, kAnimSt25aDeathFx = 378,
                     kAnimSt25aSwordGlow = 387, kAnimSt25aFx445 = 445, kAnimSt25aFx446 = 446,
                     kAnimSt25aFx447 = 447, kAnimSt25aFx448 = 448, kAnimSt25aFx449 = 449;
inline constexpr int kAnimConte12First = 670, kAnimConte12Last = 680, kAnimConte12bFirst = 681,
                     kAnimConte12bLast = 687, kAnimConte13First = 688, kAnimConte13Last = 699;
// The frames of 682 at which the rumbles change, and their patterns (15 at its start).
struct St25aRumble {
    int frame, pattern;
};
inline constexpr St25aRumble kSt25aConte12bRumbles[] = {{15, 16}, {30, 16}, {50, 17}, {60, 16}};
// The rows that name the stage's animations (through object-action rows at their first number,
// chosen clear of the other stages' action rows).
inline constexpr ScpAnimRow kSt25aAnimRows[] = {
    {kSt25aQueenAppearRow, {kAnimSt25aAppear, kAnimConte11}},
    {kSt25aQueenTalkRow, {kAnimSt25aTalk, kAnimConte11b}},
    {1890, {kAnimSt25aHall, kAnimSt25aCrown1}},
    {1891, {kAnimSt25aCrown2, kAnimSt25aFight}},
    {1893, {kAnimSt25aDeathFx, kAnimSt25aSwordGlow}},
    {1894, {670, kAnimSt25aFx445}},
    {1895, {672, kAnimSt25aFx446}},
    {1896, {674, kAnimSt25aFx447}},
    {1897, {676, kAnimSt25aFx448}},
    {1898, {678, kAnimSt25aFx449}},
    {1899, {671, 673}},
    {1901, {675, 677}},
    {1902, {679, 680}},
    {1903, {681, 682}},
    {1904, {683, 684}},
    {1905, {685, 686}},
    {1906, {687, 688}},
    {1907, {689, 690}},
    {1909, {691, 692}},
    {1910, {693, 694}},
    {1911, {695, 696}},
    {1912, {697, kAnimConte13Last}},
};
// The row that names the fight's looping animation (125, whose row is the spider test's).
inline constexpr int kSt25aFightLoopRow = 1892;
// The shelters' animations of the statues (382, 383) and the sword (384, 385), named by the
// barrier's and the ball's rows through action rows of ours.
inline constexpr int kSt25aAuraAction = 760, kSt25aSwordAuraAction = 761;
// Tracks: the appearance voice, the talk, the fight start, the fight music, the death.
inline constexpr int kSt25aTrackMate = 41, kSt25aTrackConte12 = 42, kSt25aTrackConte12b = 43,
                     kSt25aTrackFight = 44, kSt25aTrackDead = 45;
// Floor attributes of the arrival, the appearance and the talk.
inline constexpr uint32_t kSt25aFloorBefore = 0x1000000u, kSt25aFloorAppear = 0x2000000u,
                          kSt25aFloorTalk = 0x3000000u;
// The exit of the stage change at her death.
inline constexpr int kSt25aExitEnd = 4;
// Places.
inline constexpr float kSt25aCallTarget[3] = {3834.0f, -888.0f, 0.0f},
                       kSt25aBoyFace[3] = {2000.0f, 0.0f, 0.0f},
                       kSt25aTalkBoy[3] = {1424.05f, 627.087f, 13.4604f},
                       kSt25aFightBoy[3] = {-1472.64f, 933.637f, -18.0838f},
                       kSt25aQueenStand[3] = {1650.0f, 625.0f, 0.0f},
                       kSt25aStatuePos[2][3] = {{100.0f, 850.0f, -400.0f}, {100.0f, 850.0f, 400.0f}};
// Motions: the boy's appearance motion and stand, the queen's appearance pair and stand.
inline constexpr int kSt25aMotBoyAppear = 403, kSt25aMotBoyStand = 0, kSt25aMotQueenAppear = 1076,
                     kSt25aMotQueenAppear2 = 1077, kSt25aMotQueenStand = 1044, kSt25aMotTestQueenBall = 1050;
// The camera set of the fight.
inline constexpr int kSt25aCameraFight = 51;
// The streamed motions.
inline constexpr const char *kSt25aStreamTalk = "object/sdf/demo/conte12x/d12x.smb",
                            *kSt25aStreamFight = "object/sdf/demo/conte12x/d12y.smb",
                            *kSt25aStreamDead = "object/sdf/demo/conte13/d13.smb";

// 1 once a scene body has finished (kept apart from the system's demonstration end).
extern int32_t st25aDemoEnd;
// 1 once the fight-start scene has started the fight.
extern int32_t startAttack;
extern SoundData *mate, *conte12, *conte12b, *sd2, *dead;

// A subtitle timeline: its cue rows (the talk's and the death's begin the sequence at tick 1)
// and its end tick.
struct St25aJimaku {
    const ScpTimelineRow* rows;
    int nbRows;
    int endTick;
};
extern const St25aJimaku kSt25aConte11Jimaku, kSt25aConte12Jimaku, kSt25aConte12bJimaku, kSt25aConte13Jimaku;

// Whether a weapon kind and a motion of the boy make a strike at her (the sword's, one of its
// five attacks).
bool st25aIsSwordStrike(int weaponKind, int motion);
// The boy's strike near the script object: the sword, one of its attacks, within 150.
bool st25aBoyStrikes(GObj* gop);
// The fight-start scene's end state after a skip (the fight started unless `startAttack`).
void st25aConte12bSkipped();
// The fight-start scene from the cut in to the fight music (step body of actSt25aQueenAttackChk).
void st25aQueenAttackScene(GObj* gop);
// The death scene from the strike to the stage change (step body of actSt25aQueenDeadChk).
void st25aQueenDeadScene(GObj* gop);

void actSt25aQueenBefore(GObj* gop);
void actSt25aQueenBeforeChk(GObj* gop);
void actSt25aQueenAppear(GObj* gop);
void actSt25aQueenAppearChk(GObj* gop);
void actConte11(GObj* gop);
void actConte11Jimaku(GObj* gop);
void actSt25aQueenTalk(GObj* gop);
void actSt25aQueenTalkChk(GObj* gop);
void actConte12(GObj* gop);
void actConte12Jimaku(GObj* gop);
void actSt25aCheckPoint(GObj* gop);
void actSt25aCheckPointChk(GObj* gop);
void actSt25aBoyAttack(GObj* gop);
void actSt25aBoyAttackChk(GObj* gop);
void actSt25aQueenAttack(GObj* gop);
void actSt25aQueenAttackChk(GObj* gop);
void actConte12b(GObj* gop);
void actConte12bJimaku(GObj* gop);
void actSt25aQueenDead(GObj* gop);
void actSt25aQueenDeadChk(GObj* gop);
void actSt25aQueenDeadEvent(GObj* gop);
void actConte13Jimaku(GObj* gop);
void actSt25aGenerator(GObj* gop);
// The boy's petrification texture scroll (the act framework calls it while he turns to stone).
void BoySekikaTexScroll();
void actSwordEff(GObj* gop);
void actSwordEffXL(GObj* gop);
void actBrelQueenAttack(GObj* gop);
void actBrelQueenAttackChk(GObj* gop);
