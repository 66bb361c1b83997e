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
