// Display lists: the frame chain runs lists 0 to 12 in order, the sets and packet halves
// alternate, tag closing rules, priority clamping and the render heap's partitions.
#include "render_fixture.hpp"

#include "platform/dma.hpp"
#include "qr_config.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/render_heap_local.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"

#include <vector>

namespace {

// Tag addresses gathered while trace is installed. The vector is shared by the tests, so each
// clears it before the dl_Swap it wants to observe.
std::vector<uint32_t> traced;
void trace(uint32_t addr, uint64_t) {
    traced.push_back(addr);
}

// Index of the list whose buffer (set s) holds address a, or -1.
int listOf(uint32_t a, int s) {
    // The end of each range is exclusive, so an address just past one list counts for the next if
    // their buffers adjoin. Tags outside the set give -1.
    for (int i = 0; i < MAX_DL_NUM; i++) {
        uint32_t h = dl_Addr(DispList[s][i]);
        if (a >= h && a < h + byteofdl[i]) return i;
    }
    return -1;
}

using DisplayLists = RenderTest;

TEST_F(DisplayLists, FrameChainWalksListsInOrderAndSetsAlternate) {
    run([] {
        // dl_Init leaves the first frame in set 1 and packet half 1.
        EXPECT_EQ(dl_Selected, 1);
        EXPECT_EQ(PacketBuffer.dbid, 1);
        for (int frame = 0; frame < 2; frame++) {
            // Must be read before dl_Swap, which flips dl_Selected: the traced addresses lie in
            // the set that was selected until then.
            int set = dl_Selected;
            traced.clear();
            dmaSetTagTrace(trace);
            dl_Swap();
            dmaSetTagTrace(nullptr);
            std::vector<int> lists;
            for (uint32_t a : traced) {
                int l = listOf(a, set);
                // Several tags in a row from one list fold into one entry, but a list entered
                // again later is added again and fails the comparison.
                if (l >= 0 && (lists.empty() || lists.back() != l)) lists.push_back(l);
            }
            std::vector<int> want;
            for (int i = 0; i < MAX_DL_NUM; i++) want.push_back(i);
            EXPECT_EQ(lists, want);
            EXPECT_FALSE(dmaLastWalk().error);
            // From 1, the first pass sends set 1 and leaves 0, the second sends set 0 and leaves
            // 1; the packet half keeps step.
            EXPECT_EQ(dl_Selected, set ^ 1);
            EXPECT_EQ(PacketBuffer.dbid, set ^ 1);
        }
    });
}

TEST_F(DisplayLists, FrozenFrameSendsOnlyDebugAndFontLists) {
    run([] {
        fbKeep = 1;
        int set = dl_Selected;
        traced.clear();
        dmaSetTagTrace(trace);
        dl_Swap();
        dmaSetTagTrace(nullptr);
        // Restored before the assertions, because a failing ASSERT_FALSE returns from the lambda
        // at once.
        fbKeep = 0;
        ASSERT_FALSE(traced.empty());
        EXPECT_EQ(listOf(traced.front(), set), DL_DEBUG);
        for (uint32_t a : traced) EXPECT_NE(listOf(a, set), DL_NORMAL);
    });
}

TEST_F(DisplayLists, EmptyCntAndRetTagsDisappearEndTagsStay) {
    run([] {
        struct Case {
            uint64_t mode;
            bool kept;
        };
        for (Case c : {Case{DL_MODE_CNT, false}, Case{DL_MODE_RET, false}, Case{DL_MODE_END, true}}) {
            dl_SetDLPriority(DL_EFFECTS);
            uint8_t* before = tag[DL_EFFECTS].DLPtr;
            dl_OpenDma(c.mode, 0, 0);
            dl_CloseDma();
            // One tag takes 16 bytes, so a difference of 0 means closing moved the write pointer
            // back over the empty tag.
            EXPECT_EQ(tag[DL_EFFECTS].DLPtr - before, c.kept ? 16 : 0) << c.mode;
        }
    });
}

TEST_F(DisplayLists, PriorityIsClampedAndClosesTheOpenTag) {
    run([] {
        struct Case {
            int pri, want;
        };
        for (Case c : {Case{-1, 0}, Case{13, 12}, Case{5, 5}}) {
            dl_SetDLPriority(3);
            dl_OpenDma(DL_MODE_REF, 0x1000, 2);
            dl_SetDLPriority(c.pri);
            EXPECT_EQ(dl_GetPri(), c.want);
            // Whether the priority change closes the tag left open in list 3 depends on the build:
            // with kLater it stays open. Hence the return to list 3 and the close below, so that
            // the next case starts clean.
            EXPECT_EQ(tag[3].DmaOpen, kLater ? 1 : 0);
            dl_SetDLPriority(3);
            dl_CloseDma();
        }
    });
}

TEST_F(DisplayLists, RenderHeapPartitions) {
    run([] {
        malloc_SetPartition(2);
        EXPECT_EQ(malloctolv(64), nullptr);
        malloc_SetPartition(0);
        // Taken after the switch to partition 0; the 64 byte request must raise it by 112.
        int before = commonsize;
        void* p = malloctolv(64);
        EXPECT_NE(p, nullptr);
        EXPECT_EQ(commonsize, before + 64 + 48);
        freetolv(p);
    });
}

TEST_F(DisplayLists, PacketOverflowIsRefusedInsideTheHalf) {
    run([] {
        uint8_t* end = PacketBuffer.buffer[PacketBuffer.dbid] + kPacketHalfBytes;
        // Reserves until the first refusal; the write pointer must then still be within the half
        // whose end was computed above.
        while (dpk_Reserve(1024)) {
        }
        EXPECT_LE(PacketBuffer.ptr, end);
        EXPECT_GT(dpk_OverflowQwords(), 0u);
    });
}

} // namespace
