// Scene objects and the stage light of the stage being brought up.
#pragma once

void InitStageLight(int stage);
// Builds the stage's scene: the scene object list and the camera objects.
void InitSceneObjects(int stage);
