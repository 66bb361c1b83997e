// The battle music (a stream faded in over the stage music while the boy fights or the girl is
// caught, closed once silent) and the enemy-control object (kind ENEMY_CONTROL), which lets one
// waiting enemy a frame start its way search.
#pragma once

#include "src/sound/sound.hpp"

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

enum : int32_t { FIGHT_SOUND_PHASE_MAIN = 0, FIGHT_SOUND_OPEN_WAIT = 1, FIGHT_SOUND_CLOSE = 2 };
enum : int32_t { FIGHT_SOUND_REQUEST_RUN = 0, FIGHT_SOUND_REQUEST_PAUSE = 1 };
inline constexpr int kFightSoundVolMax = 0x1800, kFightSoundVolStep = 96;

struct FightSoundParm {
    SoundData* sd; // the open stream, or none (an open still pending is the OPEN_WAIT phase)
    int32_t vol;
    SoundOpenInfo openInfo;
};
extern FightSoundParm fightSoundParm;
extern int32_t fightSoundProcessPhase;
extern int32_t fightSoundProcessRequest;
extern int32_t girlTsukamariMode;

void fightSoundProcess();
void fightSoundProcessMain();
void fightSoundProcessRequestPause();
void fightSoundProcessRequestStart();
int fightSoundProcessRequestStatus();
// Non-zero while the battle stream exists or is being opened.
int fightSoundPlayChk();
void fightSoundClose();

// The enemy-control object: the labels that asked this frame and the one whose turn it is.
inline constexpr int kEnemyCtrlList = 100;
struct EnemyCtrlState {
    int32_t list[kEnemyCtrlList];
    int32_t n_list;
    int32_t select_id; // -1: none
};
extern EnemyCtrlState enemyCtrl;
void* InitEnemyCtrlGeo(GObj* gop, SObjSimpleSetting* geo);
void EnemyCtrlBeforeFunc(GObj* gop);
bool IsSelectID_EnemyCtrl(int id);

// What the battle music asks of the stage layer (registered at start-up; none answers 0): the
// girl has been carried off into another stage.
struct FightSoundHooks {
    int (*anotherStageTsuresari)();
};
extern FightSoundHooks fightSoundHooks;
// The draw of the turn choice (the game's generator; tests script it).
extern float (*enemyCtrlRandom)();
