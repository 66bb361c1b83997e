// Stage manager: owns every change of stage. (Least form: see src/stage/README.md.)
#pragma once

#include <cstdint>

void StageManager(void*);
void stgmgrForceSwitchWithFade(int stage, float fade_out_speed, float fade_in_speed);
void CheckPoint();

extern int32_t stage_no;
extern int32_t before_stage_no;
extern int32_t exit_no;
extern int32_t stageManagerFreeResourceFlag;
extern int32_t stgMgrWakeupRequest;
extern int32_t mpegPlay;
extern int32_t mpegInitDone;
extern int32_t mpegPlayReturnStage;
extern uint32_t mpegPlayInitColor;
extern float mpegPlayFadeInSpeed;
extern int32_t stage_after_skipping_demo;

// Switch requests seen so far (least form: logged and counted, tests read them).
extern int32_t stgmgrLastRequest;
extern int32_t stgmgrRequestCount;
