// Game flags: the saved story flags and their section of the game save block.
#pragma once

#include <cstdint>

struct GameSysMemory;

void gflagInit();
void gflagOn(int flag);
void gflagOff(int flag);
int gflagChk(int flag);
void gflagSave(GameSysMemory* gm, int status);
void gflagLoad(GameSysMemory* gm, int status);
