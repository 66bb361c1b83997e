#include "src/debug/debug_stats.hpp"

#include "platform/kernel.hpp"

namespace {
int64_t loadInfo[kDebugLoadInfoSegs][kDebugLoadInfoRows];
uint64_t timerStart;
} // namespace

void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size) {
    if (segid < 0 || segid >= kDebugLoadInfoSegs || row < 0 || row >= kDebugLoadInfoRows) return;
    loadInfo[segid][row] += size;
}

int64_t debugCdvdLoadInfoSegGet(int segid, int row) {
    if (segid < 0 || segid >= kDebugLoadInfoSegs || row < 0 || row >= kDebugLoadInfoRows) return 0;
    return loadInfo[segid][row];
}

// Vertical blanks keep the log reproducible in headless runs.
void debug_BeginTimer(int) {
    timerStart = krnFieldCount();
}

float debug_GetTimerSec() {
    return float(krnFieldCount() - timerStart) / (krnFieldRatePal() ? 50.0f : 59.94f);
}
