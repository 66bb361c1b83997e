// The object trace (--object-trace FILE): at each frame's end "F frame", a "P" line per live
// particle effect slot and an "O" line per object of a kind that has a line writer, in pool
// order, ending with the attacks the object made during the frame (" atk=id/range/x,y,z" each)
// and the sound links played on it.
#pragma once

#include <cstdint>
#include <string>

struct GObj;

// Appends the kind's " key=value" fields for one object.
using ObjectTraceWriter = void (*)(const GObj* gop, std::string& out);

// One writer per kind (a second registration replaces the first).
void objectTraceRegisterKind(int kind, ObjectTraceWriter writer);
// Registers the producer and the kinds this module knows (PARTLAYOUT), and watches the sound links
// played; does nothing unless the trace is on.
void debug_ObjectTraceStart();
// The frame's lines (the producer the trace writer runs).
void debug_ObjectTraceFrame(uint32_t frame);
