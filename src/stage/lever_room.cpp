// The lever room (sample-disc content): a floor lever, a wall lever, the floor lever's door, a
// free turn bar, a one-way bar and a winch on a platform, and the humanoid puppet as the hand.
// The room script, a thread woken once a frame, prints the levers' ready answer on its first six
// frames, lets the floor lever's callback raise the door 10 a frame and lowers it after the
// release, moves the puppet so that its hand joint bends each lever until it is thrown (as the
// lever act does, every frame while the lever can be pulled), and turns the bars from hold points
// found on their arms by a wall clip, the hand 2 degrees ahead on the hold circle each frame: the
// free bar a full turn back and forth, the one-way bar first the refused way, the winch up to its
// limit.
#include "src/stage/lever_room.hpp"

#include "qr_ids.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/object/rotobject.hpp"
#include "src/object/switch.hpp"
#include "src/render/dobj.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kReadyFrames = 6;
constexpr int kHoldFrame = 8, kLeverStart = 10, kWallStart = 120;
constexpr float kHandReach = 100.0f, kLeverStep = 1.0f * kPi / 180.0f, kBarStep = 2.0f * kPi / 180.0f;
constexpr float kDoorStep = 10.0f;
constexpr int kOneWayFrames = 60, kWinchStops = 10;

enum Bar { BAR_FREE, BAR_ONE_WAY, BAR_WINCH, BARS };

struct BarRun {
    GObj* gop;
    alignas(16) float hold[4];
    int sense; // +1 turns the bar the negative way, -1 the positive way, 0 stopped
    int frames, refused;
};

GObj *floorLever, *wallLever, *door, *hand;
BarRun bars[BARS];
float doorY0, doorY;
int doorUp; // the callback's last state
float floorAngle, wallAngle;

GObj* row(int i) {
    return isysGObjSearchFromObjLayoutID(LAYOUT_LEVER_ROOM + i);
}

int raiseDoor(GObj*, int state) {
    doorUp = state;
    if (state == 1) doorY -= kDoorStep;
    return 0;
}

void placeDoor() {
    DObj* d = door ? door->d.dobj : nullptr;
    if (!d || !d->matrix || d->matrixnum <= 0 || d->matrix[0][3][1] == doorY) return;
    d->matrix[0][3][1] = doorY;
    std::printf("lever_room: door %.1f\n", double(doorY - doorY0));
}

// Moves the puppet so that its hand joint comes to `at` (a frame later, when its pose is built).
void handTo(const float at[4]) {
    const int node = GetSkeltonFocusNode(hand, SKELFOCUS_jnt_temig);
    if (node < 0) return;
    alignas(16) float root[4];
    GetRootPosition(hand, root);
    const float* j = hand->d.dobj->matrix[node][3];
    for (int k = 0; k < 3; k++) root[k] = at[k] - (j[k] - root[k]);
    root[3] = 1.0f;
    SetDirectRootPositionNoFitting(hand, root);
}

void bendFloorLever(int frame) {
    if (!floorLever || frame < kHoldFrame || floorAngle < 0.0f) return;
    alignas(16) float root[4], at[4];
    GetRootPosition(floorLever, root);
    at[0] = root[0] + kHandReach * std::sin(floorAngle), at[1] = root[1] - kHandReach * std::cos(floorAngle);
    at[2] = root[2], at[3] = 1.0f;
    handTo(at);
    if (frame < kLeverStart) return;
    if (!CanFloorLeverPull(floorLever)) {
        floorAngle = -1.0f; // thrown: the hand lets go
        return;
    }
    SetFloorLeverWithNodePoint(floorLever, hand, SKELFOCUS_jnt_temig);
    floorAngle += kLeverStep;
}

void bendWallLever(int frame) {
    if (!wallLever || frame < kWallStart - 2 || wallAngle < 0.0f) return;
    alignas(16) float root[4], at[4];
    GetRootPosition(wallLever, root);
    at[0] = root[0] + kHandReach * std::cos(wallAngle), at[1] = root[1] + kHandReach * std::sin(wallAngle);
    at[2] = root[2], at[3] = 1.0f;
    handTo(at);
    if (frame < kWallStart) return;
    if (!CanWallLeverPull(wallLever)) {
        wallAngle = -1.0f;
        return;
    }
    SetWallLeverWithNodePoint(wallLever, hand, SKELFOCUS_jnt_temig);
    wallAngle += kLeverStep;
}

// The hold point on the arm beside the bar's +x arm, found by a wall clip towards it.
void findHold(BarRun& b) {
    alignas(16) float c[4];
    GetRootPosition(b.gop, c);
    ClipInfo ci{};
    ci.exceptCol = InitialColInfo;
    const float src[4] = {c[0] + kHandReach, c[1] - 50.0f, c[2] - 60.0f, 1.0f};
    std::memcpy(ci.src, src, sizeof src);
    std::memcpy(ci.dst, src, sizeof src);
    ci.dst[2] = c[2];
    __ClipWall(&ci, CLIPMODE_W);
    alignas(16) float dir[4];
    if (!ci.wcl || ci.wallObj.gObj != b.gop) {
        std::printf("lever_room: no arm for %d\n", b.gop->label);
        const float h[4] = {kHandReach, -50.0f, 0.0f, 1.0f};
        std::memcpy(b.hold, h, sizeof h);
        return;
    }
    alignas(16) float was[4];
    GetRootPosition(hand, was);
    SetDirectRootPositionNoFitting(hand, src);
    const CollisionInfo col{ci.wallObj, ci.wcl};
    GetRotObjectHoldPoint(b.hold, dir, &col, hand);
    SetDirectRootPositionNoFitting(hand, was);
    std::printf("lever_room: hold %d %.1f,%.1f,%.1f\n", b.gop->label, double(b.hold[0]), double(b.hold[1]),
                double(b.hold[2]));
}

// One push: the hand 2 degrees round the hold circle from the hold point, moving round it.
int push(BarRun& b) {
    alignas(16) float m[4][4], p[4], c[4], wp[4], wc[4];
    getRootMatrixRotObject(m, b.gop);
    const float r = std::hypot(b.hold[0], b.hold[2]);
    const float a = std::atan2(b.hold[2], b.hold[0]) + float(b.sense) * kBarStep;
    p[0] = r * std::cos(a), p[1] = b.hold[1], p[2] = r * std::sin(a), p[3] = 1.0f;
    c[0] = -float(b.sense) * std::sin(a), c[1] = 0.0f, c[2] = float(b.sense) * std::cos(a), c[3] = 0.0f;
    _ApplyMatrix(wp, m, p);
    _ApplyMatrix(wc, m, c);
    return MoveRotObjectWithHoldPoint(b.gop, b.hold, hand, wp, wc);
}

void turnBars(int frame) {
    if (frame == kHoldFrame)
        for (BarRun& b : bars)
            if (b.gop) findHold(b);
    if (frame < kLeverStart) return;
    for (int i = 0; i < BARS; i++) {
        BarRun& b = bars[i];
        if (!b.gop || b.sense == 0) continue;
        const int moved = push(b);
        b.frames++;
        const float count = GetRotObjectRotCount(b.gop);
        switch (i) {
            case BAR_FREE:
                if (b.sense > 0 && count <= -1.0f)
                    b.sense = -1;
                else if (b.sense < 0 && count >= 0.0f)
                    b.sense = 0;
                break;
            case BAR_ONE_WAY:
                if (b.frames == kOneWayFrames) b.sense = 1;
                if (b.frames == 2 * kOneWayFrames) b.sense = 0;
                break;
            default:
                b.refused = moved ? 0 : b.refused + 1;
                if (b.refused == kWinchStops) b.sense = 0;
                break;
        }
        if (b.sense == 0) std::printf("lever_room: bar %d done %.4f\n", b.gop->label, double(count));
    }
}

} // namespace

void actLeverRoom(GObj*) {
    iosThreadSleep(); // the room's objects are made after this row's; the first frame finds them
    floorLever = row(2), wallLever = row(3), door = row(4), hand = row(9);
    bars[BAR_FREE] = {row(5), {}, 1, 0, 0};
    bars[BAR_ONE_WAY] = {row(6), {}, -1, 0, 0};
    bars[BAR_WINCH] = {row(8), {}, 1, 0, 0};
    floorAngle = wallAngle = 0.0f;
    doorUp = 0;
    if (hand) hand->active = 1;
    if (floorLever) SetSwitchTriggerFunc(floorLever, raiseDoor);
    alignas(16) float p[4] = {};
    if (door) GetRootPosition(door, p);
    doorY0 = doorY = p[1];
    for (int frame = 0;; frame++) {
        if (frame < kReadyFrames) std::printf("lever_room: ready %d %d\n", frame, CheckReadyAllSwitches());
        if (!doorUp && doorY < doorY0) doorY = std::fmin(doorY + kDoorStep, doorY0);
        placeDoor();
        if (hand && hand->d.dobj && hand->d.dobj->skelton) {
            bendFloorLever(frame);
            bendWallLever(frame);
        }
        turnBars(frame);
        iosThreadSleep(); // the object manager wakes it once a frame
    }
}
