// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/debug/debug_vars.hpp"

extern int32_t debug_profile_type;
