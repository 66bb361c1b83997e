// The moving collision test object (kind MCOLTEST): its record and the kind's callbacks.
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

struct MoveColTestExt {
    int32_t value;  // the placement's common integer
    int16_t rnd[3]; // drawn at creation
    int16_t angle;  // the spin about z, 32768 a half turn
};
static_assert(sizeof(MoveColTestExt) == 12);

void* InitMoveColTestGeo(GObj* gObj, SObjSimpleSetting* geo);
void MoveColTestGeo(GObj* gObj);
void MoveColTestDL(GObj* gObj);
// The spin a frame for the second controller's right stick (vertical byte) under L1.
int moveColTestTurn(int stickV);
// The spiders spawned since start-up.
int moveColTestSpiders();
