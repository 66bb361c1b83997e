// The back stage: what happens to the girl left behind on another stage (an enemy comes for
// her, carries her to its generator, then the kidnap ending), and where the time that passed
// puts her and the enemies when the boy comes back.
#pragma once

#include <cstdint>

struct GObj;
struct GameSysMemory;

enum : int32_t {
    BACK_STAGE_GIRL_MODE_IDLE = 0,
    BACK_STAGE_GIRL_MODE_CHASE = 1,
    BACK_STAGE_GIRL_MODE_PRISONER = 2
};

void backStageProcessInit();
void backStageProcessOutStage();
void backStageProcessMain();
void backStageProcessInStage(float testRange);
void routeSetPos(GObj* gop, GObj* dest_gop, float* pos, float per);
void backStageSave(GameSysMemory* gm, int status);
void backStageLoad(GameSysMemory* gm, int status);
void backStageTsuresariReturn();
// The chase countdown to 0: the girl left behind is carried off at the next step.
void backStageChaseCntClear();
