// The castle gate's scripts: the first visit's queen scene and torch stands, the second visit's
// gate opening, bridge run and fall, and the inner gates of the two cut-scene stages.
#pragma once

#include "src/stage/script.hpp"

#include <cstdint>
#include <utility>

struct GObj;
struct SoundData;

// The stage rows and, in the first edition, their layout blocks and the rows the scripts name.
inline constexpr int kSt04aStage1st = 11, kSt04aStage2nd = 12, kSt04aStageDemoL = 51, kSt04aStageDemoR = 52;
inline constexpr int kSt04aFirstRow = 486, kSt04aEndRow = 576, kSt04a2ndFirstRow = 576, kSt04a2ndEndRow = 670;
inline constexpr int kSt04aTorchDummyRow = 494, kSt04aStandRow = 502, kSt04aTorchRow = 510,
                     kSt04aTorches = 10, kSt04aStands = 8, kSt04aQueenRow = 529, kSt04aGateRow = 536;
inline constexpr int kSt04aTorchXLRow = 598, kSt04aQueen2Row = 601, kSt04aGirlSitRow = 606,
                     kSt04aGateOpenRow = 619, kSt04aGateOpen2ReadyRow = 633, kSt04aGateOpen2Row = 634,
                     kSt04aGateOpen3Row = 648;
// The inner gates' rows: stage 51's left and right, stage 52's left and right.
inline constexpr int kSt04aDemoLGateLRow = 2338, kSt04aDemoLGateRRow = 2339, kSt04aDemoRGateLRow = 2368,
                     kSt04aDemoRGateRRow = 2369;
// The rows of no kind that name the queen scene's animations (two each, in order).
inline constexpr int kSt04aConte06Rows = 14;
inline constexpr int kSt04aConte06Row[kSt04aConte06Rows] = {489, 490, 491, 492, 493, 520, 521,
                                                            522, 523, 524, 525, 526, 527, 528};

// Stage animations.
inline constexpr int kAnimSt04aGate = 212, kAnimSt04aGateOpen = 213, kAnimSt04aGate2 = 215,
                     kAnimSt04aBridge = 216, kAnimSt04aGate3 = 217, kAnimSt04aFallSword = 218,
                     kAnimSt04aFallStick = 219, kAnimSt04aGate4 = 220, kAnimSt04aBridge2 = 221,
                     kAnimSt04aTorchAll = 222, kAnimSt04aStand = 223, kAnimSt04aStandXL = 231,
                     kAnimSt04aInnerL = 233, kAnimSt04aInnerR = 235, kAnimSt04aQueenFace = 375,
                     kAnimSt04aQueenFace2 = 377;
inline constexpr int kAnimConte06First = 536, kAnimConte06Last = 561, kAnimConte09First = 600,
                     kAnimConte09Last = 612, kAnimConte09_2First = 613, kAnimConte09_2Last = 626,
                     kAnimConte09_3First = 627, kAnimConte09_3Last = 642;
// The animation table's castle-gate rows (at their ids), first to last.
inline constexpr std::pair<int, int> kStageAnimSt04aRanges[] = {
    {212, 213}, {215, 231}, {233, 233}, {235, 235}, {375, 375}, {377, 377}, {536, 561}, {600, 642}};
// The torch stands' frame at which the torches are lit.
inline constexpr int kSt04aTorchAllFrame = 60;
// Tracks.
inline constexpr int kSt04aTrackGate1st = 25, kSt04aTrackGate1 = 33, kSt04aTrackGate2 = 34,
                     kSt04aTrackGate3 = 35, kSt04aTrackTorch = 78, kSt04aTrackInnerL = 31,
                     kSt04aTrackInnerR = 32;
// Trigger radii.
inline constexpr float kSt04aGateRadius = 3000.0f, kSt04aStandRadius = 5.0f, kSt04aGateOpenRadius = 200.0f,
                       kSt04aBridgeEndRadius = 450.0f;

// 1 once the scene side process has finished its last animation (kept apart from the system's
// demonstration end).
extern int32_t st04aDemoEnd;
extern SoundData *gate1st, *gate1, *gate2, *gate3, *torch;
extern uint32_t gate_yure_low, yure1;
extern uint8_t gate_yure_low_vol, vol1;

// A subtitle cue of the scenes' clocks and the three clocks (cue rows begin with the clock's start).
struct St04aJimaku {
    const ScpTimelineRow* rows;
    int nbRows;
    int endTick;
};
extern const St04aJimaku kSt04aConte06Jimaku, kSt04aConte09Jimaku, kSt04aConte09_3Jimaku;
// The texture scrolls of the gate scenes, in the order the scenes set them.
struct St04aScroll {
    const char* tex;
    float uofst, vofst, uspd, vspd, ulmt, vlmt;
};
enum : int {
    ST04A_SCROLL_FACE1,
    ST04A_SCROLL_FACE1_00,
    ST04A_SCROLL_FACE2,
    ST04A_SCROLL_FACE2_00,
    ST04A_SCROLL_BRIDGE_635,
    ST04A_SCROLL_HIRO_637,
    ST04A_SCROLL_HIRO_638,
    ST04A_SCROLL_BRIDGE_639,
    ST04A_SCROLL_HAND_639_50,
    ST04A_SCROLL_HIRO_639_50,
    ST04A_SCROLL_FACE_641,
    ST04A_SCROLLS
};
extern const St04aScroll kSt04aScrolls[ST04A_SCROLLS];
void st04aScroll(int which);

// The torch stand of a dummy's row (0 to 7), or -1.
int st04aTorchIndex(int label);
// The fall's weapon animation for a weapon kind (0: none).
int st04aFallAnim(int weaponKind);
// The right inner gate's exit for the crest flags set (0: none): the first set of its order.
int st04aGateRExit();

void actSt04aGate(GObj* gop);
void actSt04aGateChk(GObj* gop);
void actSt04aConte06(GObj* gop);
void actSt04aConte06Jimaku(GObj* gop);
void actSt04aTorch1(GObj* gop);
void actSt04aTorch1Chk(GObj* gop);
void actSt04aTorchAllFlagfChk(GObj* gop);
void actSt04aTorchXL(GObj* gop);
void actSt04aGirlSit(GObj* gop);
void actSt04aGirlSitChk(GObj* gop);
void actSt04aGateOpen(GObj* gop);
void actSt04aGateOpenChk(GObj* gop);
void actConte09(GObj* gop);
void actConte09Jimaku(GObj* gop);
void actSt04aGateOpen2Ready(GObj* gop);
void actSt04aGateOpen2ReadyChk(GObj* gop);
void actSt04aGateOpen2(GObj* gop);
void actSt04aGateOpen2Chk(GObj* gop);
void actConte09_2(GObj* gop);
void actSt04aGateOpen3(GObj* gop);
void actSt04aGateOpen3Chk(GObj* gop);
void actConte09_3(GObj* gop);
void actConte09_3Jimaku(GObj* gop);
void actSt04aGateL(GObj* gop);
void actSt04aGateLChk(GObj* gop);
void actSt04aGateR(GObj* gop);
void actSt04aGateRChk(GObj* gop);
