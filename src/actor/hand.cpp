// Hand holding: the two prioritised hand slots of every character, joining and parting the pair,
// the hand-in-hand flag, whether the boy can take the girl's hand now (range and walls between the
// hands), the letting go by the call button and the pair queries of the two-person actions.
#include "src/actor/girl_local.hpp"

#include "src/actor/boy_local.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_table.hpp"

#include <cstring>

namespace {

// The hand-in-hand priority of the edition.
constexpr int32_t kPriTetsunagi = kLater ? 5 : HANDCTRL_PRI_TETSUNAGI;

// False for a null, absent or unequipped object too, so the status queries below need no checks of
// their own before asking for a mode.
bool isModeOf(GObj* gop, int mode) {
    const ActWork* w = isysGObjInUse(gop) ? actWork(gop) : nullptr;
    return w && w->mode == uint32_t(mode);
}

// A looping motion marks a held pose in the pair queries: loopMode must be exactly 1, and an
// object without a current motion does not count.
bool loops(GObj* gop) {
    const MotionKind* k = boyCurrentMotion(gop);
    return k && k->loopMode == 1;
}

bool standWalkRun(GObj* gop) {
    return isModeOf(gop, ACTMODE_STAND) || isModeOf(gop, ACTMODE_WALK) || isModeOf(gop, ACTMODE_RUN);
}

// One direction of the wall test: a hit on a wall that does not let hands through.
bool blocks(const float* src, const float* dst) {
    // Zeroing the record leaves wcl null until the clip writes a wall into it, which is what the
    // test after the clip relies on.
    ClipInfo ci{};
    std::memcpy(ci.src, src, sizeof ci.src);
    std::memcpy(ci.dst, dst, sizeof ci.dst);
    ci.src[3] = ci.dst[3] = 1.0f;
    ci.exceptCol = InitialColInfo;
    _ClipWall(&ci, 1);
    if (!ci.wcl) return false; // the clip answers by its wall record
    // An attribute match means hands pass through, so a hit on such a wall counts as no obstacle.
    return !CompareAttribute(ci.wcl->attrib, kHandThroughWall);
}

} // namespace

// The flag lives in the girl's work alone, so without her the pair reads as parted. ConnectHand
// and DisconnectHand write it; the two Try functions leave it as it is.
int ACTGame_FLAG_TETSUNAGI() {
    const ActWork* g = isysGObjInUse(girlGObj) ? actWork(girlGObj) : nullptr;
    return g && g->tetsunagi;
}

// Arbitrates one hand slot. A request wins if the slot's mode or priority is 0, or if its priority
// is at least the holder's: against a holder of 5, a request of 4 is dropped and another 5
// replaces it. The winner is then copied to the IK target of that side, 0 being right and 1 left.
void RequestChangeHandMode(GObj* gop, int handSide, int priority, int mode, GObj* target, int matID,
                           const float* point) {
    if (handSide != 0 && handSide != 1) debug_assert("src/act-game", __LINE__);
    ActWork* w = actWork(gop);
    if (!w || !w->character_extinfo) return;
    HandModeControl& s = w->character_extinfo->handModeControl[handSide];
    // A wall touch or held chain may clear the slot only while it owns it; otherwise its late
    // release would drop a hand that another request has taken since.
    if (mode == 0 && (priority == HANDCTRL_PRI_TOUCHWALL || priority == HANDCTRL_PRI_HOLDCHAIN)) {
        if (s.priority != priority) return;
    } else if (!(s.mode == 0 || s.priority == 0 || priority >= s.priority)) {
        return;
    }
    // The slot is recorded before the model check, so ownership changes even for an object that
    // has no IK data to update.
    s = {mode, priority};
    if (!gop->d.dobj) return;
    MotionGeoInfo& g = gop->d.dobj->animation.geoInfo;
    HandIKTgtInfo& t = handSide == 0 ? g.rightHandIKInfo.tgtInfo : g.leftHandIKInfo.tgtInfo;
    t.mode = mode;
    t.obj = {target, matID};
    // Without a point the target keeps its former position.
    if (point) std::memcpy(t.pos, point, sizeof t.pos);
}

// Either of the pair may be gone (an after function, a with-procedure): the side that exists
// changes.
void ACTGame_ConnectHand() {
    GObj* boy = isysGObjInUse(boyGObj) ? boyGObj : nullptr;
    GObj* girl = isysGObjInUse(girlGObj) ? girlGObj : nullptr;
    if (girl) {
        RequestChangeHandMode(girl, HANDSIDE_R, kPriTetsunagi, HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND, boy, 0,
                              nullptr);
        if (ActWork* g = actWork(girl)) g->tetsunagi = 1;
    }
    if (boy)
        RequestChangeHandMode(boy, HANDSIDE_L, kPriTetsunagi, HANDMODE_CONNECT_TO_TGT_RIGHTHAND, girl, 0,
                              nullptr);
}

// Releases with the same priority that joined the hands, so a slot since taken by a higher
// priority keeps its holder. Each side is handled separately because either may be gone, and the
// flag is cleared along with the girl's side.
void ACTGame_DisconnectHand() {
    if (isysGObjInUse(girlGObj)) {
        RequestChangeHandMode(girlGObj, HANDSIDE_R, kPriTetsunagi, HANDMODE_NOTARGET, nullptr, 0, nullptr);
        if (ActWork* g = actWork(girlGObj)) g->tetsunagi = 0;
    }
    if (isysGObjInUse(boyGObj))
        RequestChangeHandMode(boyGObj, HANDSIDE_L, kPriTetsunagi, HANDMODE_NOTARGET, nullptr, 0, nullptr);
}

// Mail-handler form of the release; the arguments play no part because the pair is global.
void ACTGame_DisconnectHand_WithMail(GObj*, uint32_t, GObj*) {
    ACTGame_DisconnectHand();
}

// Changes the boy's left hand only: the girl's slot and the hand-in-hand flag stay untouched, so
// the pair queries do not yet see a joined pair.
void ACTGame_TryConnectHand() {
    if (isysGObjInUse(boyGObj))
        RequestChangeHandMode(boyGObj, HANDSIDE_L, kPriTetsunagi, HANDMODE_CONNECT_TO_TGT_RIGHTHAND, girlGObj,
                              0, nullptr);
}

void ACTGame_TryDisconnectHand() {
    if (isysGObjInUse(boyGObj))
        RequestChangeHandMode(boyGObj, HANDSIDE_L, kPriTetsunagi, HANDMODE_NOTARGET, girlGObj, 0, nullptr);
}

// Horizontal distance is compared squared, 12100 being 110 squared, and height separately. Both
// limits are exclusive: offsets of 66 and 88 give 4356 + 7744 = 12100, which is already out of
// range.
bool handPairInRange(GObj* boy, GObj* girl) {
    alignas(16) float b[4], g[4];
    GetRootProjectionPosOfGObj(b, boy);
    GetRootProjectionPosOfGObj(g, girl);
    const float dx = b[0] - g[0], dz = b[2] - g[2], dy = b[1] - g[1];
    return dx * dx + dz * dz < 12100.0f && (dy < 0 ? -dy : dy) < 60.0f;
}

// A wall counts only if it stops the segment both ways; one hit from a single side does not keep
// the hands apart.
int hand_connect_collision_hit(const float* src, const float* dst) {
    if (!blocks(src, dst)) return 0;
    return blocks(dst, src) ? 1 : 0;
}

// The presence and range tests come first, so the two wall clips run only for a pair already close
// enough.
int hand_able_connect() {
    if (!isysGObjInUse(boyGObj) || !isysGObjInUse(girlGObj)) return 0;
    if (!handPairInRange(boyGObj, girlGObj)) return 0;
    alignas(16) float b[4], g[4];
    GetSkeltonPosition(b, boyGObj, 2);
    GetSkeltonPosition(g, girlGObj, 18);
    return hand_connect_collision_hit(b, g) ? 0 : 1;
}

int ACTGame_CheckHandMotion(GObj* master, GObj* slave) {
    const MotionKind* a = boyCurrentMotion(master);
    const MotionKind* b = boyCurrentMotion(slave);
    return a && b && a->enableHand && b->enableHand ? 1 : 0;
}

// Lets go by mail instead of writing the slots: the girl is told to disconnect and gop to leave
// its back-hand state. Nothing is sent unless her right hand's IK target is in the connected mode,
// so repeated calls after the release do nothing.
void hand_heroin(GObj* gop) {
    GObj* girl = girlGObj;
    if (!isysGObjInUse(girl) || !girl->d.dobj) return;
    if (girl->d.dobj->animation.geoInfo.rightHandIKInfo.tgtInfo.mode != HANDMODE_BE_CONNECTED_TO_TGT_LEFTHAND)
        return;
    iosOmSendMail(girl, uint32_t(INTR_HAND_DISCONNECT), iosOmCurrentGObj());
    ACTSendMailCorrect(gop, uint32_t(INTR_EXIT_BACKHAND_R));
}

// ---- pair queries -------------------------------------------------------------------------------

void PAIR_GetPosition_BOY(float* position, float* orient) {
    // With no boy both outputs are left unwritten, so the caller must not count on fresh values.
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    if (!w) return;
    std::memcpy(position, w->oriinfo.pullup_position, 4 * sizeof(float));
    std::memcpy(orient, w->oriinfo.cliff_orient, 4 * sizeof(float));
}

void PAIR_GetPosition_BOY_DITCH(float* position, float* orient) {
    const ActWork* w = isysGObjInUse(boyGObj) ? actWork(boyGObj) : nullptr;
    if (!w) return;
    std::memcpy(position, w->oriinfo.ditch_position, 4 * sizeof(float));
    std::memcpy(orient, w->oriinfo.cliff_orient, 4 * sizeof(float));
}

// Standing, walking or running counts only while the hands are joined; the two pull-up modes count
// on their own.
int PAIR_IsStatus_BOY_PULL() {
    return (standWalkRun(boyGObj) && ACTGame_FLAG_TETSUNAGI()) || isModeOf(boyGObj, ACTMODE_PULLUP_READY) ||
           isModeOf(boyGObj, ACTMODE_PULLUP_GO);
}

// ACTMODE_HAND and the pulled modes qualify without the flag, while ordinary movement needs it.
int PAIR_IsStatus_GIRL_PULL() {
    if (!isysGObjInUse(girlGObj)) return 0;
    return isModeOf(girlGObj, ACTMODE_HAND) || (standWalkRun(girlGObj) && ACTGame_FLAG_TETSUNAGI()) ||
           isModeOf(girlGObj, ACTMODE_PULLED_READY) || isModeOf(girlGObj, ACTMODE_PULLED_GO);
}

// The ready mode alone is not enough: the boy counts as waiting once the motion playing in it is a
// looping one.
int PAIR_IsStatus_BOY_WAIT() {
    return (isModeOf(boyGObj, ACTMODE_PULLUP_READY) || isModeOf(boyGObj, ACTMODE_DITCH3MB_READY)) &&
           loops(boyGObj);
}

// Only the ready mode depends on a looping motion; execution and hanging count whatever motion
// plays.
int PAIR_IsStatus_BOY_DITCH() {
    return (isModeOf(boyGObj, ACTMODE_DITCH3MB_READY) && loops(boyGObj)) ||
           (standWalkRun(boyGObj) && ACTGame_FLAG_TETSUNAGI()) || isModeOf(boyGObj, ACTMODE_DITCH3MB_EXEC) ||
           isModeOf(boyGObj, ACTMODE_HANGG_3MB);
}
