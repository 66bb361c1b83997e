// The debug text and the bar graph on the lever room's frames: with the bars (High-Deco), the
// letters and the statistics lines switched on by --debug-vars, the dumped frames carry the
// percentages line at (10, 10) and the statistics line at (10, 20) in the outlined 8 x 8 font,
// the graph's strip across the centre and its "draw" and "cpu" labels (read point by point in the
// first edition); the final variant draws none of it. Two runs give the same frames.
#include "debug_text.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kDebugTextFrames = 40;

// White letters over the dark room, softened by the picture's filter.
bool white(const std::array<int, 3>& c) {
    return c[0] >= 96 && c[1] >= 96 && c[2] >= 96;
}

// The strip (0x00004020 at half of alpha 64) turns the dark room blue at (lx, 95) and (lx, 97).
bool stripAt(const Picture& p, int lx) {
    const int x = p.w / 2 + lx * p.w / 640;
    for (int ly : {95, 97}) {
        const auto c = p.at(x, p.h / 2 + ly * p.h / 224);
        if (!(c[2] >= c[0] + 16 && c[2] >= c[1] + 16)) return false;
    }
    return true;
}

// Letter pixels inside the cell of line (10, y).
int inkInCell(const Picture& p, int y, int cell) {
    const int x0 = int(float(10 * p.w / 640) + float(cell) * float(12 * p.w) / 640.0f), y0 = y * p.h / 224;
    int n = 0;
    for (int yy = y0; yy < y0 + 10; yy++)
        for (int xx = x0; xx < x0 + 10; xx++) n += white(p.at(xx, yy));
    return n;
}

class DebugTextE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/debug_text_e2e_" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/a");
        std::filesystem::create_directories(dir + "/b");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    ProgramRun run(const std::string& sub) {
        return runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kDebugTextFrames),
                                   "--start-stage", std::to_string(STAGE_OBJ_ROTATE_TEST), "--debug-vars",
                                   "debug_bar_flag=2,debug_font_flag=1,debug_font_flag2=1", "--dump-frames",
                                   dir + "/" + sub, "--frame-crc", dir + "/" + sub + ".crc"});
    }
    std::string dir;
};

TEST_F(DebugTextE2e, TextAndBarsShowOnTheFrames) {
    ProgramRun r = run("a");
    ASSERT_EQ(r.status, 0) << r.out;
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir + "/a", kDebugTextFrames), p));
    // White letters in the top-left corner: the two lines, in every edition but the final one.
    int corner = 0;
    for (int y = 0; y < 60; y++)
        for (int x = 0; x < 200; x++) corner += white(p.at(x, y));
    if constexpr (kFinal) {
        EXPECT_EQ(corner, 0);
        return;
    }
    EXPECT_GT(corner, 100);
    if constexpr (!kLater) {
        // The first edition's picture is the draw buffer's size: the points read back exactly.
        TextCells fixed(p.w, p.h);
        for (int cell : {0, 4, 5, 9, 10}) addText(fixed, 10, 10, "C000 G000 F", cell);
        addText(fixed, 10, 20, "P", 0);
        addText(fixed, 320 - 298, 112 + 92, "draw");
        addText(fixed, 320 - 282, 112 + 102, "cpu");
        const TextProbe t = probeText(p, fixed, white);
        EXPECT_GT(t.face, 40);
        EXPECT_LE(t.faceBad * 5, t.face); // a few where the filter meets a thin stroke
        EXPECT_GT(t.rim, 4);
        EXPECT_EQ(t.rimBad, 0);
        // The two shares' digits, and the blanks between the fields.
        for (int cell : {1, 2, 3, 6, 7, 8}) EXPECT_GT(inkInCell(p, 10, cell), 3) << cell;
        for (int cell : {4, 9}) EXPECT_EQ(inkInCell(p, 10, cell), 0) << cell;
        for (int lx : {-250, -200, 100, 200, 250}) EXPECT_TRUE(stripAt(p, lx)) << lx;
        EXPECT_FALSE(stripAt(p, -300)); // outside the graph
    }
    // The same run again: the same frames.
    ProgramRun again = run("b");
    ASSERT_EQ(again.status, 0) << again.out;
    const std::string crc = fileBytes(dir + "/a.crc");
    EXPECT_FALSE(crc.empty());
    EXPECT_EQ(crc, fileBytes(dir + "/b.crc"));
}

TEST_F(DebugTextE2e, BadOptionsAreRefused) {
    std::ofstream(dir + "/plain") << "not a directory";
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"--debug-vars", "debug_bar_flag"},
                                                {"--debug-vars", "=1"},
                                                {"--debug-vars", "a=1,b=x"},
                                                {"--host-dir", dir + "/plain"}}) {
        std::vector<std::string> args = {"--headless", "--frames", "1"};
        args.insert(args.end(), bad.begin(), bad.end());
        ProgramRun r = runProgram(QR_EXE, args);
        EXPECT_EQ(r.status, 2) << bad[1] << ": " << r.out;
    }
}

} // namespace
