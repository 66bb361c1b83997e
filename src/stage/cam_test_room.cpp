// The camera test room (sample-disc content): the script thread plays the room's camera path,
// plays it again to end with a cut, shows an insert view for 30 frames, holds a player-level
// target on the marker cube for 60 frames, then leaves the camera to the player; a press of
// circle makes set B current. Each step prints "cam_test: <step>". Until the boy walks by
// himself, a boy without a model is moved by the left stick, 10 a frame.
#include "src/stage/cam_test_room.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/camera/camera_set.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/render/dobj.hpp"
#include "src/render/stage_anim.hpp"
#include "src/render/stage_anim_table.hpp"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kInsertFrames = 30, kTargetFrames = 60, kPause = 20;
constexpr float kWalkStep = 10.0f;
DObj* standIn; // the boy's bare root, while he has no model

void step(const char* name) {
    std::printf("cam_test: %s\n", name);
}

// The stand-in boy walks along the left stick's vertical (up = north, -z).
void walk() {
    if (!standIn || !boyGObj || boyGObj->d.dobj != standIn) return;
    MotionGeoInfo& g = standIn->animation.geoInfo;
    const int v = int(pad[0].l3v) - 128;
    const float dz = v < -64 ? -kWalkStep : v > 64 ? kWalkStep : 0.0f;
    g.rootVec[2] = dz;
    g.rootPos[2] += dz;
}

void frame() {
    iosThreadSleep(); // the object manager wakes it once a frame
    walk();
}

void frames(int n) {
    for (int i = 0; i < n; i++) frame();
}

// Waits (at most `limit` frames) until the camera is in the mode.
void waitMode(int mode, int limit) {
    for (int i = 0; i < limit && CameraGetMode() != mode; i++) frame();
}

void playPath() {
    stage_SetAnimation(kAnimIdCamRoomPath, 1, 0);
    waitMode(CAMMODE_PATH, 10);
    waitMode(CAMMODE_AUTO, 600);
}

// A boy without a model (nothing of his own moves him) is walked here; one without a root gets a
// bare one.
void giveStandIn() {
    standIn = nullptr;
    if (!boyGObj || (boyGObj->d.dobj && boyGObj->d.dobj->polygon)) return;
    DObj* d = boyGObj->d.dobj;
    if (!d) {
        d = static_cast<DObj*>(iosMalloc(ios_partition_tolv, sizeof(DObj)));
        if (!d) return;
        *d = initialDObj;
        const float pos[4] = {0.0f, 0.0f, 1500.0f, 1.0f};
        std::memcpy(d->animation.geoInfo.rootPos, pos, sizeof pos);
        boyGObj->d.dobj = d;
    }
    const float north[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    std::memcpy(d->animation.stateInfo.orient, north, sizeof north);
    standIn = d;
}

} // namespace

void actCamTestRoom(GObj*) {
    standIn = nullptr;
    while (!GetCameraPos()) frame(); // the stage is up
    giveStandIn();
    frames(kPause);
    step("path");
    playPath();
    frames(kPause);
    step("cut back");
    SetCameraFlag_LwsCutBack();
    playPath();
    frames(kPause);
    step("insert");
    static const float src[4] = {-1500.0f, -800.0f, 0.0f, 1.0f}, dst[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    InsertCamera_SetNoraml(src, dst, kInsertFrames);
    frames(kInsertFrames + kPause);
    step("target");
    GObj* marker = isysGObjSearchFromObjLayoutID(LAYOUT_CAM_TEST_ROOM + 2);
    for (int i = 0; i < kTargetFrames; i++) {
        Camctrl_SetTarget(marker, nullptr, CAMLEVEL_PLAYER);
        frame();
    }
    step("drop");
    frames(kPause);
    step("free");
    while (!(pad[0].press & 0x20)) frame();
    step("set B");
    CameraSetCameraSet(CAMSET_CAM_ROTATE_B);
    for (;;) frame();
}
