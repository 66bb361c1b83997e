// The third left crest stage's water lever: pulled, it drains the water and opens way group 5.
#pragma once

#include "src/actor/act.hpp"

struct GObj;

// The first edition's rows: the full and the drained water surfaces, the lever, the script.
inline constexpr int kSt04eWaterFullRow = 1120, kSt04eWaterDrainedRow = 1121, kSt04eLeverRow = 1144,
                     kSt04eWaterRow = 1146;
// The lift gates' scripts on two animation objects.
inline constexpr int kSt04eDoor1Row = 1149, kSt04eDoor2Row = 1151;
// Animations: the full water and its draining.
inline constexpr int kAnimSt04eWater = 207, kAnimSt04eDrain = 208;
inline constexpr int kSt04eWayDrained = 5;

extern const ActIntrList2 inter_lever_water[];

void actSt04eWater(GObj* gop);
void actSt04eWaterMain(GObj* gop);
void actSt04eWaterSwitch(GObj* gop);
void actSt04eWaterStop(GObj* gop);
