// Camera: the camera state and the services the stage layer calls.
#pragma once

#include <cstdint>

// Written by src/main/sys_main.cpp.
extern int32_t NonLinearCameraMove;

struct GObj;

void SetCameraMatrix(GObj* gop);
float* GetCameraPos(); // null before the first camera calculation of the stage
// Distance from the camera to pos and the horizontal angle of pos from the camera's heading in
// whole degrees, -179 to 180, positive to the right (also returned).
int CameraGetOtherObjOffset(const float* pos, float* len, int* deg);
// Stage start: makes the stage row's default camera set current.
void InitCamera();
// Least camera: a fixed view from pos toward target for the stage being brought up; null gives
// the default view, from (0, -300, -900) at the origin.
void camera_SetFixedView(const float* pos, const float* target);
