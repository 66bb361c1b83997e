// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/render_heap.hpp"

// Bytes taken from the common partition through the heap (with their headers).
extern int32_t commonsize;
