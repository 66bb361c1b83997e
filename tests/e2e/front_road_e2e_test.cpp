// The front end's whole road in the real program, by the pad scripts and routes of tests/e2e/road:
// the boot, the debug menu's stage select, pause, the save point's save onto an empty card (the
// directory, its icons, ten empty previews and ten game files, then slot 2), back to play and the
// game over's continue; the load of that save from the title's continue through the grid into its
// stage, pause and the end of the demonstration; and the new game on no card through the title's
// new game and the vibration choice. Two runs of each give the same trace and frames.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"
#include "tests/e2e/road.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Bright pixels of the progress bar's row in a dumped frame.
int barLength(const std::string& png) {
    Picture p;
    if (!readPng(png, p)) return -1;
    const int y = p.h / 2 + (13 * p.h) / 224;
    int n = 0;
    for (int x = 0; x < p.w; x++) {
        const auto px = p.at(x, y);
        n += px[0] > 40 && px[0] == px[1] && px[1] == px[2];
    }
    return n;
}

class FrontRoadE2e : public ::testing::Test {
protected:
    void SetUp() override {
        base = std::string(QR_TEST_TMP) + "/front_road_" + std::to_string(getpid());
        fs::remove_all(base + "_card");
        fs::remove_all(base + "_frames");
    }
    void TearDown() override {
        fs::remove_all(base + "_card");
        fs::remove_all(base + "_seed");
        fs::remove_all(base + "_frames");
    }
    std::string base;
};

TEST_F(FrontRoadE2e, SaveOntoAnEmptyCardThenLoadItFromTheTitle) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    // An empty formatted card in port 0.
    const std::string seed = base + "_seed", card = base + "_card";
    fs::create_directories(seed + "/port0");
    std::ofstream(seed + "/port0/card.txt") << "type 2\nformatted 1\nclusters 8000\n";
    RoadRun save[2];
    runRoad(base, card, "save", 1000, {base + "_frames", true, seed, {}, false}, save);
    const ProgramRun& r = save[0].run;
    ASSERT_EQ(r.status, 0) << tail(r.out);
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << tail(r.out);
    const std::vector<std::string> ev = events(save[0].trace);
    std::string missing;
    const int end =
        findInOrder(ev,
                    {"bootend", "stage 3 50", "switch 50 53", "switch 53 50", "switch 50 25", "switch 25 26",
                     "switch 26 29", "switch 29 30", "switch 30 35", "switch 35 34", "switch 34 37",
                     "switch 37 50", "switch 50 58", "switch 58 59", "stage 3 50"},
                    &missing);
    EXPECT_GE(end, 0) << missing << "\n" << tail(save[0].trace);
    EXPECT_LT(frameOf(save[0].trace, " bootend"), frameOf(save[0].trace, " stage 3 50"));
    EXPECT_NE(r.out.find("new save. system data making..\n"), std::string::npos);
    EXPECT_NE(r.out.find("save complete 3 "), std::string::npos);
    // From the directory creation on: listing, icons, settings, ten game files; then the save:
    // listing, the slot's game file, its preview in the settings.
    std::vector<std::string> mc;
    for (int i = findEvent(ev, "switch 30 35"); i >= 0 && i < int(ev.size()); i++)
        if (ev[size_t(i)].rfind("mc ", 0) == 0) mc.push_back(ev[size_t(i)]);
    std::vector<std::string> want = {"mc 13 0 0 0", "mc 7 0 0 0", "mc 8 0 0 0"};
    for (int i = 0; i < 10; i++) want.push_back("mc 10 0 " + std::to_string(i) + " 0");
    want.insert(want.end(), {"mc 13 0 2 0", "mc 10 0 2 0", "mc 8 0 2 0"});
    EXPECT_EQ(mc, want) << tail(save[0].trace);
    const fs::path dir = fs::path(card) / "port0/BIQRTA-40582yeb";
    EXPECT_EQ(fs::file_size(dir / "BIQRTA-40582yeb"), 400u);
    EXPECT_EQ(fs::file_size(dir / "icon.sys"), 968u);
    EXPECT_EQ(fs::file_size(dir / "boy_blk.yeb"), 95628u);
    for (int i = 0; i < 10; i++) {
        char name[24];
        std::snprintf(name, sizeof name, "game.%03d", i);
        EXPECT_EQ(fs::file_size(dir / name), 20484u) << name;
    }
    const std::string settings = fileBytes((dir / "BIQRTA-40582yeb").string());
    for (int i = 0; i < 10; i++) EXPECT_EQ(int32_t(word(settings, size_t(16 * i))), i == 2 ? 3 : -1) << i;
    EXPECT_GT(word(settings, 16 * 2 + 4), 0u);
    // The bar grows through the directory's creation and the save: its lengths in the frames.
    std::set<int> lengths;
    const int from = frameOf(save[0].trace, " switch 30 35"), to = frameOf(save[0].trace, " switch 34 37");
    for (int f = from; f >= 0 && f <= to; f++) {
        const int n = barLength(frameName(base + "_frames", f));
        if (n > 0) lengths.insert(n);
    }
    EXPECT_GE(lengths.size(), 10u) << from << " " << to;
    EXPECT_EQ(save[1].run.status, 0);
    EXPECT_EQ(save[0].trace, save[1].trace);
    EXPECT_FALSE(save[0].crc.empty());
    EXPECT_EQ(save[0].crc, save[1].crc);

    // The load from the same card (as the save left it).
    fs::remove_all(seed);
    fs::copy(card, seed, fs::copy_options::recursive);
    RoadRun load[2];
    runRoad(base + "_load", card, "load", 1400, {"", true, seed, {}, false}, load);
    const ProgramRun& l = load[0].run;
    EXPECT_EQ(l.status, 0) << tail(l.out);
    EXPECT_EQ(l.out.find("timed out"), std::string::npos) << tail(l.out);
    const std::vector<std::string> lev = events(load[0].trace);
    const int loaded = findInOrder(
        lev,
        {"stage 1 4", "switch 4 51", "switch 51 9", "screen 9 fade 2 alpha 127 item 14 sub 8:-1 show 14-15,",
         "switch 9 17", "switch 17 16", "screen 16 fade 2 alpha 127 item -1 sub 11:29,", "switch 16 18",
         "switch 18 22", "stage 3 50", "switch 50 53", "switch 53 57"},
        &missing);
    EXPECT_GE(loaded, 0) << missing << "\n" << tail(load[0].trace);
    // The grid shows slot 3's preview: its stage's name (item 101) among the drawn items.
    bool named = false;
    for (const std::string& e : lev)
        named |= e.rfind("screen 16 ", 0) == 0 && e.find(" sub 11:29,") != std::string::npos &&
                 e.find(",101") != std::string::npos;
    EXPECT_TRUE(named) << tail(load[0].trace);
    EXPECT_NE(l.out.find("stage no 3\n"), std::string::npos);
    EXPECT_NE(l.out.find("demo end !!!!!!!!!!!!!!!!!!\n"), std::string::npos) << tail(l.out);
    EXPECT_EQ(load[0].trace, load[1].trace);
    EXPECT_EQ(load[0].crc, load[1].crc);
}

TEST_F(FrontRoadE2e, NewGameOnNoCardThroughTheVibrationChoice) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's title screens are not built";
    const std::string card = base + "_card";
    RoadRun run[2];
    runRoad(base, card, "newgame", 800, {"", true, "", {}, false}, run);
    const ProgramRun& r = run[0].run;
    EXPECT_EQ(r.status, 0) << tail(r.out);
    EXPECT_EQ(r.out.find("timed out"), std::string::npos) << tail(r.out);
    const std::vector<std::string> ev = events(run[0].trace);
    std::string missing;
    EXPECT_GE(findInOrder(ev, {"stage 1 4", "switch 9 10", "switch 10 6"}, &missing), 0)
        << missing << "\n"
        << tail(run[0].trace);
    EXPECT_NE(run[0].scripts.find(" flag 334 1\n"), std::string::npos) << tail(run[0].scripts);
    EXPECT_EQ(run[0].trace, run[1].trace);
    EXPECT_EQ(run[0].crc, run[1].crc);
}

} // namespace
