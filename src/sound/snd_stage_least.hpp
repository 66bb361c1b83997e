// Least forms of the sound services the stage layer calls (stage music, sound segments,
// ambient sounds): nothing sounds yet.
#pragma once

#include <cstdint>

extern int32_t sndInitBgmCancelFlag;
extern float scpSeEnvMasterVolRate;
extern float soundSeEnvMasterVolRate;

void sndBgmReadyNextStage(int next_stage, int stage);
void soundDataSegAllClose(int a, int kind);
void sndInit(int stage);
void soundSeEnvPlay();
void soundReqTickProc();
