// Load statistics and the load timer: pack members counted per segment and row, time in
// seconds counted in vertical blanks.
#pragma once

#include <cstdint>

inline constexpr int kDebugLoadInfoRows = 25;
inline constexpr int kDebugLoadInfoSegs = 2;

void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size);
int64_t debugCdvdLoadInfoSegGet(int segid, int row);
void debug_BeginTimer(int clock);
float debug_GetTimerSec(); // seconds since debug_BeginTimer, counted in vertical blanks
