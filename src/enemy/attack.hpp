// Attack packs and hit tests: one frame of one blow (a swing, a body attack, a sphere at a point)
// tested against the skeleton nodes of every object that can be hit, the hit mailed to the
// target with its HIT_INFO. Actors attack from their collision process (CommonAttackCenter),
// objects through AttackCenter.
#pragma once

#include <array>
#include <cstdint>

struct GObj;

// One frame of one attack.
struct AttackPack {
    uint8_t attack_f; // armed
    uint8_t down_f;   // forces a knock-down
    GObj* gop;        // the attacker
    int32_t atid;     // the attack table's row, -1 for an object's attack without one
    int32_t atid_equ; // equal values are one and the same hit
    alignas(16) float top_now[4], top_last[4], base[4];
    float len, radius, inner_radius, damage;
};
// All zero but atid and atid_equ, -1.
extern const AttackPack initialData;

struct AttackFrameWindow {
    int32_t start, end;
};
struct AttackData_s {
    AttackFrameWindow frame[2]; // not consulted
    int32_t motion;             // the actor motion that performs it, -1 none
    int32_t skelton;            // a body attack's named joint
    float r, damage;
    uint32_t kind : 1, down : 1, unable_guard : 1, stone : 1; // kind 1: weapon or swing
};
static_assert(sizeof(AttackData_s) == 36);
inline constexpr int kAttackDataRows = 19;
// Constant; rows in sheet/attack_data.cpp.
extern const std::array<AttackData_s, kAttackDataRows> attackData;
enum : int { ATTACK_ID_BALL = 16, ATTACK_ID_BOMB = 17 };

enum : int { ATGRP_BOY = 0, ATGRP_ENEMY = 1, ATGRP_INORG = 2, ATGRP_IGNORE = 3 };
inline constexpr int kAttackParts = 100;                // entries of a target's node list
inline constexpr int16_t kAttackPartsEnd = int16_t(-1); // 65535: the list's end

int AttackGroupOfKind(int kind);
// The hit radius of a target's skeleton nodes.
int AttackNodeRadius(GObj* target);

void MakeAttackPack_Actor(AttackPack* pack, GObj* actor, GObj* weapon);
GObj* AttackGenerate(AttackPack* pack);
bool AttackCheckSameGroup(GObj* gop, GObj* target);
// The touched nodes in ascending order, then kAttackPartsEnd; at most kAttackParts - 1 listed.
int AttackCheckHit(const AttackPack* pack, GObj* target, int16_t* parts);
void AttackMail(GObj* target, const AttackPack* pack);
void CommonAttackCenter(GObj* gop);
GObj* AttackCenter(GObj* gop, int id, const float* point, const float* move, float range);
void EnemyAttackCenter();
void BoyAttackCenter();

// Later edition: the call sites of its additions (the swept test of weapon attacks, the guards
// that exempt a target, the hit item's reaction); none is set until they are built.
struct AttackLaterHooks {
    int (*sweepHit)(const AttackPack* pack, GObj* target, int16_t* parts);
    bool (*guardBoy)(const AttackPack* pack, GObj* target);
    bool (*guardGirl)(const AttackPack* pack, GObj* target);
    bool (*guardEnemy)(const AttackPack* pack, GObj* target);
    void (*itemHitReaction)(GObj* target, const AttackPack* pack);
};
extern AttackLaterHooks attackLaterHooks;

// Told of every object attack (AttackCenter) after its hits are mailed; set by the object trace.
struct AttackTraceHooks {
    void (*centre)(const GObj* gop, int id, const float* point, float range);
};
extern AttackTraceHooks attackTraceHooks;

// The queen's barrier and ball as the attack test and the actors' sensing ask them, registered by
// the stage layer at start-up (unset: no barrier can be broken, a ball has radius 0).
struct QueenHooks {
    int (*barrierInqBreakable)();
    float (*barrierRadius)(GObj* gop);
    float (*ballRadius)(GObj* gop);
};
extern QueenHooks queenHooks;
int queenBarrierBreakable();
// Node radii of the barrier (its radius plus actor parameter 26 while it can be broken, else 0)
// and of the ball (its radius plus parameter 25).
int QueenBarrierHitRadius(GObj* gop);
int QueenBallHitRadius(GObj* gop);
float GetAttackCheckBoundaryRadius(GObj* gop);
