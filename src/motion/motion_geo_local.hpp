// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/motion/motion_geo.hpp"

extern const MotionGeoInfo initialMotionGeoInfo;
extern const MotionStateInfo initialMotionStateInfo;
extern const FrameDependSequence initialFrameDependSequence;

// Matrix of the object's parent node, or null when it has no (valid) parent.
const float (*motionParentMatrix(const DObj* d))[4];
// v (w taken as 0) through the rotation part of m, normalised, w 0.
void motionTurnDirection(float v[4], const float m[4][4]);
