// Stage scripts: the stage-change scripts, the script daemon and the title stage's act.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct GObj;
struct GObjProcess;

// Clears the stage-change latch (every stage bring-up).
void InitStageChange();
// Leaves through an exit of the current stage (1 to 15) with a fade, registering the boy, what he
// holds and the girl at the exit's arrival; 0 when refused (game over, a change pending, no
// such exit). The simple form switches without registering anybody.
int RequestStageChangeWithColor(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn, int r, int g,
                                int b);
int RequestStageChange(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn);
int RequestStageChangeSimple(int next, float fadeOut, float fadeIn, int r, int g, int b);
// Written by src/stage/script_least.cpp: 1 from an accepted request until the next bring-up.
extern int32_t stage_change_f;
// Gives the actors the stage services they call (once, at start-up).
void stageRegisterActorHooks();
// The script daemon (a thread of the common layout row 3): once a frame, Select and Start pressed
// together end the demonstration.
void scpDeamon(GObj* gop);
// The title stage's act (its layout row): ends the program once the demonstration has ended.
void actE3Title(GObj* gop);

// ---- the process model (script_model.cpp) ----------------------------------------------------

// The main jump: the object's next frame replaces its main process by target(gop); this call
// never returns. Each object jumps through its own two-row list, so objects of one site may jump
// to different targets in one frame.
[[noreturn]] void scpMainJump(GObj* gop, GObjFunc target);
// A lever-driven waiting state: puts the lever list in force and waits for ever; the list's
// ...Switch function starts with scpLeverSwitched, so that a second pull does nothing.
[[noreturn]] void scpLeverWait(GObj* gop, const ActIntrList2* list);
void scpLeverSwitched(GObj* gop);
// Ends another process of a script (its thread priority becomes that of an ended thread).
void scpKillProcess(GObjProcess* p);

// A timeline of a side process: rows {tick, action} fired at their 60-Hz tick, in row order within
// a tick; every tick from 0 below `endTick` is visited once whatever the frame rate.
struct ScpTimelineRow {
    int32_t tick;
    void (*action)(GObj* gop);
};
void scpTimeline(GObj* gop, const ScpTimelineRow* rows, int nbRows, int endTick);
// The 60-Hz ticks one frame covers at the running frame rate: (60 - 10 * VSYNC_TIMING) / FRAME_STEP / 60.
float scpTimelineStep();

// Traces a script process: "start <row> <fn>" now, "end <row> <fn>" when it returns (not when a jump
// or a kill ends it).
struct ScpProcessTrace {
    ScpProcessTrace(GObj* gop, const char* fn);
    ~ScpProcessTrace();
    GObj* gop;
    const char* fn;
    int uncaught;
};
#define SCP_PROCESS(gop) const ScpProcessTrace scpProcessTrace_((gop), __func__)
// Script trace lines of the scripts: "anim <id> <start> <frame>", "way <group> <0|1>",
// "active <row> <0|1>", and the flag and screen requests.
void scpTraceAnim(int id, int start, int frame);
// stage_SetAnimation with its trace line.
void scpSetAnimation(int id, int start, int frame);
void scpTraceWay(int group, int on);
void scpTraceActive(int row, int on);
void scpFlagOn(int num);
void scpFlagOff(int num);
void scpSwitchLayout(int layout);
// Boot's part of the script trace: the stage lines and the flags of --game-flags.
void scpTraceInit();

// ---- triggers (script_trigger.cpp) -----------------------------------------------------------

int scpTriggerBall(GObj* gop, GObj* tgop, float radius);
int scpTriggerPosBall(const float* dpos, const float* tpos, float radius);
int scpTriggerBallTargetMan(GObj* gop, float radius);
int scpTriggerPosBox(const float* root, const float* center, const float* width);
int scpTriggerFloorAttr(GObj* gObj, uint32_t att);
int scpTriggerWallAttr(GObj* gObj, uint32_t att);
int scpTriggerFloorAttrTargetMan(GObj* gop, uint32_t attr);
int scpTriggerIgnore(GObj* gObj);

// ---- scene control (script_scene.cpp) --------------------------------------------------------

GObj* scpSearchGobj(int label);
void scpPlayStart(GObj* gop);
void scpPlayEnd(GObj* gop);
void scpPlayJump(GObj* gop, int ori);
MotionStateInfo* scpPlayMot(GObj* gop, int motion_number);
void scpPlayMotReq(GObj* gop, int orikind);
void scpPlayMotNode(GObj* gop, int motion_number, GObj* target_gop, int jnt);
void scpPlayWaitMotEnd(GObj* gop);
void scpPlayPosSet(GObj* gop, float x, float y, float z);
void scpPlayMotDir(GObj* gop, float* ori);
void scpPlayMotDirSmz(GObj* gop, float* ori);
void scpTrans(GObj* gop, const float* pos);
void scpTransLinear(GObj* gop, float move, float speed, int pos_index);
void scpRotateLinear(GObj* gop, int rot_parm, int speed, int pos_index);
void ScpCallCameraSetTarget(float x, float y, float z);
void ScpCallCameraGetTarget(float* out);
void ScpCallCameraOn();
void ScpCallCameraOff();
// The motion-orient row scpPlayMot writes for the object (-1: the object gets the others' range).
int scpPlayMotRow(GObj* gop);
