// Animation and physics: the services the stage layer calls.
#pragma once

#include <cstdint>

struct GObj;

// Rebuilds the character list (active placed objects of the character kinds), once a frame
// before the objects run; more than 64 characters stop the program.
void MakeCharGObjList();
// The character list, ended by a null entry.
GObj** GetCharGObjList();

// Written by src/stage/yebmisc.cpp.
extern int32_t motionFrameUpdate;
// Written by src/stage/yebmisc.cpp.
extern int32_t debugMoveMode;

void InitStreamMotionManager();
void ExecStreamMotionManager();
void DeleteStreamMotionManager();
void InitWindManager(int stage);
void ExecWindManager();
// Root services (motion_geo): world root position (parent node's matrix, then y + the root
// height offset, w 1); placing the root (into parent space, y - the offset); the facing; the
// root matrix; clamping a position into the world's bounds.
void GetRootPosition(GObj* gop, float* pos);                      // pos: 4 floats
void SetRootPosition(GObj* gop, const float* pos);                // pos: 4 floats
void SetDirectRootPosition(GObj* gop, const float* pos);          // also resets the last frame's motion
void SetDirectRootPositionNoFitting(GObj* gop, const float* pos); // the same without the floor fit
// Moves the object so that its named joint (SKELFOCUS id) comes ratio of the way to point.
void SetDirectRootPositionWithNodePoint(GObj* gop, int focusNode, const float* point, float ratio);
void _GetMotionDirection(GObj* gop, float* dir); // dir: 4 floats
void GetRootMatrix(GObj* gop, float (*m)[4]);    // m: 4 x 4
void GetRootQuaternion(GObj* gop, float* q);     // q: the root's rotation
// Each of x, y, z outside -100000 .. 100000 is clamped and the matching velocity component
// zeroed; 1 when anything was clamped.
int LimitExistGeometry(float* pos, float* vel);
