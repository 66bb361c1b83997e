// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/rzb.hpp"

extern int32_t debug_framebuffer_viewer, shadowInitFlag;
extern float ZoomTarget, ZoomCamera, ZoomSpeed;
// Frames swapped so far, and the draw buffer of this frame (0 or 1).
extern uint32_t frame_count;
extern int32_t buffer_ID;
