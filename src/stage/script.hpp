// Stage scripts: the stage-change scripts, the script daemon and the title stage's act.
#pragma once

struct GObj;

// Clears the stage-change latch (every stage bring-up).
void InitStageChange();
// Leaves through an exit of the current stage (1 to 15) with a fade, registering the boy, what he
// holds and the girl at the exit's arrival; 0 when refused (game over, a change pending, no
// such exit). The simple form switches without registering anybody.
int RequestStageChangeWithColor(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn, int r, int g,
                                int b);
int RequestStageChange(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn);
int RequestStageChangeSimple(int next, float fadeOut, float fadeIn, int r, int g, int b);
// Written by src/stage/script_least.cpp: 1 from an accepted request until the next bring-up.
extern int32_t stage_change_f;
// A character into and out of a scripted scene, and a motion request for it.
void scpPlayStart(GObj* gop);
void scpPlayEnd(GObj* gop);
void scpPlayMotReq(GObj* gop, int orient);
// Gives the actors the stage services they call (once, at start-up).
void stageRegisterActorHooks();
// The script daemon (a thread of the common layout row 3): once a frame, Select and Start pressed
// together end the demonstration.
void scpDeamon(GObj* gop);
// The title stage's act (its layout row): ends the program once the demonstration has ended.
void actE3Title(GObj* gop);
