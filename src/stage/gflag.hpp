// Game flags: the saved story flags and their section of the game save block.
#pragma once

#include <cstdint>

struct GameSysMemory;

extern int32_t gflagSavedStage; // the stage word of the last loaded block

void gflagInit();
void gflagOn(int flag);
void gflagOff(int flag);
int gflagChk(int flag);
void gflagSave(GameSysMemory* gm, int status);
void gflagLoad(GameSysMemory* gm, int status);
