// Stage manager: the thread that owns every change of stage (fade out, leave, release, start
// the bring-up thread, wait, preload the likely next stage, fade in), the switch requests, the
// check point and the next-stage preload through a background stream.
#pragma once

#include "src/render/rzb_view.hpp" // graphics_ready
#include "src/ios/ios_thread.hpp"

#include <cstdint>

struct IOSCdvdBackGround;

struct StageMgrMsg {
    uint32_t cmd; // 0 switch, 1 switch with fade
    int32_t request_stage;
    int32_t loading;
    float fade_in_speed;
    float fade_out_speed;
    uint8_t fadeR, fadeG, fadeB;
};

struct StageExitData {
    int32_t nextStageNo;
    float dist;
    float pos[4];
};

inline constexpr int kStageMgrMsgMax = 4;
inline constexpr int32_t kStagePreLoadBuffBytes = 2 * 1024 * 1024;

void StageManager(void*);
void stgmgrForceSwitch(int stage);
void stgmgrForceSwitchWithFadeColor(int stage, int r, int g, int b, float fade_out_speed,
                                    float fade_in_speed);
void stgmgrForceSwitchWithFade(int stage, float fade_out_speed, float fade_in_speed);
void stgmgrNextStagePreLoadForceStageSet(int stage);
void stgmgrNextStagePreLoadDistBoyMode();
void stgmgrNextStagePreLoadForceNoCancel(int flag);
void CheckPoint();

void start_stage_Load_thread(int stage);
void stop_free_resources();
void stage_initialize();
void exit_stage(int next_stage);
void stgmgrNextStagePreLoadEntry(int stage);
int32_t stgmgrNextStagePreLoad(IOSCdvdBackGround* bp, void* parm);
void stgmgrNextStagePreLoadDiskNotReady(IOSCdvdBackGround* bp, void* parm, int first);

// Path of a stage's pack ("COMMON" for -1).
const char* GetDataFileName(int stage, int packed);

// Written by src/main/sys_main.cpp and src/stage/stgmgr.cpp.
extern int32_t stage_no;
// Written by src/main/sys_main.cpp.
extern int32_t exit_no;
// Written by src/stage/stgmgr.cpp.
extern int32_t stageManagerFreeResourceFlag;
// Written by src/stage/stgmgr.cpp.
extern int32_t stgMgrWakeupRequest;
// Written by src/main/sys_main.cpp and src/stage/stgmgr.cpp.
extern int32_t mpegPlay;
// Written by src/stage/stgmgr.cpp.
extern int32_t mpegInitDone;
// Written by src/main/sys_main.cpp.
extern int32_t mpegPlayReturnStage;
// Written by src/stage/stgmgr.cpp.
extern uint32_t mpegPlayInitColor;
// Written by src/stage/stgmgr.cpp.
extern float mpegPlayFadeInSpeed;
// Written by src/main/sys_main.cpp.
extern int32_t stage_after_skipping_demo;
