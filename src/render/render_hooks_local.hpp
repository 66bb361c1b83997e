// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/render_hooks.hpp"
