// Partitions and tracked blocks: the start-up set, split and merge, alignment, reset, resize,
// the segment arena and the delayed free.
#include "support/stdout_capture.hpp"
#include "platform/mainmem.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_memory_local.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int32_t kGuardQw = kIosMallocGuardBytes / 16; // sanitizer builds' zone behind every block

std::string magic(void* p) {
    IOSMallocMemory* h = iosMallocBlockHeader(p);
    return std::string(h->magic, 15);
}

IOSMallocMemory* hdr(uint32_t addr) {
    return mainMemPtr<IOSMallocMemory>(addr);
}

struct MemoryTest : ::testing::Test {
    void SetUp() override { iosMallocInitSystemPartitions(); }
};

TEST_F(MemoryTest, RootKeepsTheStatedRemainderAfterTheStartUpSet) {
    IOSMallocPtn* r = ios_partition_root;
    IOSMallocMemory* f = hdr(r->start);
    EXPECT_EQ((f->qwsize + 4) * 16, 721232);
    EXPECT_EQ(r->n_child, 11);
    EXPECT_EQ(mainMemAddr(r), kRootStart);
    EXPECT_EQ(r->end, kRootEnd);
    // The first child lies highest and every child is named as its handle says.
    EXPECT_EQ(ios_partition_common->end, kRootEnd);
    EXPECT_STREQ(ios_partition_common->name, "common");
    EXPECT_STREQ(ios_partition_dmotion->name, "stage");
    EXPECT_EQ(ios_partition_isys, ios_partition_dmotion);
}

TEST_F(MemoryTest, ZeroByteAllocationTakesOnlyAHeader) {
    int before = iosMallocFreeBytes(ios_partition_shock);
    void* p = iosMalloc(ios_partition_shock, 0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(iosMallocBlockHeader(p)->qwsize, kGuardQw);
    EXPECT_EQ(magic(p), "<ALLOC>________");
    EXPECT_EQ(iosMallocFreeBytes(ios_partition_shock), before - 64 - kIosMallocGuardBytes);
    iosFree(p);
    EXPECT_EQ(iosMallocFreeBytes(ios_partition_shock), before);
}

TEST_F(MemoryTest, CalledByHoldsFileAndLineDigits) {
    void* p = iosMallocDebug(ios_partition_shock, 10, "dir/abc.cpp", 123456);
    EXPECT_EQ(std::string(iosMallocBlockHeader(p)->called_by), "abc.cpp    3456");
    void* q = iosMallocDebug(ios_partition_shock, 10, "averylongfilename.cpp", 7);
    EXPECT_EQ(std::string(iosMallocBlockHeader(q)->called_by), "averylongfi0007");
}

TEST_F(MemoryTest, FreeMergesWithTheNeighbours) {
    IOSMallocPtn* p = ios_partition_shock;
    int total = iosMallocFreeBytes(p);
    void* a = iosMalloc(p, 32);
    void* b = iosMalloc(p, 32);
    void* c = iosMalloc(p, 32);
    void* d = iosMalloc(p, 32);
    iosFree(a);
    iosFree(c);
    iosFree(b); // between two free blocks: all three merge into the first
    EXPECT_EQ(magic(b), " free memory1  ");
    EXPECT_EQ(magic(c), " free memory0  ");
    EXPECT_EQ(magic(a), "<FREE AREA>____");
    EXPECT_EQ(iosMallocBlockHeader(a)->qwsize, 3 * (2 + kGuardQw) + 2 * 4);
    iosFree(d); // between the merged block and the tail
    EXPECT_EQ(iosMallocFreeBytes(p), total);
    EXPECT_EQ(iosMallocLargestFree(p), total);

    // Between a free block and a block in use: merges backwards.
    void* e = iosMalloc(p, 32);
    void* f = iosMalloc(p, 32);
    void* g = iosMalloc(p, 32);
    iosFree(e);
    iosFree(f);
    EXPECT_EQ(magic(f), " free memory1  ");
    EXPECT_EQ(iosMallocBlockHeader(e)->qwsize, 2 * (2 + kGuardQw) + 4);
    iosFree(g);
    EXPECT_EQ(iosMallocLargestFree(p), total);
}

TEST_F(MemoryTest, FreeBeforeUsedMergesForwardAndKeepsListPlace) {
    IOSMallocPtn* p = ios_partition_shock;
    void* a = iosMalloc(p, 16);
    void* b = iosMalloc(p, 16);
    iosFree(b); // b absorbs the tail free block
    EXPECT_EQ(magic(b), "<FREE AREA>____");
    EXPECT_EQ(p->next_free, mainMemAddr(iosMallocBlockHeader(b)));
    iosFree(a);
    EXPECT_EQ(iosMallocLargestFree(p), iosMallocFreeBytes(p));
}

TEST_F(MemoryTest, AlignedAllocation) {
    IOSMallocPtn* p = ios_partition_event;
    for (int i = 0; i < 6; i++) {
        char* q = static_cast<char*>(iosMallocAlign(p, 100, 64));
        EXPECT_EQ(mainMemAddr(q) % 64, 0u);
        bool texted = std::memcmp(q - 16, "align", 5) == 0;
        // A block that came out aligned carries no text; one that was moved carries the distance.
        IOSMallocMemory* h = iosMallocBlockHeader(q);
        char* data = reinterpret_cast<char*>(h) + 64;
        EXPECT_EQ(texted, data != q);
        std::memset(q, 0xab, 100);
        iosFree(q);
        iosMalloc(p, 16 * i); // shift the next block's place
    }
}

TEST_F(MemoryTest, FreeAfterResetIsFatal) {
    iosMalloc(ios_partition_isys, 100);
    void* a = iosMalloc(ios_partition_isys, 100);
    ASSERT_EQ(iosMallocResetPartition(ios_partition_isys), ios_partition_isys);
    EXPECT_EQ(magic(a), " free memory   ");
    EXPECT_STREQ(ios_partition_isys->name, "stage");
    EXPECT_EXIT(iosFree(a), ::testing::ExitedWithCode(3), "ASSERT FROM FILE");
}

TEST_F(MemoryTest, NullAndForeignPointersAreFatal) {
    EXPECT_EXIT(iosFree(nullptr), ::testing::ExitedWithCode(3), "NULL MEMORY POINTER");
    static char notOurs[128];
    EXPECT_EXIT(iosFree(notOurs + 64), ::testing::ExitedWithCode(3), "ASSERT FROM FILE");
}

TEST_F(MemoryTest, OutOfMemoryByEdition) {
    IOSMallocPtn* p = ios_partition_shock;
    if constexpr (kLater) {
        EXPECT_EQ(iosMalloc(p, 20000), nullptr);
        EXPECT_EXIT(iosMallocAlign(p, 20000, 64), ::testing::ExitedWithCode(3), "NO EMEMORY FOR PARTITION");
    } else {
        EXPECT_EXIT(iosMalloc(p, 20000), ::testing::ExitedWithCode(3), "NO EMEMORY FOR PARTITION \"shock\"");
    }
}

TEST_F(MemoryTest, FitPolicyByEdition) {
    IOSMallocPtn* p = ios_partition_shock;
    void* big = iosMalloc(p, 256);
    void* s1 = iosMalloc(p, 16);
    void* small = iosMalloc(p, 128);
    void* s2 = iosMalloc(p, 16);
    iosFree(small);
    iosFree(big); // free list: big, small, tail
    (void)s1;
    (void)s2;
    // The first edition takes the first fit, the later one the smallest of the first eleven.
    void* c = iosMalloc(p, 48);
    EXPECT_EQ(c, kLater ? small : big);
}

TEST_F(MemoryTest, ReallocShrinksAndGrowsInPlace) {
    IOSMallocPtn* p = ios_partition_sound;
    char* a = static_cast<char*>(iosMalloc(p, 4096));
    int before = iosMallocFreeBytes(p);
    EXPECT_EQ(iosRealloc(a, 1000), a);
    EXPECT_EQ(iosMallocBlockHeader(a)->qwsize, (1000 + 15) / 16 + kGuardQw);
    EXPECT_EQ(iosMallocFreeBytes(p), before + (4096 - 1008));
    EXPECT_EQ(iosRealloc(a, 8192), a);
    EXPECT_EQ(iosMallocFreeBytes(p), before - 4096);
    void* b = iosMalloc(p, 16);
    (void)b;
    stdoutCaptureBegin();
    EXPECT_EQ(iosRealloc(a, 100), nullptr); // the following block is in use
    EXPECT_EQ(stdoutCaptureEnd(), "mem:realloc; not support yet\n");
}

TEST_F(MemoryTest, DelayedFreeFreesTwoFramesLaterAndRefusesAFullList) {
    IOSMallocPtn* p = ios_partition_common;
    InitDelayFree();
    void* a = iosMalloc(p, 64);
    EntryDelayFree(a);
    ExecDelayFree(); // end of frame n
    EXPECT_EQ(magic(a), "<ALLOC>________");
    ExecDelayFree(); // n + 1
    EXPECT_EQ(magic(a), "<ALLOC>________");
    ExecDelayFree(); // n + 2
    EXPECT_NE(magic(a), "<ALLOC>________");
    for (int i = 0; i < DELAY_FREE_ENTRIES - 1; i++) EntryDelayFree(iosMalloc(p, 16));
    EXPECT_EXIT(EntryDelayFree(iosMalloc(p, 16)), ::testing::ExitedWithCode(3), "src/delayFreeManager");
}

TEST_F(MemoryTest, SegmentArenaRecyclesStandardNodesOnly) {
    ios_partition_inflate = ios_partition_vantel;
    free_mblock_list = nullptr;
    MBlockList list;
    init_mblock(&list);
    void* s = new_segment(&list, 5);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(list.allocated, 8192u);
    EXPECT_EQ(list.first->offset, 8u);
    // Fill the node, then ask for more than a standard node holds.
    new_segment(&list, 8184);
    void* big = new_segment(&list, 9000);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(list.first->block_size, 9000u);
    EXPECT_EQ(list.allocated, 8192u + 9000u);
    MBlockNode* bigNode = list.first;
    reuse_mblock(&list);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.allocated, 0u);
    ASSERT_NE(free_mblock_list, nullptr);
    EXPECT_EQ(free_mblock_list->block_size, 8192u);
    EXPECT_EQ(free_mblock_list->next, nullptr); // the 9,000-byte node is not recycled
    EXPECT_EQ(bigNode->buffer, nullptr);
}

} // namespace
