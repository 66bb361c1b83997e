// Least working form of the stage manager: it takes part in the start-up hand-shake and logs
// switch requests; stages are not loaded yet.
#include "src/stage/stgmgr.hpp"

#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/main/sys_status.hpp"

#include <cstdio>

int32_t stage_no;
int32_t before_stage_no;
int32_t exit_no;
int32_t stageManagerFreeResourceFlag;
int32_t stgMgrWakeupRequest;
int32_t mpegPlay;
int32_t mpegInitDone;
int32_t mpegPlayReturnStage;
uint32_t mpegPlayInitColor;
float mpegPlayFadeInSpeed;
int32_t stage_after_skipping_demo;
int32_t stgmgrLastRequest = -1;
int32_t stgmgrRequestCount;

void StageManager(void*) {
    // The disc manager signals once the archive directory is read.
    iosSemaWait(&cdSema);
    // Stands in for the bring-up of the first stage: the object pools of the stage.
    isysInitialize();
    iosSemaSignal(&stgMgrSema);
    for (;;) iosThreadSleep();
}

void stgmgrForceSwitchWithFade(int stage, float fade_out_speed, float fade_in_speed) {
    std::printf("stgmgr: switch to stage %d (fade out %.1f, in %.1f)\n", stage, double(fade_out_speed),
                double(fade_in_speed));
    stgmgrLastRequest = stage;
    stgmgrRequestCount++;
}

void CheckPoint() {
    if (!systemStatus.ENABLE_MEMORY_SAVE) return;
    // The save block is not built yet: nothing is written, so nothing counts as saved.
}
