// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/mc.hpp"

extern int32_t mcSelected[13];
extern int32_t mcTransCounter;
// Debug switch read by the entry choice (1 by default).
extern int32_t debug_specular_flag;
