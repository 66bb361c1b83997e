// Least forms of the stage modules still to come that the bring-up calls: scene objects and stage
// light, the motion registries, the back stage and the stage-change scripts.
#pragma once

void InitStageLight(int stage);
// Builds the scene of an empty stage: the scene object list and the camera objects.
void InitSceneObjects(int stage);
void ResetStatic2MotionManager(int swapId);
void ResetDynamicMotionManager();
void backStageProcessOutStage();
void InitStageChange();

struct GObj;
// The script daemon: once a frame, Select and Start pressed together end the demonstration.
void scpDeamon(GObj* gop);
// Creates the daemon's object on the stage being brought up.
void scpDeamonStart();
// The title stage's act: ends the program once the demonstration has ended.
void actE3Title(GObj* gop);
void actE3TitleStart();
