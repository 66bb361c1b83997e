// Skeleton files (".skb" members): the check either refuses them or gives a node count whose
// links a walk can follow.
#include "src/motion/skb.hpp"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    // A copy of its own size, so that a read past the file is caught.
    std::string file(reinterpret_cast<const char*>(data), size);
    const char* why = nullptr;
    int n = skb_Check(file.data(), int32_t(file.size()), &why);
    if (n <= 0) return 0;
    std::vector<Skelton> node(static_cast<size_t>(n) + 1);
    std::memcpy(node.data(), file.data(), node.size() * sizeof(Skelton));
    // A checked skeleton is a forest: a walk through children and siblings ends.
    int steps = 0;
    std::vector<int> todo = {0};
    while (!todo.empty()) {
        int i = todo.back();
        todo.pop_back();
        if (++steps > n) std::abort();
        for (int32_t t : {node[size_t(i)].child, node[size_t(i)].sibling})
            if (t >= 0) todo.push_back(t);
    }
    return 0;
}
