// The opening from the program (first edition): on the title stage the title's fade-out flag (set
// by the route once the stage's entry has reset the flags, as the title menu's new game would)
// starts the new game's cut scenes, which go through the three opening stages into the first
// area's opening, setting the opening's three flags.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/stage/op_demo.hpp"
#include "tests/e2e/room_trace.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

TEST(OpeningE2e, TheNewGameGoesThroughTheOpeningStagesIntoTheFirstArea) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the opening";
    const std::string base = std::string(QR_TEST_TMP) + "/opening_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << "stage " << kOpStageLogo << "\nflagon " << GFLAG_TITLE_FADED_OUT << "\n";
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "1600", "--start-stage", std::to_string(kOpStageLogo),
                            "--route", routeFile, "--script-trace", trace});
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    std::string all;
    std::vector<int> stages, flags;
    for (const TraceLine& l : lines) {
        if (l.text.rfind("stage ", 0) == 0 || l.text.rfind("flag ", 0) == 0 || l.text.rfind("skip ", 0) == 0)
            all += std::to_string(l.frame) + " " + l.text + "\n";
        if (l.text.rfind("stage ", 0) == 0) stages.push_back(std::stoi(l.text.substr(6)));
        const size_t on = l.text.rfind(" 1");
        if (l.text.rfind("flag ", 0) == 0 && on == l.text.size() - 2)
            flags.push_back(std::stoi(l.text.substr(5, on - 5)));
    }
    all += r.out.substr(0, 2000);
    ASSERT_EQ(r.status, 0) << all;
    const std::vector<int> chain = {kOpStageLogo, kOpStageOp2, kOpStage24a, kOpStage13a, kOpStage13b};
    EXPECT_EQ(stages, chain) << all;
    // The title's flag from the route, then the opening's three in order (the first area's own
    // opening sets its flags after them).
    ASSERT_GE(flags.size(), 4u) << all;
    const std::vector<int> first(flags.begin(), flags.begin() + 4);
    EXPECT_EQ(first,
              (std::vector<int>{GFLAG_TITLE_FADED_OUT, GFLAG_OP_DEMO, GFLAG_OP_DEMO02, GFLAG_OP_DEMO03}))
        << all;
    EXPECT_EQ(all.find("skip "), std::string::npos) << all;
}

} // namespace
