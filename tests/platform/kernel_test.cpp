// Kernel stand-in: priority order, preemption inside the call, wake-ups, semaphores,
// cancellation of waiting threads, id recycling, the virtual vertical blank.
#include "platform/kernel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Thread entries are plain function pointers and cannot capture, so they record their order in
// this global.
std::string threadTrace;

// The kernel state is global, so it is reset on both sides of a test: threads, semaphores and
// handlers left by one body must not reach another.
struct KernelTest : ::testing::Test {
    void SetUp() override {
        krnReset();
        threadTrace.clear();
    }
    void TearDown() override { krnReset(); }
};

// A smaller prio number means a higher priority. The new thread stays dormant until StartThread.
int makeThread(void (*fn)(void*), int prio, int stack = 4096) {
    ThreadParam p{};
    p.entry = fn;
    p.initPriority = prio;
    p.stackSize = stack;
    return CreateThread(&p);
}

void tag(void* p) {
    threadTrace += static_cast<const char*>(p);
}

// Runs `body` as the entry thread at priority `prio`.
template <class F> int run(F body, int prio = 50, uint64_t maxFields = 1000) {
    // krnRun takes a plain function pointer, so the body is reached through a static. It points at
    // run's own parameter, which stays alive until krnRun returns.
    static F* fp;
    fp = &body;
    return krnRun([](void*) { (*fp)(); }, nullptr, prio, maxFields);
}

// The entry thread runs at 50. Threads a and b at 60 have to wait, c at 40 runs inside its
// StartThread, and a and b get their turn only when the entry thread sleeps, which gives "1c2ab".
TEST_F(KernelTest, HigherPriorityRunsInsideStartAndEqualsRunInFifoOrder) {
    run([] {
        int a = makeThread(tag, 60), b = makeThread(tag, 60), c = makeThread(tag, 40);
        StartThread(a, (void*)"a");
        StartThread(b, (void*)"b");
        threadTrace += "1";
        StartThread(c, (void*)"c"); // higher: runs before StartThread returns
        threadTrace += "2";
        SleepThread(); // lets the lower ones run in FIFO order
    });
    EXPECT_EQ(threadTrace, "1c2ab");
}

TEST_F(KernelTest, RememberedWakeupMakesSleepReturnAndCancelDiscardsIt) {
    run([] {
        EXPECT_EQ(WakeupThread(TH_SELF), KE_OK);
        EXPECT_EQ(WakeupThread(TH_SELF), KE_OK);
        // Wake-ups are counted, not merged: two are pending, and the cancel returns 2 and leaves
        // none.
        EXPECT_EQ(CancelWakeupThread(TH_SELF), 2);
        EXPECT_EQ(WakeupThread(TH_SELF), KE_OK);
        // An unchanged field count shows that SleepThread used up the pending wake-up without
        // waiting for a vertical blank.
        uint64_t f = krnFieldCount();
        SleepThread(); // returns at once
        EXPECT_EQ(krnFieldCount(), f);
        threadTrace += "done";
    });
    EXPECT_EQ(threadTrace, "done");
}

TEST_F(KernelTest, WakeupOfDormantOrUnknownThreadFails) {
    run([] {
        // This thread is created but never started, so it is dormant and a wake-up is refused
        // instead of remembered.
        int t = makeThread(tag, 60);
        EXPECT_LT(WakeupThread(t), 0);
        EXPECT_LT(WakeupThread(200), 0);
    });
}

int semaId;

TEST_F(KernelTest, SignalReleasesExactlyOneWaiterInArrivalOrder) {
    run([] {
        // The initial count is 0, so both waiters block. At 40 they outrank the entry thread at
        // 50: each reaches WaitSema inside its StartThread, and each released one appends its
        // letter before SignalSema returns. That is why the trace can be checked right after the
        // call.
        SemaParam sp{};
        sp.maxCount = 4;
        semaId = CreateSema(&sp);
        ASSERT_GE(semaId, 0);
        auto waiter = [](void* p) {
            WaitSema(semaId);
            threadTrace += static_cast<const char*>(p);
        };
        int a = makeThread(waiter, 40), b = makeThread(waiter, 40);
        StartThread(a, (void*)"a");
        StartThread(b, (void*)"b");
        SemaParam st{};
        ReferSemaStatus(semaId, &st);
        EXPECT_EQ(st.numWaitThreads, 2);
        SignalSema(semaId);
        EXPECT_EQ(threadTrace, "a");
        SignalSema(semaId);
        EXPECT_EQ(threadTrace, "ab");
        SignalSema(semaId); // no waiter: counted
        ReferSemaStatus(semaId, &st);
        EXPECT_EQ(st.currentCount, 1);
        EXPECT_EQ(st.numWaitThreads, 0);
    });
}

TEST_F(KernelTest, DeletingASemaphoreFailsItsWaiters) {
    static int results[2];
    run([] {
        SemaParam sp{};
        sp.maxCount = 1;
        semaId = CreateSema(&sp);
        // The argument is an index disguised as a pointer, 0 or 1, and picks the slot for this
        // thread's result.
        auto waiter = [](void* p) { results[(intptr_t)p] = WaitSema(semaId); };
        int a = makeThread(waiter, 40), b = makeThread(waiter, 40);
        StartThread(a, (void*)0);
        StartThread(b, (void*)1);
        EXPECT_EQ(DeleteSema(semaId), KE_OK);
    });
    EXPECT_EQ(results[0], KE_WAIT_DELETE);
    EXPECT_EQ(results[1], KE_WAIT_DELETE);
}

// Its destructor leaves a "~" in the trace, which proves that a thread's stack was unwound.
struct Guard {
    ~Guard() { threadTrace += "~"; }
};

// The thread at 40 runs up to its sleep inside StartThread. TerminateThread then runs Guard's
// destructor before it returns, and the code after SleepThread is never reached. The thread is
// deleted after that, which frees its id.
TEST_F(KernelTest, TerminatingASleepingThreadUnwindsItsStack) {
    run([] {
        int t = makeThread(
            [](void*) {
                Guard g;
                threadTrace += "s";
                SleepThread();
                threadTrace += "never";
            },
            40);
        StartThread(t, nullptr);
        EXPECT_EQ(threadTrace, "s");
        EXPECT_EQ(TerminateThread(t), KE_OK);
        EXPECT_EQ(threadTrace, "s~");
        EXPECT_EQ(DeleteThread(t), KE_OK);
        // The id is free again and can be reused.
        EXPECT_EQ(makeThread(tag, 40), t);
    });
}

TEST_F(KernelTest, ExitThreadRunsDestructorsAndEndsTheThread) {
    run([] {
        int t = makeThread(
            [](void*) {
                Guard g;
                ExitThread();
            },
            40);
        StartThread(t, nullptr);
        ThreadParam st{};
        // Ending a thread does not delete it: it remains as dormant and its status can still be
        // read.
        EXPECT_EQ(ReferThreadStatus(t, &st), THS_DORMANT);
        EXPECT_EQ(threadTrace, "~");
    });
}

TEST_F(KernelTest, IdsAreRecycledLowestFirstOver100000Cycles) {
    run([] {
        int maxId = 0;
        SemaParam sp{};
        sp.maxCount = 1;
        for (int i = 0; i < 100000; i++) {
            // At 40 the thread runs to its end inside StartThread, so it is already dormant when
            // DeleteThread is called. Both ids are given back in each pass; without that the
            // thread ids would soon leave the range up to 255.
            int t = makeThread(tag, 40);
            ASSERT_GE(t, 1);
            ASSERT_LE(t, 255);
            maxId = std::max(maxId, t);
            StartThread(t, (void*)"");
            ASSERT_EQ(DeleteThread(t), KE_OK);
            int s = CreateSema(&sp);
            ASSERT_EQ(s, 0);
            DeleteSema(s);
        }
        EXPECT_EQ(maxId, 2);
    });
}

TEST_F(KernelTest, VerticalBlankIsDeliveredOnlyWhenNothingElseCanRun) {
    // The handler cannot capture, so what it shares with the entry thread is static. blanks is
    // cleared by hand because krnReset does not know it.
    static int blanks;
    static int waiter;
    blanks = 0;
    int rc = run(
        [] {
            AddIntcHandler(
                INTC_VBLANK_S,
                [](int) {
                    blanks++;
                    iWakeupThread(waiter);
                    return 0;
                },
                -1);
            EnableIntc(INTC_VBLANK_S);
            // The handler reads waiter, so it has to be set before the first sleep lets a blank
            // through.
            waiter = GetThreadId();
            uint64_t f0 = krnFieldCount();
            // Each sleep leaves nothing to run, so one blank is delivered and its handler wakes
            // this thread: 10 sleeps, 10 fields, 10 blanks.
            for (int i = 0; i < 10; i++) SleepThread();
            EXPECT_EQ(krnFieldCount() - f0, 10u);
            EXPECT_EQ(blanks, 10);
            // The value given to krnStop becomes the result of krnRun. The limit of 100 fields
            // leaves ample room for the 10 used.
            krnStop(7);
        },
        50, 100);
    EXPECT_EQ(rc, 7);
}

// No thread can run and no handler exists that could wake one, so the run ends with its own code.
TEST_F(KernelTest, DeadlockEndsTheRun) {
    int rc = run([] { SleepThread(); });
    EXPECT_EQ(rc, KRN_RUN_DEADLOCK);
}

TEST_F(KernelTest, LoweringOwnPriorityYieldsToEqualsAndHigher) {
    run(
        [] {
            int a = makeThread(tag, 40);
            StartThread(a, (void*)"a"); // lower than us (30): waits
            threadTrace += "1";
            // Moving from 30 to 40 puts the entry thread at the back of that level. Thread a,
            // queued there earlier, finishes before this call returns, which gives "1a2".
            ChangeThreadPriority(TH_SELF, 40); // behind 'a' at level 40
            threadTrace += "2";
        },
        30);
    EXPECT_EQ(threadTrace, "1a2");
}

TEST_F(KernelTest, SuspendedThreadDoesNotRunUntilResumed) {
    run(
        [] {
            int a = makeThread(tag, 60);
            StartThread(a, (void*)"a");
            SuspendThread(a);
            // At 70 the entry thread ranks below a at 60, yet "1" still comes first because a is
            // suspended. ResumeThread makes a ready, and it runs before that call returns.
            ChangeThreadPriority(TH_SELF, 70);
            threadTrace += "1";
            ResumeThread(a);
            threadTrace += "2";
            ChangeThreadPriority(TH_SELF, 80);
        },
        50);
    EXPECT_EQ(threadTrace, "1a2");
}

} // namespace
