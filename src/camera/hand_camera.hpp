// Hand camera correction: the right stick turns the look-at point about the camera, within a
// yaw and a pitch limit; a deflection is a goal angle that the view approaches at a limited
// speed, and a released stick lets it ease back to the authored direction.
#pragma once

#include <cstdint>

struct HCamStatus {
    float rx, ry;           // pitch and yaw offsets, radians
    float rx_max, rx_min;   // room for pitching each way (>= 0, <= 0)
    float rx_cur;           // pitch of the uncorrected view, radians
    float limit_p, limit_v; // yaw and pitch limits, degrees
};
extern HCamStatus hCamStatus;
extern float move_scale; // 60 / fps

void InitHandCameraCorrect();
// Offsets back to zero (the limits stay): the correction is off this frame.
void ClearHandCameraCorrect();
void SetLimitHandCameraCorrect(float limit_p, float limit_v);
// Turns target (world, 4 floats) about camera in place; the stick in -1 ... 1, speed 60 / fps.
void HandCameraCorrect(const float* camera, float* target, float stick_x, float stick_y, float speed);
void RotateAccordingToStick_PatternThree(float sx, float sy, float* rx, float* ry);
void HandyCamera_TargetMoveType(const float* camera, float* target);
