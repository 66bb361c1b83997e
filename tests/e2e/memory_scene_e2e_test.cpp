// The memory scene from the program (first edition): skipped with Start once its stream is open,
// it still leaves through exit 1 back to the hall, where the after-scene plays once and gives the
// play screen back.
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

TEST(MemorySceneE2e, SkippedItReturnsToTheHallWhereTheAfterScenePlays) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the memory scene";
    const std::string base = std::string(QR_TEST_TMP) + "/memory_scene_e2e_" + std::to_string(getpid());
    std::filesystem::create_directories(QR_TEST_TMP);
    const std::string routeFile = base + ".route", trace = base + ".trace";
    std::ofstream(routeFile) << "stage " << kOpStageDeja << "\nframes 100\npress 0x800\n";
    const ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", "400", "--start-stage", std::to_string(kOpStageDeja),
                            "--route", routeFile, "--script-trace", trace});
    const std::vector<TraceLine> lines = traceLines(fileBytes(trace));
    for (const std::string& f : {routeFile, trace}) std::filesystem::remove(f);
    std::vector<std::string> seen;
    std::string all;
    for (const TraceLine& l : lines)
        for (const char* key : {"stage ", "flag ", "skip ", "exit ", "screen "})
            if (l.text.rfind(key, 0) == 0) {
                seen.push_back(l.text);
                all += std::to_string(l.frame) + " " + l.text + "\n";
            }
    all += r.out.substr(0, 2000);
    ASSERT_EQ(r.status, 0) << all;
    const std::vector<std::string> want = {"screen 51", "stage 40", "flag 6 1",  "skip 2232", "exit 1 3 1",
                                           "stage 3",   "flag 7 1", "screen 51", "screen 50"};
    EXPECT_EQ(seen, want) << all;
}

} // namespace
