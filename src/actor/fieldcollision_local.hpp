// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/actor/fieldcollision.hpp"

extern const ClipFuncType clipFuncTypeList[CLIPMODE_MAX];
extern GObj* gObjList[kCollisionDependMax];
extern int gObjListCounter;
extern ClipFunc _ClipWall;
extern ClipFunc _ClipFloor;
// The cell list of the last walk.
extern int16_t cb_table[64];
extern int cb_cnt;
extern const CollisionHead* _clipColHead;
// Debug.
extern int32_t pc_ClipWall, pc_ClipWallR, pc_ClipFloor, pc_ClipFloorR;
extern int32_t call_Wall, call_WallR, call_Floor, call_FloorR;
extern uint32_t pc_All;
extern int debugMode;
