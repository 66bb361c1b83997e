// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/wire.hpp"

// Debug switch of the wire strings.
extern int32_t debug_wire_string;
