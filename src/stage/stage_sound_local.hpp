// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/stage_sound.hpp"

// Wall torch: writes scpTorchPos into the request's position; audible (1).
extern float scpTorchPos[4];
