// How a fatal report ends the program: interactive runs keep the report on screen and stop
// the reporting thread; headless runs and tests exit with status 3.
#pragma once

enum DebugStopMode { DEBUG_STOP_EXIT, DEBUG_STOP_HALT };

void debug_SetStopMode(DebugStopMode mode);

// Set by the fatal report; Main stops after the frame in which it sees it.
extern int systemFault;
