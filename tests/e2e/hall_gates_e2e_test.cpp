// The shadow hall and the lift gates from the program (first edition). The hall: the idol opened
// by the pair placed beside it; with the floor down, both on the ambush's floor set it off and the
// generators call their enemies after their waits; entered again after both scenes, the
// animations stand at their ends, no scene plays and the generators call once more. The gates: a box
// left on a plate keeps its gate up; the boy on the other raises that gate, which stays up while
// he stands there and is lowered 15 60-Hz frames after he has left it. The symmetry room: the
// girl on the ambush's floor sets it off only once the left inner gate is open; the pair beside
// its idol opens it and the girl walks off ahead.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/st04b.hpp"
#include "src/stage/st04d.hpp"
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

struct HallRun {
    ProgramRun program;
    std::vector<TraceLine> lines;
};

HallRun hallGatesRunStage(int stage, const std::string& tag, const std::string& flags,
                          const std::string& route, int frames, const std::vector<std::string>& more = {}) {
    const std::string base = std::string(QR_TEST_TMP) + "/hall_gates_e2e_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << "stage " << stage << "\nframes 5\n" << route;
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     std::to_string(frames),
                                     "--start-stage",
                                     std::to_string(stage),
                                     "--route",
                                     routeFile,
                                     "--script-trace",
                                     trace};
    if (!flags.empty()) args.insert(args.end(), {"--game-flags", flags});
    args.insert(args.end(), more.begin(), more.end());
    HallRun r;
    r.program = runProgram(QR_EXE, args);
    r.lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    return r;
}

HallRun runHall(const std::string& tag, const std::string& flags, const std::string& route, int frames) {
    return hallGatesRunStage(STAGE_ST01B, tag, flags, route, frames);
}

std::vector<int> hallGatesFramesOf(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

std::string flagLine(int flag) {
    return "flag " + std::to_string(flag) + " 1";
}

std::string screenLine(int screen) {
    return "screen " + std::to_string(screen);
}

std::string genCall(int row) {
    return "gen " + std::to_string(row) + " call";
}

// The generators' calls: the counts and waits of their rows (60-Hz frames, halved at 30 frames
// a second) after the frame `from`, within a frame (they test the flag once a frame), so the
// second's first call comes 8 frames before the first's; then 30 frames apart.
void expectCalls(const std::vector<TraceLine>& v, int from, const std::string& all) {
    struct Wave {
        int row, wait, calls;
    };
    std::vector<int> first;
    for (const Wave& w : {Wave{LAYOUT_ST01B_ENEMY1, 116, 4}, Wave{LAYOUT_ST01B_ENEMY2, 100, 3}}) {
        const std::vector<int> calls = hallGatesFramesOf(v, genCall(w.row));
        ASSERT_EQ(calls.size(), size_t(w.calls)) << all;
        EXPECT_GE(calls[0], from + w.wait / 2 - 1) << all;
        EXPECT_LE(calls[0], from + w.wait / 2 + 1) << all;
        for (size_t i = 1; i < calls.size(); i++) EXPECT_EQ(calls[i] - calls[i - 1], 30) << all;
        first.push_back(calls[0]);
    }
    EXPECT_EQ(first[0] - first[1], 8) << all;
}

std::string hallGatesTextOf(const HallRun& r) {
    std::string s;
    for (const TraceLine& l : r.lines) s += std::to_string(l.frame) + " " + l.text + "\n";
    return s + r.program.out.substr(0, 2000);
}

TEST(St01bE2e, ThePairBesideTheIdolOpensIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // Both within 200 of row 744's object at (1100, 600, -100), on the landing.
    const HallRun r =
        runHall("idol", "", "place girl 1100 470 -50\nplace boy 1100 470 -150\nflag 60\nscreen 50\n", 150);
    const std::string all = hallGatesTextOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<int> voice = hallGatesFramesOf(r.lines, "voice 21 0"),
                           demo = hallGatesFramesOf(r.lines, screenLine(LA_GAME_DEMO)),
                           flag = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST01B_SEKIZO)),
                           play = hallGatesFramesOf(r.lines, screenLine(LA_GAME_PLAY));
    for (const std::vector<int>* once : {&voice, &demo, &flag, &play}) ASSERT_EQ(once->size(), 1u) << all;
    EXPECT_EQ(demo[0], voice[0]);
    EXPECT_GT(flag[0], demo[0]);
    EXPECT_GT(play[0], flag[0]);
}

TEST(St01bE2e, BothOnTheLoweredFloorSetOffTheAmbush) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // The girl on the secondary patch (0x2000000), the boy on the main one (0x1000000).
    const HallRun r = runHall("ambush", std::to_string(GFLAG_ST01B_FLOOR),
                              "place girl -300 937 300\nplace boy -500 937 -500\nflag 64\nframes 160\n", 220);
    const std::string all = hallGatesTextOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<int> event = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST01B_EVENT)),
                           ene = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST01B_ENE)),
                           anim = hallGatesFramesOf(r.lines, "anim 146 1 0"),
                           demo = hallGatesFramesOf(r.lines, screenLine(LA_GAME_DEMO)),
                           play = hallGatesFramesOf(r.lines, screenLine(LA_GAME_PLAY));
    for (const std::vector<int>* once : {&event, &ene, &anim, &demo, &play})
        ASSERT_EQ(once->size(), 1u) << all;
    // 30 ticks after the cut-scene screen: the flags and the animation in one frame.
    EXPECT_EQ(event[0] - demo[0], 15) << all;
    EXPECT_EQ(ene[0], event[0]);
    EXPECT_EQ(anim[0], ene[0]);
    EXPECT_GT(play[0], anim[0]);
    expectCalls(r.lines, ene[0], all);
}

TEST(St01bE2e, EnteredAgainTheAnimationsStandAtTheirEndsAndTheGeneratorsCallAgain) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    const std::string flags = std::to_string(GFLAG_ST01B_SEKIZO) + "," + std::to_string(GFLAG_ST01B_EVENT) +
                              "," + std::to_string(GFLAG_ST01B_ENE) + "," + std::to_string(GFLAG_ST01B_FLOOR);
    const HallRun r = runHall("again", flags, "frames 150\n", 170);
    const std::string all = hallGatesTextOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    for (const char* held : {"anim 147 0 -1", "anim 145 0 -1", "anim 143 0 -1"})
        EXPECT_EQ(hallGatesFramesOf(r.lines, held).size(), 1u) << held << "\n" << all;
    EXPECT_TRUE(hallGatesFramesOf(r.lines, screenLine(LA_GAME_DEMO)).empty()) << all;
    EXPECT_TRUE(hallGatesFramesOf(r.lines, "anim 146 1 0").empty()) << all;
    // The generators find the flag set on their first frame.
    expectCalls(r.lines, 0, all);
}

TEST(St01bE2e, TheDemonstrationsHallPosesItsIdolByItsFlag) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the hall";
    // Stage 97's idol (row 2911) runs the hall's idol script on its own pack's animation.
    for (const bool open : {false, true}) {
        const HallRun r = hallGatesRunStage(STAGE_E3_ST01B, open ? "e3open" : "e3shut",
                                            open ? std::to_string(GFLAG_ST01B_SEKIZO) : "", "", 20);
        const std::string all = hallGatesTextOf(r);
        ASSERT_EQ(r.program.status, 0) << all;
        EXPECT_EQ(
            hallGatesFramesOf(r.lines, "start " + std::to_string(LAYOUT_E3_ST01B_SEKIZO) + " actSt01bSekizo")
                .size(),
            1u)
            << all;
        EXPECT_EQ(hallGatesFramesOf(r.lines, open ? "anim 143 0 -1" : "anim 143 0 0").size(), 1u) << all;
        // Its pack binds the idol's animation and the ambush's three (chain, ambush, floor).
        EXPECT_NE(r.program.out.find("Max Bga = 4 "), std::string::npos) << all;
    }
}

TEST(LiftGateE2e, TheGateStaysUpWhileThePlateIsWeighedAndLowersOnceItIsFree) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the crest stage";
    // The boy (the block's second row) put on gate 1's plate (0x1000000) and taken off again after
    // `hold` frames, once the raise is over; the route's place leaves a box's floor attribute as it was, so
    // the boy weighs.
    for (const int hold : {100, 80}) {
        const std::string base =
            std::string(QR_TEST_TMP) + "/hall_gates_e2e_actors" + std::to_string(getpid());
        const HallRun r = hallGatesRunStage(kSt04dStage, "gate", "",
                                            "place boy -500 -1258 -5200\nframes " + std::to_string(hold) +
                                                "\nplace boy 0 -1258 -4500\nframes 80\n",
                                            hold + 130, {"--actor-trace", base});
        const std::string actors = fileBytes(base);
        std::filesystem::remove(base);
        const std::string all = hallGatesTextOf(r);
        ASSERT_EQ(r.program.status, 0) << all;
        // Both gates start down; the box left on gate 2's plate raises it and keeps it up.
        EXPECT_EQ(hallGatesFramesOf(r.lines, "anim 200 0 0").size(), 1u) << all;
        EXPECT_EQ(hallGatesFramesOf(r.lines, "anim 202 0 0").size(), 1u) << all;
        EXPECT_EQ(hallGatesFramesOf(r.lines, "anim 202 1 0").size(), 1u) << all;
        EXPECT_TRUE(hallGatesFramesOf(r.lines, "anim 203 1 0").empty()) << all;
        const std::vector<int> up = hallGatesFramesOf(r.lines, "anim 200 1 0"),
                               down = hallGatesFramesOf(r.lines, "anim 201 1 0");
        ASSERT_EQ(up.size(), 1u) << all;
        ASSERT_EQ(down.size(), 1u) << all;
        const int on = atX(actors, kSt04dFirstRow + 1, -500.0f, 0);
        const int off = atX(actors, kSt04dFirstRow + 1, 0.0f, on);
        ASSERT_GE(on, 0);
        ASSERT_EQ(off - on, hold);
        // Seen the next frame, then the settle of 15 60-Hz frames (7 at 30 a second).
        EXPECT_EQ(up[0] - on, 1 + 15 / 2) << all;
        EXPECT_EQ(down[0] - off, 1 + 15 / 2) << all;
        // Three sounds each way, 30 60-Hz frames apart, from the animation's first frame.
        const std::vector<int> sw = hallGatesFramesOf(r.lines, "se 1170"),
                               wood = hallGatesFramesOf(r.lines, "se 1171"),
                               stop = hallGatesFramesOf(r.lines, "se 1172");
        // (gate 2's raise among them).
        ASSERT_EQ(sw.size(), 3u) << all;
        ASSERT_EQ(wood.size(), 3u) << all;
        ASSERT_EQ(stop.size(), 3u) << all;
        for (size_t i = 0; i < 3; i++) {
            EXPECT_EQ(wood[i] - sw[i], 15) << all;
            EXPECT_EQ(stop[i] - wood[i], 15) << all;
        }
        EXPECT_NE(std::find(sw.begin(), sw.end(), up[0]), sw.end()) << all;
        EXPECT_NE(std::find(sw.begin(), sw.end(), down[0]), sw.end()) << all;
    }
}

TEST(SymmetryAmbushE2e, TheGirlOnTheFloorSetsItOffOnlyOnceTheLeftInnerGateIsOpen) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry room";
    // The girl put on the marked floor (0x1000000), with and without the left inner gate's flag.
    for (const bool open : {false, true}) {
        const HallRun r = hallGatesRunStage(kSt04bStage, open ? "open" : "shut",
                                            open ? std::to_string(GFLAG_ST04A_GATE_L) : "",
                                            "place girl -500 -1803 -3400\nframes 150\n", 170);
        const std::string all = hallGatesTextOf(r);
        ASSERT_EQ(r.program.status, 0) << all;
        const std::vector<int> event = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST04B_EVENT1)),
                               ene = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST04B_ENE1));
        EXPECT_TRUE(hallGatesFramesOf(r.lines, screenLine(LA_GAME_DEMO)).empty()) << all;
        if (!open) {
            EXPECT_TRUE(event.empty()) << all;
            EXPECT_TRUE(hallGatesFramesOf(r.lines, genCall(kSt04bEnemy1Row)).empty()) << all;
            continue;
        }
        ASSERT_EQ(event.size(), 1u) << all;
        ASSERT_EQ(ene.size(), 1u) << all;
        EXPECT_EQ(ene[0], event[0]);
        // Each generator unmasks itself, then calls three times 60 60-Hz frames apart.
        for (const int row : {kSt04bEnemy1Row, kSt04bEnemy2Row}) {
            const std::vector<int> unmask =
                                       hallGatesFramesOf(r.lines, "gen " + std::to_string(row) + " unmask"),
                                   calls = hallGatesFramesOf(r.lines, genCall(row));
            ASSERT_EQ(unmask.size(), 1u) << all;
            ASSERT_EQ(calls.size(), 3u) << all;
            EXPECT_GE(unmask[0], ene[0]) << all;
            EXPECT_LE(unmask[0], ene[0] + 1) << all;
            EXPECT_EQ(calls[0], unmask[0]) << all;
            EXPECT_EQ(calls[1] - calls[0], 30) << all;
            EXPECT_EQ(calls[2] - calls[1], 30) << all;
        }
    }
}

TEST(St04bE2e, ThePairBesideTheIdolOpensItAndTheGirlWalksOffAhead) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the symmetry room";
    // Both within 200 of row 942's object at (-10425, -2050, 0), on the idol's floor.
    const HallRun r =
        hallGatesRunStage(kSt04bStage, "idol4b", "",
                          "place girl -10325 -2208 50\nplace boy -10325 -2208 -50\nframes 400\n", 420);
    const std::string all = hallGatesTextOf(r);
    ASSERT_EQ(r.program.status, 0) << all;
    const std::vector<int> voice = hallGatesFramesOf(r.lines, "voice 21 0"),
                           demo = hallGatesFramesOf(r.lines, screenLine(LA_GAME_DEMO)),
                           flag = hallGatesFramesOf(r.lines, flagLine(GFLAG_ST04B_SEKIZO)),
                           walk = hallGatesFramesOf(r.lines, "walk girl -10750 -2122 0"),
                           play = hallGatesFramesOf(r.lines, screenLine(LA_GAME_PLAY));
    for (const std::vector<int>* once : {&voice, &demo, &flag, &walk, &play})
        ASSERT_EQ(once->size(), 1u) << all;
    EXPECT_EQ(demo[0], voice[0]) << all;
    EXPECT_EQ(flag[0], demo[0]) << all;
    EXPECT_GT(walk[0], flag[0]) << all;
    EXPECT_GE(play[0], walk[0]) << all;
    // She is sent ahead alone: no stage change of the boy's.
    EXPECT_TRUE(hallGatesFramesOf(r.lines, "stage 19").empty()) << all;
}

} // namespace
