// Least forms of the services the boy calls that other modules own: the navigation finds no way,
// the cage answers from its chain, the girl's brain and the rope actions do nothing. The hand slots and the
// weapon predicates are the boy's own.
#include "src/actor/boy_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/object/cage.hpp"

#include <cstring>

int GetWay_begin(GObj*, MyWay*, const float*, const float*) {
    return 0;
}
void GetWay_next(GObj*, MyWay*) {}
void BridgeBox() {}
void enemyHitSlowdown(GObj*) {}

// The cage's hold point (its chain 50 below the top) from the cage.
int GetCageChainPoint(GObj* cage, float* out) {
    alignas(16) float bottom[4];
    return GetCageChainPoint(out, bottom, cage);
}

void BoySekikaTexScroll() {}
void brainAddLevelGirl(float) {}
void brainSetSpMode() {}
int hand_able_connect() {
    return 0;
}
int IsGirlStatusEscortEnable(int, int) {
    return 0;
}
void GetCorrectOrientOfChain(GObj*, float* out) {
    out[0] = out[1] = out[2] = out[3] = 0.0f;
}
int GetChainDirCorrectVal(GObj*) {
    return 0;
}
int NotNeedBackHand() {
    return 0;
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

int ACTGame_FLAG_TETSUNAGI() {
    const ActWork* g = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    return g && g->tetsunagi;
}

void RequestChangeHandMode(GObj* gop, int handSide, int priority, int mode, GObj* target, int matID,
                           const float* point) {
    if (handSide != 0 && handSide != 1) debug_assert("src/act-game", __LINE__);
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    HandModeControl& s = w->character_extinfo->handModeControl[handSide];
    if (mode == 0 && (priority == HANDCTRL_PRI_TOUCHWALL || priority == HANDCTRL_PRI_HOLDCHAIN)) {
        if (s.priority != priority) return;
    } else if (!(s.mode == 0 || s.priority == 0 || priority >= s.priority)) {
        return;
    }
    s = {mode, priority};
    if (!gop->d.dobj) return;
    MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
    HandIKTgtInfo& t = handSide == 0 ? g.rightHandIKInfo.tgtInfo : g.leftHandIKInfo.tgtInfo;
    t.mode = mode;
    t.obj = {target, matID};
    if (point) std::memcpy(t.pos, point, sizeof t.pos);
}

void hand_heroin(GObj* gop) {
    GObj* girl = girlGObj;
    if (!isysGObjInUse(girl) || !girl->d.dobj) return;
    if (girl->d.dobj->animation.geoInfo.rightHandIKInfo.tgtInfo.mode != HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND)
        return;
    iosOmSendMail(girl, uint32_t(INTR_HAND_DISCONNECT), iosOmCurrentGObj());
    ACTSendMailCorrect(gop, uint32_t(INTR_EXIT_BACKHAND_R));
}
