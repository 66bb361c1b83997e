// Disc stand-in: case-insensitive disc-form names, contiguous sectors in sorted path order.
#include "platform/cdvd.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// With QR_TEST_TMP set, the process id keeps test processes running side by side out of each
// other's directory. The fallback name is fixed, so callers empty the directory before filling it.
fs::path tmpDir(const char* name) {
#ifdef QR_TEST_TMP
    return fs::path(QR_TEST_TMP) / (std::string(name) + "_" + std::to_string(getpid()));
#else
    return fs::temp_directory_path() / (std::string("qr_") + name);
#endif
}

TEST(CdvdDisc, FilesGetContiguousSectorsInSortedOrderAndReadOnIntoTheNext) {
    // The files are created out of order, b before A, so the expected sectors can only come from
    // sorting. Each temporary ofstream closes at the end of its statement, which puts the full
    // size on disk before the mount.
    fs::path dir = tmpDir("cdvd_platform");
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    std::ofstream(dir / "b.bin", std::ios::binary) << std::string(2049, 'b');
    std::ofstream(dir / "A.BIN", std::ios::binary) << std::string(10, 'a');
    std::ofstream(dir / "sub" / "c.bin", std::ios::binary) << "c";
    ASSERT_TRUE(cdvdHostMount(dir.string(), 100));
    // Sizes round up to whole sectors of 2048 bytes: A takes sector 100, b with 2049 bytes takes
    // 101 and 102, and c starts at 103.
    struct Case {
        const char* name;
        uint32_t lsn, size;
    } cases[] = {{"\\A.BIN;1", 100, 10}, {"\\b.bin;1", 101, 2049}, {"\\SUB\\C.BIN;1", 103, 1}};
    for (auto& c : cases) {
        quvCdlFILE fp{};
        ASSERT_TRUE(quvCdSearchFile(&fp, c.name)) << c.name;
        EXPECT_EQ(fp.lsn, c.lsn) << c.name;
        EXPECT_EQ(fp.size, c.size) << c.name;
    }
    quvCdlFILE fp{};
    EXPECT_FALSE(quvCdSearchFile(&fp, "\\NONE;1"));
    static uint8_t buf[3 * 2048];
    quvCdRMode mode{0, 1, 0, 0};
    quvCdRead(100, 3, buf, &mode); // past A's end into b's sectors
    EXPECT_EQ(quvCdGetError(), 0);
    EXPECT_EQ(buf[9], 'a');
    EXPECT_EQ(buf[10], 0);
    EXPECT_EQ(buf[2048], 'b');
    EXPECT_EQ(buf[2 * 2048], 'b');
    EXPECT_EQ(buf[2 * 2048 + 1], 0);
    // One failure is armed, and the same sector that was readable a moment ago now reports
    // CD_ERR_READ.
    cdvdHostFailReads(1);
    quvCdRead(100, 1, buf, &mode);
    EXPECT_EQ(quvCdGetError(), CD_ERR_READ);
    cdvdHostUnmount();
}

// A host file that changed under the mounted disc is a read error, in sector and stream reads,
// never sectors of zeros.
TEST(CdvdDisc, HostFileRemovedOrCutShortIsAReadError) {
    fs::path dir = tmpDir("cdvd_platform_gone");
    struct Case {
        const char* what;
        void (*spoil)(const fs::path&);
    } cases[] = {
        {"removed", [](const fs::path& f) { fs::remove(f); }},
        {"cut short", [](const fs::path& f) { fs::resize_file(f, 100); }},
    };
    static uint8_t buf[2 * 2048];
    quvCdRMode mode{0, 1, 0, 0};
    // Each case needs a fresh file and mount, because spoiling changes the file behind the mounted
    // disc. 3000 bytes fill sector 100 and part of 101, so cutting to 100 bytes leaves both
    // sectors short of what was mounted.
    for (const Case& c : cases) {
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / "A.BIN", std::ios::binary) << std::string(3000, 'a');
        ASSERT_TRUE(cdvdHostMount(dir.string(), 100));
        // This read of the intact file shows that the later error comes from the spoiling and not
        // from the mount.
        quvCdRead(100, 2, buf, &mode);
        EXPECT_EQ(quvCdGetError(), CD_ERR_NONE) << c.what;
        c.spoil(dir / "A.BIN");
        quvCdRead(100, 2, buf, &mode);
        EXPECT_EQ(quvCdGetError(), CD_ERR_READ) << c.what;
        quvCdStInit(80, 5, 0);
        // Starting the stream succeeds even though the file is spoiled. The failure shows up at
        // the read, as 0 sectors returned and the code in err.
        ASSERT_TRUE(quvCdStStart(100, &mode)) << c.what;
        uint32_t err = 0;
        EXPECT_EQ(quvCdStRead(2, buf, 0, &err), 0) << c.what;
        EXPECT_EQ(err, uint32_t(CD_ERR_READ)) << c.what;
        quvCdStStop();
        cdvdHostUnmount();
    }
}

} // namespace
