// The debug menu from the real program: the option page saves "thisIsYourDebugOption" to the
// host directory (or says why it cannot), Snap Shot writes the frame shown, stage select's page
// is drawn in the debug font, stage select enters every row of the stage table, and a fatal
// check at a chosen frame ends the run with the assertion screen on the last frame.
#include "debug_text.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_font8.hpp"
#include "src/isys/stage_table.hpp"
#include "support/dumped_frame.hpp"
#include "menu_input.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The later option table's SnapSize row, counted up from row 0 round the table's end.
constexpr int kSnapSizeFromEnd = 76 - 42;

using e2emenu::MenuInput;

constexpr const char *kSelect = "0x0100", *kCircle = "0x0020", *kDown = "0x4000", *kUp = "0x1000",
                     *kTriangle = "0x0010", *kCross = "0x0040";

int fileLines(const std::string& path) {
    std::ifstream f(path);
    int n = 0;
    for (std::string l; std::getline(f, l);) n++;
    return n;
}

int lastFrame(const std::string& dir) {
    int n = -1;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        int k = 0;
        if (std::sscanf(e.path().filename().string().c_str(), "frame_%d.png", &k) == 1 && k > n) n = k;
    }
    return n;
}

// Cells of the fault screen's window that disagree with font8: a set bit must be bright, a clear
// one dark (the glyph's shadow is a quarter of its colour). Text row `row` from column 0.
int faultCellMisses(const Picture& p, int row, const std::string& text) {
    int miss = 0;
    for (size_t c = 0; c < text.size() && c < 50; c++) {
        const uint8_t* g = font8[static_cast<unsigned char>(text[c])];
        for (int k = 0; k < 8; k++)
            for (int n = 0; n < 8; n++) {
                const int x = p.w / 2 - 250 + 10 * int(c) + n, y = p.h / 2 + 16 * (row - 13) + 2 * k;
                const auto px = p.at(x, y);
                const int v = std::max({px[0], px[1], px[2]});
                miss += ((g[k] >> n) & 1) ? v < 80 : v > 74;
            }
    }
    return miss;
}

class DebugMenuE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/debug_menu_e2e_" + std::to_string(getpid());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir + "/host");
        std::filesystem::create_directories(dir + "/a");
        std::filesystem::create_directories(dir + "/b");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string dir;
};

TEST_F(DebugMenuE2e, OptionFileSnapShotAndTheStageSelectPage) {
    // Options: open, save, leave; Snap Shot (twice: the first may wait on the streamer); Target
    // Object, six objects on; then stage select's page, left open.
    MenuInput in;
    in.press(kSelect).press(kCircle);
    // The later edition's snapshot size starts at None: one tile (1x1) on its row.
    if constexpr (kLater) in.press(kUp, kSnapSizeFromEnd).press("0x2000");
    in.press(kTriangle).press(kCross);
    in.press(kDown, 10).press(kCircle).rest(4).press(kCircle).rest(4);
    in.press(kUp, 7).press(kCircle).rest(40).press(kDown, 6).rest(40).press(kCross).rest(4);
    in.press(kSelect).press(kSelect).press(kDown, 2).press(kCircle).rest(30);
    in.write(dir + "/a.txt");
    const int frames = in.frames + 8;
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(frames), "--start-stage",
                            std::to_string(STAGE_OBJ_ROTATE_TEST), "--input", dir + "/a.txt", "--host-dir",
                            dir + "/host", "--dump-frames", dir + "/a", "--camera-trace", dir + "/a.camera"});
    ASSERT_EQ(r.status, 0) << r.out;
    if constexpr (kFinal) {
        // No menu in the final variant.
        EXPECT_FALSE(std::filesystem::exists(dir + "/host/thisIsYourDebugOption"));
        return;
    }
    EXPECT_NE(r.out.find("Save Debug Option file.\n"), std::string::npos) << r.out;
    EXPECT_EQ(fileLines(dir + "/host/thisIsYourDebugOption"), kLater ? 152 : 124);

    // The snapshot holds the frame then shown (the draw buffer, whose row pairs the display
    // averages), as large as the dumped frames.
    const std::string snap = fileBytes(dir + "/host/snapshot/snap0000000.kx2");
    ASSERT_GE(snap.size(), 64u);
    ASSERT_EQ(snap.substr(0, 4), "KPX2");
    const int sw = uint8_t(snap[36]) | uint8_t(snap[37]) << 8, sh = uint8_t(snap[38]) | uint8_t(snap[39])
                                                                                            << 8;
    ASSERT_EQ(snap.size(), 64u + size_t(sw) * size_t(sh) * 4u);
    const auto* px = reinterpret_cast<const uint8_t*>(snap.data() + 64);
    double best = 0;
    long lit = 0;
    for (int y = 0; y < sh; y++)
        for (int x = 0; x < sw; x++) lit += px[(size_t(y) * size_t(sw) + size_t(x)) * 4] > 16;
    const int last = lastFrame(dir + "/a");
    for (int f = 0; f <= last; f++) {
        Picture p;
        if (!readPng(frameName(dir + "/a", f), p) || p.w != sw || p.h != sh) continue;
        // The share of samples inside the border (which the display's reduction leaves black)
        // that match; what moves in the room (the turn bars) differs from frame to frame.
        int same = 0, n = 0;
        for (int y = 24; y < sh - 24; y += 8)
            for (int x = 8; x < sw - 8; x += 4)
                for (int c = 0; c < 3; c++, n++) {
                    const int a = px[(size_t(y & ~1) * size_t(sw) + size_t(x)) * 4 + size_t(c)],
                              b = px[(size_t(y | 1) * size_t(sw) + size_t(x)) * 4 + size_t(c)];
                    same += std::abs((a + b) / 2.0 - p.at(x, y)[size_t(c)]) <= 6.0;
                }
        best = std::max(best, double(same) / n);
    }
    EXPECT_GT(lit, 10000) << "the room is on the picture";
    EXPECT_GT(best, 0.8) << "no shown frame matches the snapshot";

    // Target Object: the camera's mode and target are the page's from its first frame; the eye
    // stood still before it and moves to the objects picked.
    std::string before, modeBefore;
    bool opened = false, moved = false, still = true;
    std::ifstream cam(dir + "/a.camera");
    for (std::string l; std::getline(cam, l);) {
        const size_t m = l.find(" mode="), e = l.find(" eye="), a = l.find(" at=");
        if (m == std::string::npos || e == std::string::npos || a == std::string::npos) continue;
        const std::string mode = l.substr(m, l.find(' ', m + 1) - m), eye = l.substr(e, a - e);
        if (modeBefore.empty()) modeBefore = mode, before = eye;
        if (mode != modeBefore) opened = true;
        if (!opened) still = still && eye == before;
        if (opened) moved = moved || eye != before;
    }
    EXPECT_TRUE(opened) << "the page sets the camera's mode";
    EXPECT_TRUE(still);
    EXPECT_TRUE(moved) << "the camera turns to the object picked";

    // Stage select's page on the last frame: the title at (10, 80), "%02d:%s" rows, the cursor
    // line (row 0) in the cursor colour.
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir + "/a", last), p));
    auto white = [](const std::array<int, 3>& c) { return c[0] >= 96 && c[1] >= 96 && c[2] >= 96; };
    auto cursor = [](const std::array<int, 3>& c) {
        return c[0] >= 96 && c[1] + 40 < c[0] && c[2] + 40 < c[0];
    };
    struct Line {
        int y;
        std::string text;
        bool isCursor;
    };
    std::vector<Line> lines = {{80, "stage select", false}};
    for (int k = 0; k < 3; k++) {
        char t[64];
        std::snprintf(t, sizeof t, "  %02d:%s", k, stageData[size_t(k)].stageName);
        lines.push_back({88 + 8 * k, t, k == 0});
    }
    for (const Line& l : lines) {
        TextCells m(p.w, p.h);
        addText(m, 10, l.y, l.text.c_str());
        const TextProbe t = l.isCursor ? probeText(p, m, cursor) : probeText(p, m, white);
        EXPECT_GT(t.face, 20) << l.text;
        EXPECT_LE(t.faceBad * 10, t.face) << l.text;
        EXPECT_LE(t.rimBad * 10, t.rim) << l.text;
    }
}

TEST_F(DebugMenuE2e, AssertionScreenEndsTheRunAndTheSaveWithoutAHostDirectorySaysSo) {
    MenuInput in;
    in.press(kSelect).press(kCircle).press(kTriangle);
    in.write(dir + "/b.txt");
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--test-assert", "120", "--input", dir + "/b.txt",
                                       "--dump-frames", dir + "/b"});
    EXPECT_EQ(r.status, 3) << r.out;
    if constexpr (kFinal) return;
    EXPECT_NE(r.out.find("debug_SaveDebugOptionFile: host file open error.\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("ASSERT FROM FILE:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("test assertion"), std::string::npos);
    Picture p;
    const int last = lastFrame(dir + "/b");
    ASSERT_GT(last, 100);
    ASSERT_TRUE(readPng(frameName(dir + "/b", last), p));
    const std::string dashes(49, '-');
    struct Row {
        int row;
        std::string text;
    };
    for (const Row& w : {Row{0, "ASSERT FROM"}, Row{1, "  FILE: \"main/sys_main\""}, Row{2, "  LINE:"},
                         Row{3, "THE COUSE IS AS FOLLOWS:"}, Row{4, dashes}, Row{6, "test assertion"},
                         Row{7, dashes}, Row{8, "PROGRAM EXIT ABNORMALY."}, Row{5, std::string(40, ' ')}})
        EXPECT_EQ(faultCellMisses(p, w.row, w.text), 0) << w.row << " " << w.text;
}

// Stage select into every row: Select, Down, Down, Circle (the page), Down, Circle (the next
// row), then rests that cover the row's bring-up (a movie row's rest covers the movie too: the
// player reads the controller every field). The movie rows come back to the stage before; the
// rows of packs marked "NOCD_" are refused. Two runs of part of the rows each, side by side.
class StageSelectE2e : public DebugMenuE2e, public ::testing::WithParamInterface<int> {};

TEST_P(StageSelectE2e, EntersEveryRowOfTheStageTable) {
    if constexpr (kFinal) GTEST_SKIP() << "no menu in the final variant";
    constexpr int kRestFrames = 24, kMovieRest = 230;
    // Split where the two runs take about as many frames (each edition's movie rows lie on both sides).
    constexpr int kSplitRow = 60;
    const int from = GetParam() == 0 ? 1 : kSplitRow, to = GetParam() == 0 ? kSplitRow : kStageDataRows;
    MenuInput in;
    for (int row = from; row < to; row++) {
        in.press(kSelect).press(kDown, 2).press(kCircle).press(kDown, row == from ? from : 1).press(kCircle);
        in.rest(std::strcmp(stageData[size_t(row)].datafilename, "#REF!") == 0 ? kMovieRest : kRestFrames);
    }
    in.write(dir + "/s.txt");
    const int frames = in.frames + 20;
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(frames), "--input", dir + "/s.txt",
                            "--script-trace", dir + "/s.trace", "--screen-trace", dir + "/screen.trace"});
    ASSERT_EQ(r.status, 0) << r.out.substr(r.out.size() > 4000 ? r.out.size() - 4000 : 0);
    std::vector<int> entered;
    std::ifstream t(dir + "/s.trace");
    for (std::string l; std::getline(t, l);) {
        int frame = 0, row = 0;
        if (std::sscanf(l.c_str(), "%d stage %d", &frame, &row) == 2) entered.push_back(row);
    }
    std::set<int> shown;
    std::ifstream st(dir + "/screen.trace");
    for (std::string l; std::getline(st, l);) {
        int frame = 0, row = 0, screen = 0;
        if (std::sscanf(l.c_str(), "%d stage %d %d", &frame, &row, &screen) == 3) shown.insert(row);
    }
    size_t at = 0;
    for (int row = from; row < to; row++) {
        const StageData& s = stageData[size_t(row)];
        const bool nocd = std::strstr(s.datafilename, "NOCD_") != nullptr;
        const bool movie = std::strcmp(s.datafilename, "#REF!") == 0;
        const auto it = std::find(entered.begin(), entered.end(), row);
        EXPECT_EQ(it != entered.end(), !nocd) << row << " " << s.stageName;
        if (nocd) continue;
        if (movie) {
            // Played, then the stage it was chosen from again.
            ASSERT_NE(it, entered.end());
            ASSERT_NE(it, entered.begin());
            ASSERT_NE(it + 1, entered.end()) << row;
            EXPECT_EQ(*(it + 1), *(it - 1)) << row;
            continue;
        }
        EXPECT_EQ(shown.count(row), 1u) << row;
        // Each row's name in the log at its bring-up, in order.
        const size_t found = r.out.find(std::string("\n") + s.stageName + "\n", at);
        EXPECT_NE(found, std::string::npos) << row << " " << s.stageName;
        if (found != std::string::npos) at = found;
    }
}

INSTANTIATE_TEST_SUITE_P(Halves, StageSelectE2e, ::testing::Values(0, 1));

} // namespace
