// The stone hall from the program (first edition), run twice with the same trace: the floor's lever
// turned with the girl on her floor starts the enemy scene and its generator, the gondola's lever
// sends the gondola up.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<TraceLine> st10Run(const std::string& tag, int stage, int frames, const std::string& route) {
    const std::string full = "stage " + std::to_string(stage) + "\nframes 5\n" + route;
    const ScriptRun a = runScript("st10_" + tag, stage, frames, full);
    const ScriptRun b = runScript("st10_" + tag + "2", stage, frames, full);
    EXPECT_EQ(a.program.status, 0) << a.program.out.substr(0, 2000);
    EXPECT_FALSE(a.trace.empty());
    EXPECT_EQ(a.trace, b.trace) << tag;
    return traceLines(a.trace);
}

bool st10InOrder(const std::vector<TraceLine>& v, const std::vector<std::string>& want) {
    size_t i = 0;
    for (const TraceLine& l : v)
        if (i < want.size() && l.text == want[i]) i++;
    return i == want.size();
}

std::string st10Text(const std::vector<TraceLine>& v) {
    std::string s;
    for (const TraceLine& l : v)
        if (l.text.rfind("amb ", 0) != 0) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s;
}

TEST(St10E2e, TheStoneHallsFloorCarriesTheGirlIntoTheSceneTheGondolaGoesUp) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stone hall";
    const std::vector<TraceLine> v = st10Run("stone", 17, 1300,
                                             "place girl -800 -72 2200\nframes 10\nlever 859\nframes 700\n"
                                             "lever 860\nframes 500\n");
    const std::string all = st10Text(v);
    EXPECT_TRUE(st10InOrder(v, {"screen 51", "enemies sleep", "flag 255 1", "voice 84 0", "anim 310 1 0",
                                "flag 254 1", "flag 260 1", "flag 259 1", "anim 313 1 0", "gen 877 call",
                                "flag 259 0", "screen 50"}))
        << all;
    EXPECT_TRUE(st10InOrder(v, {"flag 259 0", "voice 81 0", "anim 311 1 0", "vib 16", "flag 256 1", "screen 50"}))
        << all;
}

} // namespace
