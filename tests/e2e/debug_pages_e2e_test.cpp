// The debug menu's test pages from the real program: the memory-card page saves the game onto an
// empty card and loads it back, then the staff roll starts; the moving collision test object
// turns under the second controller and drops spiders above the boy; the motion viewer takes the
// boy over, plays his motions at a chosen speed and gives him back.
#include "debug_text.hpp"

#include "formats/mcsave.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/card_dir.hpp"
#include "support/dumped_frame.hpp"
#include "menu_input.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using e2emenu::MenuInput;

constexpr const char *kPSelect = "0x0100", *kPCircle = "0x0020", *kPDown = "0x4000", *kPUp = "0x1000";

std::vector<std::string> outLines(const std::string& out) {
    std::vector<std::string> v;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

class DebugPagesE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/debug_pages_e2e_" + std::to_string(getpid());
        fs::remove_all(dir);
        fs::create_directories(dir + "/d");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
};

TEST_F(DebugPagesE2e, CardPageSavesAndLoadsThenTheStaffRollStarts) {
    const fs::path card = fs::path(dir) / "card";
    testCardWrite(card / "port0", 2, 1, 8000);
    MenuInput in;
    in.press(kPSelect).press(kPDown, 11).press(kPCircle).rest(20);
    const int shown = in.frames - 4;
    in.press(kPDown).press(kPCircle).rest(20).press(kPCircle).rest(90);
    in.press(kPCircle).rest(20).press(kPUp).press(kPCircle).rest(20).press(kPCircle).rest(60);
    in.press(kPDown).press(kPCircle);
    const int roll = in.frames;
    in.rest(140);
    in.write(dir + "/mcpage.txt");
    ProgramRun r = runProgram(QR_EXE, {"--headless", "--frames", std::to_string(in.frames + 4),
                                       "--start-stage", std::to_string(STAGE_COLLIS_TEST), "--card",
                                       card.string(), "--input", dir + "/mcpage.txt", "--screen-trace",
                                       dir + "/s.txt", "--dump-frames", dir + "/d"});
    ASSERT_EQ(r.status, 0) << r.out;
    if constexpr (kFinal) return; // no menu in the final variant

    // The card line in the status row's colour (0x00FFFF00).
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir + "/d", shown), p));
    TextCells m(p.w, p.h);
    addText(m, 10, 60, "Memory card port 0: Formatted free:");
    const TextProbe t = probeText(
        p, m, [](const std::array<int, 3>& c) { return c[0] + 40 < c[1] && c[1] >= 96 && c[2] >= 96; });
    EXPECT_GT(t.face, 100);
    EXPECT_LE(t.faceBad * 10, t.face);

    // SAVE into slot 0: the save directory with its settings, icons and game file.
    const fs::path save = card / "port0" / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb");
    EXPECT_TRUE(fs::exists(save / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb")));
    EXPECT_TRUE(fs::exists(save / "icon.sys"));
    ASSERT_TRUE(fs::exists(save / "game.000"));
    // The game block, the later edition's extra words, the sum.
    const int extra = kLater ? mcsave_fmt::kGameExtraLater : mcsave_fmt::kGameExtraFirst;
    EXPECT_EQ(fs::file_size(save / "game.000"), uint64_t(GAMESYS_BLOCK_BYTES + extra) + 4u);
    const std::vector<std::string> lines = outLines(r.out);
    const auto saved = std::find(lines.begin(), lines.end(), "GameBlock save");
    EXPECT_NE(saved, lines.end()) << r.out;
    EXPECT_NE(std::find(saved, lines.end(), "GameBlock load"), lines.end()) << "LOAD after the save";

    // STAFF ROLL TEST: the plate fades in over the frames after Circle.
    auto mean = [&](int f) {
        Picture q;
        if (!readPng(frameName(dir + "/d", f), q)) return -1.0;
        double s = 0;
        for (int y = 0; y < q.h; y += 2)
            for (int x = 0; x < q.w; x += 2) s += q.at(x, y)[0] + q.at(x, y)[1] + q.at(x, y)[2];
        return s;
    };
    const double a = mean(roll + 4), b = mean(roll + 60), c = mean(roll + 130);
    ASSERT_GE(a, 0);
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
}

TEST_F(DebugPagesE2e, TestObjectTurnsUnderTheSecondPadAndDropsSpiders) {
    // First pad: R3 at frame 40, R3 and L3 together at frame 70.
    MenuInput one;
    one.rest(30).press("0x0400").rest(28).press("0x0600").rest(20);
    one.write(dir + "/r3.txt");
    // Second pad: from frame 20 L1 held with the right stick at 60 for 30 frames, then the stick
    // at 120 (the dead zone) for 30 frames.
    std::ofstream(dir + "/spin.txt")
        << "0 128 128 128 128 20\n0x0004 128 60 128 128 30\n0x0004 128 120 128 128 30\n";
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(one.frames + 4), "--start-stage",
                            std::to_string(STAGE_VEMO2), "--input", dir + "/r3.txt", "--input2",
                            dir + "/spin.txt", "--object-trace", dir + "/o.txt"});
    ASSERT_EQ(r.status, 0) << r.out;

    // The spin a frame: (60 - 108) x 3 while the stick is below the dead zone, none inside it.
    std::ifstream trace(dir + "/o.txt");
    std::vector<int> angles;
    int spiders = 0, frameSpiders = 0;
    for (std::string l; std::getline(trace, l);) {
        if (l.rfind("F ", 0) == 0) {
            spiders = std::max(spiders, frameSpiders);
            frameSpiders = 0;
        }
        if (l.find(" AP1") != std::string::npos) frameSpiders++;
        const size_t k = l.find(" ang=");
        if (l.find(" MCOLTEST") != std::string::npos && k != std::string::npos)
            angles.push_back(std::stoi(l.substr(k + 5)));
    }
    spiders = std::max(spiders, frameSpiders);
    ASSERT_GT(angles.size(), 80u);
    int turning = 0, still = 0;
    for (size_t i = 1; i < angles.size(); i++) {
        const int d = int16_t(uint16_t(angles[i] - angles[i - 1]));
        if (d == (60 - 108) * 3)
            turning++;
        else if (d == 0)
            still++;
        else
            ADD_FAILURE() << "frame step " << d;
    }
    EXPECT_EQ(turning, 30);
    EXPECT_GT(still, 30);

    // The counts printed after each drop: 10, then 11 more in one frame, printed twice.
    const std::vector<std::string> lines = outLines(r.out);
    const auto ten = std::find(lines.begin(), lines.end(), "10");
    ASSERT_NE(ten, lines.end()) << r.out;
    const auto twenty = std::find(ten, lines.end(), "20");
    ASSERT_NE(twenty, lines.end()) << r.out;
    EXPECT_NE(std::find(twenty, lines.end(), "21"), lines.end()) << r.out;
    EXPECT_EQ(spiders, 21) << "the spiders dropped";
}

TEST_F(DebugPagesE2e, MotionViewerTakesTheBoyOverAndGivesHimBack) {
    MenuInput in;
    in.press(kPSelect).press(kPDown, 7).press(kPCircle).rest(10).press(kPCircle).rest(10);
    const int listed = in.frames;
    in.press(kPDown).rest(20);
    const int moved = in.frames;
    in.press("0x2000", 10).rest(4);
    const int faster = in.frames - 2;
    in.press("0x0040").press("0x0040").rest(10);
    const int back = in.frames;
    in.press("0x0040"); // the menu closed
    // Given back, his own control walks him off with the stick.
    in.lines.push_back("0 128 128 128 0 40");
    in.frames += 40;
    in.write(dir + "/mv.txt");
    ProgramRun r =
        runProgram(QR_EXE, {"--headless", "--frames", std::to_string(in.frames + 4), "--start-stage",
                            std::to_string(STAGE_COLLIS_TEST), "--input", dir + "/mv.txt", "--dump-motion",
                            dir + "/m.txt", "--camera-trace", dir + "/c.txt", "--dump-frames", dir + "/d"});
    ASSERT_EQ(r.status, 0) << r.out;
    if constexpr (kFinal) return;

    // The boy's motion and root by frame, from the "O" lines of kind 1.
    std::map<int, int> motion;
    std::map<int, std::string> root;
    {
        std::ifstream m(dir + "/m.txt");
        int frame = -1;
        for (std::string l; std::getline(m, l);) {
            if (l.rfind("F ", 0) == 0) frame = std::stoi(l.substr(2));
            if (l.rfind("O ", 0) != 0) continue;
            std::istringstream f(l.substr(2));
            int label = 0, kind = 0, mot = 0;
            f >> label >> kind >> mot;
            if (kind != OBJKIND_BOY) continue;
            std::string fr, mode, blend, geo, node, x, y, z;
            f >> fr >> mode >> blend >> geo >> node >> x >> y >> z;
            motion[frame] = mot, root[frame] = x + " " + z;
        }
    }
    ASSERT_TRUE(motion.count(moved + 10)) << "no motion line of the boy";
    EXPECT_EQ(motion[moved + 10], 1) << "the list's second motion plays";
    EXPECT_NE(root[back + 5], root[in.frames - 2]) << "his own control is back";

    // "x1.10" after Right ten times, in the panel's line.
    Picture p;
    ASSERT_TRUE(readPng(frameName(dir + "/d", faster), p));
    TextCells cells(p.w, p.h);
    addText(cells, 470, 74, "  : x1.10");
    const TextProbe t = probeText(
        p, cells, [](const std::array<int, 3>& c) { return c[0] >= 96 && c[1] >= 96 && c[2] >= 96; });
    EXPECT_GT(t.face, 15);
    EXPECT_LE(t.faceBad * 10, t.face);

    // The camera: the game's mode before, another while the viewer holds him, the game's after.
    std::map<int, std::string> mode;
    std::ifstream c(dir + "/c.txt");
    for (std::string l; std::getline(c, l);) {
        const size_t k = l.find(" mode=");
        if (k == std::string::npos) continue;
        mode[std::stoi(l)] = l.substr(k + 6, l.find(' ', k + 1) - k - 6);
    }
    ASSERT_TRUE(mode.count(8) && mode.count(listed) && mode.count(back + 4));
    EXPECT_NE(mode[listed], mode[8]);
    EXPECT_EQ(mode[back + 4], mode[8]);
}

} // namespace
