// State of the skeleton display that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion_skeldisp.hpp"

// The tuning panel: accel and velocity values, shown switch, selected row (0 velocity, 1 accel).
extern float accHold, velHold;
extern int32_t emphasysSW, sel;
extern int32_t skeltonDispSwitch;
