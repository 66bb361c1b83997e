// Levers: the floor lever, the three-state floor lever of a box truck and the wall levers (kinds
// FLEVER, FLEVER_TRISTATE, WLEVER, WLEVER2): a base model with a stick bent towards the hand that
// holds it; thrown past a threshold it tells the trigger table, trembles and springs back.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"

#include <cstdint>

struct DObj;

using SwitchTriggerFunc = int (*)(GObj* parent, int state);

struct SwitchExtGeo {
    int16_t xRot, zRot;
    int switchState; // 0 rest, 1 thrown; -1, 0, 1 for the three-state lever
    int timer;       // frames since the throw
    DObj* leverUnitObject;
    DObj* leverStickObject;
    int initOnce;  // start-up done
    int initTimer; // frames before the start-up
    SwitchTriggerFunc triggerFunc;
};

// Absolute tilts (angle units).
inline constexpr int kFloorLeverThrow = 1501, kWallLeverThrow = 1001, kWallLeverHeld = 3001;
// Program sound links.
inline constexpr int kSwitchOnCue = 55, kSwitchReleaseCue = 56;

void* InitFloorLeverGeo(GObj* gObj, SObjSimpleSetting* geo);
void* InitWallLeverGeo(GObj* gObj, SObjSimpleSetting* geo);
void FloorLeverGeo(GObj* gObj);
void FloorLeverTriStateGeo(GObj* gObj);
void WallLeverGeo(GObj* gObj);
void FloorLeverDL(GObj* gObj);
void WallLeverDL(GObj* gObj);
void* InitSwitchGeo(GObj* gObj, SObjSimpleSetting* geo); // 0
void SwitchGeo(GObj* gObj);
void SwitchDL(GObj* gObj);

void GetFloorLeverGlobalHoldPoint(float pos[4], GObj* gObj);
void GetWallLeverGlobalHoldPoint(float pos[4], GObj* gObj);
// The stick bent towards the mover's named joint (left alone when the mover has none).
void SetFloorLeverWithNodePoint(GObj* gObj, GObj* moverGObj, int focusNode);
void SetWallLeverWithNodePoint(GObj* gObj, GObj* moverGObj, int focusNode);
int CanFloorLeverPull(GObj* gObj);
int CanWallLeverPull(GObj* gObj);
int16_t GetFloorLeverAngle(GObj* gObj);
int16_t GetWallLeverAngle(GObj* gObj);
int IsWallLeverStatus(GObj* gObj);
void SetSwitchState(GObj* gObj, int state);
void SetSwitchTriggerFunc(GObj* gObj, SwitchTriggerFunc func);
int CheckReadyAllSwitches();

// The lever's record, or null for another object.
SwitchExtGeo* switchExtGeo(const GObj* gObj);
