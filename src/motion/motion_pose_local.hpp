// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion_pose.hpp"

extern const int* const blendlessNode[kLodLevels]; // named-joint lists ended by -1
extern const char* const lodName[kLodLevels];
