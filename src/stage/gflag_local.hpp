// State of this module that only its own sources and its tests reach.
#pragma once

#include "qr_config.hpp"
#include "src/stage/gflag.hpp"

// Section bytes of the game block: 48, 58 in the later edition.
inline constexpr int kGFlagSectionBytes = 4 + (kLater ? 4 : 0) + kGFlagBytes;
