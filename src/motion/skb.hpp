// Skeleton files: the check of a loaded ".skb" before it is used in place (its nodes hold no
// offsets). The nodes must form one tree walked from node 0 through child and sibling links,
// reaching every node once, with parent links that agree; mirror nodes and joints in range.
#pragma once

#include "formats/skb.hpp"

#include <cstdint>

inline constexpr int kSkeltonMaxNodes = 256;

// Number of nodes before the terminator, or -1 with *reason set when the file is refused.
int skb_Check(const void* buf, int32_t size, const char** reason);
