// The opening (first edition): the title stage's attract loop (the real-time scene, the title menu
// and the movie in turn), the new-game cut scenes through three cut-scene stages into the first
// area, and the memory scene with its after-scene on the return to the hall.
#pragma once

#include "src/actor/act.hpp"
#include "src/stage/anim_rows.hpp"

#include <cstdint>

struct GObj;
struct GObjProcess;
struct SoundData;

// Stage rows (first edition): the title stage, the three opening stages, the first area's opening,
// the movie and the memory stage and the hall it returns to.
inline constexpr int kOpStageLogo = 1, kOpStageOp2 = 41, kOpStage24a = 42, kOpStage13a = 43, kOpStage13b = 45,
                     kOpStageMovie = 58, kOpStageDeja = 40, kOpStageHall = 3;
// Layout rows: the title's camera dummy, its loop, the boy's row (the saved boy's, outside the
// stage's block, as the stick's 47) and its first figure (six from it); the
// opening stages' scripts and first figures (three each); the memory stage's script, girl figure
// and enemy; the after-scene.
inline constexpr int kOpTitleCameraRow = 54, kOpDemo01Row = 55, kOpTitleBoyRow = 46, kOpTitleFigureRow = 48;
inline constexpr int kOpDemo01_2Row = 2008, kOpCamera2Row = 2007, kOpFigures41Row = 2003, kOpDemo02Row = 2032,
                     kOpFigures42Row = 2026, kOpDemo03Row = 2059, kOpFigures43Row = 2052;
inline constexpr int kOpDejaRow = 2232, kOpDejaGirlRow = 2228, kOpDejaEnemyRow = 2229, kOpDejaAfterRow = 92;
// Streamed tracks.
inline constexpr int kOpTrackRealtime = 9, kOpTrackSea = 10, kOpTrack24a = 11, kOpTrack13a = 12,
                     kOpTrackOp2 = 13, kOpTrackDeja = 15, kOpTrackTitle = 51;
// The attract loop's title countdown (seconds) and the real-time scene's waits.
inline constexpr int kOpTitleSeconds = 10, kOpRealtimeWait = 900, kOpRealtimeLastFrame = 1300,
                     kOpTitlePartFrom = 1351;

// clang-format off
inline constexpr DemoStage kOpDemoStages[] = {
    {1, "logo", 48, 61, 56, -1, -1, 57, {451, 452, 453, 454, 455, 456, 457, 459}, 8},
    {41, "op2", 2000, 2016, 2000, 2001, -1, 2010, {460, 461, 462, 463, 4, 5, 6}, 7},
    {42, "24a4demo", 2020, 2040, 2020, 2021, -1, 2033, {117, 464, 465, 466, 467, 468, 7, 8, 9, 10}, 10},
    {43, "13a4demo", 2040, 2066, 2040, 2041, -1, 2060, {141, 137, 469, 470, 471, 472, 473, 11, 12, 13, 14, 15}, 12},
    {40, "deja", 2228, 2245, 2233, 2234, -1, 2235,
     {53, 496, 497, 498, 499, 500, 501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511}, 17},
    {3, "st13b", 91, 95, -1, -1, -1, 91, {512}, 1},
};
// clang-format on
// The object-action rows (from this one on, in table order); the stage-animation rows are
// `demoAnimRow`'s after the ending's.
inline constexpr int kOpDemoActionFirst = 322;
// The exits: the stage, its exit (1-based), the exit-data row (ours) and where it leads.
struct OpDemoExit {
    int stage, exit, row, next;
};
inline constexpr OpDemoExit kOpDemoExits[] = {{1, 1, 176, 41},  {41, 1, 177, 42}, {42, 2, 178, 43},
                                              {43, 4, 179, 45}, {40, 1, 180, 3},  {3, 4, 181, 40}};

// The attract loop's statics: its mode (0 real-time scene, 1 title menu, 2 movie), the mode after
// the title menu, the step's and the opening stages' done flags and the stream handles.
extern int32_t opDemoMode, opDemoNextMode, opDemoStepDone, opDemoSceneDone;
extern SoundData *adpcm_conte01_sea, *op2, *deja, *opRealtime, *opTitle;

// The countdown of the title screens: `left` frames restart on another screen than 9 or 10, else
// run down by one; 1 once run out.
int opTitleCountdown(int* left);

void actTitleCamera2(GObj* gop);
void actOpDemo01(GObj* gop);
void actTitleReadTimeDemo0(GObj* gop);
void actTitleShortCut(GObj* gop);
void actSt26aConte01_1_newgame(GObj* gop);
void actOpDemo01_2(GObj* gop);
void actOpDemo01_2Chk(GObj* gop);
void actOpDemo02(GObj* gop);
void actOpDemo02Chk(GObj* gop);
void actSt24aConte01_2(GObj* gop);
void actSt24aConte01_2_Jimaku(GObj* gop);
void actOpDemo03(GObj* gop);
void actOpDemo03Chk(GObj* gop);
void actSt13aConte01_3(GObj* gop);
void actDeja(GObj* gop);
void actDejaChk(GObj* gop);
void actDejaDemo(GObj* gop);
void actEnemySleep(GObj* gop);
void actDejaAfter(GObj* gop);
void actDejaAfterChk(GObj* gop);
