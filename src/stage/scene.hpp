// Scene objects and the stage light of the stage being brought up.
#pragma once

struct GObj;

void InitStageLight(int stage);
// Builds the stage's scene: the scene object list, the camera objects and the objects that
// the saved object infos put into this stage.
void InitSceneObjects(int stage);
// Creates the object of one layout row unless its saved info puts it into another stage.
GObj* initSceneGObj(int sceneID, int layoutID);
// The rotation (degrees) of a layout row.
void LayoutRowRotation(int layoutID, float* rot);
