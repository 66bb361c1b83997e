// Camera: the camera object's frame (target requests by level, the modes, insert and scene
// cameras, cuts, the zoom easing, the view and projection), the game camera that blends the
// current set's pins, and the questions the other subsystems ask of the camera.
#pragma once

#include <cstdint>

// Written by the camera object each frame (1: the camera jumped); src/main/sys_main.cpp clears it
// at boot.
extern int32_t NonLinearCameraMove;

struct GObj;

// A wanted view: camera position, look-at point, field of view in degrees (camera space or world
// space, as the user says).
struct CameraSet {
    alignas(16) float camera[4];
    alignas(16) float target[4];
    float fov;
};

// The view in use (world space): position, pitch and yaw as 16-bit angles, field of view.
struct CameraSet2 {
    alignas(16) float camera[4];
    int16_t th, phi;
    float fov;
    int32_t cutchg_f; // a parallel move of the free camera is pending
    int16_t roll;
};

enum : int32_t {
    CAMLEVEL_DEFAULT = 0,
    CAMLEVEL_PLAYER = 1,
    CAMLEVEL_EVELOCK = 2,
    CAMLEVEL_EVENT = 3,
    CAMLEVEL_SYSLOCK = 4,
    CAMLEVEL_SYSTEM = 5,
};

enum : int32_t {
    CAMMODE_NULL = 0,
    CAMMODE_MANUAL = 1,
    CAMMODE_SEMIAUTO = 2,
    CAMMODE_AUTO = 3,
    CAMMODE_PATH = 4,
};

struct CAMERA_CTRL {
    GObj* target_gop1;
    GObj* target_gop2;
    int32_t level, before_level;
};

struct InsertCameraPacket {
    int32_t time_max, timer;
    alignas(16) float src[4]; // camera position, camera space
    alignas(16) float dst[4]; // look-at point, camera space
    uint8_t effective_f, firstexec_f, zoom_f;
};

// ---- Camera control ----

// Stage start, after the stage's objects exist: mode 3, the default target, the game camera,
// then the camera-set editor's reset (cameraEditorInit, registered at start-up).
void InitCamera();
extern void (*cameraEditorInit)();
// The camera object's before-function, once a frame.
void SetCameraMatrix(GObj* gop);

void Camctrl_SetTarget(GObj* g1, GObj* g2, int level);
void Camctrl_ExitEveRock();
// The stage's camera-target object when the boy module names one, else the boy.
GObj* GetCameraDefaultTargetGObj();
void CameraSetTargetGObj(GObj* g0, GObj* g1);
GObj* CameraGetTarget();
void CameraGetTargets(GObj** g0, GObj** g1);
void CameraChangeTargetParallel(GObj* before, GObj* after);

void CameraSetMode(int next_mode);
int CameraGetMode();
void SetCameraFlag_GamecamCutBack();
void SetCameraFlag_LwsCutBack();

int InsertCamera_isEnable();
// src and dst in camera space.
void InsertCamera_Set(const float* src, const float* dst, int time_max);
// src and dst world positions.
void InsertCamera_SetNoraml(const float* src, const float* dst, int time_max);
void InsertCamera_Exec(CameraSet* set, int* init_f, int* insert_f);

// Builds the view and projection from a world-space wanted view.
void SetWSMatrix(const CameraSet* set);
void ConvertCameraSet(CameraSet2* out, const CameraSet* settmp);
void MakeCameraMatrix(const CameraSet2* set);
void BackToGameCamera();

CameraSet2* GetCurrentCameraSet2();
float* GetCameraPos(); // null before the first camera frame of the stage
// Distance from the camera to pos and the direction of pos against the camera's yaw in whole
// degrees, -179 to 180 (also returned).
int CameraGetOtherObjOffset(const float* pos, float* len, int* deg);
void GetCameraInfomationFromGlobalPosition(const float* pos, float* distance, int* roty_deg, float* fov,
                                           float* zoom);
void GetCameraInfo_tmp(CameraSet2* cam, float* zoom);
void CameraSetCameraPosition(const float* pos);
void CameraSetTargetPos(const float* nextTargetPos);
void testcamerazoom();
void SetMonitorCameraInitializeFlag();
// Later edition: while set (by the title sequence), the game camera holds its last view; stage
// start clears it.
extern uint8_t titleCameraHold_f;

// Debug cameras (controller 1 drives them).
void CameraEditManual(CameraSet2* set, int vertical_mode);
void DebugCameraManual();
void DebugCameraSemiAuto();

// What the camera trace reads after the camera object's frame.
struct CameraTraceState {
    int mode, level, insert; // insert: an insert camera gave this frame's view
    int direct;              // this frame's game camera ran as a cut
    float zoomRatio;
    float at[3];   // the point looked at (world)
    float want[3]; // the game camera's wanted eye before the monitor (world)
    float fov;
};
CameraTraceState cameraTraceState();

// ---- Game camera ----

void InitYeb2Camera();
void SetCameraMatrix_Yeb2(int direct_f);
void yeb2camera_GetTargetPos(int direct_f);
int yeb2camera_GetGroupNearest(const float* target);
void CameraMove(int group, const float* target, CameraSet* set, float* offset, float* global_offset);
void ChaseCamera(const float* target, CameraSet* set);
void GetTargetOffset(GObj* g0, float* dataOffset, int direct_f);
void monitorMonitorCamera(const CameraSet* now, CameraSet* correct);
void initMonitorCamera();
void GetRootPositionForCamera(float* out, GObj* gop);
// Primes the smoothing from a world-space look-at point, camera position and field of view.
void SetCameraTargetPosition(const float* pos, const float* camera, float fov);
void SetCameraZoomOffsetRatio(float ratio);
int GetCameraGroupCurrent();

// The monitor's state: the previous output and the last step lengths.
struct CameraInfo2 {
    uint8_t init;
    CameraSet set;
    float velocity, velocityT;
};
extern CameraInfo2 monitorCamera;
extern float camera_max_velocity, target_max_velocity;
// The shares of the last pin blend (active pins in order) and their count.
const float* CameraMoveShares(int* n);
// The game camera's wanted view of the last frame (camera space, before the monitor).
const CameraSet* yeb2camera_Wanted();
