// Least working form of the rasteriser base until the renderer is in: the drawing-done test
// and the swap count frames; nothing is drawn.
#include "src/render/rzb.hpp"

int32_t interlace;
uint32_t frame_count;

namespace {
int busyPolls;
} // namespace

void rzbTestSetBusy(int n) { busyPolls = n; }

void rzb_InitRZSystem() {}

int rzb_SyncRZSystem() {
    if (busyPolls > 0) {
        busyPolls--;
        return 1;
    }
    return 0;
}

void rzb_UpdateRZSystem(int) { frame_count++; }

void rzb_Init(void*) {}

