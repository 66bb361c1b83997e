// The disc banner on the executable's frames: with --test-disc-error N the tray reads open from
// game frame N on and "DISK ERROR" blinks at layout (250, 100) in the debug text's 8 x 8 cells
// of the "font" texture from the sample disc's common pack.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tools/font_image.hpp"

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
constexpr int kX = 250, kY = 100, kCell = 8; // layout position and cell size of the banner
constexpr int kErrorFrame = 30, kFrames = 100;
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

// Texels of the cell that the pixel (px, py) of the picture can sample: the two draw rows that
// the reduction averages, each sampled bilinearly (two texels each way) at the pixel's centre or
// its top-left corner (either sampling convention), widened by `margin` texels.
template <typename F> void footprint(const Geometry& g, int cell, int px, int py, int margin, F&& texel) {
    const double x0 = g.x(kX + kCell * cell), x1 = g.x(kX + kCell * (cell + 1));
    const double y0 = g.y(kY), y1 = g.y(kY + kCell);
    for (double at : {0.0, 0.5}) {
        const double u = 2 + (px + at - x0) * 16.0 / (x1 - x0);
        for (int dy = 0; dy < 2; dy++) {
            const double v = 2 + ((py & ~1) + dy + at - y0) * 16.0 / (y1 - y0);
            const int tu = int(std::floor(u - 0.5)), tv = int(std::floor(v - 0.5));
            for (int a = tu - margin; a <= tu + 1 + margin; a++)
                for (int b = tv - margin; b <= tv + 1 + margin; b++) texel(a, b);
        }
    }
}

// Red pixels of the banner's box (one cell of slack around it).
int redInBanner(const Picture& p, const Geometry& g) {
    int n = 0;
    for (int y = int(g.y(kY - kCell)); y < int(g.y(kY + 2 * kCell)); y++)
        for (int x = int(g.x(kX - kCell)); x < int(g.x(kX + kCell * 11)); x++) n += isRed(p.at(x, y));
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
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(kFrames), "--test-disc-error",
                                       std::to_string(kErrorFrame), "--dump-frames", dir, "--start-stage",
                                       std::to_string(STAGE_E3_WARNING)});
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
    for (int n = kFirstShown; n <= kFrames; n++) {
        Picture p;
        ASSERT_TRUE(readPng(frameName(dir, n), p)) << n;
        const bool shown = (n - kFirstShown) % 31 < 15;
        if (shown)
            EXPECT_EQ(p.rgb, first.rgb) << "frame " << n;
        else
            EXPECT_EQ(redInBanner(p, g), 0) << "frame " << n;
    }
    EXPECT_GT(redInBanner(first, g), 200);

    // Glyph probes: where everything the pixel can sample is ink, red; where nothing near it is,
    // the background (within the faint bilinear reach of the strokes).
    const std::array<int, 3> background = first.at(int(g.x(kX - 2 * kCell)), int(g.y(kY)));
    EXPECT_FALSE(isRed(background));
    int inkTotal = 0, clearTotal = 0, lettersWithInk = 0;
    for (int cell = 0; cell < 10; cell++) {
        const int code = kText[cell];
        int inkProbes = 0, clearProbes = 0;
        for (int py = int(g.y(kY)) - 2; py < int(g.y(kY + kCell)) + 2; py++)
            for (int px = int(std::ceil(g.x(kX + kCell * cell))) + 1; px < int(g.x(kX + kCell * (cell + 1)));
                 px++) {
                bool anyNear = false, allInk = true;
                footprint(g, cell, px, py, 2, [&](int tu, int tv) { anyNear |= fontImageInk(code, tu, tv); });
                footprint(g, cell, px, py, 0, [&](int tu, int tv) { allInk &= fontImageInk(code, tu, tv); });
                if (allInk) {
                    inkProbes++;
                    EXPECT_TRUE(isRed(first.at(px, py))) << kText[cell] << " at " << px << "," << py;
                } else if (!anyNear) {
                    clearProbes++;
                    const std::array<int, 3> c = first.at(px, py);
                    for (int k = 0; k < 3; k++)
                        EXPECT_NEAR(c[size_t(k)], background[size_t(k)], 10)
                            << kText[cell] << " at " << px << "," << py;
                }
            }
        if (code == ' ') {
            EXPECT_EQ(inkProbes, 0);
            EXPECT_GT(clearProbes, 40);
        }
        inkTotal += inkProbes, clearTotal += clearProbes, lettersWithInk += inkProbes > 0;
    }
    // Enough probes to read the text by.
    EXPECT_GE(lettersWithInk, 4);
    EXPECT_GE(inkTotal, 10);
    EXPECT_GE(clearTotal, 80);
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
