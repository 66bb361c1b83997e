// The cliff and the jetty from the program (--start-stage, --route, --game-flags, --script-trace;
// first edition): the introduction played and skipped, a revisit after leaving it, the sword scene.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/stage/st22a.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string st22aNum(int n) {
    return std::to_string(n);
}

// Gives the frame of the first line whose whole text matches, or -1 when there is none. Each call
// searches from the start of the trace, so a repeated text yields only its earliest frame.
int st22aFirst(const std::string& trace, const std::string& text) {
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) return l.frame;
    return -1;
}

TEST(St22aE2E, TheIntroductionStartsInTheDarkAndStartSkipsItAlikeInTwoRuns) {
    // The skip returns from the test at run time; the body below it must still compile in both
    // editions.
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The 200 frames let the first wait run out before the press: an animation begun at frame 10
    // would fade in near frame 160.
    const std::string route = "frames 200\npress 0x800\nscreen " + st22aNum(LA_GAME_PLAY) + "\n";
    const ScriptRun a = runScript("st22a_a", kSt22aStage, 260, route),
                    b = runScript("st22a_b", kSt22aStage, 260, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    int prev = -1;
    // Equal frames are allowed, as several of these may fall in one frame. Since first occurrences
    // are compared, "screen 50" must not appear before the closing animation starts.
    for (const char* t : {"voice 87 0", "fade out 255", "flag 281 1", "screen 51", "flag 282 1",
                          "anim 643 1 0", "skip 1624", "anim 644 1 -1", "screen 50"}) {
        const int f = st22aFirst(a.trace, t);
        ASSERT_GE(f, prev) << t << "\n" << a.trace;
        prev = f;
    }
    // The first wait: ten times the frame rate in sixtieths, 150 frames at 30 a second.
    EXPECT_NEAR(st22aFirst(a.trace, "fade in 6") - st22aFirst(a.trace, "anim 643 1 0"), 150, 1);
    // A skip before frame 200 could not come from the route's press.
    EXPECT_GE(st22aFirst(a.trace, "skip 1624"), 200);

    // With the introduction's flag set from the start and no route, the voice and flag 282 still
    // come, but neither the demo screen nor the blackout.
    const ScriptRun r =
        runScript("st22a_again", kSt22aStage, 30, "", {"--game-flags", st22aNum(GFLAG_ST22A_INTRO)});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_GE(st22aFirst(r.trace, "voice 87 0"), 0) << r.trace;
    EXPECT_GE(st22aFirst(r.trace, "flag 282 1"), 0) << r.trace;
    EXPECT_EQ(st22aFirst(r.trace, "screen 51"), -1) << r.trace;
    EXPECT_EQ(st22aFirst(r.trace, "fade out 255"), -1) << r.trace;
}

TEST(St24aE2E, TheQueensSwordNearTheJettysEndPlaysTheSwordScene) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The sword is given before the boy is placed, so he already holds it on arriving.
    const std::string route = "stage " + st22aNum(kSt24aStage) + "\nframes 5\ngive " +
                              st22aNum(kSt24aSwordObjRow) + "\nplace boy 1685 -1080 -750\nflag " +
                              st22aNum(GFLAG_ST24A_SWORD) + "\nscreen " + st22aNum(LA_GAME_PLAY) + "\n";
    const ScriptRun r = runScript("st24a_sword", kSt24aStage, 400, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int flag = st22aFirst(r.trace, "flag 286 1"), se = st22aFirst(r.trace, "se 1285"),
              voice = st22aFirst(r.trace, "voice 36 0"), play = st22aFirst(r.trace, "anim 119 1 0"),
              raise = st22aFirst(r.trace, "mot boy " + st22aNum(MOT_BOY_QUEEN_SWORD)),
              out = st22aFirst(r.trace, "screen " + st22aNum(LA_GAME_PLAY));
    // Missing lines must stop the test here: two absent texts would both be -1 and pass as
    // simultaneous below.
    for (int f : {flag, se, voice, play, raise, out}) ASSERT_GE(f, 0) << r.trace;
    EXPECT_EQ(se, flag);
    // 60 sixtieths to the voice; 300 from the scene to the raised sword: 150 frames.
    EXPECT_EQ(voice, flag + 30);
    EXPECT_GE(play, voice);
    // With the flag at frame 20, the voice falls on 50 and the sword rises at 200 or later, well
    // inside the 400 frames.
    EXPECT_EQ(raise, play + 150);
    EXPECT_GT(out, raise);
    EXPECT_EQ(st22aFirst(r.trace, "anim " + st22aNum(kAnimSt24aSaku) + " 0 0"), 0) << r.trace;

    // Without the sword the boy there sets off nothing.
    const ScriptRun none =
        runScript("st24a_none", kSt24aStage, 60,
                  "stage " + st22aNum(kSt24aStage) + "\nframes 5\nplace boy 1685 -1080 -750\n");
    // A failed run could also lack the flag, so the absence counts only after a clean exit.
    ASSERT_EQ(none.program.status, 0) << none.program.out;
    EXPECT_EQ(st22aFirst(none.trace, "flag 286 1"), -1) << none.trace;
}

} // namespace
