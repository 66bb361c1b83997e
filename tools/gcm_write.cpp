/*
 * Serializes camera sets and builds the sample ones. A set is written as a header, then its
 * groups, then its pins, each copied as raw struct bytes, and each group names its pins by a range
 * of indices into the set's single pin list. The builders give positions in world space and turn
 * them to camera space through Cam before gcmGroup and gcmPin copy them.
 */
#include "tools/gcm_write.hpp"

#include <cstring>

namespace {

void put(std::string& s, const void* p, size_t n) {
    s.append(static_cast<const char*>(p), n);
}

void copy3(float (&dst)[3], const float src[3]) {
    for (int i = 0; i < 3; i++) dst[i] = src[i];
}

// A world point in camera space.
struct Cam {
    float v[3];
    // World (0, -300, -900) becomes (0, 300, 900). A zero becomes -0.0, which compares equal to 0
    // but has its sign bit set in the file.
    Cam(float x, float y, float z) : v{-x, -y, -z} {}
};

} // namespace

std::string gcmWrite(const GcmSet& set) {
    // A negative nPin means the real count; any other value is written as it stands, even if it is
    // wrong.
    const CameraDataFileHeader h = {set.id, set.ver, int32_t(set.groups.size()),
                                    set.nPin >= 0 ? set.nPin : int32_t(set.pins.size())};
    std::string s;
    put(s, &h, sizeof h);
    for (const CameraGroupFile& g : set.groups) put(s, &g, sizeof g);
    // A known version writes only the first kGcmPinSize[ver] bytes of each pin, so the field order
    // of CameraPin matters; an unknown version writes the whole struct.
    const size_t pinSize =
        set.ver >= 0 && set.ver <= kGcmVersion ? size_t(kGcmPinSize[set.ver]) : sizeof(CameraPin);
    for (const CameraPin& p : set.pins) put(s, &p, pinSize);
    return s;
}

CameraGroupFile gcmGroup(const char* name, const float center[3], const float width[3], int32_t start,
                         int32_t end, int32_t type, int32_t grpgrp) {
    CameraGroupFile g{};
    // The struct starts zeroed and one byte is held back, so a long name is cut and still ends in
    // a zero.
    std::strncpy(g.debugname, name, sizeof g.debugname - 1);
    copy3(g.center, center);
    copy3(g.width, width);
    g.pin_start = start;
    g.pin_end = end;
    g.type = type;
    g.grpgrp = grpgrp;
    g.pin = 0x00a5c000; // the editor leaves an address of its own here
    return g;
}

CameraPin gcmPin(const float camera[3], const float target[3]) {
    CameraPin p{};
    copy3(p.camera, camera);
    copy3(p.target, target);
    p.onoff = 1;
    p.view = 45.0f;
    p.speed_camera = p.speed_target = 10.0f;
    p.hand_camera_limit_p = 120.0f;
    p.hand_camera_limit_v = 80.0f;
    return p;
}

GcmSet gcmSampleTitle() {
    GcmSet s;
    const float half[3] = {4000.0f, 2000.0f, 4000.0f};
    s.groups = {gcmGroup("title", Cam(0, 0, 0).v, half, 0, 1)};
    CameraPin p = gcmPin(Cam(0, -300, -900).v, Cam(0, 0, 0).v);
    p.view = kGcmFixedViewFov;
    s.pins = {p};
    return s;
}

GcmSet gcmFixedView(const float eye[3], const float at[3]) {
    GcmSet s;
    const float half[3] = {100000.0f, 100000.0f, 100000.0f};
    s.groups = {gcmGroup("room", Cam(0, 0, 0).v, half, 0, 1)};
    // The look-at point is the global offset; without speed the first frame's view holds.
    CameraPin p = gcmPin(Cam(eye[0], eye[1], eye[2]).v, Cam(0, 0, 0).v);
    copy3(p.global_offset, Cam(at[0], at[1], at[2]).v);
    p.view = kGcmFixedViewFov;
    p.speed_camera = p.speed_target = 0.0f;
    s.pins = {p};
    return s;
}

GcmSet gcmCamRoomA() {
    // The room's floor runs from z = 2000 (south) to z = -2000 (north); the boxes share their
    // faces at z = 1000 and z = 0.
    const float strip[3] = {1000.0f, 400.0f, 500.0f}, corner[3] = {600.0f, 400.0f, 600.0f},
                north[3] = {1000.0f, 400.0f, 1000.0f};
    GcmSet s;
    // Ranges leave out their end: south has pin 0, middle 1 and 2, north 3 to 7, and the chase
    // group's 1 to 1 is empty.
    s.groups = {gcmGroup("south", Cam(0, -200, 1500).v, strip, 0, 1, 0, 0),
                gcmGroup("north_east", Cam(1800, -200, -1800).v, corner, 1, 1, kCameraGroupChase, 1),
                gcmGroup("middle", Cam(0, -200, 500).v, strip, 1, 3, 0, 0),
                gcmGroup("north", Cam(0, -200, -1000).v, north, 3, 8, 0, 2)};
    s.pins = {gcmPin(Cam(0, -600, 2600).v, Cam(0, 0, 1500).v),
              gcmPin(Cam(-600, -600, 1400).v, Cam(-500, 0, 500).v),
              gcmPin(Cam(600, -600, 1400).v, Cam(500, 0, 500).v)};
    // Pins 3 to 7, at x = -800, -400, 0, 400 and 800.
    for (int i = 0; i < 5; i++) {
        const float x = -800.0f + 400.0f * float(i);
        s.pins.push_back(gcmPin(Cam(x, -900, 300).v, Cam(x, 0, -1000).v));
    }
    s.pins[1].falloff = 500.0f;
    s.pins[3].offset[1] = 80.0f;
    s.pins[7].global_offset[1] = 100.0f;
    s.pins[7].speed_camera = 20.0f;
    return s;
}

GcmSet gcmCamRoomB() {
    const float half[3] = {3000.0f, 1000.0f, 3000.0f};
    GcmSet s;
    // Version 0 makes gcmWrite use the pin size kGcmPinSize[0].
    s.ver = 0;
    s.groups = {gcmGroup("room", Cam(0, -200, 0).v, half, 0, 1)};
    s.pins = {gcmPin(Cam(0, -2000, 2500).v, Cam(0, 0, 0).v)};
    return s;
}
