// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/rzb_view.hpp"

extern VsEnv vsEnv;
extern int32_t currentScreenWidth, currentScreenHeight, currentFocusDistance;
extern float center_X, center_Y;
