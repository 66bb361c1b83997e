// The disc banner on the executable's frames: with --test-disc-error N the tray reads open from
// game frame N on and "DISK ERROR" blinks at layout (250, 100) in the debug text's outlined
// 8 x 8 font.
#include "debug_text.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool isRed(const std::array<int, 3>& c) {
    return c[0] > 100 && c[0] > c[1] + 60 && c[0] > c[2] + 60;
}

constexpr const char* kText = "DISK ERROR";
constexpr int kX = 250, kY = 100, kCell = 8; // layout position and line height of the banner
constexpr int kErrorFrame = 30, kTextFrames = 100;
// The banner's first picture: the disc manager notices the open tray in frame N, the banner is
// queued in frame N + 1, and a frame's lists reach the display at the next swap's reduction.
constexpr int kFirstShown = kErrorFrame + 2;

// Screen geometry of the run: the picture is the draw buffer's size (the display buffer of half
// the height doubled), layout 640 x 224 scaled to it.
struct Geometry {
    int w, h;
    double x(double lx) const { return lx * w / 640.0; }
    double y(double ly) const { return ly * h / 224.0; }
};

// Red pixels of the banner's box (one cell of slack around it).
int redInBanner(const Picture& p, const Geometry& g) {
    int n = 0;
    for (int y = int(g.y(kY - kCell)); y < int(g.y(kY + 2 * kCell)); y++)
        for (int x = int(g.x(kX - kCell)); x < int(g.x(kX + 12 * 11)); x++) n += isRed(p.at(x, y));
    return n;
}

class TextE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/text_e2e_" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(TextE2e, DiskErrorBannerIsReadableAndBlinks) {
    // The later edition notices the open tray only inside a background read, and this run has
    // none; the unit tests of the background reads cover its disc states.
    if constexpr (kLater) GTEST_SKIP() << "no background read in the sample run";
    // The warning stage: the title's room would lie under the banner.
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kTextFrames),
                                       "--test-disc-error", std::to_string(kErrorFrame), "--dump-frames", dir,
                                       "--start-stage", std::to_string(STAGE_E3_WARNING)});
    ASSERT_EQ(r.status, 0) << r.out;
    Picture first;
    ASSERT_TRUE(readPng(frameName(dir, kFirstShown), first));
    const Geometry g{first.w, first.h};
    ASSERT_EQ(g.w, 512);
    ASSERT_EQ(g.h, kLater ? 512 : 448);

    // Before the error: no text there.
    for (int n = kErrorFrame - 10; n < kFirstShown; n++) {
        Picture p;
        ASSERT_TRUE(readPng(frameName(dir, n), p)) << n;
        EXPECT_EQ(redInBanner(p, g), 0) << "frame " << n;
    }
    // Shown in frames 1-15 of every 31 of the error, hidden in 16-31; the same picture each time.
    for (int n = kFirstShown; n <= kTextFrames; n++) {
        Picture p;
        ASSERT_TRUE(readPng(frameName(dir, n), p)) << n;
        const bool shown = (n - kFirstShown) % 31 < 15;
        if (shown)
            EXPECT_EQ(p.rgb, first.rgb) << "frame " << n;
        else
            EXPECT_EQ(redInBanner(p, g), 0) << "frame " << n;
    }
    EXPECT_GT(redInBanner(first, g), 100);

    // The letters in the outlined 8 x 8 font: red faces, black rims.
    TextCells m(g.w, g.h);
    addText(m, kX, kY, kText);
    const TextProbe t = probeText(first, m, [](const std::array<int, 3>& c) { return isRed(c); });
    EXPECT_GT(t.face, 40);
    EXPECT_LE(t.faceBad * 5, t.face);
    EXPECT_GT(t.rim, 4);
    EXPECT_EQ(t.rimBad, 0);
}

TEST_F(TextE2e, DiscErrorOptionNeedsAFrameNumber) {
    for (const char* bad : {"0", "-3", "x", ""}) {
        ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", "1", "--test-disc-error", bad});
        EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
    }
    ProgramRun help = runProgram(QR_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--test-disc-error N"), std::string::npos) << help.out;
}

} // namespace
