// Camera-set files (".gcm" pack members): a 16-byte header, n_group groups of 76 bytes, then the
// pins back to back, 56, 64, 80 or 92 bytes each for versions 0 to 3 (each older pin is the head
// of the newer one). Positions are world coordinates with x, y and z negated.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr int32_t kGcmId = 0x1234; // written by the editor, not checked on reading
inline constexpr int32_t kGcmVersion = 3;
inline constexpr int kGcmPinSize[4] = {56, 64, 80, 92};

struct CameraDataFileHeader {
    int32_t id, ver, n_group, n_pin;
};
static_assert(sizeof(CameraDataFileHeader) == 16);

struct CameraGroupFile {
    char debugname[32];
    float center[3];
    float width[3]; // half extents, not negated
    int32_t pin_start, pin_end;
    int32_t type; // 2: chase camera
    int32_t grpgrp;
    uint32_t pin; // an editor's address: meaningless in a file
};
static_assert(sizeof(CameraGroupFile) == 76);

inline constexpr int32_t kCameraGroupChase = 2;

// The version-3 pin. Versions 0, 1 and 2 store its first 56, 64 and 80 bytes (to `rz`, to
// `speed_target`, to `tmp1`).
struct CameraPin {
    float camera[3];
    float target[3]; // the pin's weight falls with the followed point's distance from it
    float offset[3]; // look-at offset, turned with the followed character
    int32_t onoff;   // 0: switched off
    float view;      // degrees
    int32_t group;
    float falloff; // dominance radius, 0 none
    float rz;
    float speed_camera, speed_target;               // per 60 Hz frame
    float hand_camera_limit_p, hand_camera_limit_v; // degrees
    int32_t tmp0, tmp1;
    float global_offset[3]; // added to the look-at point unturned
};
static_assert(sizeof(CameraPin) == 92);
static_assert(offsetof(CameraPin, speed_camera) == 56 && offsetof(CameraPin, hand_camera_limit_p) == 64 &&
              offsetof(CameraPin, global_offset) == 80);
