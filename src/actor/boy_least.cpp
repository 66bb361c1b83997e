// Least forms of the services the boy calls that other modules own: the cage answers from its
// chain. The hand slots and the weapon predicates are the boy's own.
#include "src/actor/boy_local.hpp"

#include "src/isys/isys_om.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/object/cage.hpp"

#include <cstring>

void enemyHitSlowdown(GObj*) {}

// The cage's hold point (its chain 50 below the top) from the cage.
int GetCageChainPoint(GObj* cage, float* out) {
    alignas(16) float bottom[4];
    return GetCageChainPoint(out, bottom, cage);
}

void GetOtherStageGirlOrient(float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}

// ---- the boy's own: weapons and hand slots ------------------------------------------------------

int ACTGame_NoWeapon(GObj* gop) {
    const ActWork* w = actWork(gop);
    return !(w && w->weapon_gobj && CheckWeaponKind(w->weapon_gobj) != 0);
}

int ACTGame_isWeaponCombustible(GObj* weapon) {
    return weapon && CheckWeaponKind(weapon) == 1;
}

GObj* ACTGame_isWeaponEnableCatchfire(GObj* weapon) {
    return ACTGame_isWeaponCombustible(weapon) ? GetTorchGObjOfWeapon(weapon) : nullptr;
}

int32_t ACTGame_GetMotOrientFromWeapon(GObj* weapon) {
    return weapon ? WeaponKindOrient(CheckWeaponKind(weapon)) : 0;
}
