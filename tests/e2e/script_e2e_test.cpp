// The actor test room's script from the program: walked onto the floor patch, the boy sets off
// the scene (cut-scene screen, the animation, the timeline's flag 30 frames after it starts, the
// play screen); with the room's flag set at boot the script only holds the animation at its end.
// Two runs are identical.
#include "qr_ids.hpp"
#include "room_trace.hpp"
#include "src/render/stage_anim_table.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Stand, then to the west wall and down into the south-west corner.
const char* const kScriptWalk = "0 128 128 128 128 60\n"
                                "0 128 128 255 128 200\n"
                                "0 128 128 128 255 60\n"
                                "0 128 128 128 128 200\n";
constexpr int kScriptFrames = 520;

using ScriptLine = TraceLine;

// The trace of two identical runs (checked equal).
std::string runTwice(const std::string& tag, const std::vector<std::string>& extra) {
    const std::string base = std::string(QR_TEST_TMP) + "/script_e2e_" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string input = base + ".txt";
    std::ofstream(input) << kScriptWalk;
    std::string traces[2];
    for (int run = 0; run < 2; run++) {
        const std::string trace = base + "_" + std::to_string(run) + ".trace";
        std::vector<std::string> args = {"--headless",
                                         "--frames",
                                         std::to_string(kScriptFrames),
                                         "--start-stage",
                                         std::to_string(STAGE_COLLIS_TEST),
                                         "--input",
                                         input,
                                         "--script-trace",
                                         trace};
        args.insert(args.end(), extra.begin(), extra.end());
        const ProgramRun r = runProgram(QR_EXE, args);
        EXPECT_EQ(r.status, 0) << r.out;
        traces[run] = fileBytes(trace);
        std::filesystem::remove(trace);
    }
    std::filesystem::remove(input);
    EXPECT_EQ(traces[0], traces[1]);
    return traces[0];
}

// The lines' texts but the stage lines (written at their frame's end, after the producers of
// the frame), which must be the one line of the test room's stage, the script daemon's (layout
// row 3), which starts once with its stream process, and the idol's, which waits for the pair.
std::vector<std::string> texts(const std::vector<ScriptLine>& v) {
    const std::string idolRow = " " + std::to_string(LAYOUT_TEST_ROOM_IDOL) + " ";
    std::vector<std::string> t, daemon, idol;
    int stages = 0;
    for (const ScriptLine& l : v) {
        if (l.text.rfind("stage ", 0) == 0) {
            EXPECT_EQ(l.text, "stage " + std::to_string(STAGE_COLLIS_TEST));
            stages++;
        } else if (l.text.rfind("start 3 ", 0) == 0 || l.text.rfind("end 3 ", 0) == 0) {
            daemon.push_back(l.text);
        } else if (l.text.find(idolRow) != std::string::npos ||
                   l.text.rfind("anim " + std::to_string(kAnimIdTestIdol) + " ", 0) == 0) {
            idol.push_back(l.text);
        } else {
            t.push_back(l.text);
        }
    }
    EXPECT_EQ(stages, 1);
    EXPECT_EQ(daemon, (std::vector<std::string>{"start 3 scpDeamon", "start 3 scpSubAdpcmPlay"}));
    EXPECT_EQ(idol, (std::vector<std::string>{"start" + idolRow + "actTestRoomIdol",
                                              "anim " + std::to_string(kAnimIdTestIdol) + " 0 0"}));
    return t;
}

int scriptRoomFrameOf(const std::vector<ScriptLine>& v, const std::string& text) {
    for (const ScriptLine& l : v)
        if (l.text == text) return l.frame;
    return -1;
}

const std::string kRow = std::to_string(LAYOUT_SCRIPT_TEST_ROOM);

TEST(ScriptE2e, BoyOnThePatchPlaysTheSceneOnce) {
    const std::vector<ScriptLine> v = traceLines(runTwice("walk", {}));
    const std::string anim = "anim " + std::to_string(kAnimIdScriptRoom) + " ";
    const std::vector<std::string> want = {"start " + kRow + " actScriptTestRoom",
                                           "start " + kRow + " actScriptTestRoomChk",
                                           "start " + kRow + " actScriptTestRoomDemo",
                                           "screen " + std::to_string(LA_GAME_DEMO),
                                           anim + "1 0",
                                           "start " + kRow + " actScriptTestRoomEffect",
                                           "flag " + std::to_string(GFLAG_TEST_ROOM) + " 1",
                                           "end " + kRow + " actScriptTestRoomEffect",
                                           "screen " + std::to_string(LA_GAME_PLAY),
                                           "end " + kRow + " actScriptTestRoomDemo"};
    EXPECT_EQ(texts(v), want);
    const int effect = scriptRoomFrameOf(v, "start " + kRow + " actScriptTestRoomEffect");
    const int flag = scriptRoomFrameOf(v, "flag " + std::to_string(GFLAG_TEST_ROOM) + " 1");
    const int watch = scriptRoomFrameOf(v, "start " + kRow + " actScriptTestRoomChk");
    const int demo = scriptRoomFrameOf(v, "start " + kRow + " actScriptTestRoomDemo");
    ASSERT_GE(effect, 0);
    // 60 ticks of 60 Hz: 30 frames at 30 frames a second (25 at 25), one less here: a side
    // process made during a frame runs a pass when made and another in that frame's process pass.
    EXPECT_TRUE(flag - effect == 29 || flag - effect == 24) << flag - effect;
    // The watch waited for the boy's walk.
    EXPECT_GT(demo - watch, 100);
    // The scene lasts at least the timeline's 120 ticks: a second of frames (twice the half second
    // to the flag, counting the frame of the double pass).
    EXPECT_GE(scriptRoomFrameOf(v, "screen " + std::to_string(LA_GAME_PLAY)) - effect,
              2 * (flag - effect + 1));
}

TEST(ScriptE2e, FlagSetAtBootHoldsTheAnimationAtItsEnd) {
    const std::vector<ScriptLine> v =
        traceLines(runTwice("flag", {"--game-flags", std::to_string(GFLAG_TEST_ROOM)}));
    EXPECT_EQ(texts(v), (std::vector<std::string>{"start " + kRow + " actScriptTestRoom",
                                                  "anim " + std::to_string(kAnimIdScriptRoom) + " 0 -1",
                                                  "end " + kRow + " actScriptTestRoom"}));
}

} // namespace
