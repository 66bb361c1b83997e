// The test traces' one writer (--actor-trace FILE and its siblings). Lines gathered during a
// frame are written at the frame's end, after the producers registered for each trace have added
// theirs. A trace only reads the game: runs with and without one give the same checksums.
#pragma once

#include "platform/host.hpp"

#include <cstdint>

// Whether the trace's file was named on the command line.
bool traceOn(int trace);

// One line: "<frame> " and then the formatted text (a newline is added).
void traceLine(int trace, uint32_t frame, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// Text as it stands, for traces whose lines carry their own frame form.
void tracePrintf(int trace, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Runs at every frame's end for the trace while it is on, in the order of registration (once
// per function).
void traceRegister(int trace, void (*producer)(uint32_t frame));

// The frame's end: runs the producers, writes and flushes every open trace. The file is
// created at the first frame's end; a write that fails ends the run (hostOutputFailed).
void traceEndFrame(uint32_t frame);

// Forgets the producers, buffered lines and files (a second in-process boot; tests).
void traceReset();
