// Least forms of the game save block services the stage layer calls: no game state is kept
// yet, so a save writes nothing and a load restores nothing.
#pragma once

#include <cstdint>

extern void* gameSysMemoryFuncList;
extern uint8_t gameSysMainSaveBuff[16];
extern int32_t gamesysVersionDiff;
extern int32_t gamesysObjBuffOver;

void gamesysStageExitTimeSet(int stage);
void gamesysMemorySave(void* gmFuncList, void* buff, int status);
void gamesysMemoryLoad(void* gmFuncList, void* buff, int status);
void gamesysObjInfoStageInitPosSaveUnlock();
void gamesysBackStageProcess();
