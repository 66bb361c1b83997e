// Skeleton file check: node count, and refusals of broken links.
#include "src/motion/skb.hpp"
#include "tools/skb_write.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Apart from the good row, each case spoils one field of a sound three-node file and expects -1
// with the exact reason, so the table also pins which complaint wins when one bad link breaks two
// rules. In the cycle row node 2 names node 1 as its child while node 1 still has parent 0, yet
// the answer is the cycle and not the parent mismatch.
TEST(SkeltonFile, CheckedBeforeUse) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Skelton>&)> spoil;
        int nodes;
        const char* reason;
    } cases[] = {
        {"good", [](auto&) {}, 3, nullptr},
        {"child 99", [](auto& n) { n[0].child = 99; }, -1, "node link out of range"},
        {"parent below -1", [](auto& n) { n[1].parent = -2; }, -1, "node link out of range"},
        {"mirror out of range", [](auto& n) { n[2].mirrorNode = 7; }, -1, "node link out of range"},
        {"focus 53", [](auto& n) { n[1].focusLink = 53; }, -1, "joint out of range"},
        {"focus below -1", [](auto& n) { n[1].focusLink = -2; }, -1, "joint out of range"},
        {"sibling of another parent", [](auto& n) { n[0].sibling = 2; }, -1, "parent link disagrees"},
        {"child naming another parent", [](auto& n) { n[2].parent = 0; }, -1, "parent link disagrees"},
        {"a cycle", [](auto& n) { n[2].child = 1; }, -1, "node links form a cycle"},
        {"a node left out", [](auto& n) { n[1].child = -1; }, -1, "node not reached from node 0"},
        {"node 0 with a parent", [](auto& n) { n[0].parent = 2; }, -1, "node 0 has a parent"},
    };
    for (const Case& c : cases) {
        // Built afresh for each row because spoil changes the nodes in place. Child links make the
        // chain 0, 1, 2, and -1 stands for no link.
        std::vector<Skelton> n = {skbNode(0, 0, 0, 1, -1, -1, 0), skbNode(0, 1, 0, 2, -1, 0, 7),
                                  skbNode(0, 2, 0, -1, -1, 1)};
        c.spoil(n);
        const std::string f = skbWrite(n, 2);
        const char* why = nullptr;
        EXPECT_EQ(skb_Check(f.data(), int32_t(f.size()), &why), c.nodes) << c.what;
        if (c.reason) {
            EXPECT_STREQ(why, c.reason) << c.what;
        }
    }
}

TEST(SkeltonFile, SizeAndTerminator) {
    // The cuts show the order of the checks: 64 bytes pass the size test and fail for want of a
    // terminator, while 100, 63 and 0 bytes already fail on the size.
    const std::string f = skbWrite({skbNode(0, 0, 0, -1, -1, -1)}, 0);
    struct Case {
        std::string bytes;
        const char* reason;
    } cases[] = {
        {f.substr(0, 64), "no terminating node"},
        {f.substr(0, 100), "size is not a whole number of nodes"},
        {f.substr(0, 63), "size is not a whole number of nodes"},
        {"", "size is not a whole number of nodes"},
    };
    for (const Case& c : cases) {
        const char* why = nullptr;
        EXPECT_EQ(skb_Check(c.bytes.data(), int32_t(c.bytes.size()), &why), -1);
        EXPECT_STREQ(why, c.reason);
    }
}

} // namespace
