/*
 * Holds the shared run state and counters and works out the frame rate.
 */
#include "src/ios/ios_status.hpp"

#include "qr_config.hpp"

SystemStatus systemStatus = {kLater ? 1 : 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7};

int32_t vBlankCount;
int32_t GlobalTimer;
int32_t system_heap_bottom_diff;
int32_t kernel_stack_over;
int32_t thisIsYourStartStage;
int32_t demoResetFlag;
int32_t gameLanguage = 2;

int sysFrameRate() {
    // With FRAME_STEP 2, a VSYNC_TIMING of 0 gives 30 and 1 gives 25.
    return (60 - 10 * systemStatus.VSYNC_TIMING) / systemStatus.FRAME_STEP;
}
