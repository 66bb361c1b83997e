// Start-up, the frame scheduler and the main game loop, the movie path, the demonstration
// time-out and the return to the launcher.
#pragma once

#include "src/ios/ios_thread.hpp"
#include "src/main/sys_status.hpp"

#include <cstdint>

// The program entry of the game (runs as the kernel's entry thread).
int gameMain(int argc, char** argv);

void boot();
void idle(void*);
void scheduler(void*);
void Main(void*);
void demoEnd();
void Emergency_DestroyAllThread();
int movie_abort_check();

void sampleModeStageInit();
void sampleModeExec();
void sampleModeNoContTimeOutMain();
void sampleModeDemoEnd();
void sampleModeDemoEndTimeOut();

// The start stage from the debug tools' choice: at most the last demonstration row, at least 1.
int sysStartStage(int debugStage);

// Test hook run at the end of every frame of Main (null in the program).
extern void (*sysTestFrameHook)();

// Frames a second: (60 - 10 * VSYNC_TIMING) / FRAME_STEP.
int sysFrameRate();

extern int32_t cpu_ready;
extern int32_t vBlankCount;
extern int32_t GlobalTimer;
extern int32_t system_heap_bottom_diff;
extern int32_t kernel_stack_over;
extern int32_t bootThreadId;
extern int32_t thisIsYourStartStage;
extern int32_t noStickTimeOut;
extern int32_t demoResetFlag;
extern int32_t gameLanguage; // later edition: the language code from the launcher (2 to 6)

extern IOSThread idleThread, schedulerThread, cdvdThread, stgmgrThread, mcThread, jimakuThread, sndThread,
    mainThread;
