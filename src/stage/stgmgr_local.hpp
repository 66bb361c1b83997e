// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/stgmgr.hpp"

extern int32_t before_stage_no;
extern int32_t current_stage_no;
extern StageExitData stageExitData[15];
extern int32_t stageExitDataCnt;
extern int32_t stagePreLoadStageNo;
