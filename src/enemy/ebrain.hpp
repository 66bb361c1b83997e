// The shadow creatures' brain: the shared table of 32 brain slots that ranks the enemies by their
// distance to the boy and the girl once a frame and decides what each is after (the ebrain), and
// each enemy's brain thread, which turns that decision into a brain mode of brainmode_tbl and runs
// the mode's behaviour as its brain process.
#pragma once

#include "src/isys/isys_gobj.hpp"

#include <cstdint>

// ---- brain modes ----

enum : int32_t {
    BRAINMODE_DEF_START,
    BRAINMODE_DEF_IDLE,
    BRAINMODE_DEF_AWAIT,
    BRAINMODE_DEF_TO_BOY,
    BRAINMODE_DEF_TO_GIRL,
    BRAINMODE_DEF_TO_GENE,
    BRAINMODE_DEF_FIND_GIRL,
    BRAINMODE_DEF_BODYGUARD,
    BRAINMODE_DEF_CLING,
    BRAINMODE_DEF_ATTACK,
    BRAINMODE_DEF_SHOULDER,
    BRAINMODE_DEF_PICKUP,
    BRAINMODE_DEF_BODYSLAM,
    BRAINMODE_DEF_IRREGULAR,
    BRAINMODE_DEF_NUMBER
};
enum : int32_t {
    BRAINMODE_PRI_START,
    BRAINMODE_PRI_LOW,
    BRAINMODE_PRI_MIDDLE,
    BRAINMODE_PRI_HIGH,
    BRAINMODE_PRI_SPECIAL
};
enum : int32_t {
    BRAINMODE_PLAYBACK_NONE,
    BRAINMODE_PLAYBACK_TOGENE,
    BRAINMODE_PLAYBACK_TOBOY,
    BRAINMODE_PLAYBACK_TOGIRL,
    BRAINMODE_PLAYBACK_BODYGUARED
};
struct BRAINMODE_DATA {
    const char* mes;
    int32_t pri;
    GObjFunc func;
    int32_t bgstat, playback, sleep, save_status;
};
// Constant; its rows are in sheet/brainmode_data.cpp.
extern const BRAINMODE_DATA brainmode_tbl[BRAINMODE_DEF_NUMBER];

// ---- the ebrain ----

enum : int32_t {
    EBRAIN_MODE_IDLE,
    EBRAIN_MODE_BOY_CHASE,
    EBRAIN_MODE_GIRL_CHASE,
    EBRAIN_MODE_GIRL_SEARCH,
    EBRAIN_MODE_GIRL_TSURESARI,
    EBRAIN_MODE_GIRL_BODYGUARD,
    EBRAIN_MODE_GIRL_DRAGINTO,
    EBRAIN_MODE_DEAD,
    EBRAIN_MODE_BOY_WAIT,
    EBRAIN_MODE_N
};
enum : int32_t {
    EBRAIN_MES_NULL,
    EBRAIN_MES_BOY_CHASE,
    EBRAIN_MES_GIRL_CHASE,
    EBRAIN_MES_GIRL_BODYGUARD,
    EBRAIN_MES_INTERCEPT,
    EBRAIN_MES_DAMEGE,
    EBRAIN_MES_BOY_DAMAGE,
    EBRAIN_MES_TOUCH_GIRL,
    EBRAIN_MES_TOUCH_GOAL,
    EBRAIN_MES_CAPT_GIRL,
    EBRAIN_MES_DEATH
};

struct EBrainStatus_s {
    int16_t mode;
    GObj* target_gop;
    float dist_boy, dist_girl; // squared
    int32_t mes;
    int32_t boy_chase_timer;
    GObj* gop; // none: a free slot
};
using EBrainStatus = EBrainStatus_s;

inline constexpr int kEBrainSlots = 32;
extern EBrainStatus eBrainStatus[kEBrainSlots];
extern EBrainStatus* eBrainStatusBoyChaseCandidacy[kEBrainSlots];
extern EBrainStatus* eBrainStatusGirlChaseCandidacy[kEBrainSlots];
extern int32_t eBrainStatusBoyChaseCandidacyCnt, eBrainStatusGirlChaseCandidacyCnt;
extern int32_t eBrainBoyChaseCount, eBrainGirlChaseCount;
extern GObj* capture_girl;
extern int32_t boy_wait_f;

void eBrainInit();
EBrainStatus* eBrainStatusSet(GObj* gop, int kind);
void eBrainProcess();
EBrainStatus* eBrainGetTarget(GObj* gop);
void eBrainSendMes(GObj* gop, int mes);
int eBrainGetTargetGeneratorFromLabel(int enemy_label);
int eBrainGetTargetGeneratorFromLabelStage(int enemy_label, int stage);
int GetStageFromLabel(int label);
// The ebrain decision of one enemy: -1 disturbed, -2 a failed carry, else an ebrain mode.
void CheckEnemyBrainMode(GObj* gop, int* mode, GObj** target_gop);
// Requests of the enemy whose thread runs.
void BrainMode_Requset(int ebrain_mode, GObj* target_gop);
void _BrainMode_SetDirect(GObj* gop, int new_mode, const struct EnemyBrainInfo* new_info);
void ChangeBrain_ToAttack();
void ChangeBrain_ToKidnap();

// ---- the brain thread and the modes ----

void subEnemyBrainMain(GObj* gop);
void subEnemyBrain_Idle(GObj* gop);
void subEnemyBrain_Await(GObj* gop);
void subEnemyBrain_ToBoy(GObj* gop);
void subEnemyBrain_ToGirl(GObj* gop);
void subEnemyBrain_ToGenerator(GObj* gop);
void subEnemyBrain_FindGirl(GObj* gop);
void subEnemyBrain_BodyGuard(GObj* gop);
void subEnemyBrain_Cling(GObj* gop);
void subEnemyBrain_Attack(GObj* gop);
void subEnemyBrain_Shoulder(GObj* gop);
void subEnemyBrain_Pickup(GObj* gop);
void subEnemyBrain_Bodyslam(GObj* gop);
void subEnemyBrain_Irregular(GObj* gop);
bool _MustChase(GObj* gop);
void _DoAwait(GObj* gop);
void _DoAwaitGirl(GObj* gop);

bool EnemyBrainStatus_Boy(GObj* gop);
bool EnemyBrainStatus_Girl(GObj* gop);
bool IsEnemyBrainToGenerator(GObj* gop, GObj** generator_gop);
bool IsEnemyBrainToBoy(GObj* gop);
// The enemy's brain_status (2 after the boy, 1 after the girl, 0 otherwise).
int GetEnemyBrainStatus(GObj* gop);

// The brain's draws r (the game's generator; tests script it): uniform in [0, 1).
extern float (*enemyBrainRandom)();
// The per-frame boss hook of the boss wave (none: nothing).
extern void (*BossEnemyFunc)(GObj* gop);
// Later edition: the special stages' battle action, TO_BOY's side function (none: nothing).
extern void (*Battle_CheckSpecialAction)(GObj* gop, GObj* target, float dist);
