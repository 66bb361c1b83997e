// Start-up, the frame scheduler and the main game loop, the movie path, the demonstration
// time-out and the return to the launcher.
#pragma once

#include "src/ios/ios_status.hpp"
#include "src/main/sys_demo.hpp"

// The program entry of the game (runs as the kernel's entry thread).
int gameMain(int argc, char** argv);

// The start stage from the debug tools' choice: at most the last demonstration row, at least 1.
int sysStartStage(int debugStage);

// Test hook run at the end of every frame of Main (null in the program).
extern void (*sysTestFrameHook)();
