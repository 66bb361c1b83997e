// The pin record of a hanging strand, shared by the chain solver and the grid cloth.
#pragma once

#include "src/math/zoq0.hpp"

struct ChainSkeltonFixPoint {
    int skel;              // named joint the strand hangs from; -1 for none
    float vLen;            // rest length of one link
    quvZoq0FVECTOR point;  // pin point in the joint's frame; every node's start position
    quvZoq0FVECTOR point2; // second pin (doubly fixed strands of the grid cloth only)
};
