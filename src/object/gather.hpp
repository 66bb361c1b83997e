// The gather effect: a particle effect slot whose particles fly to a goal point, like homing
// missiles, and vanish there; the slot's geometry control is off and its step is the gather's.
#pragma once

#include <cstdint>

struct PartEffect;

// Starts package `kind` at pos turned by dir; the slot, or the start's negative result.
int GatherEffect_Set(int kind, const float* pos, const float* dir, const float* goal, float speed,
                     void (*call_back)(int id));
void GatherEffect_SetGoal(int id, const float* goal);
// 1 when the effect has ended (a negative id, a slot without effect, no particle alive).
int GatherEffect_InqEnd(int id);
int32_t GatherEffect_Proc(PartEffect* pe);
