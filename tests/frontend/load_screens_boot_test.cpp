// The load screens in the running program on card fixtures written through the card manager by
// an in-process boot on the first play stage (ten game files, slot 2's preview used): the check
// goes to the file grid on port 0 with the cursor on slot 2, accept loads the game and switches
// to its stage, keeping the five flags across the reset; a game file that fails its sum leads to
// the load-failed screen with the game's state untouched.
#include "tests/stage/stage_fixture.hpp"

#include "platform/mc.hpp"
#include "platform/pad.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_mc.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_status.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/stgmgr.hpp"
#include "src/stage/yebmisc.hpp"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

namespace {

namespace fs = std::filesystem;
using stagetest::bootGame;
using stagetest::countOf;

constexpr int loadSlot = 2;
constexpr int loadPlainFlag = GFLAG_TEST_ROOM; // a flag the load resets (no script on stage 3 sets it)

IOSMcMsg loadMsg;

struct LoadSteps {
    std::vector<std::function<void()>> steps;
    std::vector<int32_t> results;
    size_t next = 0;
    bool posted = false;
    void frame() {
        if (posted && !iosMcSync(&loadMsg)) return;
        if (posted) results.push_back(loadMsg.result), posted = false;
        if (next < steps.size()) steps[next++](), posted = true;
    }
};

void loadPost(int32_t cmd, int file = 0) {
    loadMsg.port = 0, loadMsg.slot = 0, loadMsg.fileno = file;
    iosMcPost(&loadMsg, cmd);
}

// A card in port 0 holding ten game files of stage 3 and one used preview (slot 2).
void writeLoadFixture(const fs::path& card) {
    fs::remove_all(card);
    stagetest::cardDir = card.string();
    stagetest::startStage = 3;
    LoadSteps save;
    save.steps = {
        [] {
            std::snprintf(loadMsg.name, sizeof loadMsg.name, "game.");
            loadPost(IOS_MC_CMD_BLOCK_SAVE_INFO);
        },
        [] { loadPost(IOS_MC_CMD_SAVE_ICON); },
        [] {
            for (IOSMcPreviewInfo& p : IosMcProductFile[0].previewInfo) p = {uint32_t(-1), 0, 0, 0};
            IosMcProductFile[0].previewInfo[loadSlot] = {3, 30 * 3723, 0, 0}; // 1:02:03
            loadPost(IOS_MC_CMD_SAVE_PRODUCT);
        },
    };
    for (int i = 0; i < kMcGameFiles; i++)
        save.steps.push_back([i] {
            gflagOff(GFLAG_TITLE_FADED_OUT);
            gflagOff(loadPlainFlag);
            CheckPoint();
            loadMsg.port = 0, loadMsg.slot = 0, loadMsg.fileno = i;
            iosMcSaveGameBlock(&loadMsg, gameSysMainSaveBuff);
        });
    const std::string log = bootGame(180, [&](int f) {
        if (f >= 60) save.frame();
    });
    ASSERT_EQ(save.results.size(), save.steps.size()) << log;
    for (int32_t r : save.results) ASSERT_EQ(r, 0) << log;
}

struct LoadRun {
    std::string log, trace;
    bool sawGrid = false;
    int32_t plainAfter = -1, keptAfter = -1;
};

// Boots on the fixture, asks for the load check, waits for the grid's previews and accepts.
LoadRun runLoad(const fs::path& card, int frames) {
    LoadRun run;
    stagetest::cardDir = card.string();
    stagetest::startStage = 3;
    stagetest::screenTrace = card.string() + ".trace";
    padHostReset(); // the fixture's boot leaves the controller state behind
    systemStatus.MEMORY_SAVED = 0;
    int phase = 0;
    run.log = bootGame(frames, [&](int f) {
        switch (phase) {
            case 0:
                if (f < 60 || lt_fade_status() != FADE_IN_COMPLETE) return;
                gflagOn(GFLAG_TITLE_FADED_OUT); // kept across the load
                gflagOn(loadPlainFlag);         // reset by the load
                lt_switch_layout(LA_LOAD_GAME_MEMORY_CARD_CHECK);
                phase = 1;
                return;
            case 1:
                // The cursor has moved off the empty first slot onto the saved one.
                if (current_layout_id != LA_MC_LOAD_FILE_SELECT || !preview_fix_set ||
                    lt_fade_status() != FADE_IN_COMPLETE ||
                    texLayout[LA_MC_FILE_SELECT].current_item != 27 + loadSlot)
                    return;
                run.sawGrid = true;
                padHostRoutePress(0x40, 1);
                phase = 2;
                return;
            case 2:
                // The load is applied and the switch to its stage asked for.
                if (!systemStatus.MEMORY_SAVED || current_layout_id != LA_LOAD_PROCESSING ||
                    !lock_execYebMisc)
                    return;
                run.plainAfter = gflagChk(loadPlainFlag);
                run.keptAfter = gflagChk(GFLAG_TITLE_FADED_OUT);
                phase = 3;
                return;
            default: return;
        }
    });
    {
        std::ifstream in(stagetest::screenTrace);
        run.trace.assign(std::istreambuf_iterator<char>(in), {});
    }
    fs::remove(stagetest::screenTrace);
    stagetest::screenTrace.clear();
    stagetest::startStage = -1;
    stagetest::cardDir.clear();
    return run;
}

TEST(LoadScreensBoot, CheckGridAndLoadSwitchToTheSavedStage) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = fs::path(QR_TEST_TMP) / ("load_boot_" + std::to_string(getpid()));
    writeLoadFixture(card);
    const LoadRun run = runLoad(card, 400);
    fs::remove_all(card);
    const std::string& t = run.trace;
    EXPECT_TRUE(run.sawGrid) << t;
    // The per-port check on port 0: card information, settings, the directory.
    for (const char* line : {" mc 0 0 0 ", " mc 9 0 0 0\n", " mc 13 0 0 0\n", " switch 17 16\n",
                             " switch 16 18\n", " switch 18 22\n", " mc 11 0 2 0\n", " stage 3 50\n"})
        EXPECT_NE(t.find(line), std::string::npos) << line << "\n" << t;
    EXPECT_NE(t.find(" screen 16 fade 2 alpha 127 item -1 sub 11:29,"), std::string::npos) << t;
    EXPECT_NE(run.log.find("stage no 3\n"), std::string::npos);
    EXPECT_EQ(run.plainAfter, 0);
    EXPECT_EQ(run.keptAfter, 1);
    EXPECT_EQ(IosMcPreviewInfo.stage_no, 3u);
}

TEST(LoadScreensBoot, GameFileFailingItsSumLeavesTheGameAlone) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's card screens are not built";
    const fs::path card = fs::path(QR_TEST_TMP) / ("load_sum_" + std::to_string(getpid()));
    writeLoadFixture(card);
    // One byte of the chosen file's data changed: its sum no longer holds.
    fs::path game;
    for (const auto& e : fs::recursive_directory_iterator(card))
        if (e.path().filename() == "game.002") game = e.path();
    ASSERT_FALSE(game.empty());
    {
        std::fstream f(game, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(16);
        f.put(char(0x5A));
    }
    stagetest::cardDir = card.string();
    stagetest::startStage = 3;
    padHostReset();
    std::vector<uint8_t> before;
    int phase = 0;
    bool failedScreen = false;
    const std::string log = bootGame(400, [&](int f) {
        switch (phase) {
            case 0:
                if (f < 60 || lt_fade_status() != FADE_IN_COMPLETE) return;
                CheckPoint();
                before.assign(gameSysMainSaveBuff, gameSysMainSaveBuff + kGameSysBlockBytes);
                systemStatus.MEMORY_SAVED = 0;
                gflagOn(loadPlainFlag);
                lt_switch_layout(LA_LOAD_GAME_MEMORY_CARD_CHECK);
                phase = 1;
                return;
            case 1:
                // The cursor has moved off the empty first slot onto the saved one.
                if (current_layout_id != LA_MC_LOAD_FILE_SELECT || !preview_fix_set ||
                    lt_fade_status() != FADE_IN_COMPLETE ||
                    texLayout[LA_MC_FILE_SELECT].current_item != 27 + loadSlot)
                    return;
                padHostRoutePress(0x40, 1);
                phase = 2;
                return;
            case 2:
                if (lt_get_current_layout() == LA_LOAD_FAILED) {
                    failedScreen = true;
                    phase = 3;
                }
                return;
            default: return;
        }
    });
    stagetest::startStage = -1;
    stagetest::cardDir.clear();
    fs::remove_all(card);
    EXPECT_TRUE(failedScreen) << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
    EXPECT_NE(log.find("check sum err"), std::string::npos);
    EXPECT_EQ(systemStatus.MEMORY_SAVED, 0);
    EXPECT_EQ(gflagChk(loadPlainFlag), 1);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), gameSysMainSaveBuff));
    EXPECT_EQ(countOf(log, "stage no "), 0);
}

} // namespace
