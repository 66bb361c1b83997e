// The ending (first edition): a chain of cut scenes over the cut-scene stages, two staff-roll
// stages, the beach where the boy wakes, the last scene and the END logo. Each stage's start
// function decides by the game flags whether its scene is due; the scene runs as a side process
// and leaves through a fixed exit.
#pragma once

#include "src/actor/act.hpp"
#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct SoundData;

// Stage rows of the chain (first edition).
inline constexpr int kEndStage13b3 = 47, kEndStage25a = 55, kEndStage13c = 48, kEndStage17a = 54,
                     kEndStage07a = 53, kEndStage13a2 = 44, kEndStage04a = 50, kEndStage24b = 36,
                     kEndStage26b = 56, kEndStage03t = 49, kEndStage26b2 = 57, kEndStageStaff1 = 59,
                     kEndStageStaff2 = 60, kEndStageBeach = 39, kEndStageLogo = 61;
// Script rows and the figures they move.
inline constexpr int kEndDemo01Row = 2209, kEndDemo06Row = 2219, kEndDemo02Row = 2394, kEndDemo03Row = 2265,
                     kEndDemo04Row = 2387, kEndDemo05Row = 2380, kEndDemo07Row = 2081, kEndDemo08Row = 2307,
                     kEndDemo10Row = 1847, kEndDemo11Row = 2416, kEndDemo12Row = 2284, kEndDemo13Row = 2429,
                     kEndStaff1Row = 2444, kEndStaff2Row = 2504, kEndDemo14Row = 1969, kEndSt27aEndRow = 1977,
                     kEndLogoRow = 2548;
inline constexpr int kEndFigure13b3A = 2197, kEndFigure13b3B = 2198, kEndFigure25a = 2389,
                     kEndObject13a2 = 2077, kEndFigure24b = 1844, kEndObjectStaff2 = 2492,
                     kEndFigureBeach = 1966;
// The floor the last scene waits for on the beach.
inline constexpr uint32_t kEndBeachFloor = 0x1000000u;
// Streams: the ending music and the beach's sea.
inline constexpr int kEndTrackEd1 = 46, kEndTrackSea = 88;
// The END logo's wait (frames) and the fade speeds of every exit.
inline constexpr int kEndLogoWait = 800;
inline constexpr float kEndFade = 16.0f;

// clang-format off
inline constexpr DemoStage kEndDemoStages[] = {
    {47, "13b4demo3", 2192, 2228, 2192, 2193, 2194, 2200,
     {724, 21, 30, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 46, 722, 723}, 16},
    {55, "25a4demo", 2389, 2405, 2390, 2391, 2392, 2395,
     {443, 711, 445, 446, 447, 448, 449, 710, 712, 713, 714, 715, 716}, 13},
    {48, "13c4demo", 2260, 2270, 2260, 2261, 2262, 2263, {717}, 1},
    {54, "17a4demo", 2382, 2389, 2382, 2383, 2384, 2385, {718}, 1},
    {53, "07a4demo", 2370, 2382, 2370, 2371, 2372, 2373, {719}, 1},
    {44, "13a4demo2", 2070, 2090, 2070, 2071, 2072, 2073, {725, 138}, 2},
    {50, "04a4demo", 2300, 2320, 2300, 2301, 2302, 2303, {720, 721, 37}, 3},
    {36, "st24b", 1842, 1867, 1842, 1843, 1845, 1848,
     {726, 727, 728, 729, 730, 731, 732, 38, 39, 40, 41, 42, 43, 44, 47, 48}, 16},
    {56, "26b4demo", 2410, 2426, 2410, 2411, 2412, 2413, {733}, 1},
    {49, "03t4demo", 2281, 2300, 2281, 2282, 2283, 2285, {734, 735}, 2},
    {57, "26b4demo2", 2426, 2441, 2426, 2427, 2428, 2430, {736, 737}, 2},
    {59, "staff1", 2441, 2461, 2441, 2442, 2443, 2445,
     {25, 21, 28, 29, 31, 33, 482, 483, 485, 486, 487, 488, 489, 490, 491, 492, 494, 27}, 18},
    {60, "staff2", 2490, 2511, 2490, 2491, 2493, 2494, {53, 58, 513, 515, 516, 524, 525, 526, 527, 529, 55}, 11},
    {39, "st27a", 1960, 1984, 1960, 1961, 1962, 1970, {742, 743, 744, 745, 746, 747, 748, 749, 750}, 9},
    {61, "end", 2545, 2551, 2545, 2546, -1, -1, {}, 0},
};
// clang-format on
inline constexpr int kEndDemoStageCount = int(sizeof kEndDemoStages / sizeof kEndDemoStages[0]);
// The object-action rows (two animations each, from this row on in table order); the
// stage-animation rows are `demoAnimRow`'s, the ending's first.
inline constexpr int kEndDemoActionFirst = 537;

extern SoundData *ed1, *sea;

// The start functions and the states they jump to.
void actEndDemo01(GObj* gop);
void actEndDemo01Chk(GObj* gop);
void actEndDemo02(GObj* gop);
void actEndDemo02Chk(GObj* gop);
void actEndDemo03(GObj* gop);
void actEndDemo03Chk(GObj* gop);
void actEndDemo04(GObj* gop);
void actEndDemo04Chk(GObj* gop);
void actEndDemo05(GObj* gop);
void actEndDemo05Chk(GObj* gop);
void actEndDemo06(GObj* gop);
void actEndDemo06Chk(GObj* gop);
void actEndDemo07(GObj* gop);
void actEndDemo07Chk(GObj* gop);
void actEndDemo08(GObj* gop);
void actEndDemo08Chk(GObj* gop);
void actEndDemo10(GObj* gop);
void actEndDemo10Chk(GObj* gop);
void actEndDemo11(GObj* gop);
void actEndDemo11Chk(GObj* gop);
void actEndDemo12(GObj* gop);
void actEndDemo12Chk(GObj* gop);
void actEndDemo13(GObj* gop);
void actEndDemo13Chk(GObj* gop);
void actStaff1(GObj* gop);
void actStaff1Chk(GObj* gop);
void actStaff2(GObj* gop);
void actStaff2Chk(GObj* gop);
void actEndDemo14(GObj* gop);
void actEndDemo14Chk(GObj* gop);
void actSt27aEnd(GObj* gop);
void actSt27aEndChk(GObj* gop);
void actEndLogo(GObj* gop);
void actEndLogoChk(GObj* gop);
// The scenes (side processes).
void actConte14_1(GObj* gop);
void actConte14_2(GObj* gop);
void actConte14_3(GObj* gop);
void actConte14_4(GObj* gop);
void actConte14_5(GObj* gop);
void actConte14_6(GObj* gop);
void actConte14_7(GObj* gop);
void actConte14_8(GObj* gop);
void actConte14_10(GObj* gop);
void actConte14_10_Jimaku(GObj* gop);
void actConte14_11(GObj* gop);
void actConte14_12(GObj* gop);
void actConte14_13(GObj* gop);
void actStaff1Demo(GObj* gop);
void actStaff2Demo(GObj* gop);
void actStaff2RollChk(GObj* gop);
void actConte14_14(GObj* gop);
void actSt27aEndDemo(GObj* gop);
// Which scene the stage-47 rows start under the current flags: 1, 6 or 0 (none).
int endDemo13b3Scene();

// The chain's exits: the stage, its exit (1-based), the exit-data row (ours) and the stage it
// leads to.
struct EndDemoExit {
    int stage, exit, row, next;
};
inline constexpr EndDemoExit kEndDemoExits[] = {
    {47, 2, 160, 55}, {55, 3, 161, 48}, {48, 2, 162, 54}, {54, 5, 163, 53},
    {53, 6, 164, 47}, {47, 3, 165, 44}, {44, 6, 166, 50}, {50, 2, 167, 36},
    {36, 3, 168, 56}, {56, 2, 169, 49}, {49, 4, 170, 57}, {57, 6, 171, 59},
    {59, 1, 172, 60}, {60, 1, 173, 39}, {39, 1, 174, 61}, {61, 1, 175, 1},
};
