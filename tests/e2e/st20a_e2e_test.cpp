// The gondola stage from the program (--start-stage, --route, --script-trace; first edition): the
// drawbridge's and the gondola's levers, then the exit on its floor up to the water tower.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st20a.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string st20aNum(int n) {
    return std::to_string(n);
}

// The frames of the texts, in order: each the first at or after the one before (-1: missing).
std::vector<int> st20aInOrder(const std::string& trace, const std::vector<std::string>& texts, int from = 0) {
    std::vector<int> v;
    const std::vector<TraceLine> lines = traceLines(trace);
    size_t at = 0;
    for (const std::string& t : texts) {
        while (at < lines.size() && (lines[at].frame < from || lines[at].text != t)) at++;
        v.push_back(at < lines.size() ? lines[at].frame : -1);
        if (at < lines.size()) from = lines[at].frame;
    }
    return v;
}

TEST(St20aE2E, TheLeversLowerTheBridgeAndRunTheGondolaAndTheExitLeadsUpAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string route = "stage " + st20aNum(kSt20aStage) + "\nframes 5\nlever " +
                              st20aNum(kSt20aBridgeLeverRow) + "\nflag " + st20aNum(GFLAG_ST20A_BRIDGE) +
                              "\nframes 200\nlever " + st20aNum(kSt20aGondolaLeverRow) + "\nflag " +
                              st20aNum(GFLAG_ST20A_GONDOLA_DOWN) +
                              "\nframes 560\nplace boy 1300 0 1300\nplace girl 1350 0 1300\nstage " +
                              st20aNum(kSt20aExitNext) + "\nframes 2\n";
    const ScriptRun a = runScript("st20a_a", kSt20aStage, 1200, route),
                    b = runScript("st20a_b", kSt20aStage, 1200, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    const std::vector<int> bridge = st20aInOrder(
        a.trace, {"screen 51", "flag 275 1", "voice 64 0", "anim 114 1 0", "vib 9", "way 4 1", "screen 50"});
    for (int f : bridge) ASSERT_GE(f, 0) << a.trace;
    // The voice a wait of 30 sixtieths after the flag, the bridge another 30 after it.
    EXPECT_NEAR(bridge[2] - bridge[1], 15, 1);
    EXPECT_NEAR(bridge[3] - bridge[2], 15, 1);
    const std::vector<int> gondola =
        st20aInOrder(a.trace,
                     {"screen 51", "enemies sleep", "voice 62 0", "anim 113 1 0", "flag 276 1", "vib 17",
                      "vib 16", "screen 50", "enemies wake"},
                     bridge.back() + 1);
    for (int f : gondola) ASSERT_GE(f, 0) << a.trace;
    // The knock after frame 150 of the ride down, the arrival after its frame 500.
    EXPECT_GT(gondola[5], gondola[3] + 150);
    EXPECT_GT(gondola[6], gondola[3] + 500);
    const std::vector<int> exit = st20aInOrder(
        a.trace,
        {"flag 277 1", "exit 4 " + st20aNum(kSt20aExitNext) + " 1", "stage " + st20aNum(kSt20aExitNext)},
        gondola.back());
    for (int f : exit) ASSERT_GE(f, 0) << a.trace;
    EXPECT_EQ(exit[0], exit[1]);
}

} // namespace
