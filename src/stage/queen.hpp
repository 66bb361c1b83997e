// The queen boss: the fighting queen (kind QUEEN, with her brain, debug control and enemy waves),
// her cut-scene body (QUEENDEMOCTRL), the stone ball (QUEEN_BALL) with the statues' and the
// sword's shelters, and the barrier (QUEEN_BARRIER) with its hit count and refraction display.
#pragma once

#include <array>
#include <cstdint>

struct ClothElem2;
struct ClothGridInfo2;
struct CylinderInfo;
struct GObj;
struct MESHOBJECT;
struct PlayBgaData;
struct SObjSimpleSetting;

struct QueenExtGeo {
    uint8_t b_intr_play; // a scripted play has her
    uint8_t b_attack_on; // the fight runs
    uint8_t b_attacked;  // hit this frame
    uint8_t b_dead;
    int boy_weapon_power;    // charge of the boy's weapon
    int pseudo_weapon_power; // frames of grace after a barrier hit
    int enableClothTest;
    ClothElem2* skirt;
    ClothElem2* poncho;
    int frame_count; // later edition: her own clock of the charge timers
};

struct QueenBall {
    alignas(16) float init_pos[4];
    uint8_t b_appear;     // out, from its release until it vanishes or its shatter ends
    uint8_t b_model_disp; // drawn and growing
    float scale;          // radius / 100
    uint8_t b_attacked;
    uint8_t b_collide_boy; // struck him already
    uint8_t b_vanish;      // later edition: a hit on the queen or the barrier ends it at once
    PlayBgaData* break_anim;
};

struct QueenBarrier {
    alignas(16) float init_pos[4];
    uint8_t b_attacked;
    uint8_t b_attacked_for_queen; // not yet answered by her anger
    uint8_t b_active;
    float radius;
    int damage; // counted hits
    alignas(16) float eular_angle[4];
};

enum : int { i_aura_icon0 = 0, i_aura_icon1 = 1, i_aura_sword = 2, i_aura_boy = 3, kQueenAuraSlots = 4 };
extern PlayBgaData* aura_anim[kQueenAuraSlots];

// Counted hits that break the barrier.
inline constexpr int kQueenBarrierHits = 7;
inline constexpr int kQueenGraceFrames = 18;
inline constexpr float kQueenBarrierRadius = 300.0f;
inline constexpr float kQueenBallReach = 5000.0f;
inline constexpr int kQueenDamageRows = 11;
inline constexpr int kQueenGenes = 6;
inline constexpr int kQueenLensGrid = 15;
inline constexpr int kQueenFlashFrames = 60;

struct TexScrollParam {
    float ustart, vstart, uspeed, vspeed, ulimit, vlimit;
};

// One stage's tuning, indexed by the barrier's damage.
struct QueenTuning {
    std::array<float, kQueenDamageRows> enemy_gen_second;
    std::array<float, kQueenDamageRows> attack_charge_second;
    std::array<float, kQueenDamageRows> attack_charge_second_damage;
    std::array<float, kQueenDamageRows> ball_scale_speed;
    std::array<TexScrollParam, kQueenDamageRows> tex_scroll_param;
};
extern const QueenTuning queenTuning, queenTuning_test;

struct GENE {
    int n_gene_id;
    const int* gene_id;
};
extern const std::array<std::array<float, 4>, kQueenGenes> queen_gene_pos;

// The queen's stage's tables, the _test copies on any other stage.
const QueenTuning& queenTuningOf(int stage);
GENE queenGeneData(int stage);
// The barrier rows, ended by 0.
const int* queenBarrierIds(int stage);

// Interfaces.
void actQueenStart(GObj* gop);
void QueenStartAttack();
int QueenInqDead();
int QueenBoysWeaponPower();
int QueenBarrierInqBreakable();
float QueenBarrierRadius(GObj* gop);
float QueenBallRadius(GObj* gop);
void queen_barrier_set_damage();
// Registers the barrier's and the ball's answers with the attack test and the actors' sensing.
void queenRegisterHooks();
// Her cloth (our grids): the skirt (15 x 11, looped) round the hips with the five cylinders of
// `queenSkirtCylinders` on the thighs, shins and hips, and the poncho (13 x 16, open) round the neck;
// their top rows are filled from the model's rest pose as she is made.
extern const ClothGridInfo2 queen_skirt, queenPonchoDef;
extern const CylinderInfo queenSkirtCylinders[];
void queenPutOnCloth(GObj* gop, QueenExtGeo* q);

// Kind callbacks.
void* InitQueenGeo(GObj* gop, SObjSimpleSetting* setting);
void QueenGeo(GObj* gop);
void QueenDL(GObj* gop);
void queenBeforeFunc(GObj* gop);
void* InitQueenBallGeo(GObj* gop, SObjSimpleSetting* setting);
void QueenBallGeo(GObj* gop);
void QueenBallDL(GObj* gop);
void queenBallBeforeFunc(GObj* gop);
void* InitQueenBarrierGeo(GObj* gop, SObjSimpleSetting* setting);
void QueenBarrierGeo(GObj* gop);
void QueenBarrierDL(GObj* gop);
void queenBarrierBeforeFunc(GObj* gop);

void subQueenBrainMain(GObj* gop);
void subQueenControl(GObj* gop);
void subQueenCollision(GObj* gop);

// Steps, named for the tests.
QueenExtGeo* queenExt(GObj* gop);
QueenBall* queenBall(GObj* gop);
QueenBarrier* queenBarrier(GObj* gop);
// The charge timer: note the clock, up once it has advanced by s seconds in whole frames.
struct QueenTimer {
    int start;
    int frames;
};
int queenSecondsToFrames(float s);
void queenTimerStart(QueenTimer& t, float s, int now);
bool queenTimerUp(const QueenTimer& t, int now);
// The clock the charge timers read (the later edition's is the queen's own).
int queenClock(GObj* queen);
struct QueenBrain {
    QueenTimer timer;
    uint8_t first_attack;
    uint8_t ball_ready;
};
void queenBrainInit(QueenBrain& b);
// One frame of the brain (steps 2 to 7 without the wait).
void queenBrainStep(GObj* queen, QueenBrain& b);
// Whether the boy at B stands in the shelter of the object at S from the ball at P: |x| < halfX,
// |y| < 300 and -150 <= z < zFar in the object's frame facing away from the ball.
bool queenSheltered(const float S[4], const float P[4], const float B[4], float halfX, float zFar);
// The statues the ball tests: the first two, in list order (their two slots).
int queenStatueSlots(int statues);
// The barrier's mesh, its vertex k, and the mesh colour after the flash frames left.
MESHOBJECT* queenBarrierLens();
void queen_barrier_disp_init();
void queenBarrierColour(int damageCnt, uint8_t out[4]);
int queenBarrierFlash();
