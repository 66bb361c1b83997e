// The fire room's weapon corner, stepped by the room's script once a frame: it places the corner's
// rows, the puppet takes the stick with a torch into its weapon hand and flags the sticks' torches
// for the hand-over, steers the stick's tip to the burning torch at the origin until it catches,
// steps back and up, swings (a motion with the trail bit), knocks the stick away toward the wall, then
// takes the queen's sword and lets it fly to the fumble table's spots three times.
#include "src/stage/weapon_corner.hpp"

#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/scene.hpp"

#include <cmath>
#include <cstdio>

namespace {

enum Row { ROW_FLOOR, ROW_PUPPET, ROW_STICK, ROW_STICK2, ROW_SWORD, ROW_NET, ROW_BOX_A, ROW_BOX_B, ROWS };
enum Phase { REACH, BACK, SWING, FLY, SWORD, DONE };

constexpr float kReachStep = 4.0f, kBackStep = 5.0f, kLiftStep = 3.0f;
constexpr int kBackFrames = 30, kSwingFrames = 45, kFlyFrames = 70, kSwordHold = 5, kSwordFlights = 3;
constexpr float kKnock[4] = {-12.0f, -4.0f, 0.0f, 0.0f}; // toward the corner's wall
constexpr int kKnockSpin = 4000;                         // about z (the stick lies along z), a frame

struct Corner {
    Phase phase = REACH;
    int timer = 0, flights = 0;
    GObj* puppet = nullptr;
    GObj *stick = nullptr, *sword = nullptr;
} corner;

GObj* row(int i) {
    return isysGObjSearchFromObjLayoutID(LAYOUT_WEAPON_ROOM + i);
}

void moveBy(GObj* g, const float* d) {
    alignas(16) float p[4];
    GetRootPosition(g, p);
    for (int k = 0; k < 3; k++) p[k] += d[k];
    SetDirectRootPositionNoFitting(g, p);
}

// One step of the puppet toward bringing the stick's torch onto the torch at the origin.
void reach(GObj* puppet, GObj* torch) {
    alignas(16) float t[4], d[4] = {0, 0, 0, 0};
    GetRootPosition(torch, t);
    const float len = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
    if (len <= 0.0f) return;
    const float s = len < kReachStep ? 1.0f : kReachStep / len;
    for (int k = 0; k < 3; k++) d[k] = -t[k] * s;
    moveBy(puppet, d);
}

} // namespace

void weaponCornerStep(int frame) {
    Corner& c = corner;
    if (frame == 0) {
        c = Corner{};
        for (int i = 0; i < ROWS; i++)
            if (GObj* g = initSceneGObj(STAGE_TEST_VEMO, LAYOUT_WEAPON_ROOM + i)) g->active = 1;
        c.puppet = row(ROW_PUPPET), c.stick = row(ROW_STICK), c.sword = row(ROW_SWORD);
        if (!c.puppet || !c.stick || !c.sword) {
            std::printf("weapon_corner: rows missing\n");
            c.phase = DONE;
            return;
        }
        PickupWeapon(c.stick, c.puppet, kWeaponWeaponHand);
        SetWeaponTorchChainReactionFlagAll(1);
        return;
    }
    GObj* torch = GetTorchGObjOfWeapon(c.stick);
    switch (c.phase) {
        case REACH:
            if (torch && IsTorchLightOn(torch)) {
                std::printf("weapon_corner: the stick caught fire\n");
                c.phase = BACK, c.timer = 0;
            } else if (torch) {
                reach(c.puppet, torch);
            }
            break;
        case BACK: {
            const float d[4] = {0.0f, -kLiftStep, kBackStep, 0.0f};
            moveBy(c.puppet, d);
            if (++c.timer >= kBackFrames) {
                ForTest_ForceShiftMotion(c.puppet, MOT_DEMO_SWING);
                c.phase = SWING, c.timer = 0;
            }
            break;
        }
        case SWING:
            if (++c.timer >= kSwingFrames) {
                alignas(16) float spin[4];
                SetIdentityQuaternion(spin);
                RotQuaternionZ(spin, kKnockSpin);
                ReleaseWeaponWithFumble(c.stick, kKnock, spin);
                ForTest_ForceShiftMotion(c.puppet, MOT_DEMO_STAND);
                std::printf("weapon_corner: the stick is knocked away\n");
                c.phase = FLY, c.timer = 0;
            }
            break;
        case FLY:
            if (++c.timer >= kFlyFrames) {
                PickupWeapon(c.sword, c.puppet, kWeaponWeaponHand);
                c.phase = SWORD, c.timer = 0;
            }
            break;
        case SWORD: {
            const WeaponExtGeo* w = weaponExtGeo(c.sword);
            if (!w) {
                c.phase = DONE;
                break;
            }
            if (w->connectGObj && ++c.timer >= kSwordHold) {
                ReleaseWeaponWithFumbleSequential(c.sword);
                c.timer = 0;
                if (++c.flights >= kSwordFlights) c.phase = DONE;
            } else if (!w->connectGObj && w->mode == WEAPONMODE_STATIC) {
                PickupWeapon(c.sword, c.puppet, kWeaponWeaponHand);
            }
            break;
        }
        case DONE: break;
    }
}
