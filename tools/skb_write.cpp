/*
 * Builds skeleton nodes and writes them as their raw bytes in memory, so the file's layout is that
 * of Skelton itself.
 */
#include "tools/skb_write.hpp"

std::string skbWrite(const std::vector<Skelton>& nodes, int32_t shapeCount) {
    std::string s;
    auto put = [&](const Skelton& n) { s.append(reinterpret_cast<const char*>(&n), sizeof n); };
    for (const Skelton& n : nodes) put(n);
    Skelton end{};
    end.mirrorNode = -1;
    // The terminating node has no joint to link, so its focusLink field carries the shape count
    // instead.
    end.focusLink = shapeCount;
    end.child = end.sibling = end.parent = -1;
    put(end);
    return s;
}

Skelton skbNode(float x, float y, float z, int32_t child, int32_t sibling, int32_t parent,
                int32_t focusLink) {
    Skelton n{};
    n.focusLink = focusLink;
    n.pos[0] = x, n.pos[1] = y, n.pos[2] = z, n.pos[3] = 1.0f;
    n.q[3] = 1.0f;
    n.child = child, n.sibling = sibling, n.parent = parent;
    return n;
}
