// Actor services used by the system layer.
#pragma once

struct GObj;

void MakeCollisionDependGObjList();
int ACTGame_SetActors_Debug(int stage, int status_f);

extern GObj* gObjList[256];
extern int gObjListCounter;
