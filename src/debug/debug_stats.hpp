// Load statistics and the load timer: pack members counted per segment and row, time on
// hardware timer 1.
#pragma once

#include <cstdint>

inline constexpr int kDebugLoadInfoRows = 25;
inline constexpr int kDebugLoadInfoSegs = 2;

// One counter: the bytes loaded and the reference the LoadINFO page took.
struct DebugLoadInfo {
    int64_t loadByte, saveByte;
};
extern DebugLoadInfo debugLoadInfo[kDebugLoadInfoSegs][kDebugLoadInfoRows];

// Segment 0 is the common data, 1 the stage's.
void debugCdvdLoadInfoSegInit(int segid);
void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size);
void debugCdvdLoadInfoSegCls(int segid, int row);
int64_t debugCdvdLoadInfoSegGet(int segid, int row);
void debug_BeginTimer(int clock);
// Timer 1 from 0 in `mode` (clock select in bits 0-1); seconds since then, -1 after an overflow.
float debug_GetTimerSec();
