// The stone hall and the water tower from the program (first edition), each run twice with the
// same trace: the floor's lever turned with the girl on her floor starts the enemy scene and its
// generator, the gondola's lever sends the gondola up; the barrel's blast topples the tower (its
// scene skipped with Start), the boy drops the floor and leaves alone onto the lift.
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
    EXPECT_TRUE(
        st10InOrder(v, {"flag 259 0", "voice 81 0", "anim 311 1 0", "vib 16", "flag 256 1", "screen 50"}))
        << all;
}

TEST(St10E2e, TheWaterTowersSkippedFallTheFallingFloorAndTheExitOntoTheLift) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the water tower";
    const std::vector<TraceLine> v = st10Run("tower", 26, 700,
                                             "explode 1421\nframes 30\npress 0x800\nframes 200\n"
                                             "place boy 1000 0 -600\nframes 300\nplace boy -1600 0 2200\n"
                                             "frames 100\n");
    const std::string all = st10Text(v);
    EXPECT_TRUE(st10InOrder(v, {"screen 51", "flag 265 1", "voice 65 0", "skip 1465", "anim 319 1 -1",
                                "mot boy 0", "screen 50", "way 23 1"}))
        << all;
    EXPECT_TRUE(st10InOrder(v, {"way 23 1", "vib 16", "flag 263 1", "voice 85 0", "anim 316 1 0", "vib 16",
                                "way 15 1", "screen 50"}))
        << all;
    EXPECT_TRUE(st10InOrder(v, {"way 15 1", "flag 270 1", "flag 277 0", "exit 1 25 1", "stage 25"})) << all;
    // Skipped at once: the tower's own vibrations never came.
    EXPECT_EQ(all.find("vib 15"), std::string::npos) << all;
}

} // namespace
