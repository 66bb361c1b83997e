// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion_orient.hpp"

extern MotionOrientTables motionOrientTables;
