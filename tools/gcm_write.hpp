// Writer of camera-set files (".gcm" pack members) of any version, and the sample disc's sets.
// Positions are given in camera space (world x, y, z negated), as the file holds them.
#pragma once

#include "formats/gcm.hpp"

#include <string>
#include <vector>

struct GcmSet {
    int32_t id = kGcmId;
    int32_t ver = kGcmVersion;
    int32_t nPin = -1; // the header's pin count; -1 writes the number of pins
    std::vector<CameraGroupFile> groups;
    std::vector<CameraPin> pins; // each written as its version's leading bytes
};

std::string gcmWrite(const GcmSet& set);

// A group: name, box centre and half extents, its pins [start, end), type and group of groups.
CameraGroupFile gcmGroup(const char* name, const float center[3], const float width[3], int32_t start,
                         int32_t end, int32_t type = 0, int32_t grpgrp = 0);
// A switched-on pin from camera to target with the editor's defaults (view 45, speeds 10,
// limits 120 and 80).
CameraPin gcmPin(const float camera[3], const float target[3]);

// Camera-set numbers of the sample disc's sets (rows of the camera-set list).
inline constexpr int kGcmSetTitle = 80, kGcmSetCamRoomA = 84, kGcmSetCamRoomB = 85;
// The sample stages' fixed views: the default (the empty set's number) and the test rooms'.
inline constexpr int kGcmSetDefault = 10, kGcmSetSky = 78, kGcmSetCloth = 79, kGcmSetCollis = 81,
                     kGcmSetCubic = 82, kGcmSetChara = 83;
inline constexpr int kGcmSetWay = 86;  // the way test room's view
inline constexpr int kGcmSetFire = 88; // the fire room's fixed view
inline constexpr int kGcmSetSpec = 87; // the box room's view
// A field of view whose projection distance is 512 (1024 / tan).
inline constexpr float kGcmFixedViewFov = 63.435f;
// The enemy room's view.
inline constexpr int kGcmSetEnemy = 93;
// The lightning room's view.
inline constexpr int kGcmSetLightning = 96;
// The spider room's view.
inline constexpr int kGcmSetSpider = 97;

// The title's set: one group around the room, one pin.
GcmSet gcmSampleTitle();
// A fixed view from eye at the point at (world): one group around the room, one pin at the eye
// whose global offset is the look-at point, speeds 0.
GcmSet gcmFixedView(const float eye[3], const float at[3]);
// The camera test room's sets: A (version 3: groups south, north-east (chase), middle and north
// with 1, 0, 2 and 5 pins) and B (version 0: one group, one pin).
GcmSet gcmCamRoomA();
GcmSet gcmCamRoomB();
