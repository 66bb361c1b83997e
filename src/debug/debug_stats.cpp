// Load statistics: the bytes of pack members loaded per segment and loader row, and a reference
// copy the LoadINFO page takes to show what came since.
#include "src/debug/debug_stats.hpp"

DebugLoadInfo debugLoadInfo[kDebugLoadInfoSegs][kDebugLoadInfoRows];

namespace {
bool valid(int segid, int row) {
    return segid >= 0 && segid < kDebugLoadInfoSegs && row >= 0 && row < kDebugLoadInfoRows;
}
} // namespace

void debugCdvdLoadInfoSegInit(int segid) {
    if (segid < 0 || segid >= kDebugLoadInfoSegs) return;
    for (DebugLoadInfo& r : debugLoadInfo[segid]) r.loadByte = 0;
}

void debugCdvdLoadInfoSegAdd(int segid, int row, int32_t size) {
    if (valid(segid, row)) debugLoadInfo[segid][row].loadByte += size;
}

void debugCdvdLoadInfoSegCls(int segid, int row) {
    if (valid(segid, row)) debugLoadInfo[segid][row].loadByte = 0;
}

int64_t debugCdvdLoadInfoSegGet(int segid, int row) {
    return valid(segid, row) ? debugLoadInfo[segid][row].loadByte : 0;
}
