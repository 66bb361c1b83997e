// The demonstration road's stage scripts from the program (--start-stage, --route,
// --script-trace): the warehouse's exits, the windmill's bridge, the cage room's idol gate with
// its subtitle, the gate hall's ball view and the test row's introduction (the first edition's
// bindings; the warehouse's in both editions).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The frames of the lines with this text, in order.
std::vector<int> roadScriptsFramesOf(const std::string& trace, const std::string& text) {
    // The whole text after the frame number must match, so "exit 8 5 1" does not also pick up
    // "exit 8 5 10". Lines without a space were already dropped by traceLines.
    std::vector<int> f;
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) f.push_back(l.frame);
    return f;
}

// The frame of the one line with this text (-1 when it is not there once).
int once(const std::string& trace, const std::string& text) {
    const std::vector<int> f = roadScriptsFramesOf(trace, text);
    // No line and several lines both give -1, so a caller's check for 0 or more proves the line
    // was traced exactly once.
    return f.size() == 1 ? f[0] : -1;
}

std::string roadScriptsNum(int n) {
    return std::to_string(n);
}

TEST(RoadScriptsE2E, WarehouseZoneSendsTheBoyThroughItsExitOnce) {
    // The two placings differ only in z, 400 and then 0 one frame later; the closing stage step
    // names the room the exit leads to.
    const std::string route = "stage " + roadScriptsNum(STAGE_E3_ST13D) +
                              "\nframes 5\nplace boy 854 -100 400\nframes 1\nplace boy 854 -100 0\nstage " +
                              roadScriptsNum(STAGE_E3_ST13C) + "\nframes 3\n";
    const ScriptRun a = runScript("exit_a", STAGE_E3_ST13D, 60, route),
                    b = runScript("exit_b", STAGE_E3_ST13D, 60, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    // The traces carry frame numbers, so this also fails when the same events fall on different
    // frames.
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    int exits = 0;
    // Counting by prefix includes exits of any number or destination; the exact text looked up
    // below would miss a second exit to another stage.
    for (const TraceLine& l : traceLines(a.trace)) exits += l.text.rfind("exit ", 0) == 0;
    EXPECT_EQ(exits, 1) << a.trace;
    const int exit = once(a.trace, "exit 8 " + roadScriptsNum(STAGE_E3_ST13C) + " 1"),
              arrived = once(a.trace, "stage " + roadScriptsNum(STAGE_E3_ST13C));
    ASSERT_GE(exit, 0) << a.trace;
    // A missing or repeated arrival is -1 and fails here, since the exit's frame is known to be 0
    // or more. Both lines may share a frame.
    EXPECT_GE(arrived, exit) << a.trace;
}

TEST(RoadScriptsE2E, BridgeLeverLowersTheBridgeOnceAndADownBridgeStartsNoScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The route pulls the same lever twice, so a scene that started again would double its trace
    // lines and turn the once() results below into -1.
    const std::string route = "stage " + roadScriptsNum(STAGE_E3_ST09A) + "\nframes 5\nlever " +
                              roadScriptsNum(LAYOUT_E3_ST09A_LEVER) + "\nscreen " +
                              roadScriptsNum(LA_GAME_PLAY) + "\nframes 5\nlever " +
                              roadScriptsNum(LAYOUT_E3_ST09A_LEVER) + "\nframes 30\n";
    const ScriptRun r = runScript("bridge", STAGE_E3_ST09A, 330, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const std::string anim = roadScriptsNum(ANIM_ST09A_BRIDGE);
    const int in = once(r.trace, "screen " + roadScriptsNum(LA_GAME_DEMO)), flag = once(r.trace, "flag 77 1"),
              voice = once(r.trace, "voice 83 0"), play = once(r.trace, "anim " + anim + " 1 0"),
              vibA = once(r.trace, "vib 17"), vibB = once(r.trace, "vib 16"),
              out = once(r.trace, "screen " + roadScriptsNum(LA_GAME_PLAY));
    // Each once: the second lever finds no lever list in force.
    for (int f : {in, flag, voice, play, vibA, vibB, out}) ASSERT_GE(f, 0) << r.trace;
    EXPECT_EQ(
        roadScriptsFramesOf(r.trace, "start " + roadScriptsNum(LAYOUT_E3_ST09A_BRG) + " actSt09aBrgSwitch")
            .size(),
        1u);
    EXPECT_EQ(flag, in);
    EXPECT_GT(voice, flag);
    EXPECT_GE(play, voice);
    // The limits are relative to the animation's frame. If it starts on frame 40, "vib 17" may
    // come from 156 on; if it comes on 156, "vib 16" must be on 206 and the play screen on 207 or
    // later.
    EXPECT_GT(vibA, play + 115);
    EXPECT_EQ(vibB, vibA + 50);
    EXPECT_GT(out, vibB);

    // Flag 77 is the one the scene sets in the first run, so this run begins with it already set.
    const ScriptRun down = runScript("bridge_down", STAGE_E3_ST09A, 30, route, {"--game-flags", "77"});
    ASSERT_EQ(down.program.status, 0) << down.program.out;
    EXPECT_GE(once(down.trace, "anim " + anim + " 0 -1"), 0) << down.trace;
    // An empty list is asked for because the -1 of once() would also accept a scene that ran
    // twice.
    EXPECT_TRUE(roadScriptsFramesOf(down.trace, "screen " + roadScriptsNum(LA_GAME_DEMO)).empty())
        << down.trace;
}

TEST(RoadScriptsE2E, CageRoomIdolOpensWithItsVoiceSubtitleAndWayAtBothRates) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The jail's scenes done (flags 313, 316); boy and girl placed within 200 of the idol.
    const std::string route =
        "stage " + roadScriptsNum(STAGE_E3_ST13C) +
        "\nframes 5\nplace girl -300 -100 -80\nplace boy -300 -100 -250\nflag 29\nscreen " +
        roadScriptsNum(LA_GAME_PLAY) + "\nframes 5\n";
    // Each pair holds the --pal choice and the frames in one second at that rate. With one frame
    // of tolerance the subtitle may come 29 to 31 or 24 to 26 frames after the flag; the ranges do
    // not meet, so a delay counted at the other rate fails.
    for (const auto& [pal, ticks] : {std::pair{false, 30}, std::pair{true, 25}}) {
        std::vector<std::string> extra = {"--game-flags", "313,316"};
        if (pal) extra.push_back("--pal");
        // Both rates get 340 frames, about 11.3 seconds at 30 a second and 13.6 at 25, so the
        // scene has to fit the shorter time.
        const ScriptRun r = runScript(pal ? "jail_pal" : "jail", STAGE_E3_ST13C, 340, route, extra);
        ASSERT_EQ(r.program.status, 0) << r.program.out;
        const int voice = once(r.trace, "voice 20 0"),
                  in = once(r.trace, "screen " + roadScriptsNum(LA_GAME_DEMO)),
                  flag = once(r.trace, "flag 29 1"), sub = once(r.trace, "sub 19"),
                  out = once(r.trace, "screen " + roadScriptsNum(LA_GAME_PLAY)),
                  way = once(r.trace, "way 2 1");
        // A failed ASSERT leaves the whole test, so a failure at the first rate also skips the
        // second.
        for (int f : {voice, in, flag, sub, out, way}) ASSERT_GE(f, 0) << pal << r.trace;
        EXPECT_EQ(in, voice);
        EXPECT_GT(flag, in);
        // The subtitle's effect starts with the flag; its tick 60 is 30 frames on (25 at 25 a second).
        EXPECT_NEAR(sub - flag, ticks, 1) << pal;
        EXPECT_GT(out, flag);
        EXPECT_EQ(way, out);
    }
}

TEST(RoadScriptsE2E, BallViewAndIntroduction) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    for (const auto& [flags, off] : {std::pair{"", ANIM_ST05B_BALL_B}, std::pair{"118", ANIM_ST05B_BALL_A}}) {
        // An empty flag list leaves the option out instead of passing an empty argument. The tag
        // can repeat because runScript removes its files before it returns.
        const ScriptRun r =
            runScript("ball", STAGE_E3_ST04A, 5, "",
                      *flags ? std::vector<std::string>{"--game-flags", flags} : std::vector<std::string>{});
        ASSERT_EQ(r.program.status, 0) << r.program.out;
        EXPECT_GE(once(r.trace, "anim " + roadScriptsNum(off) + " -1 -2"), 0) << r.trace;
    }
    const ScriptRun r = runScript("intro", STAGE_TOLV, 80, "");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int in = once(r.trace, "screen " + roadScriptsNum(LA_GAME_DEMO)), flag = once(r.trace, "flag 76 1"),
              play = once(r.trace, "anim " + roadScriptsNum(ANIM_ST09A_INTRO) + " 1 0"),
              out = once(r.trace, "screen " + roadScriptsNum(LA_GAME_PLAY));
    for (int f : {in, flag, play, out}) ASSERT_GE(f, 0) << r.trace;
    // The first three events may share a frame, but the play screen must come at least one frame
    // after the animation starts.
    EXPECT_LE(in, flag);
    EXPECT_LE(flag, play);
    EXPECT_GT(out, play);
}

} // namespace
