// Captures what the code under test prints to standard output (printf and iostreams alike).
// Begin and end come in pairs; captures do not nest.
#pragma once

#include <string>

void stdoutCaptureBegin();
// Ends the capture and returns what was printed since its begin.
std::string stdoutCaptureEnd();
