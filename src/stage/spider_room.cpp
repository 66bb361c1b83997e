// The spider room's script. It counts the frames it is woken and prints "spider: <step>" as each
// step starts.
#include "src/stage/spider_room.hpp"

#include "src/actor/actor.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_om.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/object/spider.hpp"

#include <cmath>
#include <cstdio>

GObj* spiderRoomSlab;

namespace {

constexpr int kWake = 30, kTurn = 200, kHit = 300, kSleep = 330;
constexpr float kPi = 3.14159265f;

struct Placement {
    int def;
    float x, y, z, yaw; // world place, facing (radians, 0 +z)
};
// Near the boy without and with attacks, over the slab where it is when they land (its centre
// 150 east of its placement by then), on the platform by its west edge facing it.
constexpr Placement kPlaced[] = {
    {1, -120, -20, 220, kPi},
    {0, 120, -20, 220, kPi},
    {0, -450, -50, 600, 0},
    {1, 440, -220, 0, -kPi / 2},
};
constexpr int kLabel = 90; // the creatures' trace labels 90..93

GObj* made[4];

} // namespace

void spiderRoomScript(GObj* gop) {
    gop->pause_cancel = 1;
    for (int frame = 1;; frame++) {
        iosThreadSleep();
        if (frame == 1) {
            std::printf("spider: make\n");
            for (int i = 0; i < 4; i++) {
                const Placement& p = kPlaced[i];
                SObjSimpleSetting s{};
                s.pos[0] = p.x, s.pos[1] = p.y, s.pos[2] = p.z, s.pos[3] = 1.0f;
                s.angles[1] = p.yaw;
                s.scale[0] = s.scale[1] = s.scale[2] = s.scale[3] = 1.0f;
                s.commonIntValue = p.def;
                made[i] = MakeAP1GObj(&s, kLabel + i);
            }
        } else if (frame == kWake) {
            std::printf("spider: wake\n");
            for (GObj* g : made)
                if (g) WakeUpAP1(g);
        } else if (frame == kTurn && boyGObj) {
            std::printf("spider: turn\n");
            alignas(16) float q[4], dir[4];
            GetRootQuaternion(boyGObj, q);
            RotQuaternionY(q, 32768);
            SetRootQuaternion(boyGObj, q);
            // The motion's facing too, so that his stand keeps the turn.
            GetRootOrient(dir, boyGObj);
            SetMotionDirection(boyGObj, dir);
        } else if (frame == kHit && made[0]) {
            std::printf("spider: hit\n");
            iosOmSendMail(made[0], IOS_OM_MAIL_ATTACK_HIT, gop);
        } else if (frame == kSleep) {
            std::printf("spider: sleep\n");
            if (made[2]) SleepAP1(made[2]);
            if (made[0]) WakeUpAP1(made[0]);
        }
        // The slab slides along x, 200 each way over 240 frames.
        if (spiderRoomSlab)
            SetRootMatrixWithTransOffset(spiderRoomSlab, 200.0f * std::sin(float(frame) * kPi / 120.0f), 0,
                                         0);
    }
}
