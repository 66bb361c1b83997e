// Demo-disc launcher interface: the start values come from the command line (the values after
// "--", in order), the return of control is the end of the process.
#pragma once

#include <cstdint>
#include <string>

// Fills the launcher's start values (0 where the command line gives none). mediaType may be
// null for a launcher that gives five values.
int quvDemoStart(int argc, char** argv, uint16_t* language, uint16_t* aspect, uint16_t* playmode,
                 uint16_t* toAttract, uint16_t* toGameplay, uint16_t* mediaType);

// Hands control back to the launcher; never returns. A negative reason means none.
[[noreturn]] void quvDemoEnd(int reason);

// The reason given to quvDemoEnd (-1 = none yet).
int quvDemoEndReason();

// The console's reset and exit calls (the file system, the rasteriser path, the vector unit, the
// renderer's start-up, the I/O processor's commands) note themselves here; quvDemoEnd prints the
// last eight, oldest first, as the line "demo: resets NAME ..." so that the tear-down before the
// hand-back shows in the log.
void quvDemoNoteReset(const char* call);
// The noted calls, oldest first, separated by spaces.
std::string quvDemoResets();
