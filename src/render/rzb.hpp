// Rasteriser base: set-up, the drawing-done test and the frame swap; stage animation steps.
#pragma once

#include <cstdint>

void rzb_InitRZSystem();
int rzb_SyncRZSystem();   // non-zero while the last frame is still being drawn
void rzb_UpdateRZSystem(int arg = 0);
void rzb_Init(void* db);
void stage_CalcAnimationNoParent();
void stage_CalcAnimationParent();

extern int32_t interlace;

// Test hook: the next n drawing-done tests report busy.
void rzbTestSetBusy(int n);
// Frames swapped so far.
extern uint32_t frame_count;
