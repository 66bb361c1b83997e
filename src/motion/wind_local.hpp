// State of the wind module that only its own sources and its tests reach.
#pragma once

#include "src/motion/wind.hpp"

#include <cstdint>

inline constexpr int kWindHistories = 256;
inline constexpr int kWindGrid = 20;

struct WindCell {
    alignas(16) float vec[4];
    float speed;
};

extern int windMode;
extern float windHistories[kWindHistories];
extern WindCell windGrid[kWindGrid][kWindGrid];
extern quvZoq0FVECTOR drainCenter, drainVector, drainPlane;
extern int16_t windFanRot;

// The manager.
extern int windStageNo;
extern float windBaseLevel, windBaseLevelInv, windWidthRatio, windWidthRatioInv, windLevelTarget,
    windCurrentLevel;
extern int windCounter;
