// State of the girl's modules and the hand services that only their own sources and their tests
// reach.
#pragma once

#include "src/actor/actor.hpp"
#include "src/actor/boy_local.hpp"
#include "src/actor/girl_brain.hpp"
#include "src/motion/cloth4d.hpp"

#include <array>
#include <cstdint>

// ---- hand services (hand.cpp) ------------------------------------------------------------------

// The pair's range test alone: ground points under the roots below 110 apart and 60 in height.
bool handPairInRange(GObj* boy, GObj* girl);

// ---- start and processes (girl.cpp) ------------------------------------------------------------

struct GirlInfo {
    int32_t enemy_notfind_timer, enemy_find_f;
};
extern GirlInfo girlInfo;

enum : int32_t { TURNMAIL_PRI_NULL = 0, TURNMAIL_PRI_ATTRLOOK = 1, TURNMAIL_PRI_PULLUP = 2 };
enum : int32_t { TURNMAIL_REQ_NONE = 0, TURNMAIL_REQ_R = 1, TURNMAIL_REQ_L = 2 };
struct TurnMail {
    int32_t priority, request;
    alignas(16) float orient[4];
};
extern TurnMail turnmail;
// The mail of a turn request (0 without one).
int girlTurnMailOf(const TurnMail& t);

struct AutoEscortData {
    float pos[3]; // stored negated
    int32_t stage, attr_number;
    float range, rate;
};
inline constexpr int kAutoEscortRows = 88;
// Constant; its rows are in sheet/girl_data.cpp.
extern const std::array<AutoEscortData, kAutoEscortRows> autoEscortData;
// The row of a stage's exit attribute, or null.
const AutoEscortData* girlEscortRow(int stage, int attr);

// The process-local state of her collision process, one frame of it (named for the tests).
struct GirlCollisionState {
    int wantTurn, pause;
};
void girlCollisionFrame(GObj* gop, GirlCollisionState& s);
// The hand check of the collision frame alone.
void girlHandCheck(GObj* gop);
// The head-turn request step alone (step 3 and the pause of step 5).
void girlHeadTurnStep(GObj* gop, GirlCollisionState& s);
// Her control process's counters and one frame after the reading.
struct GirlHoldCounters {
    int stand, walk, run;
};
void girlControlMails(GObj* gop, float magnitude, GirlHoldCounters& c);

// ---- hand manager (girl_hand.cpp) ---------------------------------------------------------------

struct HAND_MANAGER {
    alignas(16) float root_pre[4], root_now[4];
    float girl_velo_val;
    alignas(16) float girl_ori[4], girl2boy_ori[4];
    float hand_dist, hand_dist_y;
    uint8_t girl_move_error_f, move_ori_error_f, hand_dist_warning_f, hand_dist_error_f, hand_dist_danger_f,
        hand_dist_exit_f, hand_dist_y_error_f;
};
extern HAND_MANAGER handmgr;
enum : int32_t { GHMODE_STAND, GHMODE_WALK, GHMODE_RUN, GHMODE_RUNSTOP };

struct GirlBoyPace {
    int32_t mode, stop_attr, must_connect, must_walk;
};
GirlBoyPace girlBoyPace();
// The flags of handmgr by its distances; her play speed from a wished speed.
void HandMgr_Judge();
void HandMgr_Speed(float speed);
// The hand manager's state between its frames (the process's locals; the offset and the limit
// persist between entries).
struct GirlHandState {
    int danger, state, walkCount, runCount;
};
struct GirlHandTurn {
    float offset, limit;
};
extern GirlHandTurn girlHandTurn;
// The danger step (4b) of one frame after HandMgr_Update; true when it released the hand.
bool girlHandDanger(GObj* gop, GirlHandState& s, const GirlBoyPace& p);
// The state step (5d, 5e) with the hand distance d; the motion-orient request it makes (-1 none).
int girlHandStateStep(GObj* gop, GirlHandState& s, const GirlBoyPace& p, float d);

// ---- geometry (girl_geo.cpp) --------------------------------------------------------------------

enum : int32_t { GIRLCLOTH_SKIRT = 0, GIRLCLOTH_HAIR = 1, GIRLCLOTH_PONCHO = 2 };
// A cloth of the girl: as the boy's, a grid from its shape at her rest pose, and the cloth.
using GirlCloth = BoyCloth;
struct GirlExtGeo {
    int32_t type;
    int32_t dispSkirtCloth;
    GirlCloth* skirt;
    int32_t dispHairCloth;
    GirlCloth *hair, *hair2;
    int32_t dispPonchoCloth;
    GirlCloth* poncho;
    GirlCloth store[4]; // the room of the four cloths
};
// Constant; their rows are in sheet/girl_data.cpp (the boy's cloth shape record).
extern const BoyClothShape girlSkirtDef, girlHairDef, girlHair2Def, girlPonchoDef, devilGirlSkirtDef,
    devilGirlHairDef, devilGirlHair2Def, devilGirlPonchoDef;
// Constant (-1 ends each); their rows are in sheet/girl_data.cpp.
extern const CylinderInfo skirtCols[], hairCols[], ponchoCols[];
// The girl's contact radius against the boy.
float girlBoyContactRadius();
// Her type label in the debug overlay.
const char* girlTypeLabel(int type);
struct FFExt {
    float radius, radiusInv;
    int32_t frame;
};
// The force field's animation ratio for a girl at distance d (0 at or beyond the radius).
float girlForceFieldRatio(const FFExt& f, float d);
// The cloth steps and drawing of one frame.
void execClothes(GObj* gObj);
void dispClothes(GObj* gObj);

// ---- her own act-mains (girl_act.cpp) -------------------------------------------------------------

// Whether HANG (and in the later edition BHANG) lets her climb up after the ditch jump.
bool girlHangClimbsUp(GObj* gop);
// The frames of her ready move's correction.
int girlReadyMoveFrames();
