// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/gamesys.hpp"

extern GameSysMemoryFunc gameSysMemoryFuncList[];
extern uint8_t gameSysMainSaveBuff[kGameSysBlockBytes];
extern GameSysObjInfo gameSysObjInfo[kGameSysObjInfos];
extern uint32_t gamesysTimeCount;
extern uint32_t gamesysStageExitTime[kGameSysStages];
extern uint16_t girl_stage_no;
extern int32_t gamesysVersionDiff;
extern int32_t gamesysObjBuffOver; // 1: the last range is full; 2: a section passed the block's end
extern int32_t gamesysAnotherStageTsuresari;
extern const char stamp_str[gamesys_fmt::kStampBytes];
