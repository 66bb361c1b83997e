// The demonstration chain from the program (--input, --start-stage, --script-trace): the title
// started, the instructions and the capsule scene skipped; the warning's wait and fade into the
// title; the attract timer's advert and the playable title after it; the later edition's warning
// passed at once into its title.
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

std::string chainNum(int n) {
    return std::to_string(n);
}

// The frame of the first line `text` at or after frame `from`, or -1.
int chainFirst(const std::string& trace, const std::string& text, int from = 0) {
    for (const TraceLine& l : traceLines(trace))
        if (l.frame >= from && l.text == text) return l.frame;
    return -1;
}

// A run of the program on scripted input (none: no --input) with the script trace.
ScriptRun chainRun(const std::string& tag, int frames, const std::string& input,
                   std::vector<std::string> extra = {}) {
    const std::string base = std::string(QR_TEST_TMP) + "/" + tag + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string in = base + ".txt", trace = base + ".trace";
    std::vector<std::string> args = {"--headless", "--frames", chainNum(frames), "--script-trace", trace};
    if (!input.empty()) {
        std::ofstream(in) << input;
        args.push_back("--input");
        args.push_back(in);
    }
    for (std::string& a : extra) args.push_back(std::move(a));
    ScriptRun r;
    r.program = runProgram(QR_EXE, args);
    r.trace = fileBytes(trace);
    for (const std::string& f : {in, trace}) std::filesystem::remove(f);
    return r;
}

// Rest `n` frames, then a frame with `buttons` pressed.
std::string chainPress(int rest, unsigned buttons) {
    return "0 128 128 128 128 " + chainNum(rest) + "\n" + std::to_string(buttons) + " 128 128 128 128\n";
}

TEST(DemoChainE2E, StartOnTheTitleAndTheInstructionsReachesTheCapsuleSceneWhichStartSkips) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's chain past its title is its own";
    const std::string input =
        chainPress(200, 0x800) + chainPress(200, 0x800) + chainPress(270, 0x800) + "0 128 128 128 128 200\n";
    const ScriptRun r = chainRun("chain_start", 1000, input);
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    int prev = 0;
    // The sample's chain carries no boy before the capsule hall: the exits register none.
    for (const char* t : {"stage 92", "start 2720 actE3Title", "voice 8 0", "flag 310 1", "exit 1 93 0",
                          "stage 93", "se 1302", "exit 1 94 0", "stage 94", "flag 311 1", "voice 5 0",
                          "skip 2752", "anim 512 1 0", "screen 50"}) {
        const int f = chainFirst(r.trace, t, prev);
        ASSERT_GE(f, prev) << t << "\n" << r.trace;
        prev = f;
    }
    // The title waited for Start; the attract timer is still counting.
    EXPECT_GE(chainFirst(r.trace, "flag 310 1"), 200);
    EXPECT_EQ(chainFirst(r.trace, "mpeg_start"), -1);
}

TEST(DemoChainE2E, TheWarningFadesIntoTheTitleAfterFiveSeconds) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition passes its warning at once";
    const ScriptRun r = chainRun("chain_warning", 300, "", {"--start-stage", chainNum(STAGE_E3_WARNING)});
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int start = chainFirst(r.trace, "start 2731 actE3Warning"),
              fade = chainFirst(r.trace, "fade out 6"), exit = chainFirst(r.trace, "exit 1 92 0");
    ASSERT_GE(start, 0) << r.trace;
    // Five seconds at 30 frames (the script's first frame counted), then the 43 frames of its fade.
    EXPECT_NEAR(fade - start, 150, 1);
    EXPECT_EQ(exit - fade, 43);
    EXPECT_GT(chainFirst(r.trace, "start 2720 actE3Title", exit), exit);
}

TEST(DemoChainE2E, WithoutStartTheAdvertPlaysAfter45SecondsAndTheTitleIsPlayableAgain) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's attract timer is its own";
    // The movie reads the controller at each of its vertical blanks: the input's frames run ahead.
    const ScriptRun r = chainRun("chain_attract", 2100, chainPress(1950, 0x800) + "0 128 128 128 128 200\n");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int timer = chainFirst(r.trace, "start 2720 actE3TitleFrameChk"),
              movie = chainFirst(r.trace, "mpeg_start");
    ASSERT_GE(timer, 0) << r.trace;
    // 45 seconds, then animation 755 played to its end.
    EXPECT_GE(movie - timer, 45 * 30);
    EXPECT_LT(movie - timer, 45 * 30 + 200);
    EXPECT_GE(chainFirst(r.trace, "switch 100 4 4 0 0 0", movie), movie);
    const int advert = chainFirst(r.trace, "stage 100", movie),
              back = chainFirst(r.trace, "stage 92", advert);
    ASSERT_GT(advert, movie);
    ASSERT_GT(back, advert);
    // The title again, and Start leaves it for the instructions.
    const int again = chainFirst(r.trace, "start 2720 actE3TitleChk", back);
    ASSERT_GT(again, back);
    EXPECT_GT(chainFirst(r.trace, "flag 310 1", again), again);
    EXPECT_GT(chainFirst(r.trace, "exit 1 93 0", again), again);
}

TEST(DemoChainE2E, TheLaterEditionPassesItsWarningAtOnceIntoItsTitle) {
    if constexpr (!kLater) GTEST_SKIP() << "the first edition boots into its title";
    const ScriptRun r = chainRun("chain_later", 120, "");
    ASSERT_EQ(r.program.status, 0) << r.program.out;
    const int warning = chainFirst(r.trace, "stage " + chainNum(STAGE_E3_WARNING)),
              exit = chainFirst(r.trace, "exit 1 " + chainNum(STAGE_E3_TITLE) + " 0"),
              title = chainFirst(r.trace, "stage " + chainNum(STAGE_E3_TITLE));
    ASSERT_GE(warning, 0) << r.trace;
    EXPECT_LT(exit - warning, 5) << r.trace;
    EXPECT_GT(title, exit);
    EXPECT_GE(chainFirst(r.trace, "start 2720 actE3Title", title), title);
}

} // namespace
