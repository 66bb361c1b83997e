// Background streams: registration by base name, the disc-state machine, failing reads inside
// handlers, the direct stream.
#include "support/stdout_capture.hpp"
#include "src/ios/ios_cdvd_local.hpp"
#include "tests/ios/ios_fixture.hpp"

#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"

using namespace cdvdtest;

namespace {

// Registers background entries with the disc manager, lets it run passes with idle(), and checks
// what the callbacks left behind. One Bg per entry is the shared state: the manager hands it back
// to the callbacks as a void pointer, so a Bg has to outlive its entry, and the tests delete the
// entry and run further passes before the Bg goes out of scope. The passes are also where a
// finished, deleted or waiting entry moves on, so most checks follow an idle(). The direct stream
// test uses a request message instead, and the last test boots the manager against the sample
// disc.
struct Bg {
    std::string data;
    int chunks = 0, notReady = 0, notReadyFirst = 0, returned = 0, closed = 0;
    // Makes chunk() ask for the deletion of its own entry before it reads, so the read runs with
    // the delete already requested.
    bool deleteInHandler = false;
    // Set when the close count changes across the read, which would mean the entry was closed
    // under its running handler.
    bool closedDuringRead = false;
    // Copied from the entry after the read, to show that the entry still holds its registration
    // then.
    std::string nameAfterRead;
};

// Reads one sector and returns the read's own result to the manager. It appends a full 2048 bytes
// whatever that result is, so data matches a file exactly only when the file is whole sectors
// long.
int32_t chunk(IOSCdvdBackGround* bp, void* p) {
    auto* s = static_cast<Bg*>(p);
    s->chunks++;
    if (s->deleteInHandler) iosCdvdBackGroundMgrDelete(bp);
    // One buffer serves every entry, so its contents are copied into data before the handler
    // returns.
    static uint8_t buf[2048];
    int closedBefore = s->closed;
    int32_t done = iosCdvdBackGroundRead(bp, buf, 2048);
    s->closedDuringRead = s->closed != closedBefore;
    s->nameAfterRead = bp->fileName;
    s->data.append(reinterpret_cast<char*>(buf), 2048);
    return done;
}
// The flag is summed, not stored: a total of 1 after several calls shows that a single call
// carried it.
void notReady(IOSCdvdBackGround*, void* p, int first) {
    static_cast<Bg*>(p)->notReady++;
    static_cast<Bg*>(p)->notReadyFirst += first;
}
void returned(IOSCdvdBackGround*, void* p) {
    static_cast<Bg*>(p)->returned++;
}
int32_t closed(IOSCdvdBackGround*, void* p) {
    static_cast<Bg*>(p)->closed++;
    return 0;
}

// Lets the idle disc manager run `fields` passes.
void idle(int fields) {
    for (int i = 0; i < fields; i++) krnPoll();
}

// The same Bg goes in three times: for chunk, for the notReady and returned pair, and for closed.
IOSCdvdBackGround* add(const char* name, Bg& s) {
    return iosCdvdBackGroundMgrAdd(name, chunk, &s, notReady, returned, &s, closed, &s);
}

TEST_F(Disc, StreamRegistersUnderTheArchiveAndReadsToItsEnd) {
    std::string data = bytes(3 * 2048, 20);
    archive = {{"bgm01.int", data}};
    writeArchive();
    run([&] {
        Bg s;
        IOSCdvdBackGround* bp = add("sound/bgm01.int", s);
        // The folder in "sound/bgm01.int" is dropped: the entry resolves to the upper-case base
        // name under DFDATAS.
        EXPECT_EQ(uint32_t(bp->lsn), iosCdvdGetFileLsn("\\DFDATAS\\BGM01.INT;1", nullptr));
        EXPECT_EQ(bp->fileSize, int32_t(data.size()));
        // Six passes for three sectors leave room for a surplus call to show up in chunks.
        idle(6);
        EXPECT_EQ(s.chunks, 3); // finished after the third chunk, not called again
        EXPECT_EQ(s.data, data);
        // Reaching the end does not unregister the entry; it stays counted until it is deleted and
        // later passes have closed it.
        EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 1);
        iosCdvdBackGroundMgrDelete(bp);
        idle(2);
        EXPECT_EQ(s.closed, 1);
        EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 0);
    });
}

// Entry a opts out of the pause and b does not. With a alone the game runs on, adding b pauses it,
// and in the third case the game was paused beforehand and has to stay paused after the disc
// returns.
TEST_F(Disc, MissingDiscPausesUnlessEveryEntryAsksNotTo) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's passes do not watch the drive";
    archive = {{"a.int", bytes(2048 * 64, 21)}, {"b.int", bytes(2048 * 64, 22)}};
    writeArchive();
    struct Case {
        bool secondEntry;
        int pauseBefore;
        bool pauses;
    } cases[] = {{false, 0, false}, {true, 0, true}, {true, 1, true}};
    run([&] {
        for (auto& c : cases) {
            Bg a, b;
            IOSCdvdBackGround* ea = add("a.int", a);
            iosCdvdBackGroundMgrNotDiskReadyPauseSet(ea, 1);
            IOSCdvdBackGround* eb = c.secondEntry ? add("b.int", b) : nullptr;
            systemStatus.GAME_PAUSE = c.pauseBefore;
            // Switched on for each case, so a 0 read below can only come from the disc-state
            // steps.
            iosPadEnable();
            cdvdHostSetNotReady(-1);
            idle(5);
            EXPECT_GE(a.notReady, 3);
            EXPECT_EQ(a.notReadyFirst, 1);
            // In the third case the flag is 1 before and during the wait, so there the controller
            // check is what shows that the pause steps ran.
            EXPECT_EQ(systemStatus.GAME_PAUSE, c.pauses ? 1 : c.pauseBefore);
            EXPECT_EQ(iosPadEnableGet(), c.pauses ? 0 : 1);
            EXPECT_EQ(iosCdvdDiskStatusGet(), CDVD_STATUS_DISKNOTREADY);
            cdvdHostSetNotReady(0);
            idle(3);
            EXPECT_EQ(a.returned, 1);
            EXPECT_EQ(iosCdvdDiskStatusGet(), CDVD_STATUS_DISKREADY);
            // The earlier value is put back, not simply cleared: 0 in the first two cases, 1 in
            // the third.
            EXPECT_EQ(systemStatus.GAME_PAUSE, c.pauseBefore);
            EXPECT_EQ(iosPadEnableGet(), 1);
            iosCdvdBackGroundMgrDelete(ea);
            if (eb) iosCdvdBackGroundMgrDelete(eb);
            idle(2);
        }
    });
}

// The handler deletes its own entry and then meets two failing reads. The close must wait until
// the handler has returned, since the read still uses the entry.
TEST_F(Disc, FailingReadInsideAHandlerDoesNotCloseTheRunningEntry) {
    archive = {{"c.int", bytes(2048 * 4, 23)}};
    writeArchive();
    run([&] {
        Bg s;
        s.deleteInHandler = true;
        add("c.int", s);
        cdvdHostFailReads(2);
        stdoutCaptureBegin();
        idle(6);
        std::string out = stdoutCaptureEnd();
        // The later edition retries inside the read without a line of its own.
        EXPECT_EQ(out.find("back ground cd read err") != std::string::npos, !kLater);
        // The file has four sectors, but the delete made in the first call prevents a second.
        EXPECT_EQ(s.chunks, 1);
        EXPECT_FALSE(s.closedDuringRead);
        EXPECT_EQ(s.nameAfterRead, "c.int");
        EXPECT_EQ(s.closed, 1); // by the next pass
        EXPECT_EQ(iosCdvdBackGroundMgrEntryNum(), 0);
    });
}

// Later edition: a read that finds the tray open waits in the disc-state steps (the entry's
// not-ready calls, the game paused, the controllers off) and is issued again once the disc is
// back; the pass itself never looks at the drive.
TEST_F(Disc, LaterReadWaitsOutAnOpenTrayAndIsIssuedAgain) {
    if constexpr (!kLater) GTEST_SKIP() << "the first edition watches the drive in the passes";
    std::string data = bytes(2048 * 4, 25);
    archive = {{"d.int", data}};
    writeArchive();
    run([&] {
        Bg s;
        // Starts at 1 so that restoring the old value can be told apart from clearing the flag.
        systemStatus.GAME_PAUSE = 1;
        iosPadEnable();
        cdvdHostSetTrayOpenAtRead(8);
        stdoutCaptureBegin();
        IOSCdvdBackGround* bp = add("d.int", s);
        const uint32_t lsn = uint32_t(bp->lsn);
        idle(3);
        EXPECT_EQ(iosCdvdDiskStatusGet(), CDVD_STATUS_DISKNOTREADY);
        EXPECT_EQ(systemStatus.GAME_PAUSE, 1);
        EXPECT_EQ(iosPadEnableGet(), 0);
        // The handler is still inside its first read here, so nothing has been appended yet.
        EXPECT_EQ(s.data.size(), 0u);
        idle(10);
        std::string out = stdoutCaptureEnd();
        EXPECT_GE(s.notReady, 2);
        EXPECT_EQ(s.notReadyFirst, 1);
        EXPECT_EQ(s.returned, 1);
        EXPECT_EQ(iosCdvdDiskStatusGet(), CDVD_STATUS_DISKREADY);
        EXPECT_EQ(systemStatus.GAME_PAUSE, 1); // as it was before the disc went away
        EXPECT_EQ(iosPadEnableGet(), 1);
        ASSERT_GE(s.data.size(), 2048u);
        // Further chunks may have arrived during the ten passes, so only the first sector is
        // compared.
        EXPECT_EQ(s.data.substr(0, 2048), data.substr(0, 2048));
        int firstSector = 0;
        // Counts the logged reads that start at the file's first sector.
        for (auto& a : cdvdHostLog()) firstSector += a.kind == 'D' && a.lsn == lsn;
        EXPECT_EQ(firstSector, 2); // failed with the tray open, then issued again
        char line[128];
        // The text stops before the buffer address, which the test cannot predict; the file name
        // after it is searched for separately.
        std::snprintf(line, sizeof line, "lsn %u cnt 0 size 2048 buf ", lsn);
        EXPECT_NE(out.find(line), std::string::npos) << out;
        EXPECT_NE(out.find(" d.int\n"), std::string::npos);
        iosCdvdBackGroundMgrDelete(bp);
        idle(2);
    });
}

TEST_F(Disc, DirectStreamOpensByBaseNameAndDeliversWhatTheStreamHolds) {
    std::string data = bytes(2048 * 20, 24);
    archive = {{"MOVIE.PSS", data}};
    writeArchive();
    run([&] {
        IOSCdvdMsg& m = request();
        std::snprintf(m.fileName, sizeof m.fileName, "movie/nothere.pss");
        iosCdvdDirectStOpen(&m);
        EXPECT_EQ(m.result, CDVD_RESULT_NOT_FOUND);
        // A failed open must not leave a stream running.
        EXPECT_FALSE(cdvdHostStreamActive());
        std::snprintf(m.fileName, sizeof m.fileName, "movie/movie.pss");
        iosCdvdDirectStOpen(&m);
        ASSERT_EQ(m.result, 0);
        EXPECT_EQ(m.size, int32_t(data.size()));
        static uint8_t buf[8 * 2048];
        // Starts at -1 so that the 0 expected below proves the read wrote it.
        int32_t err = -1;
        // With three sectors held, a request for eight (16384 bytes) returns the 6144 bytes there
        // are.
        cdvdHostSetStreamHeld(3);
        EXPECT_EQ(iosCdvdDirectStRead(&m, buf, sizeof buf, &err), 3 * 2048);
        EXPECT_EQ(err, 0);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 3 * 2048), data.substr(0, 3 * 2048));
        cdvdHostSetStreamHeld(-1);
        iosCdvdDirectStClose(&m);
        EXPECT_EQ(m.result, 0);
        EXPECT_FALSE(cdvdHostStreamActive());
    });
}

// Runs without the Disc fixture, so it resets the kernel and name cache itself. The hand-over is a
// chain: the stage thread waits on cdSema, then signals stgMgrSema, which the main thread is
// waiting for before it loads a pack.
TEST(DiscBoot, SampleDiscArchiveIsReadAndTheHandShakeReleased) {
    krnReset();
    IOSCdvdSrhBuff_cnt = 0;
    iosCdvdMediaType = kLater ? 2 : 1;
    ASSERT_TRUE(cdvdHostMount(QR_TEST_DISC));
    sndDriverStart(); // the boot modules' sound driver, which the I/O start-up binds
    // Static, so the captureless lambdas can reach them and the thread's stack outlives the
    // function that starts it.
    static IOSThread stg;
    static uint8_t stgStack[16384];
    static bool released;
    int rc = krnRun(
        [](void*) {
            iosInitialize();
            iosThreadCreate(&mgrThread, 5, iosCdvdManager, nullptr, mgrStack, sizeof mgrStack,
                            IOS_PRI_APP_HIGH);
            mgrTid = mgrThread.th_id;
            AddIntcHandler(INTC_VBLANK_S, waker, 0);
            EnableIntc(INTC_VBLANK_S);
            // The start-up's least stage manager: waits for the disc, then releases Main.
            iosThreadCreate(
                &stg, 6,
                [](void*) {
                    iosSemaWait(&cdSema);
                    iosSemaSignal(&stgMgrSema);
                },
                nullptr, stgStack, sizeof stgStack, IOS_PRI_APP_NORMAL);
            iosThreadStart(&stg);
            iosThreadStart(&mgrThread);
            iosSemaWait(&stgMgrSema);
            released = true;
            iosCdvdLoadPackFile(1, GetDataFileName2("COMMON", 1), 0);
            krnStop(0);
        },
        nullptr, IOS_PRI_APP_MIN, 5000);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(released);
    std::vector<std::string> names;
    // Copied into strings so that std::find compares text, not pointers.
    for (int i = 0; i < IOSCdvdSrhBuff_cnt; i++) names.push_back(iosCdvdSrhBuff[i].name);
    EXPECT_NE(std::find(names.begin(), names.end(), "\\DFDATAS\\COMMON.DF;1"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "\\DFDATAS\\MOTION1.DF;1"), names.end());
    EXPECT_GT(systemStatus.TOTAL_LOAD_FILES, 0);
    krnReset();
}

} // namespace
