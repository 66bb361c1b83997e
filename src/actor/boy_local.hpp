// State of the boy's modules that only their own sources and their tests reach, and the least
// forms of the services of other modules that the boy calls (boy_least.cpp).
#pragma once

#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_table.hpp"
#include "src/object/weapon.hpp"

#include <cstdint>
#include <cstring>

inline void boyCopy4(float* d, const float* s) {
    std::memcpy(d, s, 4 * sizeof(float));
}
// The motion row the object plays, or null without a motion state.
// The horizontal direction from a to b, normalised.
inline void actFlatDirection(float* out, const float* a, const float* b) {
    alignas(16) float d[4] = {b[0] - a[0], 0.0f, b[2] - a[2], 0.0f};
    _NormalizeVector(out, d);
    out[3] = 0.0f;
}

inline const MotionKind* boyCurrentMotion(GObj* gop) {
    const DObj* d = gop ? gop->d.dobj : nullptr;
    if (!d || d->animation.stateInfo.tStart < 0) return nullptr;
    return motionKindInForce(d->animation.stateInfo.motionKind);
}
inline bool boyMotionNamed(GObj* gop, const char* name) {
    const MotionKind* k = boyCurrentMotion(gop);
    return k && std::strcmp(k->debugname, name) == 0;
}
// A mail to the object itself, corrected for the boy.
inline void boySelf(GObj* gop, int mail) {
    ACTSendMailCorrect(gop, uint32_t(mail));
}

// Logical buttons of the boy's pad.
enum : uint32_t {
    kPadDebugMove = 0x0001,
    kPadCall = 0x0008,
    kPadClimb = 0x0010,
    kPadGrab = 0x0020,
    kPadRelease = 0x0040
};
inline bool boyPadHeld(const ActWork* w, uint32_t b) {
    return (w->Pad.button & b) != 0;
}
inline bool boyPadPressed(const ActWork* w, uint32_t b) {
    return (w->Pad.trigger & b) != 0;
}
// The own-action act-mains first write their own mode.
inline void actOwnMode(GObj* gop, int mode) {
    if (ActWork* w = actWork(gop)) w->mode = uint32_t(mode);
}
// Mails the object itself, corrected, every frame until its mode is left.
[[noreturn]] inline void actMailEachFrame(GObj* gop, int mail) {
    for (;;) {
        ACTSendMailCorrect(gop, uint32_t(mail));
        _ACTWait(1);
    }
}
// One of the pair in a mode of the boy lifting the girl.
inline bool actInSupportGB(const ActWork* w) {
    return w && (w->mode == uint32_t(ACTMODE_SUPPORT_GB_BEGIN) ||
                 w->mode == uint32_t(ACTMODE_SUPPORT_GB_LOOP) || w->mode == uint32_t(ACTMODE_SUPPORT_GB_END));
}
// One frame of the floating-box hold; whether the girl stands ready to be pulled up; one frame of
// the wait at the wide ditch; one frame of the lifted boy's camera (boy_act.cpp).
void boySwimHoldStep(GObj* gop);
int boyPullupGirlReady(GObj* gop);
void boyDitchStep(GObj* gop);
void boyBeliftCameraStep(GObj* gop, GObj* enemy, float* kept);
// Motion orients of the boy's keys the mail table does not give.
inline constexpr int32_t kOrientPunch = 36, kOrientHandConnectAttract = 227;
// The layout label of the stage's stick, the boy's fallback weapon; the marker of the call camera.
inline constexpr int kLayoutStick = 2740, kLayoutCallMarker = 4;
// The save screen the front end opens when both characters sit on sofas.
inline constexpr int kSaveScreen = 25;

// Start and control (boy.cpp).
extern uint8_t girl_escort_f, able_control_f, item_start_f, sofa_start_f, sofasave_guard_f;
extern int32_t sofasave_timer;
extern CollisionInfo sofaStartCollisInfo, cliffHesitateAirCollisInfo;
extern GObjProcess* gopp_subBoyControl;
extern int32_t boyStartWalkLimit; // frames left with the stick limited to 0.5
extern float add_rope_vec[4], add_rope_val;
// One frame of the control after the reading: the start-walk limit, the hold counters with the
// common movement mails, and the mode mails.
struct BoyHoldCounters {
    int stand, walk, run;
};
void boyControlMails(GObj* gop, BoyHoldCounters& c);
// The mode mails alone (step 4 of the control frame).
void boyModeMails(GObj* gop);
// The walking direction of this frame and the last, with the last raw stick.
struct BoyControlState {
    alignas(16) float dir[4];
    alignas(16) float lastDir[4];
    int lastRawX = 0, lastRawY = 0;
};
// Across a camera cut with the stick held still (raw stick within 20 degrees of the last), a
// direction more than 45 degrees from the last turns from it by at most 4 degrees (2 beyond 90).
void boySmoothCameraCut(BoyControlState& c, int rawX, int rawY);
// The controller's reading of one frame (a centred stick and no buttons while it is disabled).
void boyReadPad(GObj* gop);

// Collision process (boy_collision.cpp): the call and search flags; one frame of the process.
extern uint8_t call_status, call_first_inscr, search_status, search_first_inscr;
void boyCollisionFrame(GObj* gop);
// Steps of the frame: the call's statuses, look target and camera; the sofa save.
void boyCallStep(GObj* gop);
void boySofaSaveStep(GObj* gop);
void findChainInJump(GObj* gop);
void CheckCollisionAttr(GObj* gop);
struct BgaPlaySet {
    int32_t bga_id;
    float ofsX, ofs;
    uint8_t root_track_f, root_ofs_y, lastframe_fix_f, motori_f;
    float orient_val;
    alignas(16) float root_buf[4], q_buf[4];
};
extern BgaPlaySet bgaPlaySet[5];
void BoyBgaManager(GObj* gop, int id, int32_t* handle);
void UpdateGeo(BgaPlaySet* set, GObj* gop);

// Geometry (boy_geo.cpp).
// One cloth of the boy: its grid made from its shape at the boy's rest pose, and the cloth.
struct BoyCloth {
    ClothGridInfo2 grid;
    ChainFixPoint2 fix[kBoyClothStrandsMax];
    ChainUV uv[kBoyClothPointsMax];
    ClothElem2* elem;
};
enum : int {
    BOYCLOTH_MANTLE_F,
    BOYCLOTH_MANTLE_R,
    BOYCLOTH_TAPE_R,
    BOYCLOTH_TAPE_L,
    BOYCLOTH_TAPE_REAR,
    BOYCLOTHS
};
struct BoyExtGeo {
    int32_t crownSel;
    DObj *crownObj, *breakCrownObj, *breakCrownObj2;
    int32_t stonized, stonizedAnimationFrame;
    BoyCloth cloth[BOYCLOTHS]; // mantleF, mantleR, headTapeRight, headTapeLeft, headTapeRear
};
// Makes a cloth's grid from its shape over the skeleton's rest pose; false when the joint is
// missing or the shape exceeds the grid's room.
bool boyClothGrid(const DObj* d, int node, const BoyClothShape& s, BoyCloth* out);
// The crown BoyDL draws for a selection.
DObj* boyCrownOf(const BoyExtGeo* ext);
// The boy-girl push-out radius for the pair's hand state.
float boyGirlPushRadius(GObj* boy);

// ---- least forms of other modules' services (boy_least.cpp) -----------------------------------

// Enemies and navigation.
int EnemyGetNSafeParts(GObj* gop);
void enemyHitSlowdown(GObj* gop);
// World objects: the cage's hold point from its chain (the weapons are src/object/weapon.hpp's).
int GetCageChainPoint(GObj* cage, float* out);
// Stage scripts and the girl.
void BoySekikaTexScroll();
void brainAddLevelGirl(float param);
void brainSetSpMode();
// Whether the boy can take the girl's hand now.
int hand_able_connect();
int IsGirlStatusEscortEnable(int stage, int exit);
void hand_heroin(GObj* gop);
int NotNeedBackHand();
void GetOtherStageGirlOrient(float* out);
