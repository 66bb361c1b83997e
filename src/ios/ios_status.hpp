// Run state and frame counters that every layer reads. Written by the start-up, the scheduler
// and Main (src/main); the stage layer writes the load counters and the pause.
#pragma once

#include <cstdint>

struct SystemStatus {
    int32_t VSYNC_TIMING, FRAME_STEP, ENABLE_MEMORY_SAVE, MEMORY_SAVED, ENABLE_MEMORY_LOAD, GAME_PAUSE,
        GAME_LOADING, TOTAL_LOAD_FILES, LOADED_FILES, TITLE_FADED_OUT, JIMAKU_MODE, DISPLAY_BRIGHTNESS;
};
// Written in src/ios, src/main, src/render and src/stage.
extern SystemStatus systemStatus;

extern int32_t vBlankCount;             // fields since boot (scheduler)
extern int32_t GlobalTimer;             // game frames since boot (Main)
extern int32_t system_heap_bottom_diff; // guard checks of the start-up, shown by the stage display
// Written by src/main/sys_main.cpp.
extern int32_t kernel_stack_over;
extern int32_t thisIsYourStartStage; // the launcher's start stage (start-up)
extern int32_t demoResetFlag;        // set to end the demonstration at the next script pass
extern int32_t gameLanguage;         // later edition: the language code from the launcher (2 to 6)

// Frames a second: (60 - 10 * VSYNC_TIMING) / FRAME_STEP.
int sysFrameRate();
