// The one global record of frame timing and run state that every module reads.
#pragma once

#include <cstdint>

struct SystemStatus {
    int32_t VSYNC_TIMING, FRAME_STEP, ENABLE_MEMORY_SAVE, MEMORY_SAVED, ENABLE_MEMORY_LOAD, GAME_PAUSE,
        GAME_LOADING, TOTAL_LOAD_FILES, LOADED_FILES, TITLE_FADED_OUT, JIMAKU_MODE, DISPLAY_BRIGHTNESS;
};
extern SystemStatus systemStatus;
