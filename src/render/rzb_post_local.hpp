// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/render/rzb_post.hpp"

extern float fadeAlpha;
extern float scissorCounter;
