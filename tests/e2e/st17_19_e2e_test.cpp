// The bridge stage, the graveyard and the underground from the program (--start-stage, --route,
// --game-flags, --script-trace; first edition): the bridge stage's introduction and its bridge
// crossed without hands and hand in hand, the pipe's check point; the graveyard's two plates held
// by boxes raising the gate and one box taken off dropping it, its introduction and first wave;
// the underground's grille and chain on their levers and the gear brought back.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st17a.hpp"
#include "src/stage/st18a.hpp"
#include "src/stage/st19a.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string bridgeNum(int n) {
    return std::to_string(n);
}

const std::string kBridgeIn = "screen " + bridgeNum(LA_GAME_DEMO),
                  kBridgeOut = "screen " + bridgeNum(LA_GAME_PLAY);

// One entry for each matching line, in trace order, so the size tells how often a text came and an
// empty result tells that it did not come at all. Two matches in one frame give that frame twice.
std::vector<int> bridgeFramesOf(const std::string& trace, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) f.push_back(l.frame);
    return f;
}

// The search includes the frame `from` itself; to look past a match at frame f, pass f + 1. The
// result is -1 when nothing matches, so callers that subtract or compare frames must rule that
// out.
int bridgeFirst(const std::string& trace, const std::string& text, int from = 0) {
    for (const TraceLine& l : traceLines(trace))
        if (l.frame >= from && l.text == text) return l.frame;
    return -1;
}

// The texts in order that are among `wanted`.
std::vector<std::string> bridgeAmong(const std::string& trace, const std::vector<std::string>& wanted) {
    // Repeats are kept. Comparing the result with the wanted list itself therefore asks for each
    // text exactly once and in that order: for the list A, B a trace A, x, B passes, while A, B, A
    // fails. This is stricter than bridgeInOrder.
    std::vector<std::string> out;
    for (const TraceLine& l : traceLines(trace))
        if (std::find(wanted.begin(), wanted.end(), l.text) != wanted.end()) out.push_back(l.text);
    return out;
}

// Whether the texts come in this order among the trace's lines (others between them).
bool bridgeInOrder(const std::string& trace, const std::vector<std::string>& want) {
    // Each trace line can fill at most one wanted place, so a text listed twice needs two lines.
    // Repeats and strangers between are passed over, and the bound on k keeps the lines after the
    // last match from reading past the list.
    size_t k = 0;
    for (const TraceLine& l : traceLines(trace))
        if (k < want.size() && l.text == want[k]) k++;
    return k == want.size();
}

// Must give the trace's own spelling, since the texts are compared whole: id 7, start 1, frame 0
// gives "anim 7 1 0". A start of 1 plays from the frame, 0 poses at it.
std::string bridgeAnim(int id, int start, int frame) {
    return "anim " + bridgeNum(id) + " " + bridgeNum(start) + " " + bridgeNum(frame);
}

std::string bridgeFlag(int f, int on) {
    return "flag " + bridgeNum(f) + " " + bridgeNum(on);
}

// ---- the graveyard -----------------------------------------------------------------------------

TEST(St18aE2E, BoxesOnBothPlatesRaiseTheGateAndOneTakenOffDropsItAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    // The boxes are addressed by their place after the graveyard's first row, so an insertion
    // among those rows would silently make the route drop something else.
    const int boxL = kSt18aFirstRow + 10, boxR = kSt18aFirstRow + 11;
    // The left box lands at frame 5, the right one at 65, and at 265 the left one is moved off its
    // plate. With the last 150 frames the route ends at 415, inside the 460 frames of the run.
    const std::string route = "stage " + bridgeNum(kSt18aStage) + "\nframes 5\ndrop " + bridgeNum(boxL) +
                              " -1050 -50 150\nframes 60\ndrop " + bridgeNum(boxR) +
                              " -450 -50 150\nframes 200\ndrop " + bridgeNum(boxL) +
                              " -1500 -50 -600\nframes 150\n";
    const ScriptRun a = runScript("st18a_gate_a", kSt18aStage, 460, route),
                    b = runScript("st18a_gate_b", kSt18aStage, 460, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    // Each plate down 30 frames (one second) after its box landed (the route's frame 5 and 65).
    const int pressL = bridgeFirst(a.trace, bridgeAnim(kAnimSt18aPlateL, 1, 0)),
              pressR = bridgeFirst(a.trace, bridgeAnim(kAnimSt18aPlateR, 1, 0));
    // The two frames are compared with exact numbers below; stopping here prints the trace for a
    // plate that did not move at all, instead of a bare wrong number.
    ASSERT_GE(pressL, 0) << a.trace;
    ASSERT_GE(pressR, 0) << a.trace;
    // Exact, not a lower bound: 5 + 30 = 35 for the left plate and 65 + 30 = 95 for the right. A
    // change in when the route's drop takes effect moves both.
    EXPECT_EQ(pressL, 5 + 30) << a.trace;
    EXPECT_EQ(pressR, 65 + 30) << a.trace;
    // The gate's scene has to wait for the second plate's flag. The scene's opening is listed
    // once, so the gate's fall at the end must come without another scene, and the enemies must
    // sleep and wake a single time.
    const std::vector<std::string> order = {bridgeAnim(kAnimSt18aPlateL, 1, 0),
                                            bridgeFlag(GFLAG_ST18A_SWITCH_L, 1),
                                            bridgeAnim(kAnimSt18aPlateR, 1, 0),
                                            bridgeFlag(GFLAG_ST18A_SWITCH_R, 1),
                                            kBridgeIn,
                                            "enemies sleep",
                                            bridgeFlag(GFLAG_ST18A_DOOR, 1),
                                            bridgeAnim(kAnimSt18aDoorUp, 1, 0),
                                            "enemies wake",
                                            kBridgeOut,
                                            bridgeFlag(GFLAG_ST18A_SWITCH_L, 0),
                                            bridgeFlag(GFLAG_ST18A_DOOR, 0),
                                            bridgeAnim(kAnimSt18aDoorDown, 1, 0)};
    EXPECT_EQ(bridgeAmong(a.trace, order), order) << a.trace;
    // The gate falls 15 60-Hz frames (7 at 30 a second) after the plate's flag is cleared (its
    // script runs after the plates' in a frame: it sees the flag in the frame it is cleared).
    const int freed = bridgeFirst(a.trace, bridgeFlag(GFLAG_ST18A_SWITCH_L, 0)),
              fall = bridgeFirst(a.trace, bridgeFlag(GFLAG_ST18A_DOOR, 0));
    // The integer division drops the half frame: 15 / 2 is 7, so a plate freed at 270 means a gate
    // falling at 277.
    EXPECT_EQ(fall - freed, 15 / 2) << a.trace;
    // Comparing with a list of one frame checks two things: the falling animation starts once, and
    // it starts in the frame the gate's flag is cleared.
    EXPECT_EQ(bridgeFramesOf(a.trace, bridgeAnim(kAnimSt18aDoorDown, 1, 0)), std::vector<int>{fall})
        << a.trace;
}

TEST(St18aE2E, TheBoyNearTheIntroductionAndTheGirlOnTheGroundStartTheFlightAndTheFirstWave) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the graveyard";
    // The boy goes first and the girl follows 90 frames later, which leaves the flight time to
    // play before she reaches the ground where the wave is started. The steps add up to 295 of the
    // 320 frames.
    const std::string route = "stage " + bridgeNum(kSt18aStage) +
                              "\nframes 5\nplace boy 0 -8 1200\nframes 90\n" +
                              "place girl 150 -8 150\nframes 200\n";
    const ScriptRun r = runScript("st18a_intro", kSt18aStage, 320, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const std::vector<std::string> intro = {kBridgeIn, bridgeFlag(GFLAG_ST18A_INTRO, 1),
                                            bridgeAnim(kAnimSt18aIntro, 1, 0), kBridgeOut};
    EXPECT_EQ(bridgeAmong(r.trace, intro), intro) << r.trace;
    const int set = bridgeFirst(r.trace, bridgeFlag(GFLAG_ST18A_ENE, 1));
    // Only the presence of the wave's flag matters here; its frame is not compared with the calls
    // below.
    ASSERT_GE(set, 0) << r.trace;
    EXPECT_GE(bridgeFirst(r.trace, bridgeFlag(GFLAG_ST18A_EVENT, 1)), 0) << r.trace;
    const std::vector<int> calls = bridgeFramesOf(r.trace, "gen " + bridgeNum(kSt18aEnemy1_1Row) + " call"),
                           partner = bridgeFramesOf(r.trace, "gen " + bridgeNum(kSt18aGene1Row) + " call"),
                           second = bridgeFramesOf(r.trace, "gen " + bridgeNum(kSt18aEnemy1_2Row) + " call");
    // The size is asserted, not expected, because the loop and the partner's check below index up
    // to calls[3].
    ASSERT_EQ(calls.size(), 4u) << r.trace;
    // The second row is also called four times, but its spacing is left open.
    EXPECT_EQ(second.size(), 4u) << r.trace;
    // Calls come 15 frames apart, half a second at 30 a second: a first call at 100 is followed by
    // 115, 130 and 145.
    for (int i = 1; i < 4; i++) EXPECT_EQ(calls[i] - calls[i - 1], 15) << r.trace;
    // The partner generator is called once, in the frame of the fourth call; in the example above,
    // at 145.
    EXPECT_EQ(partner, std::vector<int>{calls[3]}) << r.trace;
    // The second wave waits for box 703 on its ground.
    EXPECT_TRUE(bridgeFramesOf(r.trace, bridgeFlag(GFLAG_ST18A_ENE2, 1)).empty()) << r.trace;
}

// ---- the bridge stage and the pipe -------------------------------------------------------------

TEST(St17aE2E, TheIntroductionPlaysAndTheBridgeFallsUnderThePairTheGirlJumpingAloneAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    // The girl on her floor (0x1000000), the boy on his (0x2000000), once the introduction is over.
    const std::string route = "stage " + bridgeNum(kSt17aStage) +
                              "\nframes 200\nplace girl 3150 -2158 1100\n" +
                              "place boy 3450 -2158 1100\nframes 150\n";
    // Both runs get 380 frames for a route of 350, so the fall has the 150 frames after the
    // placing and 30 more to finish.
    const ScriptRun a = runScript("st17a_bridge_a", kSt17aStage, 380, route),
                    b = runScript("st17a_bridge_b", kSt17aStage, 380, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    // The introduction must come whole, from scene opening to play given back, and once; a second
    // opening during the bridge's fall would add a line and fail the comparison.
    const std::vector<std::string> intro = {kBridgeIn, bridgeFlag(GFLAG_ST17A_INTRO, 1),
                                            "voice " + bridgeNum(kSt17aIntroTrack) + " 0",
                                            bridgeAnim(kAnimSt17aIntro, 1, 0), kBridgeOut};
    EXPECT_EQ(bridgeAmong(a.trace, intro), intro) << a.trace;
    // The flag comes before the rows are exchanged: the standing bridge is switched off, then the
    // fallen one on, and the animations start after that. The girl's motion 516 is her jump, which
    // the next test expects not to see.
    const std::vector<std::string> bridge = {"vib 15",
                                             bridgeFlag(GFLAG_ST17A_HASI, 1),
                                             "active " + bridgeNum(kSt17aHasiObjRow) + " 0",
                                             "active " + bridgeNum(kSt17aHasiFallenRow) + " 1",
                                             bridgeAnim(kAnimSt17aHasi2, 1, 0),
                                             bridgeAnim(kAnimSt17aHasi, 1, 0),
                                             "mot girl 516",
                                             "se 1240"};
    EXPECT_EQ(bridgeAmong(a.trace, bridge), bridge) << a.trace;
    // The pair is placed at frame 200, so a shake before that would mean the bridge fell with
    // nobody on it.
    EXPECT_GT(bridgeFirst(a.trace, "vib 15"), 200) << a.trace;
}

TEST(St17aE2E, HandInHandTheGirlDoesNotJumpAndAPlayedIntroductionIsNotReplayed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the bridge stage";
    // The pair side by side on her floor, hand in hand, then the boy a step on to his.
    const std::string route =
        "stage " + bridgeNum(kSt17aStage) + "\nframes 10\nplace girl 3150 -2158 1100\n" +
        "place boy 3230 -2158 1100\nframes 2\nhand\nframes 30\nplace boy 3320 -2158 1100\n" + "frames 100\n";
    // The introduction's flag is set before the stage starts, so the route can place the pair
    // after 10 frames instead of waiting 200 for the scene to end.
    const ScriptRun r =
        runScript("st17a_hand", kSt17aStage, 180, route, {"--game-flags", bridgeNum(GFLAG_ST17A_INTRO)});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_TRUE(bridgeFramesOf(r.trace, kBridgeIn).empty()) << r.trace;
    // The bridge must still fall, and once. Without this the missing jump below would prove
    // nothing, as it would also be missing from a bridge that stayed up.
    EXPECT_EQ(bridgeFramesOf(r.trace, bridgeFlag(GFLAG_ST17A_HASI, 1)).size(), 1u) << r.trace;
    EXPECT_EQ(bridgeFramesOf(r.trace, bridgeAnim(kAnimSt17aHasi, 1, 0)).size(), 1u) << r.trace;
    EXPECT_TRUE(bridgeFramesOf(r.trace, "mot girl 516").empty()) << r.trace;
}

TEST(St17bE2E, ThePipeQueuesItsThunderAndMarksTheBridgesIntroductionPlayed) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the pipe";
    const ScriptRun r = runScript("st17b_check", kSt17bStage, 30, "");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_GE(bridgeFirst(r.trace, "voice " + bridgeNum(kSt17bThunderTrack) + " 0"), 0) << r.trace;
    // Setting the flag here is what keeps the introduction from playing when the bridge stage is
    // entered afterwards, as the test above shows with the same flag given from outside.
    EXPECT_EQ(bridgeFramesOf(r.trace, bridgeFlag(GFLAG_ST17A_INTRO, 1)).size(), 1u) << r.trace;
    // The check point's own flag must stay unset for the 30 frames, in which the boy is not moved
    // by any route.
    EXPECT_TRUE(bridgeFramesOf(r.trace, bridgeFlag(GFLAG_ST17B_CHECK, 1)).empty()) << r.trace;
}

// ---- the underground ---------------------------------------------------------------------------

TEST(St19bE2E, TheLeversMoveTheGrilleAndTheChainAndTheGearBroughtBackRunsTheTrainAlikeInTwoRuns) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    // The same lever row is pulled twice: the first pull raises the grille, the second lowers it.
    // The 200 frames between let the raising finish first. The steps add up to 905 of the 950
    // frames.
    const std::string route = "stage " + bridgeNum(kSt19bStage) + "\nframes 5\nlever " +
                              bridgeNum(kSt19aOriLeverRow) + "\nframes 200\nlever " +
                              bridgeNum(kSt19aOriLeverRow) + "\nframes 200\nlever " +
                              bridgeNum(kSt19aChainLeverRow) + "\nframes 300\nplace " +
                              bridgeNum(kSt19aGearRow) + " 1500 -21 1100\nframes 200\n";
    const ScriptRun a = runScript("st19b_a", kSt19bStage, 950, route),
                    b = runScript("st19b_b", kSt19bStage, 950, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    const std::vector<std::string> up = {kBridgeIn, "voice 67 0", bridgeAnim(kAnimSt19aOri, 1, 0),
                                         bridgeFlag(GFLAG_ST19A_ORI_UP, 1), kBridgeOut};
    // Raising and lowering share one animation; the lowering starts at kSt19aOriFall instead of 0,
    // so the start frame is what tells the two apart in the trace.
    const std::vector<std::string> down = {"voice 68 0", bridgeAnim(kAnimSt19aOri, 1, kSt19aOriFall),
                                           bridgeFlag(GFLAG_ST19A_ORI_UP, 0)};
    // The chain plays from 0, then the flag is set and the chain's object row switched on, and the
    // animation is posed at its long end. The pose has to come after the play, or the play would
    // undo it.
    const std::vector<std::string> chain = {
        bridgeAnim(kAnimSt19aChain, 1, 0), bridgeFlag(GFLAG_ST19A_CHAIN_LONG, 1),
        "active " + bridgeNum(kSt19aChainObjRow) + " 1", bridgeAnim(kAnimSt19aChain, 0, kSt19aChainLongPose)};
    const std::vector<std::string> gear = {bridgeFlag(GFLAG_ST19A_HAGURUMA, 1), "voice 69 0",
                                           bridgeAnim(kAnimSt19aGearScene, 1, 0),
                                           "active " + bridgeNum(kSt19aGearRunRow) + " 1"};
    // Each list is searched from the start of the trace on its own, with repeats allowed, since
    // the screen lines can come again with another scene. The order between the lists is checked
    // separately below.
    for (const std::vector<std::string>* want : {&up, &down, &chain, &gear})
        EXPECT_TRUE(bridgeInOrder(a.trace, *want)) << (*want)[0] << "\n" << a.trace;
    // In that order: the grille up and down, the chain, the gear.
    const int lowered = bridgeFirst(a.trace, "voice 68 0"),
              chained = bridgeFirst(a.trace, bridgeAnim(kAnimSt19aChain, 1, 0)),
              geared = bridgeFirst(a.trace, bridgeFlag(GFLAG_ST19A_HAGURUMA, 1));
    EXPECT_GT(lowered, bridgeFirst(a.trace, "voice 67 0")) << a.trace;
    EXPECT_GT(chained, lowered) << a.trace;
    EXPECT_GT(geared, chained) << a.trace;
}

TEST(St19aE2E, SeenFromTheFirstRowTheGrilleStandsAtFrameZeroAndThePipeAtItsEnd) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the underground";
    // Both flags are set from the start and there is no route, so the poses seen come from the
    // stage's start alone and not from a lever or a scene.
    const ScriptRun r =
        runScript("st19a_xl", kSt19aStage, 20, "",
                  {"--game-flags", bridgeNum(GFLAG_ST19A_ORI_UP) + "," + bridgeNum(GFLAG_ST19A_PIPE)});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    // The grille is posed at 0 although its raised flag is set, unlike the pipe, which is posed at
    // its end (-1) with its flag set.
    EXPECT_EQ(bridgeFramesOf(r.trace, bridgeAnim(kAnimSt19aOri, 0, 0)).size(), 1u) << r.trace;
    EXPECT_EQ(bridgeFramesOf(r.trace, "se " + bridgeNum(kSt19aSeAmbient)).size(), 1u) << r.trace;
    EXPECT_EQ(bridgeFramesOf(r.trace, bridgeAnim(kAnimSt19aPipe, 0, -1)).size(), 1u) << r.trace;
}

} // namespace
