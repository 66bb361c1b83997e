// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/render_hooks.hpp"

// Front-end state the passes read, written by the front end: the staff roll runs, its
// centre offset, the screen shown.
extern int32_t staffRollStartFlag;
extern float staffRollCenterOffsetX;
