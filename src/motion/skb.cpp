/*
 * Validates a raw skeleton buffer before its links are followed. It copies the nodes, counts them
 * up to the terminator, range-checks every index, then walks the tree from node 0 to prove that
 * each node is reached exactly once with agreeing parent links. The result is the node count, or
 * -1 with *reason set.
 */
#include "src/motion/skb.hpp"

#include <cstring>
#include <vector>

int skb_Check(const void* buf, int32_t size, const char** reason) {
    auto refuse = [&](const char* why) {
        *reason = why;
        return -1;
    };
    if (!buf || size < int32_t(sizeof(Skelton)) || size % int32_t(sizeof(Skelton)) != 0)
        return refuse("size is not a whole number of nodes");
    const int total = size / int32_t(sizeof(Skelton));
    // Working on a copy means buf needs no particular alignment.
    std::vector<Skelton> node(static_cast<size_t>(total));
    std::memcpy(node.data(), buf, size_t(size));
    int n = 0;
    while (n < total && node[size_t(n)].mirrorNode != -1) n++;
    // A mirrorNode of -1 ends the list; nodes after it are not checked.
    if (n == total) return refuse("no terminating node");
    if (n > kSkeltonMaxNodes) return refuse("too many nodes");
    auto link = [&](int32_t v) { return v == -1 || (v >= 0 && v < n); };
    for (int i = 0; i < n; i++) {
        const Skelton& s = node[size_t(i)];
        // Unlike the other links, mirrorNode may not be -1 here.
        if (s.mirrorNode < 0 || s.mirrorNode >= n || !link(s.child) || !link(s.sibling) || !link(s.parent))
            return refuse("node link out of range");
        if (s.focusLink < -1 || s.focusLink >= kSkeltonFocusLinks) return refuse("joint out of range");
    }
    // A terminator in first place is a valid empty skeleton and leaves no node 0 to walk from.
    if (n == 0) return 0;
    if (node[0].parent != -1) return refuse("node 0 has a parent");
    // From node 0: every child's parent is the node above it, every sibling shares its parent.
    std::vector<char> seen(size_t(n), 0);
    std::vector<int> todo = {0};
    int reached = 0;
    while (!todo.empty()) {
        const int i = todo.back();
        todo.pop_back();
        // Catches a node queued twice before its first visit, as when child and sibling name the
        // same node.
        if (seen[size_t(i)]) return refuse("node linked twice");
        seen[size_t(i)] = 1;
        reached++;
        const Skelton& s = node[size_t(i)];
        for (int32_t t : {s.child, s.sibling})
            if (t >= 0 && seen[size_t(t)]) return refuse("node links form a cycle");
        if (s.child >= 0) {
            if (node[size_t(s.child)].parent != i) return refuse("parent link disagrees");
            todo.push_back(s.child);
        }
        if (s.sibling >= 0) {
            if (node[size_t(s.sibling)].parent != s.parent) return refuse("parent link disagrees");
            todo.push_back(s.sibling);
        }
    }
    // Nodes that pass the range checks can still form a detached group, which only this count
    // reveals.
    if (reached != n) return refuse("node not reached from node 0");
    return n;
}
