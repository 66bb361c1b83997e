// Camera: the camera state and the services the stage layer calls.
#pragma once

#include <cstdint>

extern int32_t NonLinearCameraMove;

struct GObj;

void SetCameraMatrix(GObj* gop);
float* GetCameraPos(); // null before the first camera calculation of the stage
void InitCamera();
