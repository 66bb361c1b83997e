// The bridge stage, the graveyard and the underground from the program (--start-stage, --route,
// --game-flags, --script-trace; first edition): the graveyard's two plates held by boxes raising
// the gate and one box taken off dropping it, its introduction and first wave.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st18a.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string num(int n) {
    return std::to_string(n);
}

const std::string kIn = "screen " + num(LA_GAME_DEMO), kOut = "screen " + num(LA_GAME_PLAY);

std::vector<int> framesOf(const std::string& trace, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) f.push_back(l.frame);
    return f;
}

int first(const std::string& trace, const std::string& text, int from = 0) {
    for (const TraceLine& l : traceLines(trace))
        if (l.frame >= from && l.text == text) return l.frame;
    return -1;
}

// The texts in order that are among `wanted`.
std::vector<std::string> among(const std::string& trace, const std::vector<std::string>& wanted) {
    std::vector<std::string> out;
    for (const TraceLine& l : traceLines(trace))
        if (std::find(wanted.begin(), wanted.end(), l.text) != wanted.end()) out.push_back(l.text);
    return out;
}

std::string anim(int id, int start, int frame) {
    return "anim " + num(id) + " " + num(start) + " " + num(frame);
}

std::string flag(int f, int on) {
    return "flag " + num(f) + " " + num(on);
}

// ---- the graveyard -----------------------------------------------------------------------------

TEST(St18aE2E, BoxesOnBothPlatesRaiseTheGateAndOneTakenOffDropsItAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    const int boxL = kSt18aFirstRow + 10, boxR = kSt18aFirstRow + 11;
    const std::string route =
        "stage " + num(kSt18aStage) + "\nframes 5\ndrop " + num(boxL) + " -1050 -50 150\nframes 60\ndrop " +
        num(boxR) + " -450 -50 150\nframes 200\ndrop " + num(boxL) + " -1500 -50 -600\nframes 150\n";
    const ScriptRun a = runScript("st18a_gate_a", kSt18aStage, 460, route),
                    b = runScript("st18a_gate_b", kSt18aStage, 460, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    // Each plate down 30 frames (one second) after its box landed (the route's frame 5 and 65).
    const int pressL = first(a.trace, anim(kAnimSt18aPlateL, 1, 0)),
              pressR = first(a.trace, anim(kAnimSt18aPlateR, 1, 0));
    ASSERT_GE(pressL, 0) << a.trace;
    ASSERT_GE(pressR, 0) << a.trace;
    EXPECT_EQ(pressL, 5 + 30) << a.trace;
    EXPECT_EQ(pressR, 65 + 30) << a.trace;
    const std::vector<std::string> order = {anim(kAnimSt18aPlateL, 1, 0),
                                            flag(GFLAG_ST18A_SWITCH_L, 1),
                                            anim(kAnimSt18aPlateR, 1, 0),
                                            flag(GFLAG_ST18A_SWITCH_R, 1),
                                            kIn,
                                            "enemies sleep",
                                            flag(GFLAG_ST18A_DOOR, 1),
                                            anim(kAnimSt18aDoorUp, 1, 0),
                                            "enemies wake",
                                            kOut,
                                            flag(GFLAG_ST18A_SWITCH_L, 0),
                                            flag(GFLAG_ST18A_DOOR, 0),
                                            anim(kAnimSt18aDoorDown, 1, 0)};
    EXPECT_EQ(among(a.trace, order), order) << a.trace;
    // The gate falls 15 60-Hz frames (7 at 30 a second) after the plate's flag is cleared (its
    // script runs after the plates' in a frame: it sees the flag in the frame it is cleared).
    const int freed = first(a.trace, flag(GFLAG_ST18A_SWITCH_L, 0)),
              fall = first(a.trace, flag(GFLAG_ST18A_DOOR, 0));
    EXPECT_EQ(fall - freed, 15 / 2) << a.trace;
    EXPECT_EQ(framesOf(a.trace, anim(kAnimSt18aDoorDown, 1, 0)), std::vector<int>{fall}) << a.trace;
}

TEST(St18aE2E, TheBoyNearTheIntroductionAndTheGirlOnTheGroundStartTheFlightAndTheFirstWave) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    const std::string route = "stage " + num(kSt18aStage) + "\nframes 5\nplace boy 0 -8 1200\nframes 90\n" +
                              "place girl 150 -8 150\nframes 200\n";
    const ScriptRun r = runScript("st18a_intro", kSt18aStage, 320, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const std::vector<std::string> intro = {kIn, flag(GFLAG_ST18A_INTRO, 1), anim(kAnimSt18aIntro, 1, 0),
                                            kOut};
    EXPECT_EQ(among(r.trace, intro), intro) << r.trace;
    const int set = first(r.trace, flag(GFLAG_ST18A_ENE, 1));
    ASSERT_GE(set, 0) << r.trace;
    EXPECT_GE(first(r.trace, flag(GFLAG_ST18A_EVENT, 1)), 0) << r.trace;
    const std::vector<int> calls = framesOf(r.trace, "gen " + num(kSt18aEnemy1_1Row) + " call"),
                           partner = framesOf(r.trace, "gen " + num(kSt18aGene1Row) + " call"),
                           second = framesOf(r.trace, "gen " + num(kSt18aEnemy1_2Row) + " call");
    ASSERT_EQ(calls.size(), 4u) << r.trace;
    EXPECT_EQ(second.size(), 4u) << r.trace;
    for (int i = 1; i < 4; i++) EXPECT_EQ(calls[i] - calls[i - 1], 15) << r.trace;
    EXPECT_EQ(partner, std::vector<int>{calls[3]}) << r.trace;
    // The second wave waits for box 703 on its ground.
    EXPECT_TRUE(framesOf(r.trace, flag(GFLAG_ST18A_ENE2, 1)).empty()) << r.trace;
}

} // namespace
