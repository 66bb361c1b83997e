// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/backstage.hpp"

extern GObj* backStageGirlTargetEnemyGop;
extern int32_t backStageGirlMode;
extern int32_t backStageChaseCnt;
extern int32_t backStagePrisonerCnt;
extern int32_t backStageGirlTargetEnemyInfoIndex;
extern float backStageChaceDist;
extern float backStagePrisonerDist;
extern float backStageChaceSec;
extern float backStagePrisonerSec;
extern int32_t timeLimitTsuresariMode;
extern float timeLimitGeneratorPos[4];
