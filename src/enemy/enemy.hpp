// Enemies and navigation: the services the stage layer calls.
#pragma once

// Per-frame enemy brain pass (distances to the boy and girl, chase-candidate lists); runs
// every frame, also while loading.
void eBrainProcess();

void enemy_Initialize();
void InitSpiderGroupManager();
void ExecSpiderGroupManager();
void InitWayPointSystem();
void fightSoundClose();
void fightSoundProcess();
