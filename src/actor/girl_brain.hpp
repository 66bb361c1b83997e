// The girl's brain: once a frame it keeps the picture of the enemies around her, asks the
// attention brain what interests her, checks the environment for danger and runs one of nine
// sub-brains beside itself, which drive her through her virtual stick.
#pragma once

#include "src/actor/act.hpp"

#include <cstdint>

enum : int32_t {
    GBRAIN_MODE_IDLE,
    GBRAIN_MODE_ATTRACT,
    GBRAIN_MODE_ESCAPE,
    GBRAIN_MODE_HIDE,
    GBRAIN_MODE_HESITATE,
    GBRAIN_MODE_BECARRY,
    GBRAIN_MODE_BUSY,
    GBRAIN_MODE_PULLEDUP,
    GBRAIN_MODE_DANGERENV,
    GBRAIN_MODE_N
};
// What the save packet and the other actors see of her state.
enum : int32_t {
    BRAIN_MODE_IDLE = 0,
    BRAIN_MODE_ATTRACT = 1,
    BRAIN_MODE_ESCAPE = 2,
    BRAIN_MODE_PRISONER = 3
};
// The brain mode's name without its prefix.
const char* girlBrainModeName(int mode);

inline constexpr int kEnemyListMax = 100;
struct OthersPack {
    int32_t index;
    float len;
};
struct ENEMY_DATA {
    GObj* gop;
    alignas(16) float pos[4]; // ground point below its root
    float dist;               // from her ground point
    int32_t status;           // 1 active, 2 chases the boy, 4 and 8 targets the girl
};
struct BrainVal {
    uint8_t near_girltargetenemy, exist_bothtargetenemy;
    int32_t n_enemy_a, n_enemy_g;
    OthersPack pos_a[200], pos_g[200];
    int32_t new_n_enemy_a;
    ENEMY_DATA new_enemy_a[kEnemyListMax];
    int32_t new_n_enemy_g;
    ENEMY_DATA new_enemy_g[kEnemyListMax];
    int32_t new_n_enemy_w;
    ENEMY_DATA new_enemy_w[kEnemyListMax];
    int32_t new_n_enemy_b;
    ENEMY_DATA new_enemy_b[kEnemyListMax];
    GObj *at_target_new, *at_target_cur;
    uint8_t at_force_f;
    int32_t current_gmode;
    alignas(16) float nige[4], hide_point[4], now[4], girl_pos[4], way_girl_pos[4], boy_pos[4],
        way_boy_pos[4];
    WayPoint* belong_wp;
    MyWay my_way;
    uint8_t recheck, check_frame, check_mode_change, LookCancel_LookSkipF;
    int32_t rot, run_mode, run_mot, timer, time_limit, mode_timer, crash_timer, not_view_timer;
};
extern BrainVal brain_val;

enum : int32_t {
    AVOID_MODE_NONE = 0,
    AVOID_MODE_BOMB = 1,
    AVOID_MODE_GONDOLA = 2,
    AVOID_MODE_BOX = 3,
    AVOID_MODE_BAR = 4, // later edition
};
struct AvoidVal {
    int32_t mode;
    GObj* avoidGObj;
    struct {
        GObj* target_gop;
        int32_t timer;
    } boxInfo;
};
extern AvoidVal avoidval;
extern const AvoidVal initialAvoidVal;

struct ParamEscapeRun {
    int32_t least[2], greatest[2]; // by run mode, in 60-Hz frames
};
extern const ParamEscapeRun paramEscapeRun[4];
extern const int32_t tension_tbl[4][4];

// Test aid: marks an enemy as targeting the girl (status bit 4); none in the game.
extern int (*girlBrainEnemyTargetsGirl)(GObj* enemy);

void subGirlBrainMain(GObj* gop);
void girlBrainMain_Init();
// Later edition: the sub-brain rows flagged as danger modes (escape, hide, hesitate), which the
// girl pad-control switch keeps her out of.
bool girlBrainDangerRow(int mode);
bool girlBrainMain_DecideMode(int now, int* next);
int girlBrainMain_CheckWarningMode(int view_f);
void girlBrainMain_MakeOthersList();
void girlBrainMain_PositionUpdate();
// Debug overlay (only while the wire-string switch is on): "V" over every boy, wooden box and
// enemy, red when her view check sees it, blue when not.
void girlBrainMain_DebugViewMarks();
// A wire label 50 above the object's root in r, g, b, while the wire-string switch is on.
void girlBrainDebugWireLabel(GObj* o, const char* text, int r, int g, int b);
// The escape sub-brain's runaway state label ("IDLE", "MOVE START", ...; "" out of range).
const char* girlRunawayStateName(int state);
void ChangeRunMode(int next_mode);
void SetTurnSpeedInEscape(GObj* gop);
void sort_list(float (*list)[4], int n);
void SetGirlDangerGObj(GObj* danger_gop);
void ClearGirlDangerGObj();
// The danger-environment step (9) of one frame; returns the next mode.
int girlBrainMain_DangerEnv(GObj* gop, int next);
// The motion pace of step 13 (her baseSkeltonInterpRatio).
float girlBrainMain_Pace();

// The sub-brains (girl_subbrain.cpp).
void subGirlBrain_Idle(GObj* gop);
void subGirlBrain_Attract(GObj* gop);
void subGirlBrain_Escape(GObj* gop);
void subGirlBrain_Hide(GObj* gop);
void subGirlBrain_Hesitate(GObj* gop);
void subGirlBrain_Becarry(GObj* gop);
void subGirlBrain_Busy(GObj* gop);
void subGirlBrain_Pulledup(GObj* gop);
void subGirlBrain_DangerEnv(GObj* gop);
extern const GObjFunc subbrain_tbl[GBRAIN_MODE_N];
void _girlBrainHide_MakeHidePoint(float* out, float hide_dist);
bool isHideRecheck(const float* before, const float* after, const float* base);
void girlBrainHide_GoalTurn(const float* iori, int hurry_f);
int girlBrainRunawaySearchPoint(const float* me, float* out, float* way_my_pos);
int girlBrainRunawayMoveByWay(GObj* gop, float* ori, const float* target);
int CorrectList(float (*list)[4], const float* position, int n);

// The attract states (kept in her act work's on_my_way while the attract sub-brain runs).
enum : int32_t {
    GBRAIN_IDLE,
    GBRAIN_SEARCHWAY,
    GBRAIN_LOSTWAY,
    GBRAIN_APPROACH,
    GBRAIN_GOAL,
    GBRAIN_ATTRACT,
    GBRAIN_LOOKONLY,
    GBRAIN_ATTRLOOK,
    GBRAIN_FINISH
};
// The attract state's name without its prefix, "-" outside the attract mode.
const char* girlAttractStateName();
