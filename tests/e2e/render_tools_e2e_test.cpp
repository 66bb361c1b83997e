// The renderer's debug tools from the real program: the stage-setting page, the light tool, the
// other-settings editor and the stage-setting file saved under the host directory and loaded
// back; the texture list and its editor on the first play stage's "user_sample"; the light
// display's strengths beside the boy.
#include "debug_text.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "menu_input.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;
using e2emenu::MenuInput;

constexpr const char *kSel = "0x0100", *kCir = "0x0020", *kCro = "0x0040", *kDn = "0x4000", *kRt = "0x2000",
                     *kSq = "0x0080";
constexpr size_t kRecordBytes = kLater ? 464 : 304;
constexpr int kCrcFrom = 900, kCrcFrames = 920;

bool redFace(const std::array<int, 3>& c) {
    return c[0] >= 80 && c[1] + 40 < c[0] && c[2] + 40 < c[0];
}
bool orangeFace(const std::array<int, 3>& c) {
    return c[0] >= 80 && c[2] + 40 < c[0] && c[1] > c[2] + 10 && c[1] + 20 < c[0];
}
bool whiteFace(const std::array<int, 3>& c) {
    return c[0] >= 64 && std::abs(c[0] - c[1]) < 24 && std::abs(c[1] - c[2]) < 24;
}

template <class F>
TextProbe probe(const std::string& dir, int frame, int x, int y, const char* text, F&& face) {
    Picture p;
    if (!readPng(frameName(dir, frame), p)) return {};
    TextCells m(p.w, p.h);
    addText(m, x, y, text);
    return probeText(p, m, face);
}

#define EXPECT_TEXT(t)                                                                                       \
    do {                                                                                                     \
        EXPECT_GT((t).face, 20);                                                                             \
        EXPECT_LE((t).faceBad * 10, (t).face);                                                               \
    } while (0)

std::map<int, std::string> crcFrom(const std::string& path, int from) {
    std::map<int, std::string> m;
    std::ifstream f(path);
    for (std::string l; std::getline(f, l);) {
        std::istringstream s(l);
        int n;
        std::string crc;
        if (s >> n >> crc && n >= from) m[n] = crc;
    }
    return m;
}

class RenderToolsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::string(QR_TEST_TMP) + "/render_tools_e2e_" + std::to_string(getpid());
        fs::remove_all(dir);
        fs::create_directories(dir + "/host");
        fs::create_directories(dir + "/d");
    }
    void TearDown() override { fs::remove_all(dir); }
    ProgramRun play(const MenuInput& in, const std::string& name, int frames, int stage,
                    std::vector<std::string> more = {}) {
        in.write(dir + "/" + name + ".txt");
        std::vector<std::string> args = {
            "--headless",          "--frames", std::to_string(frames),    "--start-stage",
            std::to_string(stage), "--input",  dir + "/" + name + ".txt", "--host-dir",
            dir + "/host"};
        args.insert(args.end(), more.begin(), more.end());
        return runProgram(QR_EXE, args);
    }
    std::string dir;
};

TEST_F(RenderToolsE2e, StageSettingsEditedSavedAndLoadedBack) {
    // The page, the light tool, the editor: HighLight Color R up to 200, printed, saved.
    MenuInput in;
    in.press(kSel).press(kDn, 4).press(kCir).rest(12);
    const int page = in.frames - 4;
    in.press(kCir).rest(12);
    const int light = in.frames - 4;
    in.press(kSel).press(kDn, kLater ? 7 : 3).press(kCir).rest(12);
    const int tool = in.frames - 4;
    in.press(kRt, 72).press(kCir).press(kCro).press(kDn, 2).press(kCir).rest(4).press(kCro).press(kCro);
    ASSERT_LT(in.frames, kCrcFrom);
    ProgramRun r = play(in, "save", kCrcFrames, STAGE_E3_ST13B,
                        {"--dump-frames", dir + "/d", "--frame-crc", dir + "/a.crc"});
    ASSERT_EQ(r.status, 0) << r.out;
    const fs::path file = fs::path(dir) / "host/object/stagesetting/e3_st13b.ssb";
    if constexpr (kFinal) {
        EXPECT_FALSE(fs::exists(file)); // no menu in the final variant
        return;
    }
    // The later edition lists its eleven rows from y 38.
    const int top = kLater ? 38 : 58;
    EXPECT_TEXT(probe(dir + "/d", page, 18, top, "Light Tool", redFace));
    // (The later edition's 512 lines put the rows between the probe's 2-line steps.)
    if constexpr (!kLater) EXPECT_TEXT(probe(dir + "/d", page, 18, top + 8, "Shadow Tool", whiteFace));
    EXPECT_TEXT(probe(dir + "/d", light, 10, 50, "PUSH R2 SELECT LIGHT (1/3)", orangeFace));
    EXPECT_TEXT(probe(dir + "/d", tool, 10, 50, "StageSetting Tool", orangeFace));
    EXPECT_NE(r.out.find("StageSetting  HighLight Color R    => 200\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Save stage settings file."), std::string::npos) << r.out;
    const std::string saved = fileBytes(file.string());
    ASSERT_EQ(saved.size(), kRecordBytes);
    EXPECT_EQ(uint8_t(saved[208]), 200);
    EXPECT_EQ(saved.substr(209, 3), std::string(3, '\0'));

    // A second run loads it and saves it again: the file and the pictures after both menus are
    // the same.
    MenuInput again;
    again.press(kSel).press(kDn, 4).press(kCir).press(kDn, kLater ? 8 : 4).press(kCir).rest(2);
    again.press(kDn).press(kCir).rest(2).press(kCro).press(kCro);
    ProgramRun r2 = play(again, "load", kCrcFrames, STAGE_E3_ST13B, {"--frame-crc", dir + "/b.crc"});
    ASSERT_EQ(r2.status, 0) << r2.out;
    EXPECT_NE(r2.out.find("Load stage settings file."), std::string::npos) << r2.out;
    EXPECT_EQ(fileBytes(file.string()), saved);
    const auto a = crcFrom(dir + "/a.crc", kCrcFrom), b = crcFrom(dir + "/b.crc", kCrcFrom);
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST_F(RenderToolsE2e, TextureListAndTheUserBlockEditor) {
    MenuInput in;
    in.press(kSel).press(kDn, 9).press(kCir).rest(12);
    const int list = in.frames - 4;
    in.press(kCir).rest(12);
    const int edit = in.frames - 4;
    // SCRL-U at 0.01 a frame (step 0.00001 x 1000).
    in.press(kDn).press(kSq, 3).press(kRt).rest(12);
    const int moved = in.frames - 4;
    ProgramRun r = play(in, "tex", in.frames + 4, STAGE_E3_ST13B, {"--dump-frames", dir + "/d"});
    ASSERT_EQ(r.status, 0) << r.out;
    if constexpr (kFinal) return;
    EXPECT_TEXT(probe(dir + "/d", list, 10, 50, "Texture List [0] PUSH '\x80' TO EDIT US.", whiteFace));
    Picture p, q;
    ASSERT_TRUE(readPng(frameName(dir + "/d", edit), p));
    ASSERT_TRUE(readPng(frameName(dir + "/d", moved), q));
    auto at = [](const Picture& pic, float lx, float ly) {
        return pic.at(int(lx * float(pic.w) / 640.0f), int(ly * float(pic.h) / 224.0f));
    };
    auto near = [](const std::array<int, 3>& c, int r, int g, int b) {
        return std::abs(c[0] - r) <= 24 && std::abs(c[1] - g) <= 24 && std::abs(c[2] - b) <= 24;
    };
    // Texels: the 4 x 4 block (bx, by) holds entry bx + 16 by (r i, g 255 - i, b 7 i).
    for (const auto& [bx, by] : {std::pair{2, 1}, std::pair{9, 3}, std::pair{5, 12}}) {
        const int i = bx + 16 * by;
        EXPECT_TRUE(near(at(p, 384.0f + 4 * bx + 2, 58.0f + 4 * by + 2), i, 255 - i, (7 * i) & 255))
            << bx << "," << by;
    }
    // Palette cells in stored-slot order: cell 8 holds entry 16, cell 16 entry 8.
    for (const auto& [cell, i] : {std::pair{1, 1}, std::pair{8, 16}, std::pair{16, 8}, std::pair{40, 48}}) {
        EXPECT_TRUE(
            near(at(p, 520.0f + 6 * (cell % 16) + 3, 58.0f + 6 * (cell / 16) + 3), i, 255 - i, (7 * i) & 255))
            << cell;
    }
    // The scroll moved the texels along u.
    int differ = 0;
    for (int k = 0; k < 16; k++)
        differ += at(p, 384.0f + 4 * k + 2, 60.0f) != at(q, 384.0f + 4 * k + 2, 60.0f);
    EXPECT_GT(differ, 8);
}

TEST_F(RenderToolsE2e, LightDisplayShowsTheBoysFlatLights) {
    MenuInput in;
    in.rest(30);
    ProgramRun r = play(in, "vol", in.frames, STAGE_CHARA_TEST,
                        {"--debug-vars", "debug_ambient_volume=1", "--dump-frames", dir + "/d"});
    ASSERT_EQ(r.status, 0) << r.out;
    if constexpr (kFinal) return;
    for (int slot = 0; slot < 3; slot++)
        EXPECT_TEXT(probe(dir + "/d", in.frames - 4, 480, 50 + 10 * slot, "FLAT ", whiteFace));
}

} // namespace
