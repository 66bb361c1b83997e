// Game sound: the sequencer binding, the sound heap, the sound manager thread, stage music,
// sound segments and ambient sounds.
#pragma once

#include "src/sound/sg.hpp"

#include <cstdint>

void soundAllocWoxHeap();
void soundInit();
void sndManager(void*);
void sndManagerTick(); // one wake-up of the manager: waits for the last call, runs the tick
int soundOutputModeGet();
void soundOutputModeSet(int mode);

extern uint32_t soundWoxHeapAddrs;

extern int32_t sndInitBgmCancelFlag;
extern float scpSeEnvMasterVolRate;
extern float soundSeEnvMasterVolRate;

void sndBgmReadyNextStage(int next_stage, int stage);
void soundDataSegAllClose(int a, int kind);
void sndInit(int stage);
void soundSeEnvPlay();
void soundReqTickProc();
// A fresh sound-effect group for an object (least form: 0, 1, 2, ...).
int soundSeGroupGet();
