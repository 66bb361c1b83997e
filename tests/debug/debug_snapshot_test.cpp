// Host files of the debug tools and the snapshot's pictures.
#include "platform/host.hpp"
#include "tests/support/scratch_dirs.hpp"
#include "platform/hostfile.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/ios/ios_memory.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

uint32_t le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; i--) v = v << 8 | b[at + size_t(i)];
    return v;
}

class DebugHostFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dirs.make("debug_host");
        hostOptions().hostDir.clear();
        debug_snapshot_format = 0;
    }
    void TearDown() override { dirs.remove(); }
    std::vector<uint8_t> file(const std::string& name) {
        std::ifstream f(root + "/host/" + name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    // An 8 x 4 picture: pixel (x, y) = (x, y, 10 + x, 200).
    std::vector<uint8_t> picture() {
        std::vector<uint8_t> p(8 * 4 * 4);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 8; x++) {
                uint8_t* q = &p[size_t(y * 8 + x) * 4];
                q[0] = uint8_t(x), q[1] = uint8_t(y), q[2] = uint8_t(10 + x), q[3] = 200;
            }
        return p;
    }
    ScratchDirs dirs;
    std::string& root = dirs.root;
};

// Without --host-dir every open for writing fails (the name search stops at 0); a name that
// climbs out of the directory or is absolute is refused; reads find the disc's files.
TEST_F(DebugHostFiles, WritesNeedTheHostDirectoryAndNamesStayInside) {
    char name[64];
    EXPECT_EQ(debug_SnapShotName(name, sizeof name, 0), 0);
    EXPECT_STREQ(name, "snapshot/snap0000000.kx2");
    EXPECT_LT(debugQuvOpen(name, kDebugOpenWrite), 0);
    const std::vector<uint8_t> p = picture();
    EXPECT_FALSE(debug_SnapShotWrite(p.data(), 8, 4));
    std::ofstream(root + "/disc/opt.txt") << "x";
    const int fd = debugQuvOpen("opt.txt", kDebugOpenRead);
    EXPECT_GE(fd, 0);
    EXPECT_EQ(debugQuvClose(fd), 0);
    hostOptions().hostDir = root + "/host";
    for (const char* bad : {"../escape", "a/../../escape", "/etc/passwd", "\\..\\x", ""})
        EXPECT_LT(quvFsOpen((std::string("disc0:\\") + bad + ";1").c_str(), QUV_FS_WRONLY | QUV_FS_CREAT), 0)
            << bad;
    EXPECT_FALSE(std::filesystem::exists(root + "/escape"));
    // The start-stage file goes to the host directory.
    debug_SaveStartStageFile(42);
    const std::vector<uint8_t> s = file("thisIsYourStartStage");
    EXPECT_EQ(std::string(s.begin(), s.end()), "42");
}

// The KPX2 file: 64 header bytes and the rows; the bitmap: 54 bytes and the rows from the
// bottom as B, G, R; the name search goes on past the files already there.
TEST_F(DebugHostFiles, SnapshotsWriteKpx2AndBitmaps) {
    hostOptions().hostDir = root + "/host";
    const std::vector<uint8_t> p = picture();
    ASSERT_TRUE(debug_SnapShotWrite(p.data(), 8, 4));
    const std::vector<uint8_t> k = file("snapshot/snap0000000.kx2");
    ASSERT_EQ(k.size(), 64u + 128u);
    EXPECT_EQ(std::string(k.begin(), k.begin() + 4), "KPX2");
    const struct {
        size_t at;
        int bytes;
        uint32_t v;
    } fields[] = {{4, 1, 4},  {5, 1, 0},    {6, 2, 1},   {8, 4, 0},  {12, 4, 0}, {16, 4, 128 + 48},
                  {20, 4, 0}, {24, 4, 128}, {28, 2, 48}, {30, 2, 0}, {32, 1, 0}, {33, 1, 1},
                  {34, 1, 0}, {35, 1, 3},   {36, 2, 8},  {38, 2, 4}, {40, 4, 0}, {44, 4, 0},
                  {48, 4, 0}, {52, 4, 0},   {56, 4, 0},  {60, 4, 0}};
    for (const auto& f : fields) EXPECT_EQ(le(k, f.at, f.bytes), f.v) << "offset " << f.at;
    EXPECT_TRUE(std::equal(p.begin(), p.end(), k.begin() + 64));

    debug_snapshot_format = 1;
    ASSERT_TRUE(debug_SnapShotWrite(p.data(), 8, 4));
    const std::vector<uint8_t> b = file("snapshot/snap0000000.bmp");
    ASSERT_EQ(b.size(), 54u + 96u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    EXPECT_EQ(le(b, 2, 4), 150u);
    EXPECT_EQ(le(b, 10, 4), 54u);
    EXPECT_EQ(le(b, 14, 4), 40u);
    EXPECT_EQ(le(b, 18, 4), 8u);
    EXPECT_EQ(le(b, 22, 4), 4u);
    EXPECT_EQ(le(b, 26, 2), 1u);
    EXPECT_EQ(le(b, 28, 2), 24u);
    EXPECT_EQ(le(b, 34, 4), 96u);
    // The first pixel is the bottom-left one: (0, 3) as B, G, R.
    EXPECT_EQ(b[54], 10);
    EXPECT_EQ(b[55], 3);
    EXPECT_EQ(b[56], 0);
    // Next names.
    char name[64];
    EXPECT_EQ(debug_SnapShotName(name, sizeof name, 1), 1);
    debug_snapshot_format = 0;
    ASSERT_TRUE(debug_SnapShotWrite(p.data(), 8, 4));
    EXPECT_TRUE(std::filesystem::exists(root + "/host/snapshot/snap0000001.kx2"));
}

// Half of 512 x 448 is 256 x 224, each pixel the mean of its 2 x 2 block.
TEST(DebugSnapshot, HalfAveragesBlocks) {
    const int w = 512, h = 448;
    std::vector<uint8_t> src(size_t(w) * h * 4), dst(size_t(w / 2) * (h / 2) * 4, 0xee);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) src[(size_t(y) * w + x) * 4] = uint8_t((x & 1) * 100 + (y & 1) * 40);
    debug_ResizeSnapShot(dst.data(), src.data(), w, h);
    // Every byte of the 256 x 224 picture is written: (0 + 100 + 40 + 140) / 4 = 70.
    for (size_t i = 0; i < dst.size(); i += 4) ASSERT_EQ(dst[i], 70) << i / 4;
    EXPECT_EQ(dst[1], 0);
}

// The host data loader: the block comes from the chosen partition (others: the stage's scratch
// partition) and holds the file; a missing file, a size that does not fit and a file shorter than
// the size give -1, no block and the partition as it was.
TEST_F(DebugHostFiles, LoadPutsHostDataIntoThePartitionChosen) {
    iosMallocInitSystemPartitions();
    hostOptions().hostDir = root + "/host";
    std::filesystem::create_directories(root + "/host/yeb2Data");
    std::string bytes(40, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7 + 1);
    std::ofstream(root + "/host/yeb2Data/data.bin", std::ios::binary) << bytes;
    struct {
        const char* name;
        int size, partition;
        IOSMallocPtn* const* ptn;
        bool loads;
    } const cases[] = {
        {"data.bin", 40, MEM_PARTITIONID_COMMON, &ios_partition_common, true},
        {"data.bin", 24, MEM_PARTITIONID_S2MOTION, &ios_partition_tolv, true}, // not a selector value
        {"data.bin", 40, MEM_PARTITIONID_SOUND, &ios_partition_sound, true},
        {"missing.bin", 40, MEM_PARTITIONID_COMMON, &ios_partition_common, false},
        {"data.bin", 41, MEM_PARTITIONID_COMMON, &ios_partition_common, false}, // shorter than asked
        {"data.bin", -1, MEM_PARTITIONID_COMMON, &ios_partition_common, false},
        {"data.bin", 0x7ffffff0, MEM_PARTITIONID_COMMON, &ios_partition_common, false}, // no room
    };
    for (const auto& c : cases) {
        IOSMallocPtn* ptn = *c.ptn;
        const int freeBefore = iosMallocFreeBytes(ptn);
        void* block = reinterpret_cast<void*>(uintptr_t(1));
        const int r = debug_Load(c.name, &block, c.size, c.partition);
        if (!c.loads) {
            EXPECT_EQ(r, -1) << c.name << " " << c.size;
            EXPECT_EQ(block, nullptr);
            EXPECT_EQ(iosMallocFreeBytes(ptn), freeBefore) << c.size;
            continue;
        }
        ASSERT_EQ(r, c.size) << c.partition;
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::memcmp(block, bytes.data(), size_t(c.size)), 0);
        // The block is rounded up to 16 bytes and 16 more, in the partition chosen.
        EXPECT_LE(iosMallocFreeBytes(ptn), freeBefore - ((c.size + 15) / 16 * 16 + 16)) << c.partition;
        iosFree(block);
        EXPECT_EQ(iosMallocFreeBytes(ptn), freeBefore);
    }
}

} // namespace
