// The body of a shadow creature (kinds ENEMY1 and ENEMY_TEST): its design from the design table,
// a polygon model or a particle cloud about its skeleton nodes, its eyes and footprints, the
// weapon and damage hits that knock nodes off the cloud, and the design queries.
#pragma once

#include "src/enemy/enemy_parts.hpp"

#include <cstdint>

struct GObj;
struct PObj;
struct PARTICLEOBJECT;
struct SObjSimpleSetting;

// One design. The later edition's rows carry two fields more, which its later queries read.
struct EnemyKind_s {
    int32_t polygonObject;  // ENEMY_NO_MODEL: none
    int32_t particleObject; // the position tables' model, -1 none
    float life;
    float bodyScale;
    uint32_t flyable : 2; // 0 no, 1 flies, 2 flies with the girl
    uint32_t battleType : 2;
    int32_t reachRange, parallelType; // later edition
};
inline constexpr int kEnemyKindRows = 23, kRandomEnemyKindRows = 10, kRandomEnemyVariationRows = 45;
inline constexpr int kRandomEnemyFirst = 65536;
struct RandomEnemyKind {
    int32_t start, end; // end exclusive
};
// Constant, defined in sheet/enemy_kind_data.cpp.
extern const EnemyKind_s enemyKind[kEnemyKindRows];
extern const RandomEnemyKind randomEnemyKind[kRandomEnemyKindRows];
extern const int32_t randomEnemyVariationKind[kRandomEnemyVariationRows];

struct EnemyExtGeo {
    int32_t id;        // the layout value: a design, or a random range from 65536
    int32_t idCounter; // the next draw inside the random range
    int32_t designID;  // the design of the creation
    PARTICLEOBJECT** particle;
    int32_t* hitNodeFlag; // 1: the node's part is knocked off
    EnemyEye* eyeInfo[2];
    EnemyFootPrint* footPrint;
    int32_t* partExistFlag;
    int32_t clusterDispFlag;
    float wingRatio;
    float bodyScale;
    int32_t footPrintEnable; // later edition
    int32_t nbParticleNodes; // nodes the particle arrays were made for
    int32_t nbObjDat;        // per-object render records of the display object
};

// The stage layer's model lookup (a model id to its loaded polygon; null when not loaded).
struct EnemyHooks {
    PObj* (*pObjAddress)(int id);
};
extern EnemyHooks enemyHooks;

void* InitEnemyGeo(GObj* gop, SObjSimpleSetting* geo);
void EnemyGeo(GObj* gop);
void EnemyDL(GObj* gop);
void EnemyAI(GObj* gop);
void DisplayEnemy(GObj* gop);
void dispEnemyObject(GObj* gop);
int setEnemyObject(GObj* gop, int id, int* idCounter);
void setEnemyParticleObject(GObj* gop, int partDesignID);
void RandomizeEnemy(GObj* gop);

bool CheckEnemyHit(GObj* gop, const float* top, const float* lastTop, const float* base);
bool EnemyCheckHit(GObj* gop, const float* base, const float* dir);
void EnemyDeleteParticle(GObj* gop, const float* dir, const int16_t* nodeList);
void EnemySetfDisappear(GObj* gop, const float* dir);
void enemySetParticleDie(const float* pos, const float* dir);

void EnemySetfAppearAll(GObj* gop);
void EnemySetfDisappearAll(GObj* gop);
void ReviveEnemyParticle(GObj* gop, int node);
bool isExistEnemyParticle(GObj* gop, int node);
int EnemyGetNSafeParts(GObj* gop);
int* GetEnemyHitNodeFlag(GObj* gop);

int CanThisEnemyFly(GObj* gop);
int GetEnemyBattleType(GObj* gop);
float GetEnemyDefLife(GObj* gop);
void SetEnemyDissolve(GObj* gop, float value);
void SetEnemyWingRatio(GObj* gop, float ratio);
void SetEnemyHitGeometryAction(GObj* gop, int flag);
void ResetEnemyPositionInfo(GObj* gop);

// The enemy's record (null for another kind or before creation).
EnemyExtGeo* enemyExtGeo(GObj* gop);
// The display object's dissolve value (0 without per-object data).
float EnemyDissolve(GObj* gop);
// Least forms until the enemy actor: active while its layout row is out (rock, or no mother
// generator) and alive, hidden while in its generator's hole; an object without a layout row
// is active.
bool isEnemyActive(GObj* gop);
bool isEnemyHyde(GObj* gop);
// The size class of the enemy's body scale (GetEnemyType).
int EnemySizeClass(GObj* gop);
