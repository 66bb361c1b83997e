// Shadow holes (kind GENERATOR): the placed object that calls enemies out of the floor, plays
// its appear, loop, call and disappear animations and closes once none of its enemies can come
// back; the enemies' revive state in their layout rows, the mother lookups, the locks, the safe
// spawn position, the box test and the saved state in the object's kind data.
#pragma once

#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"

#include <cstdint>

struct BgaMultiAnimeState;
struct SObjInfo;

enum : int { MAIN_STATUS_OFF = 0, MAIN_STATUS_ON = 1, MAIN_STATUS_FIN = 2 };
enum : int { CALL_STATUS_DISABLE = 0, CALL_STATUS_FIRSTCALL_WAIT = 1, CALL_STATUS_ENABLE = 2 };
enum : int {
    ANIM_STATUS_NOTDISP = -1,
    ANIM_STATUS_APPEAR = 0,
    ANIM_STATUS_DISPLOOP = 1,
    ANIM_STATUS_DISAPPEAR = 2,
};
// The generator's own mails (its mailbox is read by generatorBeforeFunc alone).
enum : uint32_t {
    INTR_GENERATOR_CALLENEMYFIRST = 0,
    INTR_GENERATOR_DISPLOOPSTART = 1,
    INTR_GENERATOR_EXTERMINATE = 2,
};
// Stage animations of the four pools: appear, loop, disappear, call effect.
inline constexpr int kGeneratorAnim[4] = {400, 401, 402, 399};
inline constexpr int kGeneratorCallPool = 3;
// Frames between gathered calls.
inline constexpr int kGeneratorCallInterval = 11;

struct BgaAnimInfo {
    BgaMultiAnimeState* handle; // one instance
    uint8_t effective_f;
};

struct GeneratorExtGeo {
    int stage_timer;
    int timer;
    int call_n;
    uint8_t mask_f, skip_animation_f, reset_f;
    int genetype;
    alignas(16) float generate_orient[4];
    BgaAnimInfo bga_info[4];
    int main_status;
    int call_status;
    int anim_status;
    int call_timer, disappear_timer;
};

// The saved state in the object's 8 bytes of kind data: two little-endian int16.
struct GeneMemoryData {
    int16_t main_status;
    int16_t call_n;
};

// Alternative spawn positions of a generator row (stored negated like layout positions).
struct GeneratorSubPosition {
    float pos[3];
    int32_t layout_id;
};
inline constexpr int kGeneratorSubPositions = 6;
// Constant; its rows are in sheet/generator_data.cpp.
extern const GeneratorSubPosition generatorSubPosition[kGeneratorSubPositions];

// Services of the stage layer, registered at start-up: the running stage row, and the restart
// place the object's save information keeps.
struct GeneratorHooks {
    int (*stageNumber)();
    void (*restartPlace)(const SObjInfo* info, float pos[4], float rot[4]);
};
extern GeneratorHooks generatorHooks;

// Kind callbacks.
void* InitGeneratorGeo(GObj* gop, SObjSimpleSetting* geo);
void generatorBeforeFunc(GObj* gop);
void GeneratorGeo(GObj* gop);
void GeneratorDL(GObj* gop);
int32_t MemoryGenerator(void* dataHeader, GObj* gObj);
int32_t RestoreGeneratorExtGeo(GObj* gObj, SObjInfo* gSysObj);
int32_t RestoreGeneratorGeo(void* geo, SObjInfo* gSysInfo);
// The record of a generator object (null for any other object).
GeneratorExtGeo* generatorExtGeo(GObj* gop);

// Script calls.
void Generator_Call(GObj* gop);
void Generator_ResetCount(GObj* gop);
void Generator_Mask(GObj* gop);
void Generator_MaskOff(GObj* gop);
bool GeneratorWorkEnd(GObj* gop);

// Calls one enemy out of `gene` (null: any generator's); none when no enemy can come.
GObj* CallEnemy(GObj* gene, const float* pos, const float* ori, int genetype);
// Calls the given enemy; none for an object that is not an ENEMY1.
GObj* DirectCallEnemy(GObj* gop, GObj* gene, const float* pos, const float* ori, int genetype);
GObj* IsEnableCallEnemy(GObj* gene);
bool IsEnableCallEnemyByTargetGObj(GObj* gop);
// An enemy that still needs the generator, or none.
GObj* IsNeedGenerator(GObj* gene);
// The generator row of an enemy row (-1: none).
int GetMotherGenerator(int enemy_label);
void SetMotherGenerator(int enemy_label, int mother_label);
void LockEnemyGenerate(GObj* gop);
void UnlockEnemyGenerate(GObj* gop);
void RestoreReviveCount(GObj* enemy_gop);
void GetGeneratorSafePosition(float safePosition[4], GObj* gop);
