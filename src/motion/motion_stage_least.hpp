// Least forms of the animation and physics services the stage layer calls: stream motions, the
// wind field and the root position of an object.
#pragma once

#include <cstdint>

struct GObj;

extern int32_t motionFrameUpdate;
extern int32_t debugMoveMode;

void InitStreamMotionManager();
void ExecStreamMotionManager();
void DeleteStreamMotionManager();
void InitWindManager(int stage);
void ExecWindManager();
void GetRootPosition(GObj* gop, float* pos); // pos: 4 floats
