// The left symmetry room's ambush: once the left inner gate is open, the girl on the marked floor
// sets off the two generators.
#pragma once

#include "src/stage/st01b.hpp"

#include <cstdint>

struct GObj;

// The stage row and, in the first edition, its layout block and rows (the later edition
// renumbers them).
inline constexpr int kSt04bStage = 18;
inline constexpr int kSt04bFirstRow = 892, kSt04bEndRow = 951, kSt04bEne1Row = 928, kSt04bEnemy1Row = 929,
                     kSt04bEnemy2Row = 930;
// The sample floor's model.
inline constexpr int kSt04bRoomModel = 1477;
// The girl's floor that sets off the ambush.
inline constexpr uint32_t kSt04bEneFloor = 0x1000000u;

extern const ScpGeneratorWave kSt04bWave;

// The ambush's watch: the left inner gate open and the girl on the marked floor.
int st04bAmbushReady();
void actSt04bEne1(GObj* gop);
void actSt04bEne1Chk(GObj* gop);
void actSt04bEnemy1(GObj* gop);
void actSt04bEnemy2(GObj* gop);
