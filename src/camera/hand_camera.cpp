/*
 * Swings the look-at point about the camera from stick input. HandCameraCorrect measures the pitch
 * of the incoming view and the room left on either side of it, RotateAccordingToStick_PatternThree
 * moves the stored offsets towards the stick's goal, and HandyCamera_TargetMoveType applies them
 * to the target. The offsets persist in hCamStatus between frames, so target must come in
 * uncorrected each time, or the turns would add up.
 */
#include "src/camera/hand_camera.hpp"

#include "src/ios/ios_status.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/math/zoq0.hpp"

#include <algorithm>
#include <cmath>

HCamStatus hCamStatus = {0, 0, 0, 0, 0, 120.0f, 80.0f};
float move_scale = 1.0f;

namespace {

constexpr float kPi = 3.14159265358979f;
// Speed of the view per 60 Hz frame, in half degrees: steering (game parameter 12) and
// returning with the stick near the centre (game parameter 13).
constexpr float kHandSpeedSteer = 2.0f, kHandSpeedReturn = 1.5f;
constexpr float kStickCentre = 0.1f;

// 60 fps gives 1 and 30 fps gives 2; a rate of zero or less counts as 60.
float frameScale() {
    const int fps = sysFrameRate();
    return fps > 0 ? 60.0f / float(fps) : 1.0f;
}

// Radians to the 16-bit angle, truncated.
int angle16(float r) {
    return int(r * 32768.0f / kPi);
}

} // namespace

void InitHandCameraCorrect() {
    hCamStatus.rx = hCamStatus.ry = 0.0f;
    hCamStatus.limit_v = 80.0f;
    hCamStatus.limit_p = 120.0f;
    move_scale = frameScale();
}

void ClearHandCameraCorrect() {
    hCamStatus.rx = hCamStatus.ry = 0.0f;
    move_scale = frameScale();
}

void SetLimitHandCameraCorrect(float limit_p, float limit_v) {
    hCamStatus.limit_p = limit_p;
    hCamStatus.limit_v = limit_v;
}

void HandCameraCorrect(const float* camera, float* target, float stick_x, float stick_y, float speed) {
    HCamStatus& h = hCamStatus;
    move_scale = speed;
    alignas(16)
        const quvZoq0FVECTOR v = {target[0] - camera[0], target[1] - camera[1], target[2] - camera[2], 0.0f};
    alignas(16) const quvZoq0FVECTOR flat = {v[0], 0.0f, v[2], 0.0f};
    h.rx_cur = _RotGVF(flat, v);
    if (v[1] > 0.0f) h.rx_cur = -h.rx_cur;
    const float l = h.limit_v * kPi / 180.0f;
    // Room is measured from the current pitch and is 0 once the view is past the limit: with a
    // limit of 80 and a pitch of 30 degrees, rx_max is 50 and rx_min -110.
    h.rx_max = std::max(l, h.rx_cur) - h.rx_cur;
    h.rx_min = std::min(-l, h.rx_cur) - h.rx_cur;
    RotateAccordingToStick_PatternThree(stick_x, -stick_y, &h.rx, &h.ry);
    HandyCamera_TargetMoveType(camera, target);
}

void RotateAccordingToStick_PatternThree(float sx, float sy, float* rx, float* ry) {
    const HCamStatus& h = hCamStatus;
    const float m = std::sqrt(sx * sx + sy * sy);
    alignas(16) quvZoq0FVECTOR d = {m, 0.0f, 0.0f, 0.0f};
    _ApplyRyGV(d, -std::atan2(sy, sx));
    // With move_scale 1 this is 1 degree a frame while steering and 0.75 while returning, in
    // radians.
    const float s = move_scale * (kPi / 360.0f) * (m < kStickCentre ? kHandSpeedReturn : kHandSpeedSteer);
    float dy = d[0] * h.limit_p * kPi / 180.0f - *ry;
    float dx = (d[2] > 0.0f ? d[2] * h.rx_max : d[2] * std::fabs(h.rx_min)) - *rx;
    const float n = std::sqrt(dx * dx + dy * dy);
    // Within ten steps the offsets cover a tenth of what remains, so they ease in; further off
    // they move by s straight towards the goal. Both give s at n = 10 * s, so the speed does not
    // jump.
    if (n < 10.0f * s) {
        dx /= 10.0f;
        dy /= 10.0f;
    } else if (n > s) {
        dx *= s / n;
        dy *= s / n;
    }
    *rx += dx;
    *ry += dy;
}

void HandyCamera_TargetMoveType(const float* camera, float* target) {
    const HCamStatus& h = hCamStatus;
    alignas(16)
        quvZoq0FVECTOR v = {target[0] - camera[0], target[1] - camera[1], target[2] - camera[2], 0.0f};
    Quaternion q, r;
    SetIdentityQuaternion(q);
    SetQuaternionByAxisRotate(r, angle16(-h.ry), 0.0f, 1.0f, 0.0f);
    MultiQuaternion(q, q, r);
    alignas(16) const quvZoq0FVECTOR flat = {v[0], 0.0f, v[2], 0.0f};
    alignas(16) quvZoq0FVECTOR axis, a;
    quvZoq0OuterProduct(axis, v, flat);
    quvZoq0Normalize(a, axis);
    // A vertical view has no horizontal axis: the pitch turn is left out.
    if (a[0] != 0.0f || a[1] != 0.0f || a[2] != 0.0f) {
        // The cross product changes sign with v[1]; flipping it keeps a pitch offset turning the
        // same way above and below the horizon.
        if (v[1] < 0.0f) a[0] = -a[0], a[1] = -a[1], a[2] = -a[2];
        SetQuaternionByAxisRotate(r, angle16(-h.rx), a[0], a[1], a[2]);
        MultiQuaternion(q, q, r);
    }
    alignas(16) quvZoq0FMATRIX m;
    GetMatrixFromQuaternion(m, q);
    alignas(16) quvZoq0FVECTOR out;
    quvZoq0ApplyMatrix(out, m, v);
    for (int i = 0; i < 3; i++) target[i] = camera[i] + out[i];
}
