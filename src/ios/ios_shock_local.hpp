// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/ios/ios_shock.hpp"

extern SHOCK_DRIVER ShockDriver;
extern SHOCK_REQUEST ShockRequest[kShockRequestMax];
