/*
 * Gives the save block's functions empty bodies and small storage, so calls to them change no
 * state.
 */
#include "src/stage/gamesys.hpp"

void* gameSysMemoryFuncList;
uint8_t gameSysMainSaveBuff[16];
int32_t gamesysVersionDiff;
int32_t gamesysObjBuffOver;

void gamesysStageExitTimeSet(int) {}
void gamesysMemorySave(void*, void*, int) {}
void gamesysMemoryLoad(void*, void*, int) {}
void gamesysObjInfoStageInitPosSaveUnlock() {}
void gamesysBackStageProcess() {}
