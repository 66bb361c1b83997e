// Direct whole-file reads outside the disc manager.
#include "tests/ios/ios_fixture.hpp"

#include "src/ios/ios_file.hpp"

using namespace cdvdtest;

namespace {

// Each row gives the file size, the sectors read and the block expected. The block is the size
// plus one byte, rounded up to 2048: 2048 + 1 needs 4096, while 10 + 1 fits in 2048.
TEST_F(Disc, LoadCDFileTakesWholeSectorsIntoABlockOneByteLarger) {
    struct Case {
        const char* path;
        size_t size;
        uint32_t sectors;
        int blockBytes;
    } cases[] = {
        {"menu/title.kx2", 2048, 1, 4096}, {"menu/part.kx2", 2049, 2, 4096}, {"c/f.cl", 10, 1, 2048}};
    for (auto& c : cases) {
        // The files are stored under upper-case names, while the load below asks with the
        // lower-case path.
        std::string p = c.path;
        for (char& ch : p) ch = char(std::toupper(uint8_t(ch)));
        put(p, bytes(c.size, uint32_t(c.size)));
    }
    writeArchive();
    run([&] {
        for (auto& c : cases) {
            // A junk non-null value shows that the call itself sets the pointer.
            void* block = reinterpret_cast<void*>(1);
            int freeBefore = iosMallocFreeBytes(ios_partition_tolv);
            cdvdHostClearLog();
            ASSERT_EQ(file_LoadCDFile(&block, c.path, MEM_PARTITIONID_COMMON), int32_t(c.size)) << c.path;
            ASSERT_NE(block, nullptr);
            // qwsize counts 16-byte units and includes the guard zone, so the guard bytes are
            // added to the expected size.
            EXPECT_EQ(iosMallocBlockHeader(block)->qwsize * 16, c.blockBytes + kIosMallocGuardBytes)
                << c.path;
            EXPECT_LT(iosMallocFreeBytes(ios_partition_tolv), freeBefore) << "selector 2 allocates in tolv";
            ASSERT_EQ(cdvdHostLog().size(), 1u);
            EXPECT_EQ(cdvdHostLog()[0].sectors, c.sectors) << c.path;
            EXPECT_EQ(std::string(static_cast<char*>(block), c.size), bytes(c.size, uint32_t(c.size)));
            iosFree(block);
        }
    });
}

TEST_F(Disc, MissingFileGivesMinusOneAndANullBlock) {
    writeArchive();
    run([&] {
        void* block = reinterpret_cast<void*>(1);
        EXPECT_EQ(file_LoadCDFile(&block, "menu/none.kx2", MEM_PARTITIONID_TOLV), -1);
        EXPECT_EQ(block, nullptr);
        // The first call has cleared the pointer, so the junk value is set again before the second
        // loader is tried.
        block = reinterpret_cast<void*>(1);
        file_LoadFile(&block, "menu/none.kx2", MEM_PARTITIONID_TOLV);
        EXPECT_EQ(block, nullptr);
    });
}

} // namespace
