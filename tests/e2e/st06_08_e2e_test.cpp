// The sluice room from the program (first edition), each run twice with the same trace: the wheel
// turned back more than two turns opens the sluice, the wall lever the shutter, the pair on the
// statue's platform sinks it.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TraceLine> st0608Run(const std::string& tag, int stage, int frames, const std::string& route) {
    const std::string full = "stage " + std::to_string(stage) + "\nframes 5\n" + route;
    const ScriptRun a = runScript("st0608_" + tag, stage, frames, full);
    const ScriptRun b = runScript("st0608_" + tag + "2", stage, frames, full);
    EXPECT_EQ(a.program.status, 0) << a.program.out.substr(0, 2000);
    EXPECT_FALSE(a.trace.empty());
    EXPECT_EQ(a.trace, b.trace) << tag;
    return traceLines(a.trace);
}

bool st0608InOrder(const std::vector<TraceLine>& v, const std::vector<std::string>& want) {
    size_t i = 0;
    for (const TraceLine& l : v)
        if (i < want.size() && l.text == want[i]) i++;
    return i == want.size();
}

std::string st0608Text(const std::vector<TraceLine>& v) {
    std::string s;
    for (const TraceLine& l : v)
        if (l.text.rfind("amb ", 0) != 0) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s;
}

TEST(St0608E2e, TheSluiceRoomsWheelShutterAndStatue) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    const std::vector<TraceLine> v = st0608Run("sluice", 23, 800,
                                               "turn 1560 -800\nframes 250\nlever 1580\nframes 250\n"
                                               "place boy -200 0 2200\nplace girl -300 0 2200\nframes 200\n");
    const std::string all = st0608Text(v);
    EXPECT_TRUE(st0608InOrder(v, {"screen 51", "flag 92 1", "voice 61 0", "anim 82 1 0", "screen 50",
                                  "active 1549 1", "active 1550 0", "way 9 1", "way 10 1"}))
        << all;
    EXPECT_TRUE(st0608InOrder(v, {"way 10 1", "flag 93 1", "voice 76 0", "anim 83 1 0", "way 12 1"})) << all;
    EXPECT_TRUE(st0608InOrder(v, {"way 12 1", "flag 99 1", "anim 88 1 0"})) << all;
}

} // namespace
