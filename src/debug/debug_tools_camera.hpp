// The camera trace (--camera-trace FILE): a line a frame after the camera object's work: mode,
// group, cut and jump, eye, look-at point, the game camera's wanted eye, field of view, hand
// offsets, zoom percentage and offset ratio, target level and insert camera.
#pragma once

#include <cstdint>

// Registers the producer; does nothing unless the trace is on.
void debug_CameraTraceStart();
// The frame's line (the producer the trace writer runs).
void debug_CameraTraceFrame(uint32_t frame);
