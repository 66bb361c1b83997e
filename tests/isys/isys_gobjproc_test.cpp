// Object processes: order, pause, the pool limit, thread processes and their removal.
#include "qr_config.hpp"
#include "src/isys/isys_gobjproc_local.hpp"
#include "support/stdout_capture.hpp"
#include "src/ios/ios_thread_local.hpp"
#include "tests/isys/isys_fixture.hpp"

using namespace isystest;

namespace {

using ProcTest = IsysTest;

// Priority decides first and adding order breaks ties. The adds come as 23, 22a, 24, 22b at
// priorities 4, 3, 5, 3, so one pass gives 22a and 22b in the order they were added, then 23, then
// 24.
TEST_F(ProcTest, CallbacksRunInPriorityThenAddingOrder) {
    GObj* gop = addNamed('o');
    addProc(gop, "23 ", IOS_PRI_GOBJPROC_4);
    addProc(gop, "22a ", IOS_PRI_GOBJPROC_3);
    addProc(gop, "24 ", IOS_PRI_GOBJPROC_5);
    addProc(gop, "22b ", IOS_PRI_GOBJPROC_3);
    iosOmMain();
    EXPECT_EQ(trace, "22a 22b 23 24 ");
}

// All three callbacks share one priority, so their order comes from the adding order alone. When b
// comes back between a and c, the pause has kept its place in the list; taking it out and adding
// it again would have put it last.
TEST_F(ProcTest, PausedProcessKeepsItsPlace) {
    GObj* gop = addNamed('o');
    addProc(gop, "a", IOS_PRI_GOBJPROC_1);
    GObjProcess* b = addProc(gop, "b", IOS_PRI_GOBJPROC_1);
    addProc(gop, "c", IOS_PRI_GOBJPROC_1);
    isysGObjProcPause(b);
    iosOmMain();
    EXPECT_EQ(trace, "ac");
    isysGObjProcActive(b);
    iosOmMain();
    EXPECT_EQ(trace, "acabc");
    isysGObjProcPauseAll(gop);
    iosOmMain();
    isysGObjProcActiveAll(gop);
    iosOmMain();
    EXPECT_EQ(trace, "acabcabc");
}

TEST_F(ProcTest, NullFunctionOrFreeObjectAddsNothing) {
    GObj* gop = addNamed('o');
    EXPECT_EQ(isysGObjProcAdd(gop, nullptr, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_0), nullptr);
    isysGObjRemove(gop);
    EXPECT_EQ(isysGObjProcAdd(gop, tagProc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_0), nullptr);
    // Neither refused add may take a pool entry. An id of 0 marks an entry as free, so entry 0
    // still being free shows that nothing was claimed.
    EXPECT_EQ(isys_gobj_process[0].id, 0u);
}

TEST_F(ProcTest, FullPoolRefusesTheNextAddWithThePoolListing) {
    GObj* gop = addNamed('o');
    for (int i = 0; i < GOBJPROC_POOL_SIZE; i++)
        ASSERT_NE(addProc(gop, "", IOS_PRI_GOBJPROC_0), nullptr) << i;
    // Capturing starts after the pool is full, so the text holds just what the refused add prints.
    stdoutCaptureBegin();
    EXPECT_EQ(isysGObjProcAdd(gop, tagProc, GOBJPROC_EXEC_FUNC, IOS_PRI_GOBJPROC_0), nullptr);
    std::string out = stdoutCaptureEnd();
    const std::string head = "isys:not enough memory for GObj\n";
    ASSERT_EQ(out.compare(0, head.size(), head), 0);
    std::vector<std::string> lines;
    for (size_t at = head.size(), nl; (nl = out.find('\n', at)) != std::string::npos; at = nl + 1)
        lines.push_back(out.substr(at, nl - at + 1));
    ASSERT_EQ(lines.size(), size_t(GOBJPROC_POOL_SIZE));
    // Addresses in full width: the entry's id in decimal, its function in hex.
    char first[96];
    std::snprintf(first, sizeof first, "id %llu %llx 0 \n", (unsigned long long)isys_gobj_process[0].id,
                  (unsigned long long)reinterpret_cast<uintptr_t>(&tagProc));
    EXPECT_EQ(lines[0], first);
}

TEST_F(ProcTest, PausePtrSelectsProcessesByFunction) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  GObjProcess* cb = addProc(gop, "c", IOS_PRI_GOBJPROC_0);
                  GObjProcess* th = isysGObjProcAdd(
                      gop,
                      [](GObj*) {
                          for (;;) iosThreadSleep();
                      },
                      GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
                  ASSERT_NE(th, nullptr);
                  // A thread process leaves func null, so a null pointer in the PausePtr and
                  // ActivePtr calls selects thread processes, while tagProc selects the callback.
                  EXPECT_EQ(th->func, nullptr);
                  isysGObjProcPausePtr(gop, nullptr);
                  EXPECT_EQ(th->status, GOBJ_STATUS_PAUSE);
                  EXPECT_EQ(cb->status, GOBJ_STATUS_ACTIVE);
                  isysGObjProcPausePtr(gop, tagProc);
                  EXPECT_EQ(cb->status, GOBJ_STATUS_PAUSE);
                  isysGObjProcActivePtr(gop, nullptr);
                  EXPECT_EQ(th->status, GOBJ_STATUS_ACTIVE);
                  EXPECT_EQ(cb->status, GOBJ_STATUS_PAUSE);
              }),
              0);
}

// Does not return: it runs to its first sleep, then adds one frame to the trace for each wake-up,
// which makes the stretches countable.
void stretchBody(GObj* gop) {
    trace += "first ";
    for (;;) {
        iosThreadSleep();
        trace += "frame ";
    }
}

TEST_F(ProcTest, ThreadProcessRunsItsFirstStretchInsideTheAddAndOneStretchPerFrame) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  GObjProcess* p =
                      isysGObjProcAdd(gop, stretchBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_2);
                  ASSERT_NE(p, nullptr);
                  // Checked before any iosOmMain, so first can only have come from inside the add.
                  // The two passes below then add one frame apiece.
                  EXPECT_EQ(trace, "first ");
                  EXPECT_EQ(iosThreadGetPri(&p->th), IOS_PRI_GOBJPROC_2);
                  EXPECT_EQ(p->th.arg, gop);
                  iosOmMain();
                  iosOmMain();
                  EXPECT_EQ(trace, "first frame frame ");
              }),
              0);
}

// Untyped because the body may be handed an object, the address of an int or a process record,
// depending on the edition and the add call.
void* seenArg;
// Stores the pointer and must not dereference it, as it need not point to a GObj. It returns at
// once, so seenArg can be read right after the add.
void argBody(GObj* a) {
    seenArg = a;
}

// The thread body gets the object; in the later edition the argument the add gives, or the process
// record when the add gives none.
TEST_F(ProcTest, ThreadBodyGetsTheProcessArgument) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  int cookie = 0;
                  seenArg = nullptr;
                  isysGObjProcAdd(gop, argBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
                  EXPECT_EQ(seenArg, gop);
                  GObjProcess* p = isysGObjProcAddArg(gop, argBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1,
                                                      8192, &cookie);
                  EXPECT_EQ(p->arg, &cookie);
                  // The record keeps the given argument in both editions; what differs is which
                  // pointer reaches the body.
                  EXPECT_EQ(seenArg, kLater ? static_cast<void*>(&cookie) : gop);
                  p = isysGObjProcAddNoArgS(gop, argBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1, 8192);
                  EXPECT_EQ(p->arg, p);
                  EXPECT_EQ(p->th.th_param.stackSize + 16, 8192); // less the upper guard text
                  EXPECT_EQ(seenArg, kLater ? static_cast<void*>(p) : gop);
              }),
              0);
}

TEST_F(ProcTest, RemovedThreadProcessLosesItsThreadAndStack) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  // Thread count and free bytes are taken before the add, so equal values after
                  // the removal show that the thread and its stack were given back.
                  int threads = n_thread;
                  int freeBytes = iosMallocFreeBytes(ios_partition_isys);
                  GObjProcess* p =
                      isysGObjProcAddS(gop, stretchBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1, 8192);
                  // Saved now because the process entry is released below, and the table slot is
                  // looked up by this id afterwards.
                  int id = p->th.th_id;
                  EXPECT_EQ(n_thread, threads + 1);
                  isysGObjProcRemove(p);
                  EXPECT_EQ(n_thread, threads);
                  EXPECT_EQ(thread_table[id], nullptr);
                  EXPECT_EQ(iosMallocFreeBytes(ios_partition_isys), freeBytes);
                  EXPECT_EQ(gop->process_head, nullptr);
                  iosOmMain();
                  EXPECT_EQ(trace, "first ");
              }),
              0);
}

// The removal ends the calling thread, so after is a marker that must not show up in the trace.
void removeSelfBody(GObj*) {
    trace += "in ";
    isysGObjProcRemove(isysGObjProcSelf());
    trace += "after ";
}

TEST_F(ProcTest, ThreadProcessThatRemovesItselfEndsInsideTheCall) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  int threads = n_thread;
                  GObjProcess* p =
                      isysGObjProcAdd(gop, removeSelfBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
                  EXPECT_EQ(trace, "in ");
                  EXPECT_EQ(p->id, 0u);
                  EXPECT_EQ(gop->process_head, nullptr);
                  EXPECT_EQ(n_thread, threads);
              }),
              0);
}

// Two ways a thread process ends at priority 34: its body returns with `kill` set, or
// another thread sets the priority.
struct KillCase {
    const char* what;
    // True sets the kill flag and lets the body return; false changes the priority from outside
    // while the body sleeps.
    bool selfKill;
};
void PrintTo(const KillCase& c, std::ostream* os) {
    *os << c.what;
}

class ProcKill : public ::testing::TestWithParam<KillCase> {};

// Tests kill before each sleep, so after a wake-up it adds another run and then returns if the
// flag is set.
void killBody(GObj*) {
    trace += "run ";
    GObjProcess* self = isysGObjProcSelf();
    for (;;) {
        if (self->th.kill) return;
        iosThreadSleep();
        trace += "run ";
    }
}

TEST_P(ProcKill, PriorityThirtyFourThreadIsRemovedAtItsTurnWithoutRunning) {
    // Static, so the lambda can read it without a capture. It is assigned on its own line because
    // a static initialiser runs once and the second case would keep the first case's value.
    static bool selfKill;
    selfKill = GetParam().selfKill;
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  int threads = n_thread;
                  GObjProcess* p = isysGObjProcAdd(gop, killBody, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
                  // Comes after the killed thread in priority, so cb in the trace shows that the
                  // pass went on past the removal.
                  addProc(gop, "cb ", IOS_PRI_GOBJPROC_1);
                  if (selfKill) {
                      p->th.kill = 1;
                      iosThreadWakeup(&p->th); // returns from its body
                  } else {
                      iosThreadSetPri(&p->th, IOS_PRI_KILL);
                  }
                  EXPECT_EQ(iosThreadGetPri(&p->th), IOS_PRI_KILL);
                  // Drops the run from the add and, in the flag case, the second run from the
                  // wake-up, so that a run during the pass would show.
                  trace.clear();
                  iosOmMain();
                  EXPECT_EQ(trace, "cb ");
                  EXPECT_EQ(p->id, 0u);
                  EXPECT_EQ(n_thread, threads);
              }),
              0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProcKill,
                         ::testing::Values(KillCase{"killFlag", true}, KillCase{"setPri", false}),
                         [](const auto& info) { return std::string(info.param.what); });

// Here kill is not set, so the returned body leaves a zombie thread and its process stays in use.
// Its once comes from the add; the two passes add just cb.
TEST_F(ProcTest, ThreadWhoseBodyReturnedStaysAndIsWokenInVain) {
    EXPECT_EQ(runMain([] {
                  GObj* gop = addNamed('o');
                  GObjProcess* p = isysGObjProcAdd(
                      gop, [](GObj*) { trace += "once "; }, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_0);
                  addProc(gop, "cb ", IOS_PRI_GOBJPROC_1);
                  iosOmMain();
                  iosOmMain();
                  EXPECT_EQ(trace, "once cb cb ");
                  EXPECT_EQ(iosThreadGetPri(&p->th), IOS_PRI_ZOMBIE);
                  EXPECT_TRUE(isysGObjProcInUse(p));
              }),
              0);
}

} // namespace
