// Least forms of the enemy and navigation services the stage layer calls: there are no enemies,
// spider groups, way points or fight music yet.
#pragma once

void enemy_Initialize();
void InitSpiderGroupManager();
void ExecSpiderGroupManager();
void InitWayPointSystem();
void fightSoundClose();
void fightSoundProcess();
