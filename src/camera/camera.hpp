// Camera: the camera state and the services the stage layer calls.
#pragma once

#include <cstdint>

extern int32_t NonLinearCameraMove;

struct GObj;

void SetCameraMatrix(GObj* gop);
float* GetCameraPos(); // null before the first camera calculation of the stage
void InitCamera();
// The camera-set registries, emptied at every stage bring-up.
void InitPluralCameraSet();
void InitCameraSetManager();
// Least camera: a fixed view from pos toward target for the stage being brought up, or none
// (null): the view matrix is then left as it is.
void camera_SetFixedView(const float* pos, const float* target);
