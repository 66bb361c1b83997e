// Game flags: one bit per event of the story and the system's hand-over bits, the new-game reset
// of every per-game store, and the flags' section of the game save block.
#pragma once

#include "qr_ids.hpp"

#include <cstdint>

struct GameSysMemory;

inline constexpr int kGFlagBytes = GFLAG_BYTES;
inline constexpr int kGFlags = kGFlagBytes * 8;

// Flag n is bit (n & 7) of byte (n >> 3).
extern uint8_t gFlag[kGFlagBytes];
// The stage the game block was last written in, or read back by the last load.
extern int32_t gFlagSaveStage;

// A number outside the store: gflagChk answers 0, gflagOn and gflagOff do nothing (a console line
// each).
int gflagChk(int num);
void gflagOn(int num);
void gflagOff(int num);
// The new-game reset: every flag but GFLAG_SEEMLESS_START, and the other per-game stores.
void gflagInit();
// The section of the game block: the stage number, (later edition: the completion word,) the flags.
void gflagSave(GameSysMemory* gm, int status);
void gflagLoad(GameSysMemory* gm, int status);
// Later edition: the completion word of the section.
extern uint32_t gFlagCompletion;
