// Game sound: the sequencer binding, the sound heap, the sound manager thread, stage music,
// sound segments and ambient sounds.
#pragma once

#include "formats/snd_protocol.hpp"

#include <cstdint>

void SgInit();
void SgQuit();

// Remote calls to the sound driver. SgPelm2RemoteInit binds the client (0, or -1 when the bind
// call fails); _SgPelm2Remote makes one call (mode 0 waits, 1 returns at once);
// SgPelm2RemoteSync is non-zero while the last call still runs (0 before SgInit).
int SgPelm2RemoteInit();
int _SgPelm2Remote(int function, int mode, const void* send, void* recv, int sendSize, int recvSize);
int SgPelm2RemoteSync();
using SgWox2JxContext = SndStatusBlock;
extern SgWox2JxContext sgWox2Jx; // written by the driver at the end of every tick call
extern int32_t sgReady;          // set by SgInit

void soundAllocWoxHeap();
void soundInit();
void sndManager(void*);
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
