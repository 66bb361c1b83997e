// Saving and loading in the running program: a headless boot on the sample disc with a card
// directory whose frame hook posts what the save screens post (which game files exist, the
// icon, the settings, the checkpoint and the game file); a second boot on the same card loads
// the settings and the game file and rebuilds the game from the block.
#include "tests/stage/stage_fixture.hpp"

#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_mc_local.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_pad_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/stage/gamesys.hpp"
#include "src/stage/gamesys_local.hpp"
#include "src/stage/stgmgr.hpp"

#include <unistd.h>

#include <filesystem>

namespace {

using stagetest::bootGame;
namespace fs = std::filesystem;

IOSMcMsg msg;

// Posts the steps one at a time, each once the one before is done; records every result.
struct Steps {
    std::vector<std::function<void()>> steps;
    std::vector<int32_t> results;
    size_t next = 0;
    bool posted = false;
    void frame() {
        if (posted && !iosMcSync(&msg)) return;
        if (posted) results.push_back(msg.result), posted = false;
        if (next < steps.size()) steps[next++](), posted = true;
    }
};

void post(int32_t cmd) {
    msg.port = 0, msg.slot = 0, msg.fileno = 0;
    iosMcPost(&msg, cmd);
}

TEST(CardBoot, SaveThenLoadOnTheNextBootRestoresTimeAndSettings) {
    const fs::path card = fs::path(QR_TEST_TMP) / ("card_boot_" + std::to_string(getpid()));
    fs::remove_all(card);
    stagetest::cardDir = card.string();
    uint32_t savedTime = 0;
    Steps save;
    save.steps = {
        [] {
            std::snprintf(msg.name, sizeof msg.name, "game.");
            post(IOS_MC_CMD_BLOCK_SAVE_INFO);
        },
        [] { post(IOS_MC_CMD_SAVE_ICON); },
        [] {
            IosMcProductFile[0].previewInfo[0] = IosMcPreviewInfo;
            iosPadActRequestEnable = 0;
            iosPadConfCustom->key_config[0] = 0x4000;
            post(IOS_MC_CMD_SAVE_PRODUCT);
        },
        [&] {
            CheckPoint();
            savedTime = gamesysTimeCount;
            iosMcSaveGameBlock(&msg, gameSysMainSaveBuff);
        },
    };
    std::string log1 = bootGame(160, [&](int f) {
        if (f >= 60) save.frame();
    });
    ASSERT_EQ(save.results, (std::vector<int32_t>{0, 0, 0, 0})) << log1;
    size_t at = 0;
    for (const char* line : {"IconBlock save\n", "ProductBlock save\n", "GameBlock save\n"}) {
        at = log1.find(line, at);
        EXPECT_NE(at, std::string::npos) << line;
    }
    EXPECT_GT(savedTime, 0u);
    const fs::path dir = card / "port0" / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb");
    EXPECT_EQ(fs::file_size(dir / "icon.sys"), 968u);
    EXPECT_EQ(fs::file_size(dir / "boy_blk.yeb"), 95628u);
    EXPECT_EQ(fs::file_size(dir / "game.000"), size_t(kMcGameBlockBytes + kMcGameExtraBytes + 4));

    uint32_t before = 0, after = 0;
    uint32_t previewFrames = 0;
    Steps load;
    load.steps = {
        [&] {
            iosPadActRequestEnable = 1;
            iosPadConfCustom->key_config[0] = 1;
            IosMcProductFile[0] = {};
            before = gamesysTimeCount;
            post(IOS_MC_CMD_LOAD_PRODUCT);
        },
        [&] {
            previewFrames = IosMcProductFile[0].previewInfo[0].play_frame_count;
            iosMcLoadGameBlock(&msg, gameSysMainSaveBuff);
        },
        [&] {
            gamesysMemoryLoad(gameSysMemoryFuncList, gameSysMainSaveBuff, 0);
            after = gamesysTimeCount;
        },
    };
    std::string log2 = bootGame(160, [&](int f) {
        if (f >= 60) load.frame();
    });
    ASSERT_GE(load.results.size(), 2u) << log2;
    EXPECT_EQ(load.results[0], 0);
    EXPECT_EQ(load.results[1], 0);
    EXPECT_NE(log2.find("GameBlock load\n"), std::string::npos);
    EXPECT_NE(before, savedTime);
    EXPECT_EQ(after, savedTime);
    EXPECT_GT(previewFrames, 0u);
    EXPECT_EQ(iosPadActRequestEnable, 0);
    EXPECT_EQ(iosPadConfCustom->key_config[0], 0x4000u);
    stagetest::cardDir.clear();
    fs::remove_all(card);
}

} // namespace
