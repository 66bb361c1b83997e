// Least forms of the world-object and effect services the stage layer calls: particle
// effects, the game-over effect and the object actions; nothing is emitted or drawn yet.
#pragma once

#include <cstdint>

void InitParticleEffects();
void ExecParticleEffects();
void DispParticleEffects();
void InitGameOverEffect();
void ExecGameOverEffect();
void DispGameOverEffect();
void ObjAction_Init();

// Least particle services of the stage animations: packages found by their name in
// `particleEffectFile`, effects counted (numbered from 0 in start order), not emitted or drawn.
int GetParticleIDWithName(const char* name); // -1: none
int SetParticleEffectActiveSensing(int id, const float* pos, const float* q);
int SetParticleEffect(int id, const float* pos, const float* q);
// Effects started since the last reset (looping ones, once-only ones).
int ParticleEffectsLooped();
int ParticleEffectsEmitted();
void ResetParticleEffectCounts();
// Least bolt: a line strip through the chain's points in the bolt colour.
struct LightningOrder;
void DrawLightningN(int n_pos, const LightningOrder* order_pos, const uint8_t color[4], float f_min,
                    float f_max, float d_min, float d_max, float b_min, float b_max, float r_max,
                    float radius, float tex_length, float random_seed, int alpha_type);
// Puts the stage animations' calls into their hook table.
void ObjRegisterBgaHooks();
