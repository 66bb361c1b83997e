// Thread layer and message queues over the kernel: return priorities, self-destroy, stacks
// from partitions, own queues, queue limits and order, the I/O-processor shortfall probe.
#include "support/stdout_capture.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_message.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_thread_local.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// These tests drive the thread layer and the message queues on top of the kernel. A test body goes
// to runInKernel, which rebuilds the shared state and runs the body as a kernel thread, and
// threads under test append letters or words to threadTrace so that the order of execution can be
// read back. A smaller number is a more urgent priority: a thread started at 20 runs before
// iosThreadStart returns to the body, one started at 30 waits until the body blocks. The stacks,
// thread records and queue are globals reused from test to test, so each test creates what it uses
// again. The heap probe test at the end calls its functions directly, without a kernel run.
std::function<void()> threadBody;
std::string threadTrace;

// Runs `fn` as a thread of the layer at `prio` after the destroy manager is up.
void runInKernel(std::function<void()> fn, int prio = IOS_PRI_APP_MAX) {
    krnReset();
    iosMallocInitSystemPartitions();
    iosMsgInit();
    // The table holds pointers to thread records and outlives a test, so entries left by an
    // earlier run must go before the layer starts again.
    std::memset(thread_table, 0, sizeof thread_table);
    n_thread = 0;
    // The entry function given to krnRun is a lambda without captures, so the body has to reach it
    // through a global.
    threadBody = std::move(fn);
    threadTrace.clear();
    // Static so that the captureless entry lambda can read it. It is assigned separately because a
    // static initialiser would run on the first call only and keep that test's priority.
    static int entryPrio;
    entryPrio = prio;
    krnRun(
        [](void*) {
            // The thread enters at IOS_PRI_BOOT and takes the requested priority only once
            // iosThreadInit has returned.
            iosThreadInit();
            ChangeThreadPriority(TH_SELF, entryPrio);
            threadBody();
            // Ends the kernel run as soon as the body returns, even if threads it created are
            // still waiting.
            krnStop(0);
        },
        nullptr, IOS_PRI_BOOT, 10000);
}

// The layer writes marks at both ends of a stack, and the first test reads them at fixed offsets,
// so the whole array has to be handed over with its true size.
alignas(16) uint8_t stackA[8192];
alignas(16) uint8_t stackB[8192];
IOSThread ta, tb;

// Both threads simply return from their function. What differs is the kill flag: without it the
// record ends at the zombie priority, with it at the kill priority.
TEST(ThreadLayer, ReturnMarksZombieOrKillPriority) {
    runInKernel([] {
        iosThreadCreate(
            &ta, 0, [](void*) { threadTrace += "a"; }, nullptr, stackA, sizeof stackA, 20);
        iosThreadCreate(
            &tb, 0, [](void*) { threadTrace += "b"; }, nullptr, stackB, sizeof stackB, 20);
        // Has to be set before the start, because b runs to its end inside iosThreadStart.
        tb.kill = 1;
        iosThreadStart(&ta);
        iosThreadStart(&tb);
        EXPECT_EQ(threadTrace, "ab");
        EXPECT_EQ(iosThreadGetPri(&ta), IOS_PRI_ZOMBIE);
        EXPECT_EQ(iosThreadGetPri(&tb), IOS_PRI_KILL);
        EXPECT_EQ(thread_table[ta.th_id], &ta); // still in the table until destroyed
        // Fifteen characters are compared: the 11 of the mark and four fill dots behind it. The
        // end mark is read from offset 8192 - 16 = 8176.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(stackA), 15), "<THREAD_SP>....");
        EXPECT_EQ(std::string(reinterpret_cast<char*>(stackA) + sizeof stackA - 16, 15), "<THREAD_SP_END>");
    });
}

// Covers both owners of a stack: one taken from a partition by iosThreadCreateS, which must return
// to it, and one supplied by the caller, which must leave the partition untouched.
TEST(ThreadLayer, SelfDestroyNeverReturnsAndPartitionStackIsGivenBack) {
    runInKernel([] {
        int before = iosMallocFreeBytes(ios_partition_root);
        iosThreadCreateS(
            &ta, 0,
            [](void*) {
                threadTrace += "1";
                // A null argument means the calling thread. Control must not come back, so "never"
                // may not reach the trace.
                iosThreadDestroy(nullptr);
                threadTrace += "never";
            },
            nullptr, ios_partition_root, 4096, 20);
        EXPECT_LT(iosMallocFreeBytes(ios_partition_root), before);
        // Id and count are saved while the thread still exists. The count already includes ta,
        // hence n - 1 after its destruction.
        int id = ta.th_id;
        int n = n_thread;
        iosThreadStart(&ta);
        EXPECT_EQ(threadTrace, "1");
        EXPECT_EQ(thread_table[id], nullptr);
        EXPECT_EQ(n_thread, n - 1);
        // The stack is back in the partition by the time iosThreadStart returns, with no further
        // call from the body.
        EXPECT_EQ(iosMallocFreeBytes(ios_partition_root), before);
        // A thread on the caller's stack gives nothing back.
        iosThreadCreate(
            &tb, 0, [](void*) { iosThreadSleep(); }, nullptr, stackA, sizeof stackA, 20);
        iosThreadStart(&tb);
        int mid = iosMallocFreeBytes(ios_partition_root);
        iosThreadDestroy(&tb);
        // The record tb is the test's own global, so its th_id can still be read after the thread
        // is gone.
        EXPECT_EQ(thread_table[tb.th_id], nullptr);
        EXPECT_EQ(iosMallocFreeBytes(ios_partition_root), mid);
    });
}

// The thread at 30 cannot run while the body at 27 is busy. iosThreadJoin blocks the body, which
// lets the thread post 42 to its own queue and so wake the joiner.
TEST(ThreadLayer, OwnQueueHandsAResultToAnotherThread) {
    runInKernel([] {
        iosThreadCreate(
            &ta, 0, [](void*) { iosThreadMessage(42); }, nullptr, stackA, sizeof stackA, 30);
        iosThreadStart(&ta); // lower priority: has not run yet
        EXPECT_EQ(iosThreadJoin(&ta), 42);
        EXPECT_EQ(ta.exist_mq, 1);
    });
}

IOSMsgQueue q;
IOSMsg qbuf[8];

TEST(MessageQueue, FullQueueRefusesANonWaitingSendAndWrapsInOrder) {
    runInKernel([] {
        iosMsgQueueCreate(&q, qbuf, 8);
        for (int i = 0; i < 8; i++) EXPECT_EQ(iosMsgSend(&q, 100 + i, IOS_MSG_NOBLOCK), 0);
        // The refused send must leave the queue as it was: the loop below still finds exactly 100
        // to 107, then nothing.
        EXPECT_EQ(iosMsgSend(&q, 999, IOS_MSG_NOBLOCK), -1);
        IOSMsg m;
        for (int i = 0; i < 8; i++) {
            ASSERT_EQ(iosMsgRecv(&q, &m, IOS_MSG_NOBLOCK), 0);
            EXPECT_EQ(m, 100 + i);
        }
        EXPECT_EQ(iosMsgRecv(&q, &m, IOS_MSG_NOBLOCK), -1);
        EXPECT_EQ(iosMsgSend(&q, 7, IOS_MSG_NOBLOCK), 0);
        EXPECT_EQ(q.index, 0); // eight takes later the ring starts again at slot 0
        EXPECT_EQ(qbuf[0], 7);
    });
}

TEST(MessageQueue, BlockedSenderContinuesAfterOneReceive) {
    runInKernel([] {
        iosMsgQueueCreate(&q, qbuf, 8);
        for (int i = 0; i < 8; i++) iosMsgSend(&q, i, IOS_MSG_NOBLOCK);
        iosThreadCreate(
            &ta, 0,
            [](void*) {
                iosMsgSend(&q, 8, IOS_MSG_BLOCK);
                threadTrace += "sent";
            },
            nullptr, stackA, sizeof stackA, 20);
        iosThreadStart(&ta); // higher priority: blocks at once on the full queue
        EXPECT_EQ(threadTrace, "");
        IOSMsg m;
        // Taking message 0 frees slot 0 and wakes the sender, which at 20 preempts the body. Its
        // message is therefore stored before this call returns, and the count reads 8 - 1 + 1 = 8.
        iosMsgRecv(&q, &m, IOS_MSG_NOBLOCK);
        EXPECT_EQ(m, 0);
        EXPECT_EQ(threadTrace, "sent");
        EXPECT_EQ(q.current_count, 8);
        EXPECT_EQ(qbuf[0], 8); // landed in the slot just freed at the tail
    });
}

TEST(MessageQueue, WaitingReceiverGetsTheFirstMessage) {
    // Static because the thread function has no captures and must still be able to store the
    // result here.
    static IOSMsg got;
    runInKernel([] {
        iosMsgQueueCreate(&q, qbuf, 8);
        iosThreadCreate(
            &ta, 0, [](void*) { iosMsgRecv(&q, &got, IOS_MSG_BLOCK); }, nullptr, stackA, sizeof stackA, 20);
        iosThreadStart(&ta);
        // The receiver is already waiting, so it takes the message before the send returns and the
        // queue is empty again.
        iosMsgSend(&q, 5, IOS_MSG_NOBLOCK);
        EXPECT_EQ(got, 5);
        EXPECT_EQ(q.current_count, 0);
    });
}

// The blank event must never block on a full queue. Of twelve blanks the first eight fill it and
// the other four are lost.
TEST(MessageQueue, VerticalBlankBridgeDropsMessagesWhenTheQueueIsFull) {
    runInKernel([] {
        iosMsgQueueCreate(&q, qbuf, 8);
        iosMsgSetEvent(INTC_VBLANK_S, &q, 2);
        uint64_t f0 = krnFieldCount();
        // Nobody receives: twelve blanks leave eight messages.
        while (krnFieldCount() - f0 < 12) krnPoll();
        EXPECT_EQ(q.current_count, 8);
        IOSMsg m;
        iosMsgRecv(&q, &m, IOS_MSG_NOBLOCK);
        EXPECT_EQ(m, 2);
        // One slot was freed above, and the next blank must fill it, which shows that the bridge
        // goes on working after it has dropped messages.
        krnPoll();
        EXPECT_EQ(q.current_count, 8);
    });
}

TEST(Semaphore, RecordWrappersReportKernelResults) {
    runInKernel([] {
        // With a maximum of one, the wait takes the count from 1 to 0, the first signal restores
        // it and the second must fail. The count read afterwards is still 1, so the failed signal
        // changed nothing.
        IOSSema s;
        iosSemaCreate(&s, 1, 1, 0);
        EXPECT_EQ(iosSemaWait(&s), 0);
        EXPECT_EQ(iosSemaSignal(&s), 0);
        stdoutCaptureBegin();
        EXPECT_LT(iosSemaSignal(&s), 0); // already at its maximum
        EXPECT_EQ(stdoutCaptureEnd(), "sem: signal error? " + std::to_string(s.id) + "\n");
        iosSemaReferStatus(&s);
        EXPECT_EQ(s.status.currentCount, 1);
        iosSemaDelete(&s);
        stdoutCaptureBegin();
        EXPECT_LT(iosSemaWait(&s), 0);
        // The wrapper still prints the id after the deletion, so the record must keep it.
        EXPECT_EQ(stdoutCaptureEnd(), "sem: wait error? " + std::to_string(s.id) + "\n");
    });
}

// The first failed request is recorded whole, because woxBuffOver is 0. Later failures use the
// recorded value to choose a starting size for a probe that measures how much really fits.
TEST(IopHeap, ShortfallIsRecordedThenMeasuredAndTheProbeIsGivenBack) {
    quvDaxInitWoxHeap();
    woxBuffOver = 0;
    iopSetHeapLimit(100000);
    stdoutCaptureBegin();
    EXPECT_EQ(iosDaxAllocWoxHeapDebug(163856, "ios/ios", 1), 0u);
    EXPECT_EQ(woxBuffOver, 163856);
    uint32_t freeBefore = iopHeapFreeBytes();
    // 200,000 bytes against 100,000 free: the probe starts at 200,000 - 163,856.
    EXPECT_EQ(iosDaxAllocWoxHeapDebug(200000, "x", 2), 0u);
    EXPECT_EQ(stdoutCaptureEnd(),
              "iosDaxAllocWoxHeapDebug: ios/ios 1 not alloc\niosDaxAllocWoxHeapDebug: x 2 not alloc\n");
    // The probe of 200,000 - 163,856 = 36,144 bytes fits at once, so the shortfall comes out as
    // the same 163,856. Equal free bytes below show that the probe block was released.
    EXPECT_EQ(woxBuffOver, 163856);
    EXPECT_EQ(iopHeapFreeBytes(), freeBefore);
    // A request far over the heap: the probe falls to nothing and the shortfall is the request.
    woxBuffOver = 1;
    // The probe now starts at 5000 - 1 = 4999 and has to shrink until it fits in 64 bytes, which
    // gives a recorded shortfall of 5000 - 64 = 4936.
    iopSetHeapLimit(64);
    EXPECT_EQ(iosDaxAllocWoxHeapDebug(5000, "y", 3), 0u);
    EXPECT_EQ(woxBuffOver, 5000 - 64);
    iopSetHeapLimit(0);
}

} // namespace
