// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/frontend/frontend.hpp"

extern int32_t lt_current_layout; // last screen asked for by lt_switch_layout
extern std::array<TexProperty, TEX_PROPERTY_ROWS> texProperty;
