// The castle entrance from the program (--start-stage, --route, --script-trace; first edition): the
// rope cut by a swing of the sword and only shaken by one of the stick, the first leaf's lever.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st47a.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string st47aNum(int n) {
    return std::to_string(n);
}

// The frame of the first line with this text at or after `from`, -1 when there is none.
int st47aFirst(const std::string& trace, const std::string& text, int from = 0) {
    for (const TraceLine& l : traceLines(trace))
        if (l.frame >= from && l.text == text) return l.frame;
    return -1;
}

int st47aCount(const std::string& trace, const std::string& text) {
    int n = 0;
    for (const TraceLine& l : traceLines(trace)) n += l.text == text;
    return n;
}

// The route: the weapon of `row` given by the rope, a swing, `swings` times 60 frames apart.
std::string st47aSwingRoute(int row, int swings) {
    std::string r =
        "stage " + st47aNum(kSt47aStage) + "\nframes 5\ngive " + st47aNum(row) + "\nplace boy 0 0 950\n";
    for (int i = 0; i < swings; i++) r += "motion boy 39\nframes 80\n";
    return r;
}

TEST(St47aE2E, TheSwordsSwingCutsTheRopeAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    const std::string route = st47aSwingRoute(kSt47aSwordRow, 1);
    const ScriptRun a = runScript("st47a_cut_a", kSt47aStage, 200, route),
                    b = runScript("st47a_cut_b", kSt47aStage, 200, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    int prev = -1;
    for (const char* t :
         {"mot boy 39", "flag 45 1", "vib 17", "anim 135 1 0", "anim 134 1 65", "se 1262", "active 442 1"}) {
        const int f = st47aFirst(a.trace, t);
        ASSERT_GE(f, prev) << t << "\n" << a.trace;
        prev = f;
    }
    // 30 sixtieths between the knock and the cut.
    EXPECT_NEAR(st47aFirst(a.trace, "anim 135 1 0") - st47aFirst(a.trace, "vib 17"), 15, 1);
    EXPECT_EQ(st47aFirst(a.trace, "se 1236"), -1) << a.trace;
}

TEST(St47aE2E, TheSticksSwingOnlyShakesTheRopeEveryTime) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    const ScriptRun r = runScript("st47a_stick", kSt47aStage, 300, st47aSwingRoute(kSt47aStickRow, 3));
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_EQ(st47aCount(r.trace, "anim 134 1 0"), 3) << r.trace;
    EXPECT_EQ(st47aCount(r.trace, "se 1236"), 3) << r.trace;
    EXPECT_EQ(st47aFirst(r.trace, "flag 45 1"), -1) << r.trace;
    EXPECT_EQ(st47aFirst(r.trace, "active 442 1"), -1) << r.trace;
}

TEST(St47aE2E, TheFirstLeafsLeverLowersIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the stage";
    const std::string route = "stage " + st47aNum(kSt47aStage) + "\nframes 5\nlever " +
                              st47aNum(kSt47aHane1LeverRow) + "\nflag " + st47aNum(GFLAG_ST47A_HANE1_DOWN) +
                              "\nscreen " + st47aNum(LA_GAME_PLAY) + "\n";
    const ScriptRun r = runScript("st47a_leaf", kSt47aStage, 160, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int in = st47aFirst(r.trace, "screen " + st47aNum(LA_GAME_DEMO)),
              voice = st47aFirst(r.trace, "voice 59 0"), play = st47aFirst(r.trace, "anim 130 1 0"),
              way = st47aFirst(r.trace, "way 33 1"), flag = st47aFirst(r.trace, "flag 43 1");
    for (int f : {in, voice, play, way, flag}) ASSERT_GE(f, 0) << r.trace;
    EXPECT_LE(in, voice);
    EXPECT_EQ(play, voice);
    EXPECT_EQ(way, voice);
    EXPECT_EQ(flag, voice);
    // Back to play once the leaf is down (60 frames).
    EXPECT_GE(st47aFirst(r.trace, "screen " + st47aNum(LA_GAME_PLAY), play) - play, 60);
}

} // namespace
