// The game camera: follows the camera's targets, picks the current set's group, blends its pins
// by distance, smooths the result within the pins' speed limits (the monitor), lets an insert
// camera take over, adds the right stick's correction and builds the view. All work is in camera
// space (world negated) until the stick correction.
#include "qr_config.hpp"
#include "src/actor/act.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_local.hpp"
#include "src/camera/camera_set.hpp"
#include "src/camera/hand_camera.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_steer.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

// The smoothed camera of the previous frame, in camera space, with the distances it last moved.
// While init is set, the next monitor call takes its input unsmoothed.
CameraInfo2 monitorCamera;
// Distances per frame: a pin speed of 10 becomes 20 at 30 frames a second.
float camera_max_velocity, target_max_velocity;

namespace {

constexpr float kPi = 3.14159265358979f;

// Followed points (camera space): the group-choice point, the look-at point and the weighting
// point (smoothed), and the last two's previous values.
alignas(16) float camera_target_gp[4], camera_target[4], camera_target_calc[4];
alignas(16) float prev_target[4], prev_target_calc[4];
// Frames outside the groups' boxes leave this alone, so a later group is compared with the last
// one used.
int32_t before_group = -1;
// Makes the first SetCameraMatrix_Yeb2 after InitYeb2Camera run as a cut.
uint8_t stage_first_f;
// The look-at offset that GetTargetOffset eases toward its goal, carried from frame to frame.
alignas(16) float keptOffset[4];
float camZoomOffsetRatio = 1.0f;
int32_t debugRotation;
int32_t frameCount; // later edition: game-camera frames since the stage start
CameraSet wanted;   // this frame's input of the monitor

// The pin blend's arrays: as long as the working copy's largest group.
std::vector<float> pinDistance, pinWeight;
// Leading entries of pinWeight in use; the vectors themselves may be longer.
int pinShares;

// The last blend, for a group that has no pin switched on.
struct Blend {
    float camera[3], fov, offset[3], global_offset[3], speed_camera, speed_target, limit_p, limit_v;
    bool valid;
} lastBlend;

// The fallback keeps the divisions by the frame rate away from zero.
float frameRate() {
    const int fps = sysFrameRate();
    return fps > 0 ? float(fps) : 60.0f;
}

float length3(const float* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Facing in whole degrees (truncated); 0 for an object without a facing.
int facingDegrees(GObj* gop) {
    if (!gop || !gop->d.dobj) return 0;
    alignas(16) float dir[4];
    _GetMotionDirection(gop, dir);
    if (dir[0] == 0.0f && dir[2] == 0.0f) return 0;
    // Measured from +z toward +x, so a direction of (1, 0, 0) gives 90. The fraction is dropped
    // toward zero: -45.7 becomes -45.
    return int(std::atan2(dir[0], dir[2]) * 180.0f / kPi);
}

void negate3(float* v) {
    for (int i = 0; i < 3; i++) v[i] = -v[i];
}

// Switched-off pins are counted too, so the arrays fit whichever pins of a group are on. They grow
// when needed and do not shrink.
void resizeBlend() {
    size_t most = 0;
    for (int g = 0; g < cameraSetNumGroup; g++)
        most = std::max(most, size_t(std::max(0, cameraSetGroup[g].pin_end - cameraSetGroup[g].pin_start)));
    if (pinDistance.size() < most) pinDistance.resize(most), pinWeight.resize(most);
}

} // namespace

void GetRootPositionForCamera(float* out, GObj* gop) {
    // The null test keeps a null object from matching a null boyGObj.
    if (gop && gop == boyGObj)
        GetBoyRootPositionForCamera(out);
    else
        GetRootPosition(gop, out);
}

void initMonitorCamera() {
    monitorCamera.init = 1;
    SetMonitorCameraInitializeFlag();
}

void InitYeb2Camera() {
    CameraSetCameraSet_Default();
    initMonitorCamera();
    before_group = -1;
    stage_first_f = 1;
    const float fps = frameRate();
    const int stage = GetCameraSetStage();
    // Starting limits, until CameraMove replaces them with a blend's speeds. The 600 below is a
    // speed of 10 times 60.
    camera_max_velocity = (stageIsRow(stage) ? stageData[size_t(stage)].camera_speed : 10.0f) * 60.0f / fps;
    target_max_velocity = 600.0f / fps;
    InitHandCameraCorrect();
    // A stage starts without points to follow from.
    for (float* v : {camera_target_gp, camera_target, camera_target_calc, prev_target, prev_target_calc})
        std::memset(v, 0, 4 * sizeof(float));
    std::memset(keptOffset, 0, sizeof keptOffset);
    lastBlend.valid = false;
    pinShares = 0;
    frameCount = 0;
}

void yeb2camera_GetTargetPos(int direct_f) {
    GObj *g0 = nullptr, *g1 = nullptr;
    CameraGetTargets(&g0, &g1);
    // Without a first target the followed points stay as they were.
    if (!g0) return;
    alignas(16) float a[4], src[4];
    GetRootPositionForCamera(a, g0);
    negate3(a);
    if (g1) {
        GetRootPositionForCamera(src, g1);
        negate3(src);
    } else {
        std::memcpy(src, a, sizeof src);
    }
    // The group-choice point is left unsmoothed, so entering another box counts in the same frame.
    std::memcpy(camera_target_gp, a, sizeof a);
    // On a cut the previous values become the new ones first, so the average below yields the
    // point itself: (s + 3s) / 4 = s.
    if (direct_f) {
        std::memcpy(prev_target, src, sizeof src);
        std::memcpy(prev_target_calc, a, sizeof a);
    }
    for (int i = 0; i < 3; i++) {
        // Covers a quarter of the gap per call, whatever the frame rate: from 0 toward 100 it
        // gives 25, then 43.75.
        camera_target[i] = prev_target[i] = (src[i] + 3.0f * prev_target[i]) / 4.0f;
        camera_target_calc[i] = prev_target_calc[i] = (a[i] + 3.0f * prev_target_calc[i]) / 4.0f;
    }
    camera_target[3] = camera_target_calc[3] = 1.0f;
}

// Picks the group whose box has the smallest squared distance to p, zero when p is inside. Ties go
// to the earlier group, and an empty working copy gives -1.
int yeb2camera_GetGroupNearest(const float* p) {
    int best = -1;
    float score = FLT_MAX;
    for (int g = 0; g < cameraSetNumGroup; g++) {
        const CameraGroup& grp = cameraSetGroup[g];
        float s = 0.0f;
        for (int k = 0; k < 3; k++) {
            const float d = std::fabs(p[k] - grp.center[k]);
            // The distance beyond the face on this axis: with width 50, a d of 80 gives 30 and a d
            // of 20 gives 0.
            const float e = d - std::min(d, std::fabs(grp.width[k]));
            s += e * e;
        }
        if (s < score) score = s, best = g;
    }
    return best;
}

// Works without pins. On entry set->camera must still hold the last camera, because the second of
// the two points passed to _InterGV is derived from it.
void ChaseCamera(const float* target, CameraSet* set) {
    const float f = float(facingDegrees(GetCameraDefaultTargetGObj())) * kPi / 180.0f;
    alignas(16) float a[4] = {0.0f, 200.0f, 500.0f, 0.0f};
    _ApplyRyGV(a, f);
    for (int i = 0; i < 3; i++) a[i] += target[i];
    a[3] = 1.0f;
    // The horizontal way from the look-at point to the last camera; none straight above it.
    float dx = set->camera[0] - target[0], dz = set->camera[2] - target[2];
    const float h = std::sqrt(dx * dx + dz * dz);
    if (h > 0.0f)
        dx /= h, dz /= h;
    else
        dx = dz = 0.0f;
    alignas(16)
        const float b[4] = {target[0] - 500.0f * dx, target[1] + 200.0f, target[2] - 500.0f * dz, 1.0f};
    _InterGV(set->camera, a, b, 4.0f, 5.0f);
    set->camera[3] = 1.0f;
    for (int i = 0; i < 3; i++) set->target[i] = target[i];
    set->target[3] = 1.0f;
    set->fov = 50.0f;
}

void CameraMove(int group, const float* target, CameraSet* set, float* offset, float* global_offset) {
    if (group < 0 || group >= cameraSetNumGroup) return;
    const CameraGroup& grp = cameraSetGroup[group];
    // A chase group returns before the blend, so the offsets, the speed limits and the hand-camera
    // limits keep their earlier values.
    if (grp.type == kCameraGroupChase) {
        ChaseCamera(target, set);
        return;
    }
    // Has to precede the data() calls below, since growing the vectors can move their storage.
    resizeBlend();
    std::vector<const CameraPin*> pins;
    for (int i = grp.pin_start; i < grp.pin_end; i++)
        if (grp.pin[i].onoff != 0) pins.push_back(&grp.pin[i]);
    const size_t n = pins.size();
    pinShares = int(n);
    Blend b{};
    if (n == 0) {
        // No pin switched on: last frame's blend holds.
        if (!lastBlend.valid) return;
        // lastBlend outlives a change of group, so the values may come from a different group's
        // pins.
        b = lastBlend;
    } else {
        float* d = pinDistance.data();
        float* w = pinWeight.data();
        float sum = 0.0f;
        for (size_t i = 0; i < n; i++) {
            const float* t = pins[i]->target;
            const float v[3] = {target[0] - t[0], target[1] - t[1], target[2] - t[2]};
            d[i] = length3(v);
            sum += d[i];
        }
        if (n == 1) {
            w[0] = 1.0f;
        } else if (n < 5) {
            // With two to four pins, a pin's weight is the square of the other pins' summed
            // distances. Distances 100 and 300 give 90000 and 10000, or shares of 0.9 and 0.1.
            for (size_t i = 0; i < n; i++) w[i] = (sum - d[i]) * (sum - d[i]);
        } else {
            // From five pins on, distances are rescaled to a mean of 50 and a deviation of 10. A
            // pin at the mean gets 10 to the fourth, 10000; one deviation nearer gives 20 to the
            // fourth, 160000; one deviation farther gives 0. The steep curve favours near pins.
            const float m = sum / float(n);
            float var = 0.0f;
            for (size_t i = 0; i < n; i++) var += (d[i] - m) * (d[i] - m);
            const float s = std::sqrt(var / float(n));
            for (size_t i = 0; i < n; i++) {
                // Equal distances have no deviation to divide by, so the pins score 50 alike and
                // share equally.
                float t = s > 0.0f ? 50.0f + 10.0f * (d[i] - m) / s : 50.0f;
                if (t < 0.0f || t > 100.0f) t = 0.0f;
                const float u = 100.0f - t;
                w[i] = u < 40.0f ? 0.0f : (u - 40.0f) * (u - 40.0f) * (u - 40.0f) * (u - 40.0f);
            }
        }
        for (size_t i = 0; i < n; i++) {
            const float f = pins[i]->falloff;
            // A pin nearer than its falloff scales the other pins down. With falloff 400 at
            // distance 200, r is 100 / 400 = 0.25; within 100 units r is held at 0.0001, which
            // leaves this pin nearly alone. A falloff of 0 turns this off.
            if (f == 0.0f || d[i] >= f) continue;
            const float r = std::clamp((d[i] - 100.0f) / f, 0.0001f, 1.0f);
            for (size_t j = 0; j < n; j++)
                if (j != i) w[j] *= r;
        }
        float total = 0.0f;
        for (size_t i = 0; i < n; i++) total += w[i];
        // The total is zero when, for example, two pins both have their targets on the followed
        // point; they then get half each instead of a division by zero.
        for (size_t i = 0; i < n; i++) w[i] = total > 0.0f ? w[i] / total : 1.0f / float(n);
        for (size_t i = 0; i < n; i++) {
            const CameraPin& p = *pins[i];
            for (int k = 0; k < 3; k++) {
                b.camera[k] += w[i] * p.camera[k];
                b.offset[k] += w[i] * p.offset[k];
                b.global_offset[k] += w[i] * p.global_offset[k];
            }
            b.fov += w[i] * p.view;
            b.speed_camera += w[i] * p.speed_camera;
            b.speed_target += w[i] * p.speed_target;
            b.limit_p += w[i] * p.hand_camera_limit_p;
            b.limit_v += w[i] * p.hand_camera_limit_v;
        }
        b.valid = true;
        lastBlend = b;
        if (debug_camera_flag) {
            for (size_t i = 0; i < n; i++) {
                const CameraPin& p = *pins[i];
                // The marker's brightness shows the pin's share: a weight of 0.5 gives 127.
                const int c = int(255.0f * w[i]);
                if (p.falloff > 0.0f)
                    debug_Marker(p.target, c, 0, 0, p.falloff, float(debugRotation));
                else
                    debug_Marker(p.target, 0, c, 0, 100.0f, float(debugRotation));
            }
            debugRotation += 2;
        }
    }
    for (int k = 0; k < 3; k++) {
        set->camera[k] = b.camera[k];
        offset[k] = b.offset[k];
        global_offset[k] = b.global_offset[k];
    }
    set->camera[3] = 1.0f;
    set->fov = b.fov;
    const float fps = frameRate();
    // The blend holds the pins' unscaled speeds, so a reused lastBlend is scaled once, with the
    // current frame rate.
    camera_max_velocity = b.speed_camera * 60.0f / fps;
    target_max_velocity = b.speed_target * 60.0f / fps;
    SetLimitHandCameraCorrect(b.limit_p, b.limit_v);
}

// The weights follow the order of the switched-on pins, not the indices in the group. The pointer
// lasts until resizeBlend grows the array, and after a frame with no pin on the count is 0.
const float* CameraMoveShares(int* n) {
    if (n) *n = pinShares;
    return pinWeight.data();
}

// Replaces dataOffset with the eased offset, in place. For an object other than the default target
// it returns early, and the caller's offset stays in force unsmoothed.
void GetTargetOffset(GObj* g0, float* dataOffset, int direct_f) {
    if (!g0 || g0 != GetCameraDefaultTargetGObj()) return;
    const float f = float(facingDegrees(g0)) * kPi / 180.0f;
    alignas(16) float o[4] = {dataOffset[0], dataOffset[1], -dataOffset[2], 0.0f};
    _ApplyRyGV(o, f);
    if (direct_f) std::memset(keptOffset, 0, sizeof keptOffset);
    if constexpr (kLater)
        if (g0 == boyGObj && ACTGame_BoyCameraResetFlag(g0)) std::memset(keptOffset, 0, sizeof keptOffset);
    const DObj* d = g0->d.dobj;
    const float vx = d ? d->animation.geoInfo.rootVec[0] : 0.0f,
                vz = d ? d->animation.geoInfo.rootVec[2] : 0.0f;
    // The offset advances while the horizontal part of rootVec is longer than 3; below that the
    // last kept offset holds, so the view does not drift around a standing target.
    if (std::sqrt(vx * vx + vz * vz) > 3.0f) {
        const float e[3] = {o[0] - keptOffset[0], o[1] - keptOffset[1], o[2] - keptOffset[2]};
        const float len = length3(e);
        // Snaps once the goal is nearer than 1.5, which avoids stepping past it; otherwise it
        // moves 1.5 per call, so a gap of 30 takes about 20 calls.
        if (len < 1.5f)
            for (int k = 0; k < 3; k++) keptOffset[k] = o[k];
        else
            for (int k = 0; k < 3; k++) keptOffset[k] += e[k] * 1.5f / len;
    }
    for (int k = 0; k < 3; k++) dataOffset[k] = keptOffset[k];
}

void monitorMonitorCamera(const CameraSet* now, CameraSet* correct) {
    CameraInfo2& m = monitorCamera;
    // The first input after a reset is taken whole with both speeds at zero, which is what makes a
    // cut.
    if (m.init) {
        m.set = *now;
        m.velocity = m.velocityT = 0.0f;
        m.init = 0;
        *correct = *now;
        return;
    }
    const CameraSet prev = m.set;
    CameraSet out = *now;
    const float vmax = camera_max_velocity;
    const float d[3] = {now->camera[0] - prev.camera[0], now->camera[1] - prev.camera[1],
                        now->camera[2] - prev.camera[2]};
    const float dl = length3(d);
    // Past this gap an eleventh of it would exceed the limit. With vmax 10, a gap of 55 moves 5,
    // while a gap of 220 would move 20 and takes this branch instead.
    if (dl > 11.0f * vmax) {
        const float v = std::min(m.velocity, vmax);
        // Speeds up by a thirtieth of vmax per call: with vmax 30 the steps from rest are 1, 2, 3
        // and so on, levelling off at 31.
        const float step = v < dl ? v + vmax / 30.0f : vmax;
        for (int k = 0; k < 3; k++) out.camera[k] = prev.camera[k] + d[k] * step / dl;
    } else {
        for (int k = 0; k < 3; k++) out.camera[k] = prev.camera[k] + d[k] / 11.0f;
    }
    const float moved[3] = {out.camera[0] - prev.camera[0], out.camera[1] - prev.camera[1],
                            out.camera[2] - prev.camera[2]};
    // Taken from the move actually made, as the next call accelerates from it and the view angle
    // below uses it.
    m.velocity = length3(moved);
    const float tmax = std::fabs(target_max_velocity);
    const float e[3] = {now->target[0] - prev.target[0], now->target[1] - prev.target[1],
                        now->target[2] - prev.target[2]};
    const float el = length3(e);
    if (el > 9.0f * tmax) {
        // The look-at point gains 0.5 per call up to its limit. The gap exceeds nine times that
        // limit here, so the step cannot overshoot.
        m.velocityT = std::min(m.velocityT + 0.5f, tmax);
        for (int k = 0; k < 3; k++) out.target[k] = prev.target[k] + e[k] * m.velocityT / el;
    } else {
        const float g[3] = {e[0] / 9.0f, e[1] / 9.0f, e[2] / 9.0f};
        const float gl = length3(g);
        // The gap is at most nine times tmax in this branch, so cut stays 1 apart from rounding.
        const float cut = gl > tmax ? tmax / gl : 1.0f;
        for (int k = 0; k < 3; k++) out.target[k] = prev.target[k] + g[k] * cut;
        m.velocityT = std::min(gl, tmax);
    }
    if (now->fov != prev.fov) {
        const float ea[3] = {out.camera[0] - now->camera[0], out.camera[1] - now->camera[1],
                             out.camera[2] - now->camera[2]};
        // Weighs the old angle by the distance still to go and the new one by the distance just
        // moved: 90 left and 10 moved take a tenth of the change. The angle thus arrives with the
        // camera, and a camera already in place takes the new angle at once.
        const float a = length3(ea), b = m.velocity;
        if (a + b != 0.0f) out.fov = (prev.fov * a + now->fov * b) / (a + b);
    }
    m.set = out;
    *correct = out;
}

// Takes world positions and seeds both the monitor and the smoothed points, so the next frame
// eases on from here. The init flag is left alone: if it is set, the next monitor call still takes
// its own input whole.
void SetCameraTargetPosition(const float* pos, const float* camera, float fov) {
    for (int k = 0; k < 3; k++) {
        monitorCamera.set.camera[k] = -camera[k];
        monitorCamera.set.target[k] = -pos[k];
        prev_target[k] = prev_target_calc[k] = -pos[k];
    }
    monitorCamera.set.camera[3] = monitorCamera.set.target[3] = 1.0f;
    monitorCamera.set.fov = fov;
}

void SetCameraZoomOffsetRatio(float ratio) {
    camZoomOffsetRatio = ratio;
}

int GetCameraGroupCurrent() {
    return before_group;
}

// Still in camera space and before smoothing, unlike the set handed to SetWSMatrix.
const CameraSet* yeb2camera_Wanted() {
    return &wanted;
}

void SetCameraMatrix_Yeb2(int direct_f) {
    // Starts from the last smoothed camera, so whatever this frame does not recompute, such as the
    // camera position outside the groups, carries over.
    CameraSet set = monitorCamera.set;
    int direct = direct_f;
    if (stage_first_f) {
        stage_first_f = 0;
        direct = 1;
    }
    cameraNoteDirect(direct);
    yeb2camera_GetTargetPos(direct);
    // GetCameraGroupFromPosition negates its argument itself, so the point goes back to world
    // space first.
    const float world[3] = {-camera_target_gp[0], -camera_target_gp[1], -camera_target_gp[2]};
    int group = GetCameraGroupFromPosition(world);
    // The nearest group is a fallback for cuts. On other frames outside the boxes the camera
    // position is held and just the look-at point follows.
    if (group < 0 && direct) group = yeb2camera_GetGroupNearest(camera_target_gp);
    const float ratio = kLater ? camZoomOffsetRatio : 1.0f;
    GObj* target0 = GetCameraDefaultTargetGObj();
    if (group < 0) {
        float offset[4] = {0, 0, 0, 0};
        GetTargetOffset(target0, offset, 0);
        for (int k = 0; k < 3; k++) set.target[k] = camera_target[k] + offset[k] * ratio;
    } else {
        int reset = direct;
        // Moving to a group with another grpgrp cuts, while groups that share it are eased
        // between. The bounds test matters because before_group may come from a larger set that
        // was current earlier.
        if (before_group >= 0 && before_group < cameraSetNumGroup &&
            cameraSetGroup[group].grpgrp != cameraSetGroup[before_group].grpgrp)
            reset = 1;
        if (reset) {
            initMonitorCamera();
            std::memset(keptOffset, 0, sizeof keptOffset);
        }
        float offset[4] = {0, 0, 0, 0}, global_offset[4] = {0, 0, 0, 0};
        // The pins are weighted by the first target's point, while the look-at point below builds
        // on camera_target, which follows the second target when there is one.
        CameraMove(group, camera_target_calc, &set, offset, global_offset);
        GetTargetOffset(target0, offset, reset);
        for (int k = 0; k < 3; k++)
            set.target[k] = camera_target[k] + offset[k] * ratio + global_offset[k] * ratio;
        before_group = group;
    }
    set.target[3] = 1.0f;
    int init_f = 0, insert_f = 0;
    // init_f makes the monitor take the set unsmoothed, and insert_f turns the stick correction
    // off.
    InsertCamera_Exec(&set, &init_f, &insert_f);
    if (init_f) {
        monitorCamera.init = 1;
        if constexpr (!kLater) SetMonitorCameraInitializeFlag();
    }
    bool hand = !insert_f;
    if constexpr (kLater) {
        // The first frames of a stage wait for a look-at point inside the world.
        bool outside = false;
        for (int k = 0; k < 3; k++) outside = outside || std::fabs(set.target[k]) > 1000000.0f;
        if (frameCount < 10 && outside) monitorCamera.init = 1;
        // Feeding the monitor its own last output leaves no gap to close, so the camera stands
        // still.
        if (titleCameraHold_f) set = monitorCamera.set;
    }
    wanted = set;
    CameraSet out;
    monitorMonitorCamera(&set, &out);
    set = out;
    if (debug_camera_flag) {
        debug_Marker(set.target, 0, 0, 255, 100.0f, 0.0f);
    }
    // The monitor has already stored its result, so neither this change to world space nor the
    // stick correction feeds into the next frame's smoothing.
    negate3(set.camera);
    negate3(set.target);
    bool skipStick = false;
    if constexpr (kLater)
        skipStick = (pad[0].button & 0x1) != 0;
    else if (pad[0].button & 0x2)
        hand = false;
    // Skipping this block leaves the hand-camera correction as it was, whereas hand being false
    // clears it.
    if (!skipStick) {
        static IOSPad stickPad;
        iosPadConnect(&stickPad, 0, 0, iosPadConfDefault);
        iosPadRead(&stickPad);
        IOSPadStick st{};
        iosPadGetStick(&stickPad, &st, 1, 2, 2, 0);
        float sx = float(st.x) - 127.5f, sy = float(st.y) - 127.5f;
        const float len = std::sqrt(sx * sx + sy * sy);
        // Keeps the stick's direction but takes its length from st.d; the test avoids dividing by
        // zero at the exact center.
        if (len > 0.0f) sx = sx / len * st.d, sy = sy / len * st.d;
        if (!systemStatus.GAME_PAUSE && IsAbleBoyControl() && hand)
            HandCameraCorrect(set.camera, set.target, sx, sy, 60.0f / frameRate());
        else
            ClearHandCameraCorrect();
    }
    SetWSMatrix(&set);
    if constexpr (kLater) frameCount++;
}
