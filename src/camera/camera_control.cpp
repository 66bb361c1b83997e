// Camera control: the camera object's frame, target requests by level, the modes, insert and
// scene cameras, the zoom easing, the view and projection, and the camera's answers.
#include "qr_config.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_local.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/render/bga.hpp"
#include "src/render/rzb_view.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns target requests, modes and timed insert views into one view and projection per frame, with
// nowSet holding the view in use. SetCameraMatrix drives it: it takes the targets collected in
// camctrl, lets a scene camera seize the mode, ages the insert, runs the current mode's camera and
// finally eases the zoom. The manual, semi-auto and follow cameras end in MakeCameraMatrix, while
// the scene camera supplies a finished matrix from which the position is worked back. Requests are
// mostly one-shot flags or levels that a frame consumes, so the order of steps within the frame
// matters.
int32_t NonLinearCameraMove;
uint8_t titleCameraHold_f;

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr CameraSet2 defSet = {{0.0f, 100.0f, 0.0f, 1.0f}, 0, 0, 52.0f, 0, 0};
constexpr InsertCameraPacket ics_initial = {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}, 0, 1, 0};

// nowSet is the view in use; nextSet is the goal of a parallel move, whose cutchg_f says that the
// move is still pending.
CameraSet2 nowSet = defSet, nextSet = defSet;
CAMERA_CTRL camctrl;
InsertCameraPacket ics_buf = ics_initial;
int32_t mode = CAMMODE_AUTO;
GObj *TargetGObj0, *TargetGObj1, *default_cameratarget_gobj;
int32_t CameraCalclated_f;
// One-shot requests: direct_f makes the next game camera frame a cut, zoom_f selects the insert
// zoom row, and lws_cutback_f waits for the end of a scene camera and then becomes direct_f.
uint8_t direct_f, zoom_f, lws_cutback_f;
// A zoomfactor of 0 means that no view distance was given and sceneCamera must derive it from the
// field of view.
float zoomfactor, last_fov = 52.0f;
int32_t lastMode, monitorCameraInitialize;
CameraSet followSet;
int32_t DEFVAL, zoomMin, zoomMax;
bool zoomFirst = true;
int32_t editSpeed = 1;
// What the trace reads.
int traceDirect, traceInsert;
float traceRatio = 1.0f;
float traceAt[3];

void overlay(const char* label) {
    if (debug_font_flag & 0x1) debug_Printf(220, kLater ? 30 : 10, 0xffffff00, "%s", label);
}

// Debug stick value: 128 - b when it leaves the dead zone of 50, else 0; a = +-(|v| - 50).
int stickAxis(uint8_t b, int* sign) {
    const int v = 128 - int(b);
    *sign = v > 0 ? 1 : v < 0 ? -1 : 0;
    // Subtracting the dead zone lets the output start at 1 instead of jumping: byte 77 gives 1,
    // byte 78 gives 0 and byte 0 gives 78, the full deflection by which the editing speeds are
    // divided.
    if (std::abs(v) < 51) return 0;
    return *sign * (std::abs(v) - 50);
}

// Serves mode values outside the enum. The wanted eye is a fixed offset turned by the target's
// facing; eye and look-at point are interpolated from followSet, which must therefore be stored
// back each frame.
void followCamera() {
    GObj* t = default_cameratarget_gobj;
    alignas(16) float p[4] = {0, 0, 0, 1};
    if (t) GetRootPosition(t, p);
    alignas(16) float a[4] = {0.0f, -200.0f, -500.0f, 0.0f};
    int f = 0;
    if (t && t->d.dobj) {
        alignas(16) float dir[4];
        _GetMotionDirection(t, dir);
        // A direction with no horizontal part has no yaw, so the angle stays 0.
        if (dir[0] != 0.0f || dir[2] != 0.0f) f = int(std::atan2(dir[0], dir[2]) * 180.0f / kPi);
    }
    _ApplyRyGV(a, float(f) * kPi / 180.0f);
    for (int i = 0; i < 3; i++) a[i] += p[i];
    a[3] = 1.0f;
    CameraSet next;
    _InterGV(next.target, p, followSet.target, 10.0f, 1.0f);
    _InterGV(next.camera, a, followSet.camera, 48.0f, 1.0f);
    next.target[3] = next.camera[3] = 1.0f;
    next.fov = 50.0f;
    SetWSMatrix(&next);
    followSet = next;
}

// Shows a scene's own view matrix. Either the zoom gives the field of view or the field of view
// gives the zoom, and last_fov keeps the result for the return to the game camera.
void sceneCamera(float (*m)[4]) {
    char line[48];
    std::snprintf(line, sizeof line, "%d,%d,%d %d", int(nowSet.camera[0]), int(nowSet.camera[1]),
                  int(nowSet.camera[2]), int(zoomfactor));
    overlay("PATHCAM");
    if (debug_font_flag & 0x1) debug_Printf(310, kLater ? 30 : 10, 0xffffff00, "%s", line);
    if (zoomfactor == 0.0f) {
        const float r = nowSet.fov * kPi / 180.0f;
        // View distance is 1024 / tan(fov): 45 degrees gives 1024, and the other branch turns 1024
        // back into 45.
        zoomfactor = 1024.0f * std::cos(r) / std::sin(r);
        last_fov = nowSet.fov;
    } else {
        last_fov = std::atan2(1024.0f / zoomfactor, 1.0f) * 180.0f / kPi;
    }
    rzb_SetViewDistance(zoomfactor);
    if (matrixptr) _CopyMatrix(matrixptr[WORLD_VIEW], m);
    rzb_MakeCommonMatrix();
    for (int i = 0; i < 3; i++) {
        // Inverts the view: with rotation R and translation t in row 3, the eye is -R*t. An
        // unrotated matrix with translation (0, 0, -500) puts it at (0, 0, 500). This holds only
        // while the rotation part is orthonormal.
        float s = 0.0f;
        for (int j = 0; j < 3; j++) s += m[i][j] * m[3][j];
        nowSet.camera[i] = -s;
    }
    nowSet.camera[3] = 1.0f;
    // The point 1000 ahead of the scene camera.
    for (int i = 0; i < 3; i++) traceAt[i] = nowSet.camera[i] + 1000.0f * m[i][2];
}

// Controller 0's logical pad (the boy's when he exists).
uint32_t zoomPadButtons() {
    if (ActWork* w = actWork(boyGObj)) return w->Pad.button;
    static IOSPad standIn;
    iosPadConnect(&standIn, 0, 0, iosPadConfDefault);
    iosPadRead(&standIn);
    return standIn.button;
}

// Moves debug_zoom_per towards its resting or zoomed value and hands the camera the matching
// offset ratio. An insert request outranks the pad button and is used up here, so it must be
// raised again for each frame it should last.
void zoomEasing() {
    if (zoomFirst) {
        // The resting value is taken once, on the first run; a later InitCamera does not renew it.
        DEFVAL = debug_zoom_per;
        zoomFirst = false;
    }
    static const int rows[2][2] = {{10, 200}, {10, 200}};
    int row = 0;
    if (zoom_f) {
        row = 2;
        zoom_f = 0;
    } else if (zoomPadButtons() & 0x2) {
        row = 1;
    }
    // The insert camera's row: game parameters 11 and 10 (numbered as in the first edition).
    const int step = row == 2 ? int(actGameParam(11)) : rows[row][0];
    const int range = row == 2 ? int(actGameParam(10)) : rows[row][1];
    zoomMin = DEFVAL;
    zoomMax = DEFVAL + range;
    const int goal = row == 0 ? zoomMin : zoomMax;
    int cur = debug_zoom_per;
    // Far from the goal the zoom moves by a fixed step, and within five steps by a fifth of the
    // rest. From 100 to 300 with step 10 it climbs to 260, then 268, 274 and so on. Integer
    // division settles the climb at 296, while the way down reaches 100 exactly.
    if (std::abs(cur - goal) < 5 * step)
        cur = (4 * cur + goal) / 5;
    else
        cur += cur < goal ? step : -step;
    debug_zoom_per = cur;
    // 1 at rest and 0 at full zoom: 150 between 100 and 300 gives 0.75. An empty range answers 1
    // instead of dividing by zero.
    const float ratio = zoomMax != zoomMin ? 1.0f - float(cur - zoomMin) / float(zoomMax - zoomMin) : 1.0f;
    traceRatio = ratio;
    SetCameraZoomOffsetRatio(ratio);
}

} // namespace

// Has to be called while the mode's camera runs, because SetCameraMatrix clears the value just
// before that.
void cameraNoteDirect(int direct) {
    traceDirect = direct;
}

// An id whose object is not found falls back to the boy as well. The result can still be null when
// there is no boy, so callers check it.
GObj* GetCameraDefaultTargetGObj() {
    if (const int id = GetEfStageCameraTargetID())
        if (GObj* g = isysGObjSearchFromObjLayoutID(id)) return g;
    return boyGObj;
}

void (*cameraEditorInit)();

void InitCamera() {
    default_cameratarget_gobj = GetCameraDefaultTargetGObj();
    ics_buf = ics_initial;
    nowSet = nextSet = defSet;
    camctrl = {default_cameratarget_gobj, nullptr, CAMLEVEL_DEFAULT, CAMLEVEL_DEFAULT};
    mode = CAMMODE_AUTO;
    TargetGObj0 = default_cameratarget_gobj;
    TargetGObj1 = nullptr;
    if constexpr (kLater) {
        debug_zoom_per = 100;
        titleCameraHold_f = 0;
    }
    InitYeb2Camera();
    if (cameraEditorInit) cameraEditorInit();
    // Cleared after the game camera and editor resets, so that no pending move or cut raised
    // during them reaches the first frame.
    nextSet.cutchg_f = 0;
    direct_f = zoom_f = lws_cutback_f = 0;
    CameraCalclated_f = 0;
    traceDirect = traceInsert = 0;
}

// A request of equal level replaces the earlier one and a lower one is dropped: after an event
// request (3) a player request (1) is ignored. Levels below CAMLEVEL_EVENT lapse at the end of the
// frame and must be repeated.
void Camctrl_SetTarget(GObj* g1, GObj* g2, int level) {
    if (level < camctrl.level) return;
    camctrl.target_gop1 = g1;
    camctrl.target_gop2 = g2;
    camctrl.level = level;
}

// Ends an event's hold at once, which the frame itself does not do for CAMLEVEL_EVENT. The system
// levels are left alone.
void Camctrl_ExitEveRock() {
    if (camctrl.level >= CAMLEVEL_SYSLOCK) return;
    camctrl.target_gop1 = GetCameraDefaultTargetGObj();
    camctrl.target_gop2 = nullptr;
    camctrl.level = CAMLEVEL_DEFAULT;
}

// SetCameraMatrix overwrites both targets from camctrl every frame, so a lasting change has to go
// through Camctrl_SetTarget.
void CameraSetTargetGObj(GObj* g0, GObj* g1) {
    TargetGObj0 = g0;
    TargetGObj1 = g1;
}

GObj* CameraGetTarget() {
    return TargetGObj0;
}

void CameraGetTargets(GObj** g0, GObj** g1) {
    if (g0) *g0 = TargetGObj0;
    if (g1) *g1 = TargetGObj1;
}

// Shifts the goal by the difference between the two objects: from x 100 to x 300 the camera moves
// 200 along x and keeps its angles. Only the semi-auto camera carries the move out.
void CameraChangeTargetParallel(GObj* before, GObj* after) {
    nextSet = nowSet;
    if (before) {
        alignas(16) float a[4], b[4];
        GetRootPosition(before, b);
        GetRootPosition(after, a);
        for (int i = 0; i < 3; i++) nextSet.camera[i] += a[i] - b[i];
    }
    nextSet.cutchg_f = 1;
}

// Switching modes also cancels a pending parallel move.
void CameraSetMode(int next_mode) {
    mode = next_mode;
    nextSet.cutchg_f = 0;
}

int CameraGetMode() {
    return mode;
}

void SetCameraFlag_GamecamCutBack() {
    direct_f = 1;
}

void SetCameraFlag_LwsCutBack() {
    lws_cutback_f = 1;
}

int InsertCamera_isEnable() {
    return camctrl.level < CAMLEVEL_EVELOCK ? 1 : 0;
}

namespace {
// Starts an insert or restarts a running one from time 0; refused while an event lock or higher
// holds the camera. Camera space has the world positions negated, hence the sign.
void insertStart(const float* src, const float* dst, int time_max, float sign, uint8_t zoom) {
    if (!InsertCamera_isEnable()) return;
    ics_buf.time_max = time_max;
    ics_buf.timer = 0;
    for (int i = 0; i < 4; i++) ics_buf.src[i] = sign * src[i], ics_buf.dst[i] = sign * dst[i];
    // The sign has also been applied to w, which must be 1 again.
    ics_buf.src[3] = ics_buf.dst[3] = 1.0f;
    ics_buf.effective_f = ics_buf.firstexec_f = 1;
    ics_buf.zoom_f = zoom;
}
} // namespace

void InsertCamera_Set(const float* src, const float* dst, int time_max) {
    insertStart(src, dst, time_max, 1.0f, 1);
}

void InsertCamera_SetNoraml(const float* src, const float* dst, int time_max) {
    insertStart(src, dst, time_max, -1.0f, 0);
}

// Hands the active insert's view to the caller. init_f is raised only on the first call after a
// start, and set->fov stays the caller's.
void InsertCamera_Exec(CameraSet* set, int* init_f, int* insert_f) {
    *init_f = *insert_f = 0;
    traceInsert = 0;
    if (!ics_buf.effective_f) return;
    if (ics_buf.firstexec_f) {
        *init_f = 1;
        ics_buf.firstexec_f = 0;
    }
    *insert_f = 1;
    traceInsert = 1;
    std::memcpy(set->camera, ics_buf.src, sizeof set->camera);
    std::memcpy(set->target, ics_buf.dst, sizeof set->target);
}

void ConvertCameraSet(CameraSet2* out, const CameraSet* settmp) {
    std::memcpy(out->camera, settmp->camera, sizeof out->camera);
    const float d[3] = {settmp->target[0] - settmp->camera[0], settmp->target[1] - settmp->camera[1],
                        settmp->target[2] - settmp->camera[2]};
    // 32768 stands for 180 degrees, so a target straight along +x gives 16384. Going through int
    // lets exactly 180 degrees wrap to -32768, the same angle.
    out->phi = int16_t(int(std::atan2(d[0], d[2]) * 32768.0f / kPi));
    // The pitch is negated: a target with a larger y than the camera gives a negative th.
    out->th = int16_t(int(std::atan2(d[1], std::sqrt(d[0] * d[0] + d[2] * d[2])) * -32768.0f / kPi));
    out->fov = settmp->fov;
}

// Builds the inverse of the camera's placement on the matrix stack, whose current matrix is saved
// and restored around it. Roll comes from the set, since ConvertCameraSet does not write it.
void MakeCameraMatrix(const CameraSet2* set) {
    _PushCurrentMatrix();
    alignas(16) quvZoq0FMATRIX unit;
    _UnitMatrix(unit);
    _SetCurrentMatrix(unit);
    _RotCurrentMatrixY(set->phi);
    _RotCurrentMatrixX(set->th);
    _RotCurrentMatrixZ(set->roll);
    // Transposing inverts a pure rotation only, so it has to come before the translation.
    _TransposeCurrentMatrix();
    alignas(16) const quvZoq0FVECTOR back = {-set->camera[0], -set->camera[1], -set->camera[2], 1.0f};
    _TransCurrentMatrix(back);
    if (matrixptr) _GetCurrentMatrix(matrixptr[WORLD_VIEW]);
    _PopCurrentMatrix();
    const int a = int(set->fov * 32768.0f / 180.0f);
    const float s = GetTableSin(a);
    // A zero sine would divide by zero; the previous view distance then stays. A fov of 45 becomes
    // angle 8192 and a distance of 1024.
    if (s != 0.0f) rzb_SetViewDistance(1024.0f * GetTableCos(a) / s);
    rzb_MakeCommonMatrix();
}

void SetWSMatrix(const CameraSet* set) {
    // The look-at point is noted here because nowSet keeps only angles.
    for (int i = 0; i < 3; i++) traceAt[i] = set->target[i];
    ConvertCameraSet(&nowSet, set);
    MakeCameraMatrix(&nowSet);
}

// Lets the game camera carry on from the scene's last view. It recovers the eye from the view
// matrix, so it must run before another camera overwrites that matrix.
void BackToGameCamera() {
    if (!matrixptr) return;
    const float(*m)[4] = matrixptr[WORLD_VIEW];
    alignas(16) float camera[4] = {0, 0, 0, 1}, ahead[4] = {0, 0, 0, 1};
    for (int i = 0; i < 3; i++) {
        float s = 0.0f;
        for (int j = 0; j < 3; j++) s += m[i][j] * m[3][j];
        camera[i] = -s;
    }
    alignas(16) float p[4] = {0, 0, 0, 1};
    if (GObj* t = GetCameraDefaultTargetGObj()) GetRootPosition(t, p);
    const float d = _DistGV(camera, p);
    // The look-at point lies on the view axis as far ahead as the default target is away, which
    // keeps the direction of the view and gives the smoothing a fitting distance.
    for (int i = 0; i < 3; i++) ahead[i] = camera[i] + d * m[i][2];
    SetCameraTargetPosition(ahead, camera, last_fov);
}

CameraSet2* GetCurrentCameraSet2() {
    return &nowSet;
}

// SetCameraMatrix sets the flag at the start of its first frame and InitCamera clears it.
float* GetCameraPos() {
    return CameraCalclated_f ? nowSet.camera : nullptr;
}

int CameraGetOtherObjOffset(const float* pos, float* len, int* deg) {
    const float v[3] = {pos[0] - nowSet.camera[0], pos[1] - nowSet.camera[1], pos[2] - nowSet.camera[2]};
    if (len) *len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    const int dir = int(std::atan2(v[0], v[2]) * 180.0f / kPi);
    // The difference of two yaws can leave the half circle: direction -170 against yaw 170 gives
    // -340, which the loops bring to 20.
    int a = dir - int(nowSet.phi) * 180 / 32768;
    while (a > 180) a -= 360;
    while (a <= -180) a += 360;
    if (deg) *deg = a;
    return a;
}

void GetCameraInfomationFromGlobalPosition(const float* pos, float* distance, int* roty_deg, float* fov,
                                           float* zoom) {
    if (fov) *fov = nowSet.fov;
    if (zoom) *zoom = float(debug_zoom_per) / 100.0f;
    CameraGetOtherObjOffset(pos, distance, roty_deg);
}

void GetCameraInfo_tmp(CameraSet2* cam, float* zoom) {
    if (cam) *cam = nowSet;
    if (zoom) *zoom = float(debug_zoom_per) / 100.0f;
}

// Ignored under the game camera. Writing nextSet too keeps a pending move from pulling the camera
// back to an old goal.
void CameraSetCameraPosition(const float* pos) {
    if (mode == CAMMODE_AUTO) return;
    for (int i = 0; i < 4; i++) nowSet.camera[i] = nextSet.camera[i] = pos[i];
}

void CameraSetTargetPos(const float*) {}

// Asks for one frame of the insert zoom row; zoomEasing clears it again.
void testcamerazoom() {
    zoom_f = 1;
}

// Makes the next frame report a camera jump even if the mode stays the same.
void SetMonitorCameraInitializeFlag() {
    monitorCameraInitialize = 1;
}

// Edits a view with controller 1. Speeds 1 to 4 scale the movement but not the turning: full
// deflection moves 10 times the speed per frame and turns by 78 * 78 * 5 / 78 = 390 angle units,
// about 2 degrees.
void CameraEditManual(CameraSet2* set, int vertical_mode) {
    const PadData& p1 = pad[1];
    static const uint32_t speedKeys[4] = {0x1000, 0x2000, 0x4000, 0x8000};
    for (int i = 0; i < 4; i++)
        if (p1.press & speedKeys[i]) editSpeed = i + 1;
    const int k = editSpeed;
    int sign = 0;
    if (const int a = stickAxis(p1.r3v, &sign)) {
        if (p1.button & 0x2)
            set->camera[1] -= float(k * 10 * a) / 78.0f;
        else
            set->th = int16_t(set->th + sign * (a * a * 5 / 78));
    }
    if (const int a = stickAxis(p1.r3h, &sign)) set->phi = int16_t(set->phi - sign * (a * a * 5 / 78));
    float f = 0.0f, s = 0.0f;
    if (const int a = stickAxis(p1.l3v, &sign); a && !(vertical_mode == 0 && (pad[0].button & 0x1)))
        f = float(k * 10 * a) / 78.0f;
    if (const int a = stickAxis(p1.l3h, &sign); a && !(pad[0].button & 0x200)) s = float(k * 10 * a) / 78.0f;
    alignas(16) float move[4] = {s, 0.0f, f, 0.0f};
    // Turning the move by the yaw makes the stick relative to the view. Pitch is left out, so this
    // movement never changes the height.
    _ApplyRyGV(move, -float(set->phi) * kPi / 32768.0f);
    set->camera[0] -= move[0];
    set->camera[2] += move[2];
}

void DebugCameraManual() {
    CameraEditManual(&nowSet, 0);
    MakeCameraMatrix(&nowSet);
}

// While a parallel move is pending the stick is ignored and the angles stay. Otherwise the stick
// moves the eye, and the aim at the target then replaces the angles it set; with no target the aim
// is the world origin.
void DebugCameraSemiAuto() {
    if (nextSet.cutchg_f) {
        alignas(16) float next[4];
        const float left = _MoveGV(next, nowSet.camera, nextSet.camera, 50.0f);
        for (int i = 0; i < 3; i++) nowSet.camera[i] = next[i];
        if (left < 1.0f) nextSet.cutchg_f = 0;
    } else {
        CameraEditManual(&nowSet, 1);
        CameraSet aim;
        std::memcpy(aim.camera, nowSet.camera, sizeof aim.camera);
        alignas(16) float p[4] = {0, 0, 0, 1};
        if (TargetGObj0) GetRootPosition(TargetGObj0, p);
        std::memcpy(aim.target, p, sizeof aim.target);
        aim.fov = nowSet.fov;
        ConvertCameraSet(&nowSet, &aim);
    }
    MakeCameraMatrix(&nowSet);
}

void SetCameraMatrix(GObj*) {
    default_cameratarget_gobj = GetCameraDefaultTargetGObj();
    CameraCalclated_f = 1;
    // First frame after a player-level request lapses: if the default target fails the screen
    // test, the game camera cuts to it instead of travelling.
    if (camctrl.before_level == CAMLEVEL_PLAYER && camctrl.level == CAMLEVEL_DEFAULT &&
        default_cameratarget_gobj) {
        alignas(16) float p[4], screen[4];
        GetRootPosition(default_cameratarget_gobj, p);
        if (IsPointIsInScreen(screen, p) < 0) direct_f = 1;
    }
    CameraSetTargetGObj(camctrl.target_gop1, camctrl.target_gop2);
    camctrl.before_level = camctrl.level;
    zoomfactor = 0.0f;
    alignas(16) float scene[4][4];
    if (bga_GetCameraMatrix(scene)) {
        mode = CAMMODE_PATH;
        zoomfactor = bga_GetZoom();
    } else if (mode == CAMMODE_PATH) {
        // The scene camera has just ended. Its last view is still in the view matrix, so the game
        // camera is primed from it before the reset. Assigning direct_f discards an earlier cut
        // request: the return is a cut only if lws_cutback_f asked for one.
        mode = CAMMODE_AUTO;
        nextSet.cutchg_f = 0;
        BackToGameCamera();
        bga_ResetCamera();
        direct_f = lws_cutback_f;
        lws_cutback_f = 0;
    }
    if (camctrl.level >= CAMLEVEL_EVELOCK) ics_buf.effective_f = 0;
    if (ics_buf.effective_f) {
        // With time_max 30 the insert stays effective for 30 frames; the 31st ends it and cuts
        // back to the game camera.
        if (ics_buf.timer < ics_buf.time_max) {
            ics_buf.timer++;
            zoom_f = ics_buf.zoom_f;
        } else {
            ics_buf.effective_f = 0;
            direct_f = 1;
        }
    }
    traceDirect = traceInsert = 0;
    switch (mode) {
        case CAMMODE_NULL: break;
        case CAMMODE_MANUAL:
            DebugCameraManual();
            overlay("HANDCAM");
            if (pad[0].press & 0x100) CameraSetMode(CAMMODE_AUTO);
            break;
        case CAMMODE_SEMIAUTO:
            DebugCameraSemiAuto();
            overlay("FREECAM");
            if ((pad[0].button & 0x2) && (pad[0].press & 0x100)) CameraSetMode(CAMMODE_AUTO);
            break;
        case CAMMODE_AUTO:
            SetCameraMatrix_Yeb2(direct_f);
            // Consumed only in this mode, so a cut requested under a debug camera waits for the
            // game camera.
            direct_f = 0;
            overlay("GAMECAM");
            if ((pad[0].button & 0x2) && (pad[0].button & 0xF0F0)) CameraSetMode(CAMMODE_SEMIAUTO);
            break;
        case CAMMODE_PATH: sceneCamera(scene); break;
        default: followCamera(); break;
    }
    // Runs after the camera has used the targets. Lower requests lapse here, and before_level
    // still remembers what this frame had.
    if (camctrl.level < CAMLEVEL_EVENT) {
        camctrl.target_gop1 = default_cameratarget_gobj;
        camctrl.target_gop2 = nullptr;
        camctrl.level = CAMLEVEL_DEFAULT;
    }
    // Comes after the mode's camera, so the new ratio first acts on the next frame, while an
    // insert's zoom_f raised above is used now.
    zoomEasing();
    NonLinearCameraMove = (mode != lastMode || monitorCameraInitialize) ? 1 : 0;
    lastMode = mode;
    monitorCameraInitialize = 0;
}

CameraTraceState cameraTraceState() {
    // Reports before_level because level may already have been reset at the end of the frame.
    CameraTraceState t = {mode, camctrl.before_level, traceInsert, traceDirect, traceRatio, {}, {}, 0.0f};
    const CameraSet* w = yeb2camera_Wanted();
    // The wanted eye is in camera space; negating it gives the world position.
    for (int i = 0; i < 3; i++) t.at[i] = traceAt[i], t.want[i] = -w->camera[i];
    // The scene camera does not write nowSet.fov, so its field of view comes from last_fov.
    t.fov = mode == CAMMODE_PATH ? last_fov : nowSet.fov;
    return t;
}
