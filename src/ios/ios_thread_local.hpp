// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_thread.hpp"

extern IOSThread* thread_table[256];
extern int n_thread;
extern void* system_stage_func;
// The disc stream ring in I/O-processor memory (first edition), kept for the disc manager.
extern uint32_t iosCdvdRingBuffWox;
extern IOSSema sndSema; // IosSndLock
