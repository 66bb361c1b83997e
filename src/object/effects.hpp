// The world-object and effect services the stage layer calls: particle effects (particle.hpp),
// the object trigger table (objtrigger.hpp) and the least form of the game-over effect.
#pragma once

#include "src/object/particle.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/particle_package.hpp"

#include <cstdint>

void InitGameOverEffect();
void ExecGameOverEffect();
void DispGameOverEffect();

// Least bolt: a line strip through the chain's points in the bolt colour.
struct LightningOrder;
void DrawLightningN(int n_pos, const LightningOrder* order_pos, const uint8_t color[4], float f_min,
                    float f_max, float d_min, float d_max, float b_min, float b_max, float r_max,
                    float radius, float tex_length, float random_seed, int alpha_type);
// Puts the stage animations' and the motion effects' calls into their hook tables.
void ObjRegisterBgaHooks();
