// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/actor/actor.hpp"

extern int32_t kidnapEndRequestStage, kidnapEndRequestCamera;
