// The box room (sample-disc content): a floor with a ledge 300 down, a wall and a water basin;
// boxes by the wall, the ledge and on the water, a spare, a truck on path 2 with its lever, and
// the humanoid puppet as the mover. The room script, a thread woken once a frame, pushes as the
// box act does (the hold point, the start reaction, the push with the hand joint, the end
// reaction when the move is over, the alignment to 100): the wall box twice (the second push
// refused by the wall), the ledge box over the edge, and again with the puppet beside it at the
// ledge while it hangs there; meanwhile it sets the truck lever's state 1, 0 and -1 for 60
// frames each. When everything has rested a while it enters the room again; there it prints
// where the boxes stand. Meanwhile a second puppet works the items: it carries a barrel and puts
// it down, throws it at the floor, throws the breakable barrel at the wall, and the first barrel
// into the basin after the room is entered again; the bomb's spark is lit (its blast found and
// printed), the barrel on the ledge box settles there, and the resting barrels near the first are
// woken again. Last, the water box is
// pushed over the basin's edge into the pool, the puppet is lowered into the water as a flight,
// and while their ripples live the game is held paused for 30 frames.
#include "src/stage/box_room.hpp"

#include "qr_ids.hpp"
#include "src/ios/ios_status.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/object/box.hpp"
#include "src/object/item.hpp"
#include "src/object/pool.hpp"
#include "src/object/switch.hpp"
#include "src/object/torch.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/script.hpp"

#include <cstdio>

namespace {

constexpr int kLeverStart = 10, kLeverFrames = 60, kRestFrames = 45;
constexpr float kBehind = 110.0f;
constexpr float kLedgeEdge = 1600.0f, kAtEdge = 40.0f; // the ledge's edge (z), the puppet this far before it

constexpr int kFlightMotion = MOT_DEMO_FIRST + 4;   // the humanoid's flight, with its landing probe
constexpr float kSink = 8.0f;                       // the flight sinks this much a frame
constexpr int kPauseAfter = 215, kPauseFrames = 30; // the pause: from this script frame, this long
constexpr float kFlightStart[4] = {-1600.0f, -150.0f, 900.0f, 1.0f};

int entries; // entries into the room since the program started

GObj* row(int i) {
    return isysGObjSearchFromObjLayoutID(LAYOUT_BOX_ROOM + i);
}

void printBox(const char* what, GObj* box) {
    if (!box) return;
    alignas(16) float p[4];
    GetRootPosition(box, p);
    std::printf("box_room: %s %d mode %d at %.1f,%.1f,%.1f\n", what, box->label, GetBoxMode(box),
                double(p[0]), double(p[1]), double(p[2]));
}

// The puppet at `at`, facing along dir.
void puppetTo(GObj* puppet, const float at[4], const float dir[4]) {
    SetDirectRootPositionNoFitting(puppet, at);
    SetMotionDirection(puppet, dir);
}

struct Push {
    GObj* box;
    float dir[4];
    float side; // 0: the puppet behind the box; else this far beside it (x), at its level
    enum { WAIT, PLACED, MOVING, DONE } state;
    float hold[4];
};

// One step of a push: place the puppet, then push on the next frame, then close the move when
// the box is done with it. True when the push is over.
bool stepPush(Push& p, GObj* puppet) {
    alignas(16) float root[4], at[4];
    switch (p.state) {
        case Push::WAIT:
            GetRootPosition(p.box, root);
            for (int i = 0; i < 3; i++) at[i] = root[i] - p.dir[i] * (p.side != 0.0f ? 0.0f : kBehind);
            at[0] += p.side;
            if (p.side != 0.0f) at[2] = kLedgeEdge - kAtEdge;
            at[1] = root[1] + 50.0f, at[3] = 1.0f;
            puppetTo(puppet, at, p.dir);
            p.state = Push::PLACED;
            return false;
        case Push::PLACED: {
            const int held = GetBoxHoldPoint(p.hold, p.box, puppet);
            ExecBoxMoveStartReaction(p.box, 1);
            const int frames = GetNbMotionFrames(puppet->d.dobj->animation.stateInfo.motionKind);
            const int moved = MoveBoxWithHoldPoint(p.box, p.hold, puppet, SKELFOCUS_jnt_temig, p.dir);
            std::printf("box_room: push %d hold %d frames %d result %d mode %d\n", p.box->label, held, frames,
                        moved, GetBoxMode(p.box));
            p.state = Push::MOVING;
            return false;
        }
        case Push::MOVING:
            if (GetBoxMode(p.box) == BOX_MODE_AUTOMOVE || GetBoxMode(p.box) == BOX_MODE_NEARWALL)
                return false;
            ExecBoxMoveEndReaction(p.box);
            if (GetBoxMode(p.box) == BOX_MODE_NORMAL) AlignBox(p.box, 100.0f);
            printBox("pushed", p.box);
            p.state = Push::DONE;
            return true;
        case Push::DONE: return true;
    }
    return true;
}

void driveLever(GObj* lever, int frame) {
    if (!lever || frame < kLeverStart) return;
    const int t = frame - kLeverStart;
    const int state = t < kLeverFrames ? 1 : t < 2 * kLeverFrames ? 0 : -1;
    if (t % kLeverFrames == 0 && t < 3 * kLeverFrames) {
        SetSwitchState(lever, state);
        std::printf("box_room: lever %d\n", state);
    }
}

// The item puppet's steps by script frame.
void itemAt(GObj* hand, const char* what, GObj* item) {
    alignas(16) float p[4];
    GetRootPosition(item, p);
    std::printf("box_room: %s %d at %.1f,%.1f,%.1f\n", what, item->label, double(p[0]), double(p[1]),
                double(p[2]));
    (void)hand;
}

void holdAt(GObj* hand, GObj* item, float x, float z, const float dir[4]) {
    const float at[4] = {x, 0.0f, z, 1.0f};
    puppetTo(hand, at, dir);
    HoldItem(item, hand);
    itemAt(hand, "hold", item);
}

void throwItem(GObj* hand, GObj* item, float vx, float vy, float vz) {
    const float v[4] = {vx, vy, vz, 0.0f};
    ThrowItem(item, v);
    itemAt(hand, "throw", item);
}

void driveItems(GObj* hand, int frame) {
    GObj *barrel = row(9), *breakable = row(10), *onBox = row(11), *bomb = row(12);
    if (!hand || !barrel || !breakable || !onBox || !bomb) return;
    static const float kPlusX[4] = {1, 0, 0, 0}, kPlusZ[4] = {0, 0, 1, 0};
    alignas(16) float at[4];
    if (GObj* blast = scpIsBombExplode(OBJKIND_BARREL))
        std::printf("box_room: bomb exploded %d\n", blast->label);
    switch (frame) {
        case 1: {
            // The barrel on the ledge box settles onto it (and rides it).
            GetRootPosition(onBox, at);
            scpWakeupItemWithBoundary(at[0], at[1], at[2], 30.0f);
            break;
        }
        case 5:
            LightTorchOn(GetBombTorchGObj(bomb));
            std::printf("box_room: bomb lit\n");
            break;
        case 10: holdAt(hand, barrel, -700.0f, 1000.0f, kPlusZ); break;
        case 40:
            ReleaseItem(barrel);
            itemAt(hand, "put", barrel);
            break;
        case 80:
            GetRootPosition(barrel, at);
            holdAt(hand, barrel, at[0], at[2] - 60.0f, kPlusZ);
            break;
        case 90: throwItem(hand, barrel, 0.0f, 6.0f, 2.0f); break;
        case 60: holdAt(hand, breakable, 850.0f, 1200.0f, kPlusX); break;
        case 70: throwItem(hand, breakable, 14.0f, -10.0f, 0.0f); break;
        case 200:
            GetRootPosition(barrel, at);
            scpWakeupItemWithBoundary(at[0], at[1], at[2], 300.0f);
            std::printf("box_room: revive\n");
            break;
        default:
            if (frame > 10 && frame < 40) {
                // Carried forward.
                GetRootPosition(hand, at);
                at[2] += 2.0f;
                puppetTo(hand, at, kPlusZ);
            }
            break;
    }
}

bool rippleLives(GObj* pool) {
    const PoolExtGeo* p = poolExtGeo(pool);
    for (int i = 0; p && p->useGridMesh && i < kPoolRipples; i++)
        if (p->rippleInfo[i].emphasis >= 0.0f) return true;
    return false;
}

// The pool steps after the pushes: the puppet lowered into the basin once the water box floats,
// then the pause while a ripple lives. True when they are over.
struct PoolSteps {
    enum { WAIT_BOX, SINKING, WAIT_PAUSE, PAUSED, DONE } state = WAIT_BOX;
    int paused = 0;
};

bool stepPool(PoolSteps& ps, GObj* puppet, GObj* waterBox, GObj* pool, int frame) {
    alignas(16) float root[4];
    switch (ps.state) {
        case PoolSteps::WAIT_BOX:
            if (GetBoxMode(waterBox) != BOX_MODE_FLOATING) return false;
            printBox("in the basin", waterBox);
            ForTest_ForceShiftMotion(puppet, kFlightMotion);
            SetDirectRootPositionNoFitting(puppet, kFlightStart);
            ps.state = PoolSteps::SINKING;
            return false;
        case PoolSteps::SINKING: {
            const MotionStateInfo& s = puppet->d.dobj->animation.stateInfo;
            GetRootPosition(puppet, root);
            if (s.lastGeoStatus & MOTGEOSTAT_LANDINGTOWATER) {
                std::printf("box_room: puppet in the water at %.1f depth %.1f\n", double(root[1]),
                            double(s.waterDepth));
                ps.state = PoolSteps::WAIT_PAUSE;
                return false;
            }
            if (s.lastGeoStatus & MOTGEOSTAT_LANDING) {
                std::printf("box_room: puppet on a floor at %.1f, not in the water\n", double(root[1]));
                ps.state = PoolSteps::WAIT_PAUSE;
                return false;
            }
            root[1] += kSink;
            SetDirectRootPositionNoFitting(puppet, root);
            // It falls: the landing probe sees the speed, as of a faller.
            puppet->d.dobj->animation.geoInfo.rootVec[1] = kSink;
            return false;
        }
        case PoolSteps::WAIT_PAUSE:
            if (frame < kPauseAfter) return false;
            if (!rippleLives(pool)) {
                std::printf("box_room: no ripple to pause over\n");
                ps.state = PoolSteps::DONE;
                return true;
            }
            std::printf("box_room: pause\n");
            systemStatus.GAME_PAUSE = 1;
            ps.state = PoolSteps::PAUSED;
            return false;
        case PoolSteps::PAUSED:
            if (++ps.paused < kPauseFrames) return false;
            std::printf("box_room: resume\n");
            systemStatus.GAME_PAUSE = 0;
            ps.state = PoolSteps::DONE;
            return true;
        case PoolSteps::DONE: return true;
    }
    return true;
}

// The second entry: where the boxes stand; the barrel is thrown into the basin.
void afterReentry() {
    for (int i : {3, 4, 5, 6, 7}) printBox("again", row(i));
    GObj *hand = row(13), *barrel = row(9);
    if (hand && hand->d.dobj && barrel) {
        hand->active = 1;
        ForTest_ForceShiftMotion(hand, MOT_BOY_STAND);
    }
    static const float kMinusX[4] = {-1, 0, 0, 0};
    for (int frame = 0;; frame++) {
        if (hand && hand->d.dobj && barrel && frame == 188) holdAt(hand, barrel, -1100.0f, 1100.0f, kMinusX);
        if (hand && hand->d.dobj && barrel && frame == 194) throwItem(hand, barrel, -14.0f, -12.0f, 0.0f);
        iosThreadSleep();
    }
}

} // namespace

void actBoxRoom(GObj* gop) {
    gop->pause_cancel = 1; // it ends the pause it holds
    iosThreadSleep();      // the room's objects are made after this row's; the first frame finds them
    if (entries++ > 0) afterReentry();
    GObj *wall = row(3), *ledge = row(4), *water = row(5), *puppet = row(8), *pool = row(1);
    GObj* lever = isysGObjSearchFromObjKindID_begin(OBJKIND_FLEVER_TRISTATE);
    for (int i : {3, 4, 5, 6, 7}) printBox("start", row(i));
    if (!puppet || !puppet->d.dobj) {
        std::printf("box_room: no puppet\n");
        for (;;) iosThreadSleep();
    }
    puppet->active = 1;
    // The boy's stand (its feet on the floor) with his wall and cliff tests.
    ForTest_ForceShiftMotion(puppet, MOT_BOY_STAND);
    puppet->d.dobj->animation.stateInfo.colInfoCalcFlag = 1;
    GObj* hand = row(13);
    if (hand && hand->d.dobj) {
        hand->active = 1;
        ForTest_ForceShiftMotion(hand, MOT_BOY_STAND);
    }
    Push pushes[] = {
        {wall, {1, 0, 0, 0}, 0.0f, Push::WAIT, {}},    // against the wall
        {wall, {1, 0, 0, 0}, 0.0f, Push::WAIT, {}},    // refused by it
        {ledge, {0, 0, 1, 0}, 0.0f, Push::WAIT, {}},   // over the ledge's edge
        {ledge, {0, 0, 1, 0}, 120.0f, Push::WAIT, {}}, // beside it, while it hangs there
        {water, {-1, 0, 0, 0}, 0.0f, Push::WAIT, {}},  // over the basin's edge
    };
    constexpr int kPushes = int(sizeof pushes / sizeof pushes[0]);
    int current = 0, rest = 0;
    PoolSteps poolSteps;
    bool poolDone = false;
    for (int frame = 0;; frame++) {
        if (systemStatus.GAME_PAUSE) {
            // Paused: the world holds still and so do the script's frames.
            stepPool(poolSteps, puppet, water, pool, frame);
            iosThreadSleep();
            frame--; // paused frames are not the script's
            continue;
        }
        driveLever(lever, frame);
        driveItems(hand, frame);
        if (current < kPushes) {
            Push& p = pushes[current];
            // The second push of the ledge box only while it hangs over the edge.
            if (current == 3 && GetBoxMode(ledge) != BOX_MODE_NORMAL) {
                if (p.state == Push::WAIT) current++;
            } else if (p.box && stepPush(p, puppet)) {
                current++;
            }
        } else if (!poolDone) {
            poolDone = !water || !pool || stepPool(poolSteps, puppet, water, pool, frame);
        } else if (GetBoxMode(ledge) == BOX_MODE_NORMAL && frame >= kLeverStart + 3 * kLeverFrames) {
            if (rest++ == 0) printBox("rested", ledge);
            if (rest == kRestFrames) {
                for (int i : {3, 4, 5, 6, 7}) printBox("leave", row(i));
                RequestStageChangeSimple(STAGE_SPEC, 0.0f, 0.0f, 0, 0, 0);
            }
        }
        iosThreadSleep(); // the object manager wakes it once a frame
    }
}
