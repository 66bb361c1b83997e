// Skeleton files: the check of a loaded ".skb" before it is used in place (its nodes hold no
// offsets). Links must name nodes before the terminator and form no cycle.
#pragma once

#include "formats/skb.hpp"

#include <cstdint>

// Number of nodes before the terminator, or -1 with *reason set when the file is refused.
int skb_Check(const void* buf, int32_t size, const char** reason);
