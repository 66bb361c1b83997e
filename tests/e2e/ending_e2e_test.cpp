// The ending from the program (first edition): from stage 47 with the ending's flag the chain
// runs through its cut-scene stages, the two staff rolls and the beach to the END logo and back to
// the logo stage, setting each scene's flag; the beach hands the boy back and the last scene waits
// for him on its floor.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/end_demo.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<int> endingFramesOf(const std::vector<TraceLine>& v, const std::string& text) {
    std::vector<int> f;
    for (const TraceLine& l : v)
        if (l.text == text) f.push_back(l.frame);
    return f;
}

TEST(EndingE2e, TheChainRunsFromTheFirstSceneToTheLogoStage) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the ending";
    const std::string base = std::string(QR_TEST_TMP) + "/ending_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    {
        // Once the beach has given the boy back, onto the last scene's floor.
        std::ofstream route(routeFile);
        route << "stage " << kEndStageBeach << "\nnoflag " << GFLAG_END_DEMO << "\nplace boy 2300 0 0\n";
    }
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "4200", "--start-stage", std::to_string(kEndStage13b3),
                            "--game-flags", std::to_string(GFLAG_END_DEMO), "--route", routeFile,
                            "--script-trace", trace});
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    std::string all;
    std::vector<int> stages;
    for (const TraceLine& l : lines) {
        if (l.text.rfind("stage ", 0) == 0 || l.text.rfind("flag ", 0) == 0)
            all += std::to_string(l.frame) + " " + l.text + "\n";
        if (l.text.rfind("stage ", 0) == 0) stages.push_back(std::stoi(l.text.substr(6)));
    }
    all += r.out.substr(0, 2000);
    ASSERT_EQ(r.status, 0) << all;
    const std::vector<int> chain = {47, 55, 48, 54, 53, 47, 44, 50, 36, 56, 49, 57, 59, 60, 39, 61, 1};
    EXPECT_EQ(stages, chain) << all;
    for (int f :
         {GFLAG_END_DEMO_01, GFLAG_END_DEMO_02, GFLAG_END_DEMO_03, GFLAG_END_DEMO_04, GFLAG_END_DEMO_05,
          GFLAG_END_DEMO_07, GFLAG_END_DEMO_08, GFLAG_END_DEMO_10, GFLAG_END_DEMO_11, GFLAG_END_DEMO_12,
          GFLAG_END_DEMO_13, GFLAG_END_DEMO_14, GFLAG_ST27A_END})
        EXPECT_EQ(endingFramesOf(lines, "flag " + std::to_string(f) + " 1").size(), 1u) << f << "\n" << all;
    // Scene 6 sets no flag; the first scene sets the opening's three.
    EXPECT_TRUE(endingFramesOf(lines, "flag " + std::to_string(GFLAG_END_DEMO_06) + " 1").empty()) << all;
    for (int f : {GFLAG_OP_DEMO, GFLAG_OP_DEMO02, GFLAG_OP_DEMO03})
        EXPECT_EQ(endingFramesOf(lines, "flag " + std::to_string(f) + " 1").size(), 1u) << f << "\n" << all;
    // The ending's flag is cleared on the beach, before the last scene's flag.
    const std::vector<int> cleared = endingFramesOf(lines, "flag " + std::to_string(GFLAG_END_DEMO) + " 0"),
                           last = endingFramesOf(lines, "flag " + std::to_string(GFLAG_ST27A_END) + " 1"),
                           beach = endingFramesOf(lines, "stage " + std::to_string(kEndStageBeach));
    ASSERT_EQ(cleared.size(), 1u) << all;
    ASSERT_EQ(last.size(), 1u) << all;
    ASSERT_EQ(beach.size(), 1u) << all;
    EXPECT_GT(cleared[0], beach[0]) << all;
    EXPECT_GT(last[0], cleared[0]) << all;
}

} // namespace
