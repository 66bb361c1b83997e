// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/math/sintable.hpp"

extern int initializeFlag;
extern std::array<float, kTableSinSize> tableSin;
extern std::array<uint16_t, kTableArcSinSize> tableArcSin;
