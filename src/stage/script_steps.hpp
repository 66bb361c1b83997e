// The stage scripts' steps: one helper per step of the scripts' notation, so that every stage
// file writes its states step by step. Each helper that changes what the game shows or hears
// writes its script-trace line (anim, screen, voice, vib, se, sub, skip).
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;
struct GObjProcess;
struct SoundData;

// init: the work record, then a frame's wait.
void scpInit(GObj* gop);
// cut in / cut out: the cut-scene and the play screens.
void scpCutIn();
void scpCutOut();
// boy off / boy on: the boy's control stops or goes on reading the controller.
void scpBoyOff();
void scpBoyOn();
// anim A play f / pose f / off; done, at f, stop f (a number the stage lacks counts as ended).
void scpAnimPlay(int id, int frame);
void scpAnimPose(int id, int frame);
void scpAnimOff(int id);
int scpAnimDone(int id);
int scpAnimAt(int id, int frame);
int scpAnimStop(int id, int frame);
// until X: test, and while false wait a frame; until X, +1: one frame more after it.
template <class Test> void scpUntil(Test test) {
    while (!test()) _ACTWait(1);
}
template <class Test> void scpUntilPlus1(Test test) {
    scpUntil(test);
    _ACTWait(1);
}
// until A done, +1; until A continued into B (the animation chain's link).
void scpUntilAnimDone(int id);
void scpUntilAnimChain(int a, int b);
// se S [at P]: the request's code (kept for stop h); stop h.
int scpSe(int se, const float* at = nullptr);
void scpSeStop(int code);
// vib n on the boy's controller: the request (0 when none was taken).
uint32_t scpVib(int pattern);
// voice I: queued, no slot. voice I to slot: queued, then until the slot is filled.
void scpVoice(int id);
void scpVoiceToSlot(int id, SoundData** slot);
// A lever-driven mechanism. Main: boy on, the lever list in force, waiting for ever. Switch: the
// list cleared first, boy off, then the jump to the chosen action.
[[noreturn]] void scpLeverMain(GObj* gop, const ActIntrList2* list);
[[noreturn]] void scpLeverSwitch(GObj* gop, GObjFunc action);
// The first edition's skip: Start newly pressed on the first controller with no stream request
// queued.
int scpStartSkip();
// Until *endWord is set (0) or a Start skip (1, traced "skip <row>").
int scpWaitEndOrSkip(GObj* gop, const int32_t* endWord);
// A side process ended (the priority of an ended thread).
void scpEndSide(GObjProcess* p);
// The subtitle hidden (traced "sub -1").
void scpJimakuUndisp();
