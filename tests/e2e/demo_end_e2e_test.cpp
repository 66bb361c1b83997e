// The demonstration ends and hands control back: on Select with Start at once, and after the
// time-out without input; either way the closing movie plays and the title ends the run.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

int shownFrames(const std::string& log) {
    int g = -1, b = -1;
    size_t f = log.find("frames: GlobalTimer ");
    if (f == std::string::npos ||
        std::sscanf(log.c_str() + f, "frames: GlobalTimer %d vBlankCount %d", &g, &b) != 2)
        return -1;
    return g;
}

TEST(DemoEnd, SelectWithStartEndsTheDemonstrationAtOnce) {
    std::string input = std::string(QR_TEST_TMP) + "/select_start_" + std::to_string(getpid()) + ".txt";
    {
        std::ofstream f(input);
        f << "# rest until the title is up, then Select + Start\n0 128 128 128 128 100\n0x0900 128 128 128 "
             "128\n";
    }
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "2000", "--input", input, "--stats"});
    std::remove(input.c_str());
    ASSERT_EQ(r.status, 0) << r.out;
    size_t movie = r.out.find("= 0 =\n");
    ASSERT_NE(movie, std::string::npos) << r.out;
    const size_t end = r.out.find("demo end !!!!!!!!!!!!!!!!!!\n", movie);
    EXPECT_NE(end, std::string::npos);
    // The tear-down's resets, in order, are the last the launcher saw before the hand-back.
    const size_t resets = r.out.find("demo: resets ", end);
    ASSERT_NE(resets, std::string::npos) << r.out.substr(end);
    const std::string line = r.out.substr(resets, r.out.find('\n', resets) - resets);
    const std::string order = "quvFsReset quvRzResetPath quvQelp0Reset rzb_InitRZSystem quvDaxExitCmd";
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), order.size())), order) << line;
    int frames = shownFrames(r.out);
    EXPECT_GT(frames, 100);
    EXPECT_LT(frames, 200);
}

TEST(DemoEnd, TimeOutWithoutInputEndsTheDemonstration) {
    int fps = kLater ? 25 : 30;
    int limit = fps * DEMO_TIMEOUT_SECONDS;
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(limit + 600), "--stats"});
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 2000 ? r.out.size() - 2000 : 0);
    EXPECT_NE(r.out.find("demo end !!!!!!!!!!!!!!!!!!\n"), std::string::npos);
    // Ended by the time-out (counted from the first frame the title runs), not by the frame limit.
    // The title's attract timer leaves for the advert every 45 seconds and more; the count rests
    // while each switch to the movie and back runs (at most 90 frames each).
    int frames = shownFrames(r.out);
    const int adverts = DEMO_TIMEOUT_SECONDS / 45;
    EXPECT_GT(frames, limit);
    EXPECT_LT(frames, limit + 300 + 90 * adverts);
}

} // namespace
