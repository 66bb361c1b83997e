// The sluice room and the chandelier hall from the program (first edition), each run twice with
// the same trace: the wheel turned back more than two turns opens the sluice, the wall lever the
// shutter, the pair on the statue's platform sinks it; the boy on the chandelier's plate drops it,
// its scene watched or skipped with Start, and the barrel's blast brings the passage down; in the
// truck hall the crane's lever runs the crane out, thrown again (and skipped) back.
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

std::vector<int> st0608Frames(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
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

TEST(St0608E2e, TheChandeliersSceneWatchedPlaysItsTimelineSkippedItEndsAtOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the chandelier hall";
    const std::vector<TraceLine> v = st0608Run("chan", 9, 600, "place boy -1800 0 2200\nframes 560\n");
    const std::string all = st0608Text(v);
    EXPECT_TRUE(st0608InOrder(v, {"se 1260", "screen 51", "flag 109 1", "voice 54 0", "mot boy 473", "vib 17",
                                  "vib 15", "mot boy 474", "vib 16", "mot boy 0", "screen 50"}))
        << all;
    // Tick 300 of the timeline, which starts with the boy's first motion: 150 frames at 30 a second.
    const std::vector<int> start = st0608Frames(v, "mot boy 473"), vib = st0608Frames(v, "vib 17");
    ASSERT_EQ(start.size(), 1u) << all;
    ASSERT_FALSE(vib.empty()) << all;
    EXPECT_NEAR(vib[0] - start[0], 150, 1) << all;
    EXPECT_TRUE(st0608Frames(v, "skip 401").empty()) << all;

    const std::vector<TraceLine> s =
        st0608Run("chanskip", 9, 400, "place boy -1800 0 2200\nframes 100\npress 0x800\nframes 280\n");
    const std::string sAll = st0608Text(s);
    EXPECT_TRUE(st0608InOrder(s, {"flag 109 1", "voice 54 0", "skip 401", "anim 289 1 -1", "mot boy 474",
                                  "torch 378 1", "torch 379 1", "fade in 3", "screen 50"}))
        << sAll;
    // Nothing of the timeline after the skip.
    const std::vector<int> skip = st0608Frames(s, "skip 401");
    ASSERT_EQ(skip.size(), 1u) << sAll;
    for (const TraceLine& l : s)
        if (l.text.rfind("vib ", 0) == 0) {
            EXPECT_LT(l.frame, skip[0]) << sAll;
        }
}

TEST(St0608E2e, TheBarrelsBlastBringsThePassageDown) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the chandelier hall";
    const std::vector<TraceLine> v = st0608Run("tsuro", 9, 420, "explode 347\nframes 400\n");
    const std::string all = st0608Text(v);
    EXPECT_TRUE(st0608InOrder(v, {"flag 110 1", "screen 51", "voice 55 0", "anim 290 1 0", "vib 17", "vib 16",
                                  "vib 15", "screen 50", "way 11 0", "way 12 0", "way 13 1", "way 14 1",
                                  "way 15 1", "torch 378 0", "torch 379 0"}))
        << all;
    // The girl stood off her floor: no walk.
    EXPECT_EQ(all.find("actSt07aGirlWay"), std::string::npos) << all;
}

TEST(St0608E2e, TheCranesLeverRunsItOutAndASkippedRunBackPlaysItsLastSixtyFrames) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the truck hall";
    const std::vector<TraceLine> v =
        st0608Run("crane", 8, 1000, "lever 328\nframes 560\nlever 328\nframes 60\npress 0x800\nframes 300\n");
    const std::string all = st0608Text(v);
    EXPECT_TRUE(st0608InOrder(v, {"voice 52 0", "anim 301 1 0", "vib 16", "vib 17", "vib 17", "screen 50",
                                  "flag 71 1", "anim 301 1 511", "skip 330", "anim 301 1 960", "flag 71 0"}))
        << all;
    // The run back's own vibrations never came: the skip came before its first.
    const std::vector<int> skip = st0608Frames(v, "skip 330");
    ASSERT_EQ(skip.size(), 1u) << all;
    EXPECT_EQ(st0608Frames(v, "vib 17").size(), 2u) << all;
}

} // namespace
