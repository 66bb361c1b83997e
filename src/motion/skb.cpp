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
    std::vector<Skelton> node(static_cast<size_t>(total));
    std::memcpy(node.data(), buf, size_t(size));
    int n = 0;
    while (n < total && node[size_t(n)].mirrorNode != -1) n++;
    if (n == total) return refuse("no terminating node");
    auto link = [&](int32_t v) { return v == -1 || (v >= 0 && v < n); };
    std::vector<int> into(size_t(n), 0);
    for (int i = 0; i < n; i++) {
        const Skelton& s = node[size_t(i)];
        if (s.mirrorNode < 0 || s.mirrorNode >= n || !link(s.child) || !link(s.sibling) || !link(s.parent))
            return refuse("node link out of range");
        if (s.focusLink < -1 || s.focusLink >= kSkeltonFocusLinks) return refuse("joint out of range");
        for (int32_t t : {s.child, s.sibling})
            if (t >= 0 && ++into[size_t(t)] > 1) return refuse("node linked twice");
    }
    // With at most one link into every node, a walk from the unlinked nodes reaches every node
    // exactly when there is no cycle.
    std::vector<char> seen(size_t(n), 0);
    std::vector<int> todo;
    for (int i = 0; i < n; i++)
        if (into[size_t(i)] == 0) todo.push_back(i);
    int reached = 0;
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        seen[size_t(i)] = 1;
        reached++;
        for (int32_t t : {node[size_t(i)].child, node[size_t(i)].sibling})
            if (t >= 0 && !seen[size_t(t)]) todo.push_back(t);
    }
    if (reached != n) return refuse("node links form a cycle");
    for (int i = 0; i < n; i++) {
        int steps = 0;
        for (int p = node[size_t(i)].parent; p >= 0; p = node[size_t(p)].parent)
            if (++steps > n) return refuse("parent links form a cycle");
    }
    return n;
}
