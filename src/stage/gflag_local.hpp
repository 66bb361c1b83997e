// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/stage/gflag.hpp"

extern int32_t gflagSavedStage; // the stage word of the last loaded block
