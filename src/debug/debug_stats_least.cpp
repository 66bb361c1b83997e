/*
 * Keeps a private table of byte counts by segment and row: one function adds to it, the other
 * reads it; out-of-range indices are ignored or read as 0.
 */
#include "src/debug/debug_stats.hpp"

namespace {
int64_t loadInfo[kDebugLoadInfoSegs][kDebugLoadInfoRows];
} // namespace

void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size) {
    if (segid < 0 || segid >= kDebugLoadInfoSegs || row < 0 || row >= kDebugLoadInfoRows) return;
    loadInfo[segid][row] += size;
}

int64_t debugCdvdLoadInfoSegGet(int segid, int row) {
    if (segid < 0 || segid >= kDebugLoadInfoSegs || row < 0 || row >= kDebugLoadInfoRows) return 0;
    return loadInfo[segid][row];
}
