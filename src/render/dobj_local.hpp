// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/dobj.hpp"

extern const float vobj_cursor[][4];
