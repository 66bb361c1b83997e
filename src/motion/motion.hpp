// Animation and physics: the services the stage layer calls.
#pragma once

#include <cstdint>

struct GObj;

void MakeCharGObjList();

extern GObj* charGObjList[65];
extern int nbCharGObjLists;

extern int32_t motionFrameUpdate;
extern int32_t debugMoveMode;

void InitStreamMotionManager();
void ExecStreamMotionManager();
void DeleteStreamMotionManager();
void InitWindManager(int stage);
void ExecWindManager();
void GetRootPosition(GObj* gop, float* pos);             // pos: 4 floats
void SetDirectRootPosition(GObj* gop, const float* pos); // pos: 4 floats
void _GetMotionDirection(GObj* gop, float* dir);         // dir: 4 floats
void GetRootMatrix(GObj* gop, float (*m)[4]);            // m: 4 x 4
