// Writer of skeleton files (".skb"): the nodes, then the terminating node with the shape count.
#pragma once

#include "formats/skb.hpp"

#include <string>
#include <vector>

std::string skbWrite(const std::vector<Skelton>& nodes, int32_t shapeCount);
// A node at pos with the identity rotation and the given links.
Skelton skbNode(float x, float y, float z, int32_t child, int32_t sibling, int32_t parent,
                int32_t focusLink = -1);
