// The first castle room, the waterfall hall and the plaza from the program (first edition), each
// run started at its stage with a short route: the stair scene once its box is pushed away, a
// door raised while the boy stands on its plate, the generators calling again on re-entry; the
// gondola's two trips and the waterfall gone with the sluice closed; a switch plate pressed by the
// boy, its fence dropped a second after he left, and box A put where it fell.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/st00a.hpp"
#include "src/stage/st02a.hpp"
#include "src/stage/st03t.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Runs the real program headless on a scripted route and checks the script trace it writes: which
// texts appear, in what order and how many frames apart. castleScriptsRunStage writes the route,
// runs the program and returns its result with both traces in a CastleRun; castleScriptsFramesOf
// and among then pick the texts a test cares about, and textOf turns the run into the message
// shown on failure. Tests assert the exit status before they read the trace. Trace frames are game
// frames at 30 a second while the scripts' waits count at 60 Hz, so expected gaps are half the
// script's number.
struct CastleRun {
    ProgramRun program;
    std::vector<TraceLine> lines;
    // Kept as raw text, unlike the script trace, because atX searches it directly for the frame
    // where an actor's row reaches a given x.
    std::string actors;
};

// Prefixes the route with its stage and a `frames 5` step, so callers pass only the steps after
// that. `flags` is a comma-separated list for --game-flags, and `frames` is the length of the
// whole run, which has to outlast the route plus whatever it waits for.
CastleRun castleScriptsRunStage(int stage, const std::string& tag, const std::string& flags,
                                const std::string& route, int frames) {
    // The tag separates runs made by one test process, and the process id separates test processes
    // running at the same time in the shared directory.
    const std::string base = std::string(QR_TEST_TMP) + "/castle_e2e_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace", actors = base + ".actors";
    // The stream is a temporary, so the route is flushed and closed at the end of this statement,
    // before the program is started to read it.
    std::ofstream(routeFile) << "stage " << stage << "\nframes 5\n" << route;
    std::vector<std::string> args = {
        "--headless", "--frames", std::to_string(frames), "--start-stage", std::to_string(stage),
        "--route",    routeFile,  "--script-trace",       trace,           "--actor-trace",
        actors};
    // With no flags the option is left out altogether instead of being passed with an empty value.
    if (!flags.empty()) args.insert(args.end(), {"--game-flags", flags});
    CastleRun r;
    r.program = runProgram(QR_EXE, args);
    r.lines = traceLines(fileBytes(trace));
    r.actors = fileBytes(actors);
    // Both traces are already in memory here, and the assertions come later in the tests, so a
    // failing run leaves no files behind and its trace survives only in the failure message.
    for (const std::string& f : {routeFile, trace, actors}) std::filesystem::remove(f);
    return r;
}

// Compares the whole text, so "flag 34 1" does not match "flag 134 1". Frames come back in trace
// order with repeats kept, which lets the size of the result serve as a count; a text that never
// appears gives an empty vector.
std::vector<int> castleScriptsFramesOf(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

// The texts in order that are among `wanted`.
std::vector<std::string> among(const std::vector<TraceLine>& v, const std::vector<std::string>& wanted) {
    // Repeats are kept, so a result equal to `wanted` itself proves that each text occurred
    // exactly once and in that order, whatever other lines lie between them.
    std::vector<std::string> out;
    for (const TraceLine& l : v)
        if (std::find(wanted.begin(), wanted.end(), l.text) != wanted.end()) out.push_back(l.text);
    return out;
}

// The trace goes in whole, but the program's output is cut to its first 2000 characters to keep
// failure messages readable.
std::string textOf(const CastleRun& r) {
    std::string s;
    for (const TraceLine& l : r.lines) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s + r.program.out.substr(0, 2000);
}

std::string castleScriptsNum(int n) {
    return std::to_string(n);
}

// The route's frames add up to 5 + 420 = 425, inside the 440 of the run, so the scene has time to
// reach its last line. That line clears flag 34, which the first one set.
TEST(St00aE2e, TheBoxPushedOffItsSpotOpensTheStair) {
    // The expected texts carry literal row, flag and animation numbers that hold only for the
    // first edition's numbering, so the test is skipped elsewhere.
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    const CastleRun r =
        castleScriptsRunStage(kSt00aStage, "stair", "", "place 238 450 -50 1400\nframes 420\n", 440);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<std::string> scene = {"flag 34 1",   "flag 37 1",    "voice 23 0", "anim 67 1 0",
                                            "anim 68 1 0", "active 235 0", "flag 34 0"};
    EXPECT_EQ(among(r.lines, scene), scene) << all;
}

TEST(St00aE2e, TheBoyOnDoorOnesPlateRaisesItAndLowersItOnceHeLeaves) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    const CastleRun r = castleScriptsRunStage(
        kSt00aStage, "door", "", "place boy -550 -8 250\nframes 90\nplace boy 0 -8 600\nframes 30\n", 150);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const int boy = kSt00aFirstRow + 2;
    // The search for x 0 starts at `on`, so a moment at x 0 before he was put on the plate is not
    // taken for his leaving it.
    const int on = atX(r.actors, boy, -550.0f, 0), off = atX(r.actors, boy, 0.0f, on);
    ASSERT_GE(on, 0) << all;
    ASSERT_GT(off, on) << all;
    const std::vector<int> up = castleScriptsFramesOf(r.lines, "anim 69 1 0"),
                           down = castleScriptsFramesOf(r.lines, "anim 70 1 0"),
                           sw = castleScriptsFramesOf(r.lines, "se 1170");
    ASSERT_EQ(up.size(), 1u) << all;
    ASSERT_EQ(down.size(), 1u) << all;
    // Seen the next frame, then 15 60-Hz frames (7 at 30 a second); the switch's sound with it.
    EXPECT_EQ(up[0] - on, 1 + 15 / 2) << all;
    // Lowering has the same delay as raising: 15 / 2 is 7 in integer division, plus the one frame
    // until the change is seen, so 8 game frames.
    EXPECT_EQ(down[0] - off, 1 + 15 / 2) << all;
    // The sound may occur at other times as well; what matters is that one falls in the very frame
    // of each door animation.
    EXPECT_NE(std::find(sw.begin(), sw.end(), up[0]), sw.end()) << all;
    EXPECT_NE(std::find(sw.begin(), sw.end(), down[0]), sw.end()) << all;
}

TEST(St00aE2e, EnteredAgainAfterBothScenesNothingReplaysAndTheGeneratorsCallAgain) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the room";
    // These three flags stand for a room whose scenes have already been seen, so the run starts in
    // the state of a later visit.
    const std::string flags = castleScriptsNum(GFLAG_ST00A_ENE) + "," + castleScriptsNum(GFLAG_ST00A_ATR2) +
                              "," + castleScriptsNum(GFLAG_ST00A_STAIR);
    const CastleRun r = castleScriptsRunStage(kSt00aStage, "again", flags, "frames 120\n", 140);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    for (const char* once : {"anim 68 0 -1", "anim 67 0 -1", "active 235 0"})
        EXPECT_EQ(castleScriptsFramesOf(r.lines, once).size(), 1u) << once << "\n" << all;
    // A scene replayed on entry would switch to the cut-scene screen, so that text must be missing
    // from the whole trace.
    EXPECT_TRUE(castleScriptsFramesOf(r.lines, "screen " + castleScriptsNum(LA_GAME_DEMO)).empty()) << all;
    // Three calls 30 60-Hz frames apart after 50, two after 160.
    struct Wave {
        int row, wait, calls;
    };
    for (const Wave& w : {Wave{kSt00aEnemy1Row, 50, 3}, Wave{kSt00aEnemy2Row, 160, 2}}) {
        const std::vector<int> calls =
            castleScriptsFramesOf(r.lines, "gen " + castleScriptsNum(w.row) + " call");
        ASSERT_EQ(calls.size(), size_t(w.calls)) << all;
        // 30 frames at 60 Hz are 15 game frames.
        for (size_t i = 1; i < calls.size(); i++) EXPECT_EQ(calls[i] - calls[i - 1], 15) << all;
    }
    const int first1 =
                  castleScriptsFramesOf(r.lines, "gen " + castleScriptsNum(kSt00aEnemy1Row) + " call")[0],
              first2 =
                  castleScriptsFramesOf(r.lines, "gen " + castleScriptsNum(kSt00aEnemy2Row) + " call")[0];
    // The moment the scripts begin counting is not in the trace, so only the difference between
    // the two waits is checked: (160 - 50) / 2 = 55 game frames.
    EXPECT_EQ(first2 - first1, (160 - 50) / 2) << all;
}

TEST(St02aE2e, TheGondolaLeverSendsItUpThenDown) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // Between the two pulls the route waits for flag 103 and for screen 50, so the lever is not
    // pulled again while the first trip is still under way. The second half waits for the flag to
    // be cleared.
    const CastleRun r =
        castleScriptsRunStage(kSt02aStage, "gondola", "",
                              "lever 1514\nflag 103\nscreen 50\nframes 10\nlever 1514\nnoflag 103\nscreen "
                              "50\nframes 10\n",
                              600);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<std::string> trips = {"voice 80 0", "anim 77 1 0", "flag 103 1", "anim 77 1 150",
                                            "flag 103 0"};
    // Five distinct texts are filtered for but six lines expected, since voice 80 plays on both
    // trips. The return uses animation 77 again, with 150 in place of 0, and clears the flag that
    // the first trip set.
    EXPECT_EQ(among(r.lines, trips), (std::vector<std::string>{"voice 80 0", "anim 77 1 0", "flag 103 1",
                                                               "voice 80 0", "anim 77 1 150", "flag 103 0"}))
        << all;
    // A vibration on each trip.
    EXPECT_EQ(castleScriptsFramesOf(r.lines, "vib 16").size(), 2u) << all;
}

TEST(St02aE2e, TheFenceLeverOpensTheFenceAndTheGirlSetsOffTheAmbushAndSwitchesHerWay) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // The girl on 0x3000000, then on 0x4000000 and back.
    const CastleRun r =
        castleScriptsRunStage(kSt02aStage, "fence", "",
                              "lever 1513\nflag 102\nscreen 50\nframes 5\nplace girl -750 -50 150\nflag "
                              "105\nframes 60\nplace girl -450 -50 150\nframes 20\nplace girl -750 -50 "
                              "150\nframes 20\n",
                              190);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<std::string> fence = {"screen 51", "flag 102 1", "voice 89 0", "anim 76 1 0",
                                            "way 26 1"};
    EXPECT_EQ(among(r.lines, fence), fence) << all;
    const std::vector<std::string> girl = {"way 53 0",   "flag 108 1", "flag 105 1",
                                           "flag 106 1", "way 53 1",   "flag 108 0"};
    // Her return to the first spot repeats only way 53 and flag 108. Flags 105 and 106 appear a
    // single time, which shows that the ambush is not set off twice.
    EXPECT_EQ(among(r.lines, girl),
              (std::vector<std::string>{"way 53 0", "flag 108 1", "flag 105 1", "flag 106 1", "way 53 1",
                                        "flag 108 0", "way 53 0", "flag 108 1"}))
        << all;
    // No cut scene for the ambush: each generator calls twice, 60 60-Hz frames apart.
    EXPECT_EQ(castleScriptsFramesOf(r.lines, "screen 51").size(), 1u) << all;
    for (const int row : {kSt02aEnemy1Row, kSt02aEnemy2Row}) {
        const std::vector<int> calls =
            castleScriptsFramesOf(r.lines, "gen " + castleScriptsNum(row) + " call");
        ASSERT_EQ(calls.size(), 2u) << all;
        EXPECT_EQ(calls[1] - calls[0], 30) << all;
        // Both generators make their first call in the frame after flag 106 is set.
        EXPECT_EQ(calls[0] - castleScriptsFramesOf(r.lines, "flag 106 1")[0], 1) << all;
    }
}

TEST(St02aE2e, WithTheSluiceClosedTheWaterfallIsGone) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // The open run is the control: what must appear once with the sluice closed must be absent
    // here, and the other way round for the two splash scripts.
    for (const bool closed : {false, true}) {
        const CastleRun r =
            castleScriptsRunStage(kSt02aStage, closed ? "closed" : "open",
                                  closed ? castleScriptsNum(GFLAG_ST06A_SUIMON) : "", "frames 30\n", 50);
        const std::string all = textOf(r);
        ASSERT_EQ(r.program.status, 0) << all;
        const std::string row = castleScriptsNum(kSt02aWaterFallRow);
        EXPECT_EQ(castleScriptsFramesOf(r.lines, "active 1490 0").size(), closed ? 1u : 0u) << all;
        EXPECT_EQ(castleScriptsFramesOf(r.lines, "anim 321 -1 -2").size(), closed ? 1u : 0u) << all;
        // The leading space joins each name to the row number, giving the trace text "start", row,
        // script name.
        for (const char* side : {" actSt02WaterFallBoySplashCheck", " actSt02aWaterFallReflactionEffect"})
            EXPECT_EQ(castleScriptsFramesOf(r.lines, "start " + row + side).size(), closed ? 0u : 1u)
                << side << "\n"
                << all;
        EXPECT_TRUE(castleScriptsFramesOf(r.lines, "effect 46").empty()) << all;
    }
}

TEST(St03tE2e, TheBoyOnTheLeftPlatePressesItAndTheFenceDropsASecondAfterHeLeaves) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    const CastleRun r =
        castleScriptsRunStage(kSt03tStage, "switch", "",
                              "place boy -550 -308 250\nflag 78\nframes 120\nplace boy 0 -308 1800\nnoflag "
                              "78\nframes 40\n",
                              300);
    const std::string all = textOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const int boy = kSt03tFirstRow + 1;
    // As with the door, the search for his leaving begins at the frame he arrived.
    const int on = atX(r.actors, boy, -550.0f, 0), off = atX(r.actors, boy, 0.0f, on);
    ASSERT_GE(on, 0) << all;
    ASSERT_GT(off, on) << all;
    const std::vector<int> press = castleScriptsFramesOf(r.lines, "anim 295 1 0"),
                           set = castleScriptsFramesOf(r.lines, "flag 78 1"),
                           clear = castleScriptsFramesOf(r.lines, "flag 78 0"),
                           lower = castleScriptsFramesOf(r.lines, "anim 298 1 0");
    // Standing on the plate for 120 frames must not press it again, so each event occurs once and
    // the [0] used below is the only entry.
    for (const std::vector<int>* once : {&press, &set, &clear, &lower}) ASSERT_EQ(once->size(), 1u) << all;
    // One second of weight (30 frames) counted from the frame after he arrived.
    EXPECT_EQ(press[0] - on, 30) << all;
    EXPECT_GT(set[0], press[0]) << all;
    // One second at 60 Hz is 60 / 2 = 30 game frames, plus one until his absence is seen, so the
    // flag clears 31 frames after he leaves.
    EXPECT_EQ(clear[0] - off, 1 + 60 / 2) << all;
    EXPECT_GT(lower[0], clear[0]) << all;
}

TEST(St03tE2e, BoxAIsPutWhereItFellOnlyOnce) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the plaza";
    for (const bool placed : {false, true}) {
        // Both runs have the flag for the box having fallen; the second adds the one that records
        // it as already placed here.
        const std::string flags =
            castleScriptsNum(GFLAG_ST10L_BOX_A) + (placed ? "," + castleScriptsNum(GFLAG_ST03T_BOX_A) : "");
        const CastleRun r =
            castleScriptsRunStage(kSt03tStage, placed ? "boxa2" : "boxa1", flags, "frames 10\n", 30);
        const std::string all = textOf(r);
        ASSERT_EQ(r.program.status, 0) << all;
        EXPECT_EQ(castleScriptsFramesOf(r.lines, "active 772 0").size(), 1u) << all;
        EXPECT_EQ(castleScriptsFramesOf(r.lines, "active 774 1").size(), 1u) << all;
        // Rows 772 and 774 are switched on every entry, but the flag is raised only when it was
        // not set before, so the second run must show no such line.
        EXPECT_EQ(castleScriptsFramesOf(r.lines, "flag " + castleScriptsNum(GFLAG_ST03T_BOX_A) + " 1").size(),
                  placed ? 0u : 1u)
            << all;
    }
}

} // namespace
