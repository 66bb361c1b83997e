// Stage scripts: the stage-change scripts, the script daemon and the title stage's act.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

struct CollisionInfo;
struct GObj;
struct GObjProcess;
struct SoundData;

// Clears the stage-change latch (every stage bring-up).
void InitStageChange();
// Leaves through an exit of the current stage (1 to 15) with a fade, registering the boy, what he
// holds and the girl at the exit's arrival; 0 when refused (game over, a change pending, no
// such exit). The simple form switches without registering anybody.
int RequestStageChangeWithColor(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn, int r, int g,
                                int b);
int RequestStageChange(int exit, GObj* boy, GObj* girl, float fadeOut, float fadeIn);
int RequestStageChangeSimple(int next, float fadeOut, float fadeIn, int r, int g, int b);
// Written by src/stage/script_flow.cpp: 1 from an accepted request until the next bring-up.
extern int32_t stage_change_f;
// Gives the actors the stage services they call (once, at start-up).
void stageRegisterActorHooks();
void stageRegisterSaveHooks();
// The script daemon (the act of the common layout row 3): the stream process, the cages, the back
// stage, then once a frame Select and Start pressed together end the demonstration.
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
// a tick; every tick from 0 below `endTick` is visited once whatever the frame rate. A subtitle row
// {tick, nullptr, id, frames} shows subtitle `id` for `frames` (-1: the subtitles' default);
// a subtitle timeline begins with {1, scpJimakuBegin}.
struct ScpTimelineRow {
    int32_t tick;
    void (*action)(GObj* gop);
    int32_t jimaku = -1;
    int32_t dispTime = -1;
};
void scpJimakuBegin(GObj* gop);
// Subtitle `id` for `dispTime` frames: the request record written, drawing allowed, the jump sent.
void scpJimakuJump(int id, int dispTime);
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
// A script trace line of the library and the stage flow, at this frame.
void scpTraceLine(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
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
// A wire sphere of the colour at `at` in the debug list while the wall-check flag is on.
void scpDebugSphere(const float* at, float radius, const int32_t* col);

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
// A wall query along the segment in world coordinates: the last query's answer (its wall empty
// when nothing was hit, with a console line).
CollisionInfo* scpGetWallCollision(float x0, float y0, float z0, float x1, float y1, float z1);
// The boy lifts the girl up the wall found between the two placement points (both must exist).
void _SCPBoySupportGirl(float x0, float y0, float z0, float x1, float y1, float z1);

// ---- the script library (script_library.cpp) -------------------------------------------------

// A queued stream request; a box with adpcmFileId 0 is free.
struct ScpAdpcmPlayReqBox {
    int32_t adpcmFileId;
    SoundData** soundpp; // the caller's handle word, or none
    int32_t loop, segId, playFlag;
};
inline constexpr int kScpAdpcmBoxes = 2;
extern ScpAdpcmPlayReqBox scpAdpcmPlayReqBox[kScpAdpcmBoxes];
// Queues a stream in the first free box (its address), or 0 when both are taken; *soundpp is 0
// until the stream is open.
ScpAdpcmPlayReqBox* scpAdpcmPlayRequestFunc(int adpcmFileId, SoundData** soundpp, int segId, int loop,
                                            int playFlag);
int scpAdpcmPlayRequestNum();
// The stream process (a side process of the daemon): opens the boxes' streams in order.
void scpSubAdpcmPlay(GObj* gop);
// Fades the stream out and closes it at volume 0: 1, or 0 without a stream.
int scpAdpcmFadeClose(SoundData* sd, int fade);
// 1 while the stream is attached to its disc reader.
int scpAdpcmCloseChk(SoundData* sd);

// The idol gate: opened by the girl when she and the boy stand within 200 of it.
void scpSekizou(GObj* gop, int open_flag, int sekizo_anim_open_id, int door_anim_down_id, int open_adpcm_id,
                float boy_x, float boy_y, float boy_z, float girl_x, float girl_y, float girl_z);
void actSubSekizoSe(GObj* gop);
void scpSekizouCheckPoint();
extern uint32_t sekizo_yure;
extern uint8_t sekizo_yure_vol;

// The lifting door; actVariable [0] flag, [1] height, [2] speed (floats), [3] lever list,
// [4] frames after aiming the camera, [5] frames after the move, [6] camera target object.
void scpDoorTypeUp(GObj* gop);
void scpDoorTypeUpMain(GObj* gop);
void scpDoorTypeUpSwitch(GObj* gop);
void scpDoorTypeUpUp(GObj* gop);
void scpDoorTypeUpDown(GObj* gop);
extern const ActIntrList2 scpInterDoorUpLever1[];
extern const ActIntrList2 scpInterDoorUpLever2[];

// Objects by layout row (a row without an object prints a console line where noted) and kind.
void scpTorchLightOn(int layoutID);
void scpTorchLightOff(int layoutID);
int scpIsTorchLightOn(int layoutID);
void scpSetCageVelocityFriction(int layoutID, float friction);
float scpGetRotObjectRotCount(int layoutID);
// Whether the angle lies strictly between start and end degrees (wrapping when start > end).
int scpAngleInRange(int16_t dir, int start, int end);
int scpIsRotObjectZPlusDirInclude(int layoutID, int start, int end);
int scpIsWallLever2On(GObj* gop);
int scpIsHangChain(GObj* gop);
int scpIsHangChainOptional(GObj* gop, int label);
int scpGameStat_BoyWeaponkind();
void scpDispOffAllWithKind(int kind);
void scpDispOnAllWithKind(int kind);
void scpActivateAllWithKind(int kind);
void scpDisActivateAllWithKind(int kind);
// The row's object active or not (traced); a row without an object: a console line and 0.
int scpSetActive(int layoutID, int on);
void scpLinkBGAtoLayoutedTarget(int layoutID, int bgaID);
void scpLinkBGAtoLayoutedTargetSkelton(int layoutID, int skelID, int bgaID);
int scpEffectStart(const float* pos, int effect_id);

// Enemies: mails to every ENEMY1 and AP1; the kill also stops the rows' revivals.
void scpSleepEnemyAll();
void scpWakeupEnemyAll();
void scpKillEnemyAll();
void scpMaskGeneratorAll();

// Carried items: the first object of the kind whose bomb has exploded (none: nullptr), and the
// items within r of the point woken (its debug sphere drawn with the wall-check flag on).
GObj* scpIsBombExplode(int kindID);
int scpWakeupItemWithBoundary(float x, float y, float z, float r);
// Creates `nb` spider creatures about (x, y, z), one a frame, and wakes each a frame after it.
void scpBornSpider(int nb, float x, float y, float z, float xzRndHalfWidth);

// ---- stage flow (script_flow.cpp) ------------------------------------------------------------

// Sends one object to another stage without switching: parked far away and deleted.
void RequestStageChangeDirect(GObj* gop, int new_stage, const float* new_pos, float new_roty);
// Script fades: out to a colour that holds, and back in.
void scpFadeOut(int r, int g, int b, float fade_speed);
void scpFadeIn(float fade_speed);
// 1 while a fade is requested or running.
int scpFadeChk();
int scpCheckReadyAllObjects();
