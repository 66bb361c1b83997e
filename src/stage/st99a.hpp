// The test and effect entries: the barrels' explosion and splashes of the collision test stage
// (one body over a table; no layout row starts them), the test and beach wave cycles, the spider
// test of the stage TEMP and, in the later edition, the second controller's animation test.
#pragma once

#include "qr_ids.hpp"

struct GObj;

// The stage TEMP's block of layout rows (first edition): floor, boy, two torches, then the spider
// test's row; the beach's block: the wave's row and the one after it.
inline constexpr int kTempFirstRow = LAYOUT_TEMP_SPIDER - 4, kTempEndRow = LAYOUT_TEMP_SPIDER + 1;
inline constexpr int kSt27aFirstRow = LAYOUT_ST27A_WAVE, kSt27aEndRow = LAYOUT_ST27A_WAVE + 2;

// A barrel entry: the barrel's layout row and the animation played on it.
struct St99aBarrel {
    int row, anim;
};
// actExplode, actSplash1, actSplash2, in that order.
extern const St99aBarrel st99aBarrels[3];
// A wave cycle: four animations from `first`, each held `wait` sixtieths before the next.
struct St99aWave {
    int first, wait;
};
extern const St99aWave st99aWave, st99aSt27aWave;
// The spider test's R3 (0x400 in the boy's press word): two spiders about (0, -500, 0), 500 apart
// at most on the ground plane.
inline constexpr unsigned kSt99aSpiderButton = 0x400;
// The animation test's Circle on the second controller.
inline constexpr unsigned kSt99aPadTestButton = 0x20;

void actExplode(GObj* gop);
void actExplodeChk(GObj* gop);
void actSplash1(GObj* gop);
void actSplash1Chk(GObj* gop);
void actSplash2(GObj* gop);
void actSplash2Chk(GObj* gop);
void actWave(GObj* gop);
void actWaveChk(GObj* gop);
void actWave1(GObj* gop);
void actSt27aWave(GObj* gop);
void actSt27aWaveChk(GObj* gop);
void actSt27aWave1(GObj* gop);
void actSpider(GObj* gop);
void actSpiderChk(GObj* gop);
void actPadAnimTest(GObj* gop);
void actPadAnimTestChk(GObj* gop);
