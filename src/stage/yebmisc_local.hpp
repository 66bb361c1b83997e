// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/yebmisc.hpp"

// Bring-up state kept across stages.
extern int32_t loadedMotionSwapID;
extern int32_t yebMotionPackLoads; // motion packs loaded so far in this run
// Per-frame state: the disc banner's blink counter and whether it showed this frame.
extern int32_t yebDiskBannerShown;

// The wind field's debug lines (drawn while debug_skel_flag is set).
void DispWindField();
