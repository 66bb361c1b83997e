// Least form of the enemy services until the enemy subsystem is in: there are no enemies, so
// the per-frame brain pass has nothing to update.
#include "src/enemy/enemy.hpp"

void eBrainProcess() {}

// Stage services.

void enemy_Initialize() {}
void InitSpiderGroupManager() {}
void ExecSpiderGroupManager() {}
void InitWayPointSystem() {}
void fightSoundClose() {}
void fightSoundProcess() {}

// Back-stage queries: no enemies and no way data yet.
GObj* NearestEnemyFromGirl(float*) {
    return nullptr;
}
int GetEnemyBrainStatus(GObj*) {
    return 0;
}
int eBrainGetTargetGeneratorFromLabel(int) {
    return 0;
}
int isEnemyKidnapEnable(GObj*) {
    return 0;
}
int WayPointWithRangeFromPos(const float*, float, int) {
    return 0;
}
int WayPointListNum() {
    return 0;
}
void CopyWpPos(float* out, int, int) {
    out[0] = out[1] = out[2] = 0.0f;
    out[3] = 1.0f;
}
float WayLengthOfPos_Pos(const float*, const float*) {
    return -1.0f;
}
float WayLengthOfGObj_GObj(GObj*, GObj*) {
    return -1.0f;
}
void SetInfoSpKidnapGenerator(uint8_t*) {}
void SetInfoSpKidnapEnemy(uint8_t*) {}
