// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/math/quaternion.hpp"

// Index of the top entry of the quaternion stack: -1 until InitQuaternionDrive.
extern int32_t stackPtr;
