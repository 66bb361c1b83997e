// Skeleton files (".skb"): 64-byte nodes up to a node whose mirrorNode is -1; that terminator's
// focusLink holds the number of blend shapes.
#pragma once

#include <cstdint>

inline constexpr int kSkeltonFocusLinks = 53; // named joints 0 to 52

struct Skelton {
    int32_t mirrorNode; // -1 ends the array
    int32_t focusLink;  // named joint or -1; in the terminator the shape count
    int32_t pad0[2];
    float pos[4];
    float q[4];
    int32_t child, sibling, parent; // -1 none
    int32_t pad1;
};
static_assert(sizeof(Skelton) == 64);
