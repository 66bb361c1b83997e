// Least forms of the actor services the stage manager and bring-up call: no boy or girl exists
// yet and no collision is loaded, so no exit is known.
#pragma once

struct GObj;

extern GObj* boyGObj;
extern GObj* girlGObj;

void warpGirlOutStage(int stage, int mode);
void warpGirlInStage(int stage);
// 0 and the exit's position when the loaded collision has the exit, 1 when not.
int PositionOfExit(float* pos, int exit_attr);
