// The play-time screens in the real program, driven by a route on the first play stage: the load
// check on a card without saves leads to the no-data screen and back to play; Start
// does nothing while pausing is not allowed; once allowed it pauses (the trace's pause lines),
// Start resumes from any item; the pause menu's end leads to the end confirmation, whose yes
// ends the demonstration through the closing movie and hands back with status 0. Two runs give
// the same trace and the same frames.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "road.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(PlayScreensE2e, PauseResumeAndTheEndConfirmationEndTheDemonstration) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's play screens are not built";
    const std::string base = std::string(QR_TEST_TMP) + "/play_screens_" + std::to_string(getpid());
    const std::string route = base + ".route";
    const std::string pause = std::to_string(LA_GAME_PAUSE), play = std::to_string(LA_GAME_PLAY),
                      end = std::to_string(LA_END_CONFIRM);
    // A formatted card without saves in port 0, none in port 1: the load check says "no data".
    const std::string card = base + "_card";
    std::filesystem::create_directories(card + "/port0");
    std::ofstream(card + "/port0/card.txt") << "type 2\nformatted 1\nclusters 8000\n";
    std::ofstream(route) << "stage 3\n"
                            "frames 60\n"
                            "layout "
                         << LA_LOAD_GAME_MEMORY_CARD_CHECK << "\nscreen " << LA_LOAD_CONFIRM_NO_DATA
                         << "\n"
                            "frames 10\n"
                            "layout "
                         << play << "\nscreen " << play
                         << "\n"
                            "frames 10\n"
                            "press 0x800\n" // pausing not allowed yet: nothing
                            "frames 5\n"
                            "set enable_game_pause 1\n"
                            "press 0x800\n"
                            "screen "
                         << pause
                         << "\n"
                            "frames 15\n"
                            "press 0x4000\n" // down to the end item; Start still resumes
                            "frames 2\n"
                            "press 0x800\n"
                            "screen "
                         << play
                         << "\n"
                            "frames 10\n"
                            "layout "
                         << pause
                         << "\n"
                            "frames 15\n"
                            "press 0x4000\n"
                            "frames 2\n"
                            "press 0x40\n"
                            "screen "
                         << end
                         << "\n"
                            "frames 12\n"
                            "press 0x1000\n" // up to yes
                            "frames 2\n"
                            "press 0x40\n"
                            "frames 400\n";
    ProgramRun runs[2];
    std::string traces[2], crcs[2];
    for (int k = 0; k < 2; k++) {
        const std::string trace = base + "_" + std::to_string(k) + ".trace",
                          crc = base + "_" + std::to_string(k) + ".crc";
        runs[k] =
            runProgram(QR_EXE, {"--headless", "--start-stage", "3", "--frames", "900", "--card", card,
                                "--route", route, "--screen-trace", trace, "--frame-crc", crc, "--stats"});
        traces[k] = fileBytes(trace);
        crcs[k] = fileBytes(crc);
        std::remove(trace.c_str());
        std::remove(crc.c_str());
    }
    std::remove(route.c_str());
    std::filesystem::remove_all(card);
    const ProgramRun& r = runs[0];
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << r.out;
    const std::vector<std::string> ev = events(traces[0]);
    // The load check: port 0's card information and its settings read (no directory), port 1
    // without a card, then the no-data screen; back to play.
    const std::string check = std::to_string(LA_LOAD_GAME_MEMORY_CARD_CHECK),
                      noData = std::to_string(LA_LOAD_CONFIRM_NO_DATA);
    const int info0 = findEvent(ev, "mc 0 0 0 ", 0), settings0 = findEvent(ev, "mc 9 0 0 -", info0),
              info1 = findEvent(ev, "mc 0 1 0 ", settings0),
              toNoData = findEvent(ev, "switch " + check + " " + noData, info1);
    EXPECT_GE(info0, 0) << traces[0];
    EXPECT_GT(settings0, info0) << traces[0];
    EXPECT_GT(info1, settings0) << traces[0];
    EXPECT_GT(toNoData, info1) << traces[0];
    const int back = findEvent(ev, "switch " + noData + " " + play, toNoData);
    ASSERT_GT(back, toNoData) << traces[0];
    // The first Start (pausing not allowed) leaves play alone: the next switch is the pause.
    const int firstSwitch = findEvent(ev, "switch ", back + 1);
    ASSERT_GT(firstSwitch, back) << traces[0];
    EXPECT_EQ(ev[size_t(firstSwitch)], "switch " + play + " " + pause) << traces[0];
    const int paused = findEvent(ev, "pause 1", 0);
    EXPECT_GE(paused, firstSwitch) << traces[0];
    // Start on the end item resumes: back to play, and the pause is lifted.
    const int resumed = findEvent(ev, "switch " + pause + " " + play, firstSwitch);
    ASSERT_GT(resumed, firstSwitch) << traces[0];
    EXPECT_NE(findEvent(ev, "screen " + pause + " fade 2 alpha 127 item 265", firstSwitch), -1) << traces[0];
    const int unpaused = findEvent(ev, "pause 0", resumed);
    EXPECT_GT(unpaused, resumed) << traces[0];
    // Accept on the end item: the end confirmation; up to yes, accept: its item is printed and
    // the closing movie ends the run.
    const int toEnd = findEvent(ev, "switch " + pause + " " + end, unpaused);
    ASSERT_GT(toEnd, unpaused) << traces[0];
    EXPECT_NE(findEvent(ev, "screen " + end + " fade 2 alpha 127 item 373", toEnd), -1) << traces[0];
    EXPECT_NE(r.out.find("\n373\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("demo end !!!!!!!!!!!!!!!!!!\n"), std::string::npos) << r.out;
    // Ended by the hand-back, well before the frame limit.
    EXPECT_EQ(r.out.find("frames: GlobalTimer 900 "), std::string::npos) << r.out;
    EXPECT_EQ(runs[1].status, 0);
    EXPECT_EQ(traces[0], traces[1]);
    EXPECT_FALSE(crcs[0].empty());
    EXPECT_EQ(crcs[0], crcs[1]);
}

} // namespace
