// Actors: the boy, the girl and the scripted characters; the services the lower layers call.
#pragma once

struct GObj;

void MakeCollisionDependGObjList();
int ACTGame_SetActors_Debug(int stage, int status_f);

extern GObj* gObjList[256];
extern int gObjListCounter;

extern GObj* boyGObj;
extern GObj* girlGObj;

void warpGirlOutStage(int stage, int mode);
void warpGirlInStage(int stage);
// 0 and the exit's position when the loaded collision has the exit, 1 when not.
int PositionOfExit(float* pos, int exit_attr);
