// The lift shaft and the sacrifice hall from the program (--start-stage, --route, --game-flags,
// --script-trace; first edition): the lift up and down, the idol raised by the sword, the opening
// run to its end and skipped, the door's lever, the story hall with the boss wave begun.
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

// The frame of the first line with this text, -1 when there is none.
int first(const std::string& trace, const std::string& text) {
    // Lines are compared whole, so "flag 16 1" does not match "flag 16 10". Frames count from 0,
    // which leaves -1 free to mean that the text never came.
    for (const TraceLine& l : traceLines(trace))
        if (l.text == text) return l.frame;
    return -1;
}

// Each comparison adds 0 or 1, so repeats within one frame are counted too, which the first frame
// alone cannot show.
int st13Count(const std::string& trace, const std::string& text) {
    int n = 0;
    for (const TraceLine& l : traceLines(trace)) n += l.text == text;
    return n;
}

std::string st13Num(int n) {
    return std::to_string(n);
}

// The screen change that opens a scene and the one that gives play back; the tests use them as the
// two ends of a scene.
const std::string kIn = "screen " + st13Num(LA_GAME_DEMO), kOut = "screen " + st13Num(LA_GAME_PLAY);

TEST(St13E2E, LeverRidesTheLiftUpToTheHallAlikeInTwoRuns) {
    // The skip returns at run time and this is no template, so the rest of the body must still
    // compile for the later edition.
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string route = "stage " + st13Num(STAGE_ST13A) + "\nframes 5\nlever " +
                              st13Num(LAYOUT_ST13A_LEVER) + "\nstage " + st13Num(STAGE_ST13B) +
                              "\nframes 2\n";
    const ScriptRun a = runScript("st13_up_a", STAGE_ST13A, 460, route),
                    b = runScript("st13_up_b", STAGE_ST13A, 460, route);
    ASSERT_EQ(a.program.status, 0) << a.program.out;
    // The whole traces are compared, so a difference in the order or the frame of any line fails,
    // including lines not looked up below.
    EXPECT_EQ(a.trace, b.trace) << "two runs alike";
    const std::string lift = st13Num(ANIM_ST13A_ELEV);
    const int in = first(a.trace, kIn), voice = first(a.trace, "voice 70 0"),
              play = first(a.trace, "anim " + lift + " 1 0"), knock = first(a.trace, "vib 17"),
              on = first(a.trace, "vib 9"), off = first(a.trace, "vib off 9"),
              flag = first(a.trace, "flag 283 1"),
              exit = first(a.trace, "exit 15 " + st13Num(STAGE_ST13B) + " 1"),
              arrived = first(a.trace, "stage " + st13Num(STAGE_ST13B));
    // A missing line is -1 and could satisfy a comparison below by accident: with no scene
    // opening, any voice would be later than -1. Stop here instead.
    for (int f : {in, voice, play, knock, on, off, flag, exit, arrived}) ASSERT_GE(f, 0) << a.trace;
    // The lift from the voice's opening; the knock after its frame 86, the rumble from 140 to 380.
    EXPECT_GT(voice, in);
    EXPECT_GE(play, voice);
    // Counted from the frame the lift starts, not from the run's start: with play at 20 the knock
    // may come at 107 at the earliest.
    EXPECT_GT(knock, play + 86);
    EXPECT_GT(on, play + 140);
    EXPECT_GT(off, play + 380);
    // The rumble's end, the flag and the exit share one frame; the arrival in the hall may come
    // later.
    EXPECT_EQ(flag, off);
    EXPECT_EQ(exit, flag);
    EXPECT_GE(arrived, exit);
}

TEST(St13E2E, ArrivalFromTheHallRidesDownAndAClearFlagLeavesTheLiftAtTheBottom) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string lift = st13Num(ANIM_ST13A_ELEV);
    // Flag 15, set before the stage starts, is what selects the ride down; no route is needed. The
    // run without it below is the counterpart.
    const ScriptRun r = runScript("st13_down", STAGE_ST13A, 480, "", {"--game-flags", "15"});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    // The same animation is looked up twice at frame 451: with 0 it is posed there, with 1 it
    // plays on from there.
    const int fade = first(r.trace, "fade out 255"), pose = first(r.trace, "anim " + lift + " 0 451"),
              voice = first(r.trace, "voice 73 0"), play = first(r.trace, "anim " + lift + " 1 451"),
              clear = first(r.trace, "flag 15 0"), out = first(r.trace, kOut);
    for (int f : {fade, pose, voice, play, clear, out}) ASSERT_GE(f, 0) << r.trace;
    EXPECT_LT(fade, pose);
    EXPECT_LE(pose, voice);
    EXPECT_LE(voice, play);
    // The flag is cleared in the very frame play is given back, so a second arrival without it
    // finds the lift at rest.
    EXPECT_EQ(out, clear);
    EXPECT_GT(clear, play + 400);

    // The same stage with flag 15 clear: the lift is posed at frame 0 and, within these 20 frames,
    // no fade is seen. Here -1 is the wanted answer.
    const ScriptRun still = runScript("st13_still", STAGE_ST13A, 20, "");
    ASSERT_EQ(still.program.status, 0) << still.program.out;
    EXPECT_GE(first(still.trace, "anim " + lift + " 0 0"), 0) << still.trace;
    EXPECT_EQ(first(still.trace, "fade out 255"), -1) << still.trace;
}

TEST(St13E2E, TheQueensSwordRaisedNearTheIdolOpensIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // The sword is given before the boy is placed, so he already holds it when he stands near the
    // idol and nothing else has to be done to start the scene.
    const std::string route = "stage " + st13Num(STAGE_ST13A) + "\nframes 5\ngive " +
                              st13Num(LAYOUT_ST13A_SWORD) + "\nplace boy -3688 3527 2450\nflag 284\nscreen " +
                              st13Num(LA_GAME_PLAY) + "\n";
    const ScriptRun r = runScript("st13_idol", STAGE_ST13A, 300, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int voice = first(r.trace, "voice 21 0"), flag = first(r.trace, "flag 284 1"),
              gate = first(r.trace, "anim " + st13Num(ANIM_ST13A_SEKIZO) + " 1 0"),
              sword = first(r.trace, "mot boy " + st13Num(MOT_BOY_QUEEN_SWORD)), out = first(r.trace, kOut);
    for (int f : {voice, flag, gate, sword, out}) ASSERT_GE(f, 0) << r.trace;
    // Voice, flag and scene opening fall in one frame, which makes the flag a fixed start for the
    // wait below.
    EXPECT_EQ(voice, flag);
    EXPECT_EQ(first(r.trace, kIn), flag);
    // 60 sixtieths: 30 frames.
    EXPECT_EQ(gate, flag + 30);
    EXPECT_GT(sword, gate);
    EXPECT_GT(out, sword);
}

TEST(St13E2E, TheOpeningRunsItsLinksToTheEndOrIsSkippedByStart) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string arrive = "stage " + st13Num(STAGE_13B4DEMO2),
                      exit = "exit 4 " + st13Num(STAGE_13B4DEMO2) + " 1";
    const ScriptRun r = runScript("st13_opening", STAGE_13B4DEMO, 1720, "");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    // Starting from -1 lets the first link play at frame 0 and still fails when it is missing,
    // since -1 is not greater than -1. Later links that are missing fail the same way, so no
    // separate check is needed.
    int prev = -1;
    for (int id = ANIM_ST13B_OP_BASE; id <= ANIM_ST13B_OP_BASE + 21; id++) {
        const int f = first(r.trace, "anim " + st13Num(id) + " 1 0");
        ASSERT_GT(f, prev) << id << r.trace;
        prev = f;
    }
    const int sub = first(r.trace, "sub 1"), left = first(r.trace, exit), arrived = first(r.trace, arrive);
    for (int f : {sub, left, arrived}) ASSERT_GE(f, 0) << r.trace;
    // Tick 1800 of the subtitle's clock: 900 frames at 30 a second.
    EXPECT_NEAR(sub, 900, 2);
    // After the loop prev holds the frame of the last of the 22 links, so the exit must come more
    // than 150 frames after that link began.
    EXPECT_GT(left, prev + 150);
    EXPECT_GE(arrived, left);
    // Without a button the scene must reach its exit by itself; a skip would also lead to the exit
    // and hide a broken chain of links.
    EXPECT_EQ(st13Count(r.trace, "skip " + st13Num(LAYOUT_13B4DEMO_FLOOR)), 0);

    const ScriptRun s = runScript("st13_skip", STAGE_13B4DEMO, 200,
                                  "frames 120\npress 0x800\nstage " + st13Num(STAGE_13B4DEMO2) + "\n");
    ASSERT_EQ(s.program.status, 0) << s.program.out;
    const int skip = first(s.trace, "skip " + st13Num(LAYOUT_13B4DEMO_FLOOR)), sLeft = first(s.trace, exit);
    // One check for two faults: a missing skip (-1) and a skip before the route's press, which
    // follows 120 frames.
    ASSERT_GE(skip, 120) << s.trace;
    // The skip leaves by the same exit line as the full run, and in the frame of the skip itself.
    EXPECT_EQ(sLeft, skip);
    EXPECT_GE(first(s.trace, arrive), sLeft);
}

TEST(St13E2E, TheDoorLeverOpensTheHallsDoorAndTheTitleRunsTheDoor) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    const std::string route = "stage " + st13Num(STAGE_ST13B) + "\nframes 5\nlever " +
                              st13Num(LAYOUT_ST13B_LEVER) + "\nflag 16\nscreen " + st13Num(LA_GAME_PLAY) +
                              "\n";
    const ScriptRun r = runScript("st13_door", STAGE_ST13B, 200, route);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int in = first(r.trace, kIn), flag = first(r.trace, "flag 16 1"), up = first(r.trace, "se 1171"),
              stop = first(r.trace, "se 1172"), out = first(r.trace, kOut);
    for (int f : {in, flag, up, stop, out}) ASSERT_GE(f, 0) << r.trace;
    EXPECT_EQ(flag, in);
    // The second sound comes exactly 15 frames after the first: at 40 for the first, 55 for the
    // second.
    EXPECT_EQ(stop, up + 15);
    EXPECT_GT(out, stop);

    // The title stage starts the hall's door row with the door's own function, so a change to that
    // function shows here too, without the hall being entered.
    const ScriptRun title = runScript("st13_title", STAGE_TITLE, 10, "");
    ASSERT_EQ(title.program.status, 0) << title.program.out;
    EXPECT_GE(first(title.trace, "start " + st13Num(LAYOUT_ST13B_DOOR) + " actSt13bDoor"), 0) << title.trace;
    EXPECT_GE(first(title.trace, "anim " + st13Num(ANIM_ST13B_DOOR) + " 0 0"), 0) << title.trace;
}

TEST(St13E2E, TheStoryHallWithTheWaveBegunOnlyRestartsItsMusic) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition binds its own forms";
    // Flag 13 set from the start stands for the wave already begun: the music and the stone girl
    // must appear, but no scene may open in the 40 frames.
    const ScriptRun r = runScript("st13_story", STAGE_13B4DEMO2, 40, "", {"--game-flags", "13"});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    EXPECT_GE(first(r.trace, "voice " + st13Num(ADPCM_ST13B_BOSS) + " 0"), 0) << r.trace;
    EXPECT_EQ(first(r.trace, kIn), -1) << r.trace;
    EXPECT_GE(first(r.trace, "active " + st13Num(LAYOUT_13B4DEMO2_STONE_GIRL) + " 1"), 0) << r.trace;
}

} // namespace
