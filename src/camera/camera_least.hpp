// Least forms of the camera services the stage layer calls: no camera is computed yet, so the
// position stays unavailable.
#pragma once

struct GObj;

void SetCameraMatrix(GObj* gop);
float* GetCameraPos(); // null before the first camera calculation of the stage
void InitCamera();
// The camera-set registries, emptied at every stage bring-up.
void InitPluralCameraSet();
void InitCameraSetManager();
