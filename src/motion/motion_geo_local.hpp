// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion_geo.hpp"

extern const MotionGeoInfo initialMotionGeoInfo;
extern const MotionStateInfo initialMotionStateInfo;
extern const FrameDependSequence initialFrameDependSequence;
