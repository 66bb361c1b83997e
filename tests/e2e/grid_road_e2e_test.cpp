// The load screens on the first play stage, in the real program: with a save of that stage in slot
// 2 of port 0 (made by the save screens, its preview's play time set), the load screen's card check,
// the grid with the cursor on the saved slot, the load into its stage; the dumped grid frame shows
// that slot's frame, the preview's play time and the stage's name and "EMPTY" at every other slot,
// each compared with the menu art's dots. Then the game over's continue reloads the game in memory.
// Two runs give the same trace and frames.
#include "formats/mcsave.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/road.hpp"
#include "tools/mcsave_write.hpp"
#include "tools/menu_art.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSlot = 2, kFps = 30;
constexpr int kMcTex = 5; // the card screens' texture row

// Where the sample sheet puts the grid's items (sheet/screen_data.cpp), in layout units (640 x
// 224 about (320, 113)); 0 for the texture rectangle's own size.
struct Place {
    int x, y, w, h;
    bool centred;
};
Place slotFrame(int slot) {
    return {50 + 110 * (slot % 5), slot < 5 ? 60 : 100, 96, 64, false};
}
Place emptyWord(int slot) {
    const Place f = slotFrame(slot);
    return {f.x + 18, f.y + 12, 0, 0, false};
}
constexpr int kDigitX[6] = {272, 284, 308, 320, 344, 356}, kColonX[2] = {296, 332}, kTimeY = 140,
              kNameY = 152;

const MenuArt* art(const char* words) {
    for (const MenuArt& a : menuArt())
        if (a.tex == kMcTex && a.words && std::strcmp(a.words, words) == 0) return &a;
    return nullptr;
}
const MenuArt* frameArt() {
    for (const MenuArt& a : menuArt())
        if (a.tex == kMcTex && a.kind == kArtFrame) return &a;
    return nullptr;
}

// The share of the art's texels whose ink the frame shows (bright where the art is white, dark
// where it is clear), at the item's place give or take a pixel (the rasteriser's rounding); with
// `inkOnly` only the white texels count.
double agreement(const Picture& p, const std::vector<uint8_t>& tex, const MenuArt& a, const Place& at,
                 bool inkOnly = false) {
    const double w = at.w ? at.w : a.uw, h = (at.h ? at.h : a.vh) / 2.0;
    const double lx = at.centred ? 320 - w / 2 : at.x, ly = at.y;
    double best = 0;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) {
            int n = 0, same = 0;
            for (int v = 0; v < a.vh; v++)
                for (int u = 0; u < a.uw; u++) {
                    const bool ink = tex[size_t(a.v + v) * kMenuTexSize + size_t(a.u + u)] == kMenuWhite;
                    if (inkOnly && !ink) continue;
                    const int x = dx + int(p.w / 2 + (lx + (u + 0.5) * w / a.uw - 320) * p.w / 640);
                    const int y = dy + int(p.h / 2 + (ly + (v + 0.5) * h / a.vh - 113) * p.h / 224);
                    if (x < 0 || y < 0 || x >= p.w || y >= p.h) continue;
                    n++;
                    same += (p.at(x, y)[0] >= 128) == ink;
                }
            if (n && double(same) / n > best) best = double(same) / n;
        }
    return best;
}

class GridRoadE2e : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/grid_road_" + std::to_string(getpid());
        fs::create_directories(QR_TEST_TMP);
    }
    void TearDown() override {
        for (const char* d : {"_card", "_seed", "_saved", "_frames"}) fs::remove_all(base + d);
    }
    std::string base;
};

TEST_F(GridRoadE2e, LoadScreensShowTheSavedSlotThenTheGameOverReloadsIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const std::string stage = std::to_string(STAGE_ST13B);
    const std::string seed = base + "_seed", saved = base + "_saved", card = base + "_card";
    fs::create_directories(seed + "/port0");
    std::ofstream(seed + "/port0/card.txt") << "type 2\nformatted 1\nclusters 8000\n";

    // The card: one save of the stage by the save screens into slot 2.
    RoadRun save[2];
    runRoad(base + "_save", card, "grid_save", 340, {"", true, seed, {"--start-stage", stage}, false}, save);
    ASSERT_EQ(save[0].run.status, 0) << tail(save[0].run.out);
    ASSERT_NE(save[0].run.out.find("save complete " + stage + " "), std::string::npos)
        << tail(save[0].run.out);
    // Its preview's play time set to 12:34:56 (six different digits), the file's sum made again.
    const fs::path settings = fs::path(card) / "port0/BIQRTA-40582yeb/BIQRTA-40582yeb";
    std::string data = fileBytes(settings.string()).substr(0, size_t(mcsave_fmt::kProductFirst.bytes));
    ASSERT_EQ(int(data.size()), mcsave_fmt::kProductFirst.bytes);
    const uint32_t seconds = 12 * 3600 + 34 * 60 + 56, frames = seconds * kFps;
    std::memcpy(&data[size_t(kSlot * mcsave_fmt::kProductFirst.previewBytes + 4)], &frames, 4);
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << mcsaveWithSum(data);
    fs::copy(card, saved, fs::copy_options::recursive);

    RoadRun load[2];
    runRoad(base, card, "grid_load", 360, {base + "_frames", true, saved, {"--start-stage", stage}, false},
            load);
    const ProgramRun& r = load[0].run;
    ASSERT_EQ(r.status, 0) << tail(r.out);
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << tail(r.out);
    const std::vector<std::string> ev = events(load[0].trace);
    const std::string slot = std::to_string(kSlot), cursor = "sub 11:" + std::to_string(27 + kSlot) + ",";
    std::string missing;
    EXPECT_GE(
        findInOrder(ev,
                    {"stage " + stage + " 50", "switch 50 17", "mc 0 0", "mc 9 0", "mc 13 0", "switch 17 16",
                     "screen 16 fade 2 alpha 127 item -1 " + cursor, "switch 16 18", "switch 18 22",
                     "mc 11 0 " + slot + " 0", "stage " + stage + " 50", "switch 50 58", "pause 1",
                     "screen 58 fade 2 alpha 127 item 378", "switch 58 59", "stage " + stage + " 50"},
                    &missing),
        0)
        << missing << "\n"
        << tail(load[0].trace);
    EXPECT_NE(r.out.find("stage no " + stage + "\n"), std::string::npos);
    EXPECT_EQ(load[1].run.status, 0);
    EXPECT_EQ(load[0].trace, load[1].trace);
    EXPECT_FALSE(load[0].crc.empty());
    EXPECT_EQ(load[0].crc, load[1].crc);

    // The grid frame: the previews fixed, the cursor on the saved slot, before its fade-out.
    const int shown = frameOf(load[0].trace, " " + cursor),
              gone = frameOf(load[0].trace, " screen 16 fade 4");
    ASSERT_GT(shown, 0) << tail(load[0].trace);
    ASSERT_GT(gone, shown + 4);
    Picture p;
    ASSERT_TRUE(readPng(frameName(base + "_frames", (shown + gone) / 2), p));
    const std::vector<uint8_t> tex = menuTexturePixels(kMcTex);
    const MenuArt *empty = art("EMPTY"), *frame = frameArt();
    ASSERT_TRUE(empty && frame);
    for (int s = 0; s < 10; s++) {
        if (s == kSlot) {
            EXPECT_LT(agreement(p, tex, *empty, emptyWord(s), true), 0.5) << s;
            EXPECT_GT(agreement(p, tex, *frame, slotFrame(s), true), 0.9) << s;
        } else {
            EXPECT_GT(agreement(p, tex, *empty, emptyWord(s)), 0.9) << s;
            EXPECT_LT(agreement(p, tex, *frame, slotFrame(s), true), 0.5) << s;
        }
    }
    // The play time: in each column the digit drawn is the one of the preview's time, and both colons.
    const int shownDigits[6] = {int(seconds / 36000),   int(seconds / 3600 % 10), int(seconds / 600 % 6),
                                int(seconds / 60 % 10), int(seconds % 60 / 10),   int(seconds % 10)};
    for (int c = 0; c < 6; c++) {
        int best = -1;
        double bestScore = 0;
        for (int d = 0; d < 10; d++) {
            const char digit[2] = {char('0' + d), 0};
            const MenuArt* a = art(digit);
            ASSERT_NE(a, nullptr) << d;
            const double s = agreement(p, tex, *a, {kDigitX[c], kTimeY, 0, 0, false});
            if (s > bestScore) best = d, bestScore = s;
        }
        EXPECT_EQ(best, shownDigits[c]) << c;
        EXPECT_GT(bestScore, 0.9) << c;
    }
    for (int x : kColonX) EXPECT_GT(agreement(p, tex, *art(":"), {x, kTimeY, 0, 0, false}), 0.9) << x;
    // The stage's own name, not the others' word.
    const Place name = {0, kNameY, 0, 0, true};
    EXPECT_GT(agreement(p, tex, *art("SACRIFICE"), name), 0.9);
    EXPECT_LT(agreement(p, tex, *art("STAGE"), name, true), 0.6);
}

} // namespace
