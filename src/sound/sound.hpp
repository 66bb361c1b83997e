// Game sound: the sequencer binding, the sound heap, the sound manager thread.
#pragma once

#include <cstdint>

void SgInit();
void SgQuit();
void SgPelm2RemoteInit();
void soundAllocWoxHeap();
void soundInit();
void sndManager(void*);
int soundOutputModeGet();
void soundOutputModeSet(int mode);

extern uint32_t soundWoxHeapAddrs;
