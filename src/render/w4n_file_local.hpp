// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/w4n_file.hpp"

// Reason text of a file whose object header lacks "OBJH".
extern const char* const kW4nNoObjh;
