// The shadow creature as an actor (kind ENEMY1): its start and restart, its control thread
// (virtual stick to motion mails) and collision thread (upkeep, turning, falling, the boss gather
// effect), its act-mains, the approach along the way graph, the battle status, the dodge reflex,
// the fly request and the predicates other subsystems ask.
#pragma once

#include "src/isys/isys_gobj.hpp"

#include <cstdint>

enum : int32_t { ENEMY_BRAIN_S = 0, ENEMY_BRAIN_M = 1, ENEMY_BRAIN_L = 2 };
enum : int32_t {
    ENEMY_BATTLE_TYPE_POSITIVE_LOWPOWER,
    ENEMY_BATTLE_TYPE_NEGATIVE_LOWPOWER,
    ENEMY_BATTLE_TYPE_POSITIVE_HIGHPOWER,
    ENEMY_BATTLE_TYPE_NEGATIVE_HIGHPOWER
};
enum : int32_t { BTL_WAIT = 0, BTL_NEAR = 1, BTL_FAR = 2, BTL_WARN = 3, BTL_DONOW = 4 };

// The size-class table of the start, by main_type.
struct EnemySizeClassRow {
    int32_t brain_type, motion_type, fix_node, dodge_rate, lift_rate, beslam_mail, unable_guard_f;
};
// Constant; its rows are in sheet/brainmode_data.cpp.
extern const EnemySizeClassRow enemySizeClassTbl[4];

void actEnemyStart(GObj* gop);
void actEnemyRestart(GObj* gop, const float* pos, const float* ori, int genetype, GObj* gene_gop);
void subEnemyControl(GObj* gop);
void subEnemyCollision(GObj* gop);
void setBattleStatus(GObj* gop);
int Battle_isCurrentStatus(GObj* gop, GObj* target, const float* pos);
void enemy_dodge(GObj* gop, GObj* target, float dist);
using ApproachSubFunc = void (*)(GObj* gop, GObj* target, float dist);
bool _ApproachTarget(GObj* gop, GObj* target_gop, float* ori, ApproachSubFunc subfunc, float goaldist,
                     int dircorrect_f);
bool _ApproachTarget_Way(GObj* gop, GObj* target_gop, float* ori, ApproachSubFunc subfunc, float goaldist,
                         int dircorrect_f);
bool _ApproachTarget_Boss(GObj* gop, GObj* target_gop, float* ori, ApproachSubFunc subfunc, float goaldist,
                          int dircorrect_f);
void FlyMail(GObj* gop);
void EnemyUtil_TurnToBoy(GObj* gop, GObj* target_gop, float smz);
GObj* EnemyUtil_isOtherStatus(GObj* gop);

// The act-mains of the enemy column and the unbound ones.
void actEnemyStand(GObj* gop);
void actEnemyWalk(GObj* gop);
void actEnemyRun(GObj* gop);
void actEnemyHang(GObj* gop);
void actEnemyAttack(GObj* gop);
void actEnemyJump(GObj* gop);
void actEnemyCarry(GObj* gop);
void motEnemyStand(GObj* gop);
void motEnemyWalk(GObj* gop);
void motEnemyRun(GObj* gop);
void funcEnemyAiGetGirl(GObj* gop, uint32_t mail, GObj* from);
// The carry-fail mail: the next brain decision answers -2.
void funcEnemyCarryFail(GObj* gop, uint32_t mail, GObj* from);
void actEnemyHyde(GObj* gop);

// The kidnap: the grab, the lift, the sink, the hole, and the big enemy's lift and slam of the boy.
void actEnemyKidnapBegin(GObj* gop);
void actEnemyPickupBegin(GObj* gop);
void actEnemyKidnapEnd(GObj* gop);
void actEnemyNest(GObj* gop);
void actEnemyBodylift(GObj* gop);
void actEnemyBodyslam(GObj* gop);
void actEnemyBodyslamFail(GObj* gop);
// Attaches the girl to the enemy (false: no girl, her mode change already reserved, or carried).
bool actEnemyForceSwitchToCarry(GObj* gop);
// The same for stage scripts: on success the brain starts over; the enemy stands with her.
bool ACTEnemyForceSwitchToCarry(GObj* gop);
// Places b at dist from a along the plan direction a to b, at a's height, the two face to face.
void PairSetGeometry(GObj* a, GObj* b, float dist);
// Drops the carried girl.
void afterCommonCarry(GObj* gop);
void MoveChestForCatchBoy(GObj* gop);
void afterEnemyBodylift(GObj* gop);
// The girl is carried by this enemy (her mode BECARRY, her carrier this enemy).
bool isGirlCarriedBy(GObj* gop);

// Services of the stage layer the sink calls, registered at start-up (none: nothing happens).
struct KidnapHooks {
    void (*gflagOn)(int flag);
    // The next-stage preload forced to the stage the game flags were saved for.
    void (*preloadSaveStage)();
    void (*backStageReturn)();
};
extern KidnapHooks kidnapHooks;

// Predicates.
void actEnemyFlagOnFree(GObj* gop);
void actEnemyFlagOnDead(GObj* gop);
bool actEnemyFlagCheckDead(GObj* gop);
bool actEnemyFlagCheckActive(GObj* gop);
GObj* actEnemy_GetClingTarget(GObj* gop);
bool actEnemy_isSmallEnemy(GObj* gop);
bool actEnemy_isNormalEnemy(GObj* gop);
bool actEnemy_isLargeEnemy(GObj* gop);
int GetEnemyTypeFromGObj(GObj* gop);

// The boss gather effect of a class-3 enemy, once a frame.
void boss_effect_process(GObj* gop);
void boss_effect_callback(int efid);
