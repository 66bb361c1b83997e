// The world-object and effect services the stage layer calls: particle effects (particle.hpp),
// the object trigger table (objtrigger.hpp), the dark sphere (gameover.hpp) and the bolts
// (lightning.hpp).
#pragma once

#include "src/object/particle.hpp"
#include "src/object/objtrigger.hpp"
#include "src/object/particle_package.hpp"
#include "src/object/gameover.hpp"
#include "src/object/lightning.hpp"

#include <cstdint>

// Puts the stage animations' and the motion effects' calls into their hook tables.
void ObjRegisterBgaHooks();
