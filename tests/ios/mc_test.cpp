// The memory-card manager and its save files on a temporary card root, with the disc manager
// running on a disc that holds the icon files: requests are posted as the save screens post
// them and polled once per vertical blank.
#include "tests/ios/ios_fixture.hpp"

#include "platform/host.hpp"
#include "platform/mc.hpp"
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_mc_local.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_pad_local.hpp"
#include "src/ios/ios_status.hpp"
#include "support/stdout_capture.hpp"

#include <sstream>

namespace {

using cdvdtest::Disc;
namespace fs = std::filesystem;

IOSThread mcThread;
uint8_t mcStack[65536];

// Runs on each vertical blank and signals the manager's semaphore. The handler is installed before
// the manager thread starts, so a tick with no valid semaphore id is skipped.
int mcWaker(int) {
    if (IosMcLock.id >= 0) iSignalSema(IosMcLock.id);
    return 0;
}

// Seeded contents with the sizes the icon copy expects. On the card each file is four bytes
// longer: 968 and 95628.
const std::string kIconSys = cdvdtest::bytes(964, 11), kIcon = cdvdtest::bytes(95624, 12);
// The one buffer for both directions: a save reads from it and a load writes into it, so tests
// clear or refill it between the two.
uint8_t block[kMcGameBlockBytes];
IOSMcMsg msg;

// Fixture that adds a card root inside the disc's temp dir and puts both icon files in the
// archive. Tests drive the manager through cardRun and post, then inspect the card's files
// directly through the host file system.
struct Card : Disc {
    fs::path root;
    void SetUp() override {
        Disc::SetUp();
        root = dir / "card";
        hostOptions() = HostOptions{};
        hostOptions().card = root.string();
        mcHostReset();
        archive.push_back({"ICON.SYS", kIconSys});
        archive.push_back({"BOY_BLK.YEB", kIcon});
        writeArchive();
    }
    void TearDown() override {
        mcHostReset();
        Disc::TearDown();
    }
    // Runs `fn` with the card manager started above the disc manager.
    void cardRun(std::function<void()> fn) {
        // Kept static so that the captureless lambda below can reach it.
        static std::function<void()> inner;
        inner = std::move(fn);
        // Zero is the code given to krnStop after the body returns. The field limit is raised from
        // the default 5000 because the card tests poll through many requests.
        ASSERT_EQ(run(
                      [] {
                          iosThreadCreate(&mcThread, 0, iosMcManager, nullptr, mcStack, sizeof mcStack,
                                          IOS_PRI_APP_MAX);
                          AddIntcHandler(INTC_VBLANK_S, mcWaker, 0);
                          iosThreadStart(&mcThread);
                          inner();
                      },
                      24, 200000),
                  0);
    }
    // Posts one request and polls until it is finished; krnPoll lets the manager threads advance.
    // The result field is not cleared first, so a command that sets no result returns the previous
    // value. Call it only inside cardRun, since the managers must be running.
    static int32_t post(int32_t cmd, int port = 0, int fileno = 0) {
        msg.port = port;
        msg.slot = 0;
        msg.fileno = fileno;
        if (cmd == IOS_MC_CMD_BLOCK_SAVE_INFO) std::snprintf(msg.name, sizeof msg.name, "game.");
        msg.func_parm = block;
        iosMcPost(&msg, cmd);
        while (!iosMcSync(&msg)) krnPoll();
        return msg.result;
    }
    // Returns the raw bytes of a file in the product directory. A file that cannot be opened gives
    // an empty string, so callers compare sizes or contents.
    std::string cardFile(const std::string& name, int port = 0) const {
        std::ifstream in(root / (port ? "port1" : "port0") /
                             (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb") / name,
                         std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Replaces a file on port 0 behind the manager's back. The stream does not create directories,
    // so an earlier save must have made the product directory.
    void putCardFile(const std::string& name, const std::string& bytes) const {
        std::ofstream(root / "port0" / (kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb") / name,
                      std::ios::binary)
            << bytes;
    }
    // The same seed gives the same bytes, so a test can rebuild the expected contents later
    // instead of keeping a copy.
    static void fillBlock(uint32_t seed) {
        const std::string b = cdvdtest::bytes(sizeof block, seed);
        std::memcpy(block, b.data(), sizeof block);
    }
};

// This name serves twice: as the directory on the card and as the settings file inside it.
const std::string kProduct = kLater ? "BEQRTE-00000yeb" : "BIQRTA-40582yeb";
// The last four bytes hold the check value, which is why the file check below is given kGameFile -
// 4.
const size_t kGameFile = size_t(kMcGameBlockBytes + kMcGameExtraBytes + 4);

TEST_F(Card, SaveAndLoadResults) {
    cardRun([&] {
        // Fresh card: a load before any save finds no directory.
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME), IOS_MC_RESULT_NO_DIR);
        EXPECT_EQ(post(IOS_MC_CMD_BLOCK_SAVE_INFO), 0);
        EXPECT_EQ(msg.filenum, 0);
        // The save screens' order: which files exist, the icon, the settings, the game file.
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_ICON), 0);
        IosMcProductFile[0].previewInfo[7] = {3, 1234, 5, 6};
        // The settings save collects these live globals as well as the preview table. Both are
        // changed to the opposite later to see which load restores them.
        iosPadActRequestEnable = 0;
        systemStatus.DISPLAY_BRIGHTNESS = 77;
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_PRODUCT), 0);
        fillBlock(7);
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 3), 0);
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 17), 0);
        EXPECT_EQ(post(IOS_MC_CMD_BLOCK_SAVE_INFO), 0);
        EXPECT_EQ(msg.filenum, 2);
        // Bit n stands for file number n, so files 3 and 17 set bits 3 and 17.
        EXPECT_EQ(msg.BlocksaveInfo, (uint64_t(1) << 3) | (uint64_t(1) << 17));
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 7), 0);
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 100), 0);
        putCardFile("game.0x1", "x");
        EXPECT_EQ(post(IOS_MC_CMD_BLOCK_SAVE_INFO), 0);
        // Five names start with "game.": 003, 007, 017, 100 and 0x1. All are counted, but only
        // numbers that fit the 64-bit mask get a bit, so 100 and the non-numeric 0x1 are missing
        // from the mask.
        EXPECT_EQ(msg.filenum, 5);
        EXPECT_EQ(msg.BlocksaveInfo, (uint64_t(1) << 3) | (uint64_t(1) << 7) | (uint64_t(1) << 17));
        // A load on "another console": the settings come back with the game file.
        iosPadActRequestEnable = 1;
        systemStatus.DISPLAY_BRIGHTNESS = 0;
        IosMcProductFile[0] = {};
        std::memset(block, 0, sizeof block);
        // The settings load only fills IosMcProductFile. The live values stay as they are until
        // the game load below applies them.
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_PRODUCT), 0);
        EXPECT_EQ(IosMcProductFile[0].previewInfo[7].play_frame_count, 1234u);
        EXPECT_EQ(iosPadActRequestEnable, 1); // nothing applied by the settings load
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME, 0, 7), 0);
        EXPECT_EQ(iosPadActRequestEnable, 0);
        EXPECT_EQ(systemStatus.DISPLAY_BRIGHTNESS, 77);
        // Seed 7 filled the block before the saves, so this rebuilds the bytes the next load must
        // return.
        fillBlock(7);
        std::vector<uint8_t> want(block, block + sizeof block);
        std::memset(block, 0, sizeof block);
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME, 0, 7), 0);
        EXPECT_EQ(std::vector<uint8_t>(block, block + sizeof block), want);
        // Not a command: done, nothing touched.
        msg.result = 12345;
        // The value set above survives, which shows that the request finishes without its result
        // being written.
        EXPECT_EQ(post(1), 12345);
        EXPECT_EQ(post(15), 12345);
        EXPECT_EQ(post(-3), 12345);
    });
    EXPECT_EQ(cardFile(kProduct).size(), size_t(kMcProductBytes + 4));
    // Only the first 964 bytes are really compared: the tail is taken from the file itself, and
    // the next line checks its length.
    EXPECT_EQ(cardFile("icon.sys"), kIconSys + cardFile("icon.sys").substr(964));
    EXPECT_EQ(cardFile("icon.sys").size(), 968u);
    EXPECT_EQ(cardFile("boy_blk.yeb").size(), 95628u);
    EXPECT_EQ(cardFile("game.007").size(), kGameFile);
    // The temporary string lives until the end of the full expression, so the pointer stays valid
    // during the check.
    EXPECT_EQ(iosMcFileCheck(reinterpret_cast<const uint8_t*>(cardFile("game.007").data()),
                             int64_t(kGameFile), int64_t(kGameFile - 4)),
              0);
    // Pins the on-card sizes for each edition, so that a change of layout constants cannot pass
    // unnoticed.
    EXPECT_EQ(kLater ? size_t(500) : size_t(400), size_t(kMcProductBytes + 4));
    EXPECT_EQ(kLater ? size_t(25600) : size_t(20484), kGameFile);
}

// Broken files, other card states and the byte channel.
TEST_F(Card, FaultsAndCardStates) {
    cardRun([&] {
        fillBlock(1);
        ASSERT_EQ(post(IOS_MC_CMD_SAVE_PRODUCT), 0);
        ASSERT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 0), 0);
        std::string good = cardFile("game.000");
        // A full-length file with a changed byte fails the sum, while one that ends early fails
        // during the read. The whole file comes last because it puts back a good game.000 for the
        // load further down.
        struct Case {
            const char* what;
            std::string bytes;
            int32_t result;
        } cases[] = {
            {"last byte changed", good.substr(0, good.size() - 1) + char(good.back() ^ 1), IOS_MC_RESULT_SUM},
            {"data byte changed", char(good[0] ^ 0x40) + good.substr(1), IOS_MC_RESULT_SUM},
            {"short", good.substr(0, 5000), IOS_MC_RESULT_HANDLER},
            {"empty", "", IOS_MC_RESULT_HANDLER},
            {"whole", good, 0},
        };
        for (const Case& c : cases) {
            putCardFile("game.000", c.bytes);
            EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME, 0, 0), c.result) << c.what;
        }
        const std::string product = cardFile(kProduct);
        // Cut short, the settings file fails its load, which leaves the copy in memory unusable
        // for the game load that follows.
        putCardFile(kProduct, product.substr(0, 100));
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_PRODUCT), IOS_MC_RESULT_HANDLER);
        // A settings copy whose load failed is not applied by a game load.
        systemStatus.DISPLAY_BRIGHTNESS = 55;
        EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME, 0, 0), 0);
        EXPECT_EQ(systemStatus.DISPLAY_BRIGHTNESS, 55);

        // Port 1: no card, then an unformatted one, then a formatted one with its own copy.
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_PRODUCT, 1), IOS_MC_RESULT_NO_CARD);
        mcHostMakeCard(1, false);
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_PRODUCT, 1), QUV_MC_UNFORMATTED);
        EXPECT_EQ(post(IOS_MC_CMD_GETINFO, 1), QUV_MC_UNFORMATTED);
        EXPECT_EQ(post(IOS_MC_CMD_FORMAT, 1), 0);
        EXPECT_EQ(msg.info, QUV_MC_NEW_CARD);
        // Each port has its own settings copy. Different values in the two show which one is
        // written: the first byte of port 1's file must be 22, not 11.
        IosMcProductFile[0].previewInfo[0].stage_no = 11;
        IosMcProductFile[1].previewInfo[0].stage_no = 22;
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_PRODUCT, 1), 0);
        EXPECT_EQ(cardFile(kProduct, 1)[0], 22);

        // Handler byte channel: 1,024 bytes through the buffer, 1,025 directly.
        for (int32_t size : {1023, 1024, 1025}) {
            msg.port = 0;
            // The product directory is made current first, because "chan" is opened by a relative
            // name.
            ASSERT_EQ(post(IOS_MC_CMD_CHDIR_PRODUCT), 0);
            ASSERT_GE(quvMcOpen(0, 0, "chan", QUV_MC_RDWR | QUV_MC_CREAT), 0);
            // Waits for the open to finish; its result is the descriptor that the handler write
            // needs.
            iosMcMgrSync(&msg);
            msg.fd = msg.result;
            // The byte channel keeps its fill count and running sum in the message, so both must
            // start at zero for each size.
            msg.buff_cnt = 0;
            msg.checkSum = 0;
            mcHostClearWriteLog();
            std::string data = cdvdtest::bytes(size_t(size), 3);
            EXPECT_EQ(iosMcHandlerWrite(&msg, data.data(), size), 0);
            // 1023 bytes stay in the buffer and cause no card write. 1024 fill it and go out as
            // one write, and 1025 also go out as a single write, leaving the buffer empty.
            const std::vector<int> want = size == 1023 ? std::vector<int>{} : std::vector<int>{size};
            EXPECT_EQ(mcHostWriteLog(), want) << size;
            EXPECT_EQ(msg.buff_cnt, size == 1023 ? 1023 : 0);
            // The sum adds unsigned bytes and covers the data as it is handed over, so it is
            // complete even for the 1023 bytes still in the buffer.
            uint32_t sum = 0;
            for (char ch : data) sum += uint8_t(ch);
            EXPECT_EQ(msg.checkSum, sum);
            quvMcClose(msg.fd);
            iosMcMgrSync(&msg);
        }
    });
}

// An interrupted game-file save (cut at every write call and just before the rename) leaves
// the previous game.000 loading with its bytes; no temporary is listed or counted.
TEST_F(Card, InterruptedGameSaveKeepsThePreviousFile) {
    cardRun([&] {
        fillBlock(1);
        ASSERT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 0), 0);
        const std::string before = cardFile("game.000");
        // The save of game.001 is logged to learn the write sizes; a save of game.000 has the same
        // length and is cut at the same places.
        mcHostClearWriteLog();
        fillBlock(2);
        ASSERT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 1), 0);
        std::vector<int64_t> cuts;
        int64_t at = 0;
        // Records the offset before each write. Writes of 1024 and 1024, for example, would give
        // cuts at 0 and 1024, and the line after the loop adds 2048.
        for (int n : mcHostWriteLog()) cuts.push_back(at), at += n;
        cuts.push_back(at); // everything written, no rename
        ASSERT_GE(cuts.size(), 3u);
        int freeBefore = 0;
        post(IOS_MC_CMD_GETINFO);
        // Free space with both files in place. Each interrupted save must return to this figure,
        // so a leftover temporary would show up here.
        freeBefore = msg.free;
        for (int64_t cut : cuts) {
            SCOPED_TRACE(cut);
            mcHostCutAt(cut);
            fillBlock(3);
            post(IOS_MC_CMD_SAVE_GAME, 0, 0);
            // Compared inside EXPECT_TRUE so that a mismatch does not print two whole game files.
            EXPECT_TRUE(cardFile("game.000") == before);
            post(IOS_MC_CMD_GETINFO);
            EXPECT_EQ(msg.free, freeBefore);
            EXPECT_EQ(post(IOS_MC_CMD_BLOCK_SAVE_INFO), 0);
            // The two files are game.000 and game.001; an unfinished temporary must not raise the
            // count.
            EXPECT_EQ(msg.filenum, 2);
            quvMcInit(); // the next start
            std::memset(block, 0, sizeof block);
            EXPECT_EQ(post(IOS_MC_CMD_LOAD_GAME, 0, 0), 0);
            fillBlock(1);
            std::vector<uint8_t> want(block, block + sizeof block);
            EXPECT_EQ(std::vector<uint8_t>(before.begin(), before.begin() + kMcGameBlockBytes), want);
        }
        // A failing write is reported, and the previous file stays.
        mcHostFailWriteAt(1);
        fillBlock(4);
        EXPECT_EQ(post(IOS_MC_CMD_SAVE_GAME, 0, 0), IOS_MC_RESULT_HANDLER);
        EXPECT_TRUE(cardFile("game.000") == before);
    });
    // Counts names with a leading dot anywhere under the card root, once the run is over.
    int temporaries = 0;
    for (const auto& e : fs::recursive_directory_iterator(root))
        temporaries += e.path().filename().string()[0] == '.';
    EXPECT_EQ(temporaries, 0);
}

TEST(CardFiles, NamesAndSegmentList) {
    EXPECT_STREQ(iosMcSegName(IOS_MC_SAVE_SEG_GAMEDATA), "game.");
    EXPECT_STREQ(iosMcSegName(IOS_MC_SAVE_SEG_ICON0), "boy_blk.yeb");
    // The save table is not in segment-number order: segment 0 stands fifth, just before segment
    // 5.
    const int32_t order[] = {1, 2, 3, 4, 0, 5};
    for (int i = 0; i < 6; i++) EXPECT_EQ(iOSMcSaveList[i].segNo, order[i]);
    char ext[16];
    // The precision pads the number to three digits, so 7 becomes "007".
    std::snprintf(ext, sizeof ext, "%s%3.3d", iosMcSegName(5), 7);
    EXPECT_STREQ(ext, "game.007");
    IOSMcProductFile f{}, g{};
    // Uses the last element of both arrays, a negative brightness and a word with its top bit set,
    // so that a wrong offset, width or sign would show after the round trip.
    f.vibeEnable = 0, f.brightness = -3, f.keyConfig[15] = 0xdeadbeef, f.previewInfo[19].girl_walk_count = 9;
    uint8_t image[kMcProductBytes];
    iosMcProductEncode(f, image);
    iosMcProductDecode(g, image);
    EXPECT_EQ(g.brightness, -3);
    EXPECT_EQ(g.keyConfig[15], 0xdeadbeefu);
    EXPECT_EQ(g.previewInfo[19].girl_walk_count, 9u);
}

// An icon file the disc lacks or holds short of the table's size: the copy is refused with its
// line, nothing read past the member; a save after it still works.
void iconRefused(Card& c, const std::vector<ArchiveMember>& icons, const std::string& line) {
    c.archive = icons;
    c.writeArchive();
    stdoutCaptureBegin();
    c.cardRun([&] {
        EXPECT_NE(Card::post(IOS_MC_CMD_SAVE_ICON), 0);
        Card::fillBlock(2);
        // Posted after the refusal to show that the manager still serves requests and writes a
        // full-size file.
        EXPECT_EQ(Card::post(IOS_MC_CMD_SAVE_GAME, 0, 1), 0);
    });
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find(line), std::string::npos) << out;
    EXPECT_EQ(c.cardFile("game.001").size(), kGameFile);
}

TEST_F(Card, MissingIconIsRefused) {
    iconRefused(*this, {{"BOY_BLK.YEB", kIcon}}, "iosMcIcon: icon/icon.sys is not on the disc: refused\n");
}

TEST_F(Card, ShortIconIsRefused) {
    // The second icon is present but holds 4000 of its 95624 bytes, so it is found and then
    // refused for its length.
    iconRefused(*this, {{"ICON.SYS", kIconSys}, {"BOY_BLK.YEB", kIcon.substr(0, 4000)}},
                "iosMcIcon: icon/boy_blk.yeb holds 4000 bytes, not 95624: refused\n");
}

} // namespace
