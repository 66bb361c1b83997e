// The boss-wave controller (kind BOSS_CTRL): 53 capsules lit one by one by the dead shadow
// creatures' light, while one process per generator keeps calling creatures near the boy.
#pragma once

#include "src/math/quaternion.hpp"
#include "src/math/zoq0.hpp"

#include <array>
#include <cstdint>

struct GObj;
struct PartEffect;
struct PlayBgaData;
struct SObjSimpleSetting;

inline constexpr int N_CAPSULE = 53;
inline constexpr int kGenePoints = 30;
// The arrival flags: one process per generator at most.
inline constexpr int kGeneProcesses = 16;

struct Capsule {
    PlayBgaData* bga; // the light animation, none while dark
    int8_t b_lumin;   // 0 dark and free, 1 a stream on its way, 2 lit
    Quaternion dir;
    alignas(16) float pos[4];
};

struct BossState {
    uint8_t b_start;
    Capsule capsule[N_CAPSULE];
};

struct GeneWork {
    uint8_t b_lock;
    alignas(16) float pos[4];
};

struct BossCtrlExtGeo {};

// Cleared by brel_boss_gflag_init; kept across stage reloads.
extern BossState brelBoss; // the boss state
extern GeneWork _gene_wk[kGenePoints];
extern int _n_gene_lock;
extern int _b_gene_eff_end[kGeneProcesses];
extern int _i_gene_eff_end_flag;

// Authoring matrices of the capsules (rows x, y, z axis and position) and the spawn points.
struct CapsuleCoord {
    alignas(16) float m[4][4];
};
extern const std::array<CapsuleCoord, N_CAPSULE> capsule_coord_data;
extern const std::array<std::array<float, 4>, kGenePoints> gene_pos;

void CapsuleGhostBossStart();
int InqCapsuleGhostBossEnd();
// The enemy brain's hook (registered as BossEnemyFunc at start-up).
void bossEnemyHook(GObj* enemy);
void brel_boss_gflag_init();

// Kind callbacks.
void* InitBossCtrlGeo(GObj* gop, SObjSimpleSetting* setting);
void actBossCtrlStart(GObj* gop);
void bossCtrlBeforeFunc(GObj* gop);
void BossCtrlGeo(GObj* gop);
void BossCtrlDL(GObj* gop);

// Steps, named for the tests.
// The capsules set from their matrices; one whose stream was on its way counts as lit.
void bossCapsulesInit();
// The capsules with b_lumin at most `most` into list; their count.
int bossListCapsules(int* list, int most);
// Whether a generator process may call: an enemy is free, a capsule is dark, it has a generator.
bool bossMayCall(int notHidden, int all, int nDark, bool hasGenerator);
// The free spawn point nearest to boy (first of equals; a taken one steps on cyclically),
// locked; -1 when every point is taken.
int bossTakeSpawnPoint(const float boy[4]);
// The 60-Hz ticks a process rests after a call: 5 per frame of a second.
int bossRestTicks();
// The generator processes made for n generators; a console line for each beyond the flags.
int bossGeneProcesses(int n);
// The arrival flag of process i (null past the flags: such a process is not made).
int* bossArrivalFlag(int i);
void effect_end_func(int id);
void gene_eff_end_func(int id);
void gene_enemy(GObj* gop);
