// The host's --game-flags option: flag numbers split by commas, anything else refused.
#include "platform/host.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Options are reset first, so flags from one case cannot leak into the next. The strings are local
// copies because argv needs writable characters.
int parse(const char* list) {
    hostOptions() = HostOptions{};
    std::string prog = "qr", opt = "--game-flags", v = list;
    char* argv[] = {prog.data(), opt.data(), v.data()};
    return hostParseOptions(3, argv, "qr", "disc");
}

TEST(HostOptions, GameFlagsTakeNumbersSplitByCommas) {
    struct Case {
        const char* list;
        int status;
        std::vector<int> flags;
    };
    // Status -1 means the list was accepted and 2 that it was refused. 9999 is the largest number
    // taken and 10000 the first refused; a leading or trailing comma leaves an empty item, which
    // is refused too.
    for (const Case& c : std::vector<Case>{{"351", -1, {351}},
                                           {"0,17,351", -1, {0, 17, 351}},
                                           {"9999", -1, {9999}},
                                           {"10000", 2, {}},
                                           {"", 2, {}},
                                           {"3,", 2, {}},
                                           {",3", 2, {}},
                                           {"-1", 2, {}},
                                           {"3;4", 2, {}},
                                           {"1 2", 2, {}}}) {
        EXPECT_EQ(parse(c.list), c.status) << c.list;
        // The flags are compared only after success, so nothing is promised about their contents
        // after a refusal.
        if (c.status < 0) {
            EXPECT_EQ(hostOptions().gameFlags, c.flags) << c.list;
        }
    }
}

} // namespace
