// Turn bars (kind ROTOBJECT): turned about their vertical axis by a hand pushing an arm; by type
// free, one way only (2) or a winch (3) that raises and lowers its parent. Their turn is saved.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/render/collision_types.hpp"

#include <cstdint>

struct ROExtGeo {
    int type; // 2 one way, 3 winch, else free
    alignas(16) float ctr[4];
    int16_t rot;      // turn on top of the root rotation (angle units)
    int32_t totalRot; // accumulated turn (65536 a full turn)
    float max, min;   // winch limits
    int timer;        // save interval
    // Later edition.
    int lock;
    float turnRatio;
    float scaleFactor; // from the placement's y scale
};

inline constexpr int kRotObjectOneWay = 2, kRotObjectWinch = 3;
inline constexpr int kRotObjectMoveStartCue = 45, kRotObjectMoveEndCue = 50;

void* InitRotObjectGeo(GObj* gObj, SObjSimpleSetting* geo);
void RotObjectGeo(GObj* gObj);
void RotObjectDL(GObj* gObj);
void GetRotObjectHoldPoint(float holdPos[4], float holdDir[4], const CollisionInfo* colInfo, GObj* moverGObj);
void GetRotObjectGlobalHoldGeometry(float holdGlobalPos[4], float holdGlobalDir[4], GObj* gObj,
                                    const float holdPos[4], const float holdDir[4]);
int MoveRotObjectWithHoldPoint(GObj* gObj, const float holdPos[4], GObj* moverGObj,
                               const float moverNodePos[4], const float crc[4]);
void ExecRotObjectMoveStartReaction(GObj* gObj);
void ExecRotObjectMoveEndReaction(GObj* gObj);
// The bar turned by `degrees` through its turn step (its type's rules, its count); 1 when it turned.
int TurnRotObject(GObj* gObj, float degrees);
float GetRotObjectRotCount(GObj* gObj);
int16_t GetRotObjectZPlusDirection(GObj* gObj);
// Save record: bytes 0-1 rot, 2-3 the low half of totalRot, 4-7 the whole total.
int32_t MemoryRotObject(void* dataHeader, GObj* gObj);
int32_t RestoreRotObjectExtGeo(GObj* gObj, SObjInfo* gSysObj);
int32_t RestoreRotObjectGeo(void* geo, SObjInfo* gSysInfo);
// Later edition.
void SetRotObjectLock(GObj* gObj, int lock);
void SetRotObjectTurnRatio(GObj* gObj, float ratio);

// The bar's display matrix: root matrix, then rot about y.
void getRootMatrixRotObject(float (*m)[4], GObj* gObj);
// The bar's record, or null for another object.
ROExtGeo* rotObjectExtGeo(const GObj* gObj);
// Starts the bars' save timers again from 0 (a fresh program).
void ResetRotObjectTimers();
