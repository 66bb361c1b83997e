// Disc manager: name cache, data archive, sector reader with the preload hand-over, requests.
#include "support/stdout_capture.hpp"
#include "src/ios/ios_cdvd_local.hpp"
#include "tests/ios/ios_fixture.hpp"

using namespace cdvdtest;

namespace {

// Builds small discs with put() and archive, then sends loads through the manager inside run() and
// checks the bytes, the name cache and the logged drive accesses. A ReadPlan lists the piece sizes
// to read and collects the output. The cache is filled from the archive directory at start-up and
// grows as loose files are found, so tests compare its count with an earlier value. Tests that
// count drive accesses clear the log just before the load.
TEST_F(Disc, ThreeSpellingsOfAPathHitOneCacheEntry) {
    std::string data = bytes(5000, 1);
    put("MENU/TITLE.KX2", data);
    writeArchive();
    run([&] {
        int before = IOSCdvdSrhBuff_cnt;
        for (const char* p : {"menu/title.kx2", "MENU/TITLE.KX2", "menu\\title.kx2"}) {
            ReadPlan plan{{5000}};
            EXPECT_EQ(load(p, &plan), 0) << p;
            EXPECT_EQ(plan.out, data) << p;
        }
        // Case and slash direction are evened out before the lookup, so the second and third loads
        // find the entry the first one added.
        EXPECT_EQ(IOSCdvdSrhBuff_cnt, before + 1);
        EXPECT_STREQ(iosCdvdSrhBuff[before].name, "\\MENU\\TITLE.KX2;1");
    });
}

TEST_F(Disc, NamesUnderFortyCharactersAreCachedLongerOnesAreNot) {
    // Disc form adds "\" and ";1": 36 characters give 39, 37 give 40.
    struct Case {
        size_t len;
        bool cached;
    } cases[] = {{36, true}, {37, false}};
    for (auto& c : cases) put("D/" + std::string(c.len - 2, 'N') + (c.cached ? "" : "L"), "x");
    writeArchive();
    run([&] {
        for (auto& c : cases) {
            std::string name = "d/" + std::string(c.len - 2, 'n') + (c.cached ? "" : "l");
            int before = IOSCdvdSrhBuff_cnt;
            stdoutCaptureBegin();
            EXPECT_EQ(load(name.c_str(), nullptr), 0);
            // The second load shows that a cached name is not added twice, and that an uncached
            // one is still found.
            EXPECT_EQ(load(name.c_str(), nullptr), 0);
            std::string out = stdoutCaptureEnd();
            EXPECT_EQ(IOSCdvdSrhBuff_cnt, before + (c.cached ? 1 : 0)) << c.len;
            EXPECT_EQ(out.find("iosCdvdMgrSearchFile: warning filename length over\n") != std::string::npos,
                      !c.cached);
        }
    });
}

TEST_F(Disc, FullCacheWarnsAndStillLoads) {
    // The archive itself takes one slot, so one entry fewer than the maximum fills the cache
    // exactly.
    for (int i = 0; i < kCdvdSrhBuffMax - 1; i++) archive.push_back({"E" + std::to_string(i), "e"});
    writeArchive();
    std::string data = bytes(3000, 2);
    put("EXTRA.BIN", data);
    run([&] {
        EXPECT_EQ(IOSCdvdSrhBuff_cnt, kCdvdSrhBuffMax);
        ReadPlan plan{{3000}};
        stdoutCaptureBegin();
        EXPECT_EQ(load("extra.bin", &plan), 0);
        std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("iosCdvdMgrSearchFile: warning iosCdvdSrhBuff over\n"), std::string::npos);
        EXPECT_EQ(plan.out, data);
        // The file was found on the disc without a slot, and no older entry was dropped for it.
        EXPECT_EQ(IOSCdvdSrhBuff_cnt, kCdvdSrhBuffMax);
    });
}

TEST_F(Disc, ArchiveDirectoryIsCheckedAgainstCacheNamesAndArchiveSize) {
    for (int i = 0; i < 250; i++) archive.push_back({"F" + std::to_string(i), "f"});
    archive.insert(archive.begin(), {std::string(29, 'L'), "long"}); // disc form 41 bytes
    archive.insert(archive.begin(), {std::string(28, 'K'), "fits"}); // disc form 39 bytes
    writeArchive();
    stdoutCaptureBegin();
    // The body is empty because the directory is read during start-up, which is why the capture
    // begins before run().
    run([] {});
    std::string out = stdoutCaptureEnd();
    EXPECT_EQ(IOSCdvdSrhBuff_cnt, kCdvdSrhBuffMax);
    EXPECT_STREQ(iosCdvdSrhBuff[1].name, ("\\DFDATAS\\" + std::string(28, 'K') + ";1").c_str());
    // The over-long name between them is skipped without leaving a gap, so F0 follows the K entry
    // directly.
    EXPECT_STREQ(iosCdvdSrhBuff[2].name, "\\DFDATAS\\F0;1");
    EXPECT_NE(out.find("warning filename length over " + std::string(29, 'L')), std::string::npos);
    EXPECT_NE(out.find("warning iosCdvdSrhBuff over"), std::string::npos);
    // Holds for every slot: the K name comes to 9 + 28 + 2 = 39 characters, the longest that fits.
    for (int i = 0; i < IOSCdvdSrhBuff_cnt; i++) EXPECT_LT(std::strlen(iosCdvdSrhBuff[i].name), 40u);
}

// An entry's sector is the archive's own plus its offset in sectors: 1000 + 4096 / 2048 = 1002.
TEST_F(Disc, ArchiveEntryAtOffset4096OfArchiveAtLsn1000ReadsSector1002) {
    std::string b = bytes(3000, 3);
    archive = {{"A.BIN", "aaaa"}, {"B.BIN", b}};
    writeArchive();
    // Place the archive at lsn 1000: files before it in path order come first.
    cdvdHostMount(dir.string(), 1000);
    quvCdlFILE fp{};
    ASSERT_TRUE(quvCdSearchFile(&fp, ("\\" + dataFile("DFDATAS\\DATA.DF;1")).c_str()));
    // Moves the starting sector back by as much as the archive landed past 1000. If it was found
    // at 1003, first becomes 997 and the next mount puts it at 1000.
    uint32_t first = 1000 - (fp.lsn - 1000);
    run(
        [&] {
            ASSERT_STREQ(iosCdvdSrhBuff[2].name, "\\DFDATAS\\B.BIN;1");
            EXPECT_EQ(iosCdvdSrhBuff[0].lsn, 1000u);
            EXPECT_EQ(iosCdvdSrhBuff[2].lsn, 1002u);
            cdvdHostClearLog();
            ReadPlan plan{{3000}};
            EXPECT_EQ(load("DFDATAS/b.bin", &plan), 0);
            EXPECT_EQ(plan.out, b);
            ASSERT_FALSE(cdvdHostLog().empty());
            EXPECT_EQ(cdvdHostLog()[0].kind, 'S');
            EXPECT_EQ(cdvdHostLog()[0].lsn, 1002u);
        },
        first);
}

// A full call moves 16 * 2048 = 32768 bytes, so 40000 bytes need two calls.
TEST_F(Disc, ReaderTakesSixteenSectorsPerStreamCall) {
    std::string data = bytes(100000, 4);
    put("BIG.BIN", data);
    put("SMALL.BIN", bytes(2049, 5));
    writeArchive();
    run([&] {
        cdvdHostClearLog();
        ReadPlan plan{{40000}};
        ASSERT_EQ(load("big.bin", &plan), 0);
        EXPECT_EQ(countKind('R'), 2);
        for (auto& a : cdvdHostLog()) {
            if (a.kind == 'R') {
                EXPECT_EQ(a.sectors, 16u);
            }
        }
        cdvdHostClearLog();
        ReadPlan more{{40000, 1000}}; // the second piece continues inside the second buffer load
        ASSERT_EQ(load("big.bin", &more), 0);
        // 40000 + 1000 = 41000 bytes still end inside the 65536 that two calls bring in, so the
        // second piece costs no third call.
        EXPECT_EQ(countKind('R'), 2);
        EXPECT_EQ(more.out, data.substr(0, 41000));
        cdvdHostClearLog();
        ReadPlan small{{2049}};
        ASSERT_EQ(load("small.bin", &small), 0);
        ASSERT_EQ(countKind('R'), 1);
        for (auto& a : cdvdHostLog()) {
            if (a.kind == 'R') {
                // 2049 bytes is one more than a sector, so the call is cut to the two sectors the
                // file covers.
                EXPECT_EQ(a.sectors, 2u);
            }
        }
    });
}

// The file is 20380 bytes, or ten sectors with the last one partly filled. With all ten preloaded
// the drive is not streamed at all; with four, the stream starts at the fifth sector and the two
// parts must join without a seam.
TEST_F(Disc, PreloadedSectorsAreTakenFromMemory) {
    std::string data = bytes(10 * 2048 - 100, 6);
    put("ST.BIN", data);
    writeArchive();
    struct Case {
        int32_t preloaded;
        int streamStarts;
    } cases[] = {{10, 0}, {4, 1}};
    run([&] {
        quvCdlFILE fp{};
        ASSERT_TRUE(quvCdSearchFile(&fp, "\\ST.BIN;1"));
        for (auto& c : cases) {
            static uint8_t pre[64 * 2048];
            // Cleared for each case; otherwise the second would still find the first case's
            // sectors behind its four and could pass without the drive.
            std::memset(pre, 0, sizeof pre);
            // Ten sectors are 20480 bytes, more than the data holds, so the copy is limited to
            // 20380; four sectors copy 8192.
            std::memcpy(pre, data.data(), std::min<size_t>(data.size(), size_t(c.preloaded) * 2048));
            stagePreLoadBuff = pre;
            stagePreLoadLsn = int32_t(fp.lsn);
            stagePreLoadSectorCnt = c.preloaded;
            // Both offsets go back to zero for each case, so that the second load starts at the
            // front of the buffer.
            stagePreLoadReadOffset = stagePreLoad2ndReadOffset = 0;
            cdvdHostClearLog();
            ReadPlan plan{{int32_t(data.size())}};
            ASSERT_EQ(load("st.bin", &plan), 0);
            EXPECT_EQ(plan.out, data) << c.preloaded;
            EXPECT_EQ(countKind('S'), c.streamStarts) << c.preloaded;
            for (auto& a : cdvdHostLog()) {
                if (a.kind == 'S') {
                    EXPECT_EQ(a.lsn, fp.lsn + uint32_t(c.preloaded));
                }
            }
        }
    });
}

TEST_F(Disc, MissingFileGivesResult100AndLeavesTheCache) {
    writeArchive();
    run([&] {
        int before = IOSCdvdSrhBuff_cnt;
        // Asked for twice: the first failure must leave no entry behind that would change the
        // second answer.
        for (int i = 0; i < 2; i++) {
            ReadPlan plan{{16}};
            stdoutCaptureBegin();
            EXPECT_EQ(load("nope.bin", &plan), CDVD_RESULT_NOT_FOUND);
            EXPECT_NE(stdoutCaptureEnd().find("file \\NOPE.BIN;1 not found\n"), std::string::npos);
            // The plan is not called for a missing file.
            EXPECT_EQ(plan.calls, 0);
        }
        EXPECT_EQ(IOSCdvdSrhBuff_cnt, before);
    });
}

TEST_F(Disc, EveryRequestGivesOneCompletionEvenAnUnknownCommand) {
    writeArchive();
    run([&] {
        IOSCdvdMsg& m = request();
        m.cmd = 7;
        // Posted straight to the manager's queue, since the command is not one that load() would
        // send.
        iosMsgSend(&CdvdMsgQ, reinterpret_cast<IOSMsg>(&m), IOS_MSG_NOBLOCK);
        iosCdvdSync(&m);
        // The sync has taken the one completion; a second would still be queued here and could be
        // mistaken for the next request's.
        EXPECT_EQ(CdvdMsgQ_LoadEnd.current_count, 0);
        // Reusing the same message shows that the manager still serves requests after the unknown
        // command.
        iosCdvdDiskReady(&m);
        iosCdvdSync(&m);
        EXPECT_EQ(m.result, 0);
    });
}

TEST_F(Disc, ReadErrorsAreRetriedOncePerVerticalBlank) {
    std::string data = bytes(5000, 7);
    put("R.BIN", data);
    writeArchive();
    run([&] {
        // Three failures should give three error lines and at least three fields of waiting, and
        // then the complete data.
        cdvdHostFailReads(3);
        uint64_t f0 = krnFieldCount();
        ReadPlan plan{{5000}};
        stdoutCaptureBegin();
        ASSERT_EQ(load("r.bin", &plan), 0);
        std::string out = stdoutCaptureEnd();
        EXPECT_EQ(plan.out, data);
        size_t outs = 0;
        for (size_t p = out.find("out 0\n"); p != std::string::npos; p = out.find("out 0\n", p + 1)) outs++;
        EXPECT_EQ(outs, 3u);
        // A lower bound, because the load itself may take fields beyond the retries.
        EXPECT_GE(krnFieldCount() - f0, 3u);
    });
}

TEST_F(Disc, ReadsPastTheFileEndGiveZerosAndAreFlagged) {
    put("S.BIN", "short");
    // In path order this file follows S.BIN, so a reader that ran on past the end could return its
    // bytes in place of zeros.
    put("T.BIN", "neighbour");
    writeArchive();
    run([&] {
        // The first piece takes exactly the five bytes of the file, so the second lies wholly past
        // its end. The load still succeeds; only the printed warning tells of it.
        ReadPlan plan{{5, 4096}};
        stdoutCaptureBegin();
        ASSERT_EQ(load("s.bin", &plan), 0);
        std::string out = stdoutCaptureEnd();
        EXPECT_EQ(plan.out.substr(0, 5), "short");
        EXPECT_EQ(plan.out.substr(5), std::string(4096, '\0'));
        EXPECT_NE(out.find("read over the end"), std::string::npos);
    });
}

} // namespace
