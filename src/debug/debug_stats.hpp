// Load statistics and the load timer: pack members counted per segment and row, time on
// hardware timer 1.
#pragma once

#include <cstdint>

inline constexpr int kDebugLoadInfoRows = 25;
inline constexpr int kDebugLoadInfoSegs = 2;

void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size);
int64_t debugCdvdLoadInfoSegGet(int segid, int row);
void debug_BeginTimer(int clock);
// Timer 1 from 0 in `mode` (clock select in bits 0-1); seconds since then, -1 after an overflow.
float debug_GetTimerSec();
