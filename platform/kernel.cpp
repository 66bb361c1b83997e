// Fiber kernel: see kernel.hpp.
#include "platform/kernel.hpp"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(QR_ASAN)
// The sanitizer has to be told of every stack change, or it takes a fiber's stack for a stray
// address.
#define KRN_ASAN 1
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#endif

#if !defined(__x86_64__)
#include <ucontext.h>
#endif

namespace {

constexpr int kMaxThreads = 256; // ids 1..255
constexpr int kMaxSemas = 256;   // ids 0..255
constexpr int kNumPrio = KRN_MAX_PRIORITY + 1;
constexpr int kMaxCause = 16;
constexpr int kMaxDmac = 16;
#ifdef KRN_ASAN
// Instrumented frames are larger, so the floor is four times as high.
constexpr size_t kMinStack = 1024 * 1024;
#else
constexpr size_t kMinStack = 256 * 1024;
#endif

// A Free slot may be taken by CreateThread; a Dormant one has a stack but no context. Ready does
// not prove that a thread is queued: a suspended thread can be Ready and stay off its queue until
// ResumeThread.
enum class St { Free, Dormant, Ready, Running, Wait };

// One mapping whose lowest page is the guard. Stacks grow downwards, so an overflow runs into that
// page and faults instead of overwriting other memory.
struct Stack {
    void* base = nullptr; // mapping, guard page first
    size_t size = 0;      // whole mapping
    char* lo() const { return static_cast<char*>(base) + getpagesize(); }
    size_t usable() const { return size - getpagesize(); }
};

// A thread is a slot in a fixed array and its id is the index. The two queue links serve both the
// ready queues and the semaphore queues, so a thread may be on one list at most.
struct KThread {
    St st = St::Free;
    bool suspended = false;
    int id = 0;
    int prio = 0;
    int initPrio = 0;
    int waitType = TSW_NONE;
    int waitSema = -1;
    // What WaitSema returns; the thread that signals or deletes the semaphore writes it before
    // readying this one.
    int waitResult = 0;
    // Wakeups that came while the thread was not asleep; each lets one later SleepThread return at
    // once.
    int wakeups = 0;
    ThreadParam param{};
    void (*entry)(void*) = nullptr;
    void* arg = nullptr;
    KThread* qnext = nullptr; // ready queue or semaphore queue
    KThread* qprev = nullptr;
    Stack stack;
    void* sp = nullptr; // saved context
    bool hasContext = false;
    bool cancel = false; // raise KrnThreadCancel when resumed
    // The thread that gets the processor back after this one has been unwound; null when it ends
    // by itself or at shut-down.
    KThread* cancelReturn = nullptr;
#ifdef KRN_ASAN
    void* fakeStack = nullptr;
#endif
#if !defined(__x86_64__)
    ucontext_t uc;
#endif
};

// Intrusive list, so nothing is allocated and a thread is removed from the middle in constant
// time. remove needs t to be in this very queue: an unlinked thread has two null links, and
// removing it would clear head and tail and lose all others.
struct Queue {
    KThread* head = nullptr;
    KThread* tail = nullptr;
    void pushBack(KThread* t) {
        t->qnext = nullptr;
        t->qprev = tail;
        if (tail)
            tail->qnext = t;
        else
            head = t;
        tail = t;
    }
    void pushFront(KThread* t) {
        t->qprev = nullptr;
        t->qnext = head;
        if (head)
            head->qprev = t;
        else
            tail = t;
        head = t;
    }
    void remove(KThread* t) {
        if (t->qprev)
            t->qprev->qnext = t->qnext;
        else
            head = t->qnext;
        if (t->qnext)
            t->qnext->qprev = t->qprev;
        else
            tail = t->qprev;
        t->qnext = t->qprev = nullptr;
    }
};

// Threads wait only while count is 0, and a signal hands its unit straight to the first waiter, so
// count stays 0 as long as the queue holds anyone.
struct KSema {
    bool used = false;
    int count = 0, max = 0, init = 0;
    unsigned attr = 0, option = 0;
    Queue waiters;
    int nwait = 0;
};

struct Handler {
    int (*fn)(int) = nullptr;
    int id = 0;
};

struct FieldHook {
    void (*fn)(void*);
    void* user;
};

// All scheduler state. Fibers and the host side share one host thread and change this only between
// switches, so no locks are taken.
struct Kernel {
    KThread threads[kMaxThreads];
    KSema semas[kMaxSemas];
    Queue ready[kNumPrio];
    // Bit p & 63 of word p >> 6 is set exactly while ready[p] holds a thread, which spares
    // bestReady a walk over the queues.
    uint64_t readyMask[2] = {0, 0};
    KThread* cur = nullptr;
    // Host context (the thread that called krnRun).
    void* hostSp = nullptr;
#if !defined(__x86_64__)
    ucontext_t hostUc;
#endif
#ifdef KRN_ASAN
    const void* hostStackBottom = nullptr;
    size_t hostStackSize = 0;
    void* hostFake = nullptr;
#endif
    bool running = false;
    int stopCode = 0;
    uint64_t maxFields = 0;
    std::vector<Handler> handlers[kMaxCause];
    bool causeEnabled[kMaxCause] = {};
    std::vector<Handler> dmacHandlers[kMaxDmac];
    bool dmacEnabled[kMaxDmac] = {};
    int nextHandlerId = 1;
    std::vector<FieldHook> fieldHooks;
    // Above zero while handlers run; reschedule then does nothing, so a handler can ready threads
    // but not switch to them.
    int inInterrupt = 0;
    int diDepth = 0;
    // Set while KrnThreadCancel travels up a stack. Destructors may call the kernel on the way,
    // and a switch in the middle of that must not happen.
    bool unwinding = false;
    // Makes an ending thread return to the host instead of choosing a successor.
    bool shuttingDown = false;
    KrnClock clock = KrnClock::Virtual;
    bool pal = false;
    uint64_t fields = 0;
    int field = 0;
    std::chrono::steady_clock::time_point nextField;
    uint64_t switches = 0;
    std::vector<Stack> stackCache;
};

Kernel* K() {
    // Allocated and not deleted, so it remains usable while static objects are destroyed at exit.
    static Kernel* k = new Kernel();
    return k;
}

// ---- context switch ----

#if defined(__x86_64__)
extern "C" void krn_ctx_switch(void** save, void* load);
extern "C" void krn_ctx_start();
// The switch pushes the six registers a callee must preserve and the two floating-point control
// words, stores the stack pointer through the first argument, loads the second and pops the same
// layout from the new stack. Its ret then continues wherever that fiber last left off. A new fiber
// lands in krn_ctx_start, which takes the argument from r12 and the function from r13. The
// undefined return address ends stack unwinding there, and ud2 traps if the function ever returns.
asm(R"(
    .text
    .globl krn_ctx_switch
    .type krn_ctx_switch,@function
krn_ctx_switch:
    pushq %rbp
    pushq %rbx
    pushq %r12
    pushq %r13
    pushq %r14
    pushq %r15
    subq $8, %rsp
    stmxcsr (%rsp)
    fnstcw 4(%rsp)
    movq %rsp, (%rdi)
    movq %rsi, %rsp
    ldmxcsr (%rsp)
    fldcw 4(%rsp)
    addq $8, %rsp
    popq %r15
    popq %r14
    popq %r13
    popq %r12
    popq %rbx
    popq %rbp
    ret
    .size krn_ctx_switch,.-krn_ctx_switch

    .globl krn_ctx_start
    .type krn_ctx_start,@function
krn_ctx_start:
    .cfi_startproc
    .cfi_undefined rip
    movq %r12, %rdi
    callq *%r13
    ud2
    .cfi_endproc
    .size krn_ctx_start,.-krn_ctx_start
)");
#endif

void fiberMain(void* p);

#if !defined(__x86_64__)
// makecontext passes int arguments, so the pointer arrives in two 32-bit halves.
void ucStart(unsigned lo, unsigned hi) {
    fiberMain(reinterpret_cast<void*>((uintptr_t(hi) << 32) | lo));
}
#endif

// Builds the first frame of a thread as if krn_ctx_switch had saved it. The pushes must mirror the
// order of its pops: return address at the top, then rbp, rbx, r12 to r15, and the control words
// lowest. Change one side and the other has to follow.
void prepareContext(KThread* t) {
#ifdef KRN_ASAN
    // A reused stack still carries the poisoned frames of the fiber that ran on it before.
    __asan_unpoison_memory_region(t->stack.lo(), t->stack.usable());
#endif
#if defined(__x86_64__)
    char* top = t->stack.lo() + t->stack.usable();
    // After the ret the stack pointer is back at this 16-byte boundary, so the call in
    // krn_ctx_start enters fiberMain with the alignment the ABI asks for.
    top = reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(top) & ~uintptr_t(15));
    uint64_t* sp = reinterpret_cast<uint64_t*>(top);
    *--sp = reinterpret_cast<uint64_t>(&krn_ctx_start);
    *--sp = 0;                                      // rbp
    *--sp = 0;                                      // rbx
    *--sp = reinterpret_cast<uint64_t>(t);          // r12: argument
    *--sp = reinterpret_cast<uint64_t>(&fiberMain); // r13: function
    *--sp = 0;                                      // r14
    *--sp = 0;                                      // r15
    // The new fiber starts with the floating-point modes of whoever prepares it; zeros here would
    // unmask the exceptions.
    uint32_t csr[2];
    asm volatile("stmxcsr %0" : "=m"(csr[0]));
    asm volatile("fnstcw %0" : "=m"(csr[1]));
    *--sp = (uint64_t(csr[1]) << 32) | csr[0];
    t->sp = sp;
#else
    getcontext(&t->uc);
    t->uc.uc_stack.ss_sp = t->stack.lo();
    t->uc.uc_stack.ss_size = t->stack.usable();
    t->uc.uc_link = nullptr;
    uintptr_t v = reinterpret_cast<uintptr_t>(t);
    makecontext(&t->uc, reinterpret_cast<void (*)()>(ucStart), 2, unsigned(v), unsigned(v >> 32));
#endif
    t->hasContext = true;
}

// Switches from `from` (null = host) to `to` (null = host). Returns when `from` is resumed.
void rawSwitch(KThread* from, KThread* to, bool fromDies = false) {
    Kernel* k = K();
    k->switches++;
#ifdef KRN_ASAN
    // A null slot tells the sanitizer that the fiber is ending, so it releases its fake stack
    // instead of keeping it for a return.
    void** fake = fromDies ? nullptr : (from ? &from->fakeStack : &k->hostFake);
    if (to)
        __sanitizer_start_switch_fiber(fake, to->stack.lo(), to->stack.usable());
    else
        __sanitizer_start_switch_fiber(fake, k->hostStackBottom, k->hostStackSize);
#else
    (void)fromDies;
#endif
#if defined(__x86_64__)
    // The slot written here is the one read when this side is resumed, so the call below returns
    // only after another switch names `from` as its target.
    void** save = from ? &from->sp : &k->hostSp;
    void* load = to ? to->sp : k->hostSp;
    krn_ctx_switch(save, load);
#else
    ucontext_t* save = from ? &from->uc : &k->hostUc;
    ucontext_t* load = to ? &to->uc : &k->hostUc;
    swapcontext(save, load);
#endif
#ifdef KRN_ASAN
    const void* bottom;
    size_t size;
    // The bounds returned are those of the stack left, not of this one: the host's own are
    // taken from the thread at krnRun.
    __sanitizer_finish_switch_fiber(from ? from->fakeStack : k->hostFake, &bottom, &size);
#endif
}

// ---- stacks ----

Stack allocStack(size_t want) {
    Kernel* k = K();
    size_t page = getpagesize();
    // Small requests get the minimum, larger ones whole pages: without the sanitizer and with
    // 4,096-byte pages, 300,000 becomes 74 pages, or 303,104 bytes.
    size_t usable = want < kMinStack ? kMinStack : (want + page - 1) / page * page;
    for (size_t i = 0; i < k->stackCache.size(); i++) {
        // Only an exact size matches. The contents are not cleared, so a reused stack holds old
        // data.
        if (k->stackCache[i].usable() == usable) {
            Stack s = k->stackCache[i];
            k->stackCache.erase(k->stackCache.begin() + i);
            return s;
        }
    }
    Stack s;
    s.size = usable + page;
    s.base = mmap(nullptr, s.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (s.base == MAP_FAILED) {
        std::fprintf(stderr, "kernel: cannot map a thread stack (%s)\n", std::strerror(errno));
        std::abort();
    }
    // Placed at the low end, where an overflowing stack arrives first.
    mprotect(s.base, page, PROT_NONE);
    return s;
}

void freeStack(Stack& s) {
    if (!s.base) return;
    Kernel* k = K();
    // Up to 64 stacks are kept for reuse and the rest unmapped. The caller's record is emptied
    // either way, so freeing it a second time does nothing.
    if (k->stackCache.size() < 64)
        k->stackCache.push_back(s);
    else
        munmap(s.base, s.size);
    s = Stack{};
}

// ---- ready queue ----

void markReady(int p) {
    K()->readyMask[p >> 6] |= uint64_t(1) << (p & 63);
}
void clearReadyIfEmpty(int p) {
    if (!K()->ready[p].head) K()->readyMask[p >> 6] &= ~(uint64_t(1) << (p & 63));
}

// A suspended thread gets the state but no place in the queue; ResumeThread adds it later.
void readyBack(KThread* t) {
    t->st = St::Ready;
    if (t->suspended) return;
    K()->ready[t->prio].pushBack(t);
    markReady(t->prio);
}

void readyFront(KThread* t) {
    t->st = St::Ready;
    if (t->suspended) return;
    K()->ready[t->prio].pushFront(t);
    markReady(t->prio);
}

// Finds the queue through t->prio and checks state and suspension, so it must run before any of
// the three is changed. For a thread that is not queued it does nothing.
void readyRemove(KThread* t) {
    if (t->st != St::Ready || t->suspended) return;
    K()->ready[t->prio].remove(t);
    clearReadyIfEmpty(t->prio);
}

// The lowest number is the highest priority, hence the lowest set bit. Priority 70 is bit 6 of the
// second word, and 64 + 6 gives 70 back. The thread stays queued; the caller removes it.
KThread* bestReady() {
    Kernel* k = K();
    int p = -1;
    if (k->readyMask[0])
        p = __builtin_ctzll(k->readyMask[0]);
    else if (k->readyMask[1])
        p = 64 + __builtin_ctzll(k->readyMask[1]);
    return p < 0 ? nullptr : k->ready[p].head;
}

KThread* lookup(int id) {
    Kernel* k = K();
    // The result is null here when no thread is running, as on the host side.
    if (id == TH_SELF) return k->cur;
    if (id < 1 || id >= kMaxThreads) return nullptr;
    KThread* t = &k->threads[id];
    return t->st == St::Free ? nullptr : t;
}

bool runnable(KThread* t) {
    return t && t->st == St::Running && !t->suspended;
}

void deliverField();
void checkRealTime();

void afterResume(KThread* self);

// Ends the run: back to the host, which unwinds every thread before krnRun returns.
[[noreturn]] void toHost() {
    Kernel* k = K();
    KThread* from = k->cur;
    k->cur = nullptr;
    // Control goes back into krnRun, behind its first switch. This stack is resumed only by the
    // shut-down loop with cancel set, so afterResume throws and the abort is not reached.
    rawSwitch(from, nullptr);
    k->cur = from;
    afterResume(from);
    std::abort();
}

// Resumed thread: raise the cancellation when another thread ended it meanwhile.
void afterResume(KThread* self) {
    if (self && self->cancel) {
        self->cancel = false;
        // Set before the throw, so that kernel calls made by destructors on the way up do not
        // reschedule. fiberMain clears it once the stack is unwound.
        K()->unwinding = true;
        throw KrnThreadCancel{};
    }
}

// Gives the processor to `best` (taken off the ready queue). Returns when `from` runs again,
// unless `from` has ended.
void switchTo(KThread* from, KThread* best, bool fromDies = false) {
    Kernel* k = K();
    // Has to come before the state changes, because readyRemove ignores a thread that is not
    // Ready.
    readyRemove(best);
    best->st = St::Running;
    k->cur = best;
    // The first frame is built only when a thread is first given the processor, so one that was
    // started but never ran has no stack to unwind.
    if (!best->hasContext) prepareContext(best);
    rawSwitch(from, best, fromDies);
    if (fromDies) std::abort();
    // Whoever switched back may have left another thread here; it has to be right before
    // afterResume can throw.
    k->cur = from;
    afterResume(from);
}

// Nothing can run: delivers the next vertical blank (waiting for it on the real clock).
// Returns false when no handler could ever wake a thread.
bool letTimePass() {
    Kernel* k = K();
    // Only an enabled cause with a handler counts. Field hooks do not, so a run with hooks alone
    // ends as a deadlock once every thread waits.
    bool anyHandler = false;
    for (int c = 0; c < kMaxCause; c++)
        if (k->causeEnabled[c] && !k->handlers[c].empty()) anyHandler = true;
    if (!anyHandler) return false;
    if (k->clock == KrnClock::Real) {
        auto now = std::chrono::steady_clock::now();
        if (now < k->nextField) std::this_thread::sleep_until(k->nextField);
    }
    deliverField();
    return true;
}

// Runs the best thread if the current one cannot go on or a higher one is ready.
void reschedule() {
    Kernel* k = K();
    // Handlers, unwinding stacks and calls made outside a run keep the processor; threads readied
    // meanwhile wait for the next reschedule.
    if (k->inInterrupt || k->unwinding || !k->running) return;
    for (;;) {
        KThread* cur = k->cur;
        KThread* best = bestReady();
        // Equal priority does not preempt: a running thread at 10 stays ahead of a ready one at 10
        // but yields to one at 9.
        if (runnable(cur) && (!best || best->prio >= cur->prio)) return;
        if (!best) {
            // Nothing can run: let time pass, or end a run that can never go on.
            if (!letTimePass()) {
                k->stopCode = KRN_RUN_DEADLOCK;
                toHost();
            }
            // The handlers may have readied a thread, so the choice is made afresh.
            continue;
        }
        // The wait for time to pass runs on the stack of the blocked thread itself, so if that
        // thread is the one woken, returning is enough and no switch is needed.
        if (best == cur) {
            // Woken while it waited here for time to pass.
            readyRemove(cur);
            cur->st = St::Running;
            return;
        }
        if (runnable(cur)) readyFront(cur); // preempted: keeps its place at the head
        switchTo(cur, best);
        return;
    }
}

// The bottom frame of every fiber. A normal return from the entry and a cancellation both arrive
// at the clean-up below. The function never returns; it leaves by a switch marked as final, and
// the aborts catch a resume that must not happen.
void fiberMain(void* p) {
    KThread* t = static_cast<KThread*>(p);
    Kernel* k = K();
#ifdef KRN_ASAN
    const void* bottom;
    size_t size;
    __sanitizer_finish_switch_fiber(nullptr, &bottom, &size);
#endif
    k->cur = t;
    try {
        afterResume(t);
        t->entry(t->arg);
    } catch (KrnThreadCancel&) {
    }
    k->unwinding = false;
    // The thread has ended: dormant, with no context left.
    t->st = St::Dormant;
    t->hasContext = false;
    t->waitType = TSW_NONE;
    t->wakeups = 0;
    t->suspended = false;
    t->prio = t->initPrio;
    KThread* back = t->cancelReturn;
    t->cancelReturn = nullptr;
    // Tested first, because at shut-down the host loop is waiting for this thread and no other
    // thread may be started.
    if (k->shuttingDown) {
        k->cur = nullptr;
        rawSwitch(t, nullptr, true);
        std::abort();
    }
    if (back) {
        // Ended by another thread: give the processor back to it.
        k->cur = back;
        // Resumes endOther, which waits in its rawSwitch for exactly this.
        rawSwitch(t, back, true);
        std::abort();
    }
    // Ended itself: run whatever is best now.
    for (;;) {
        KThread* best = bestReady();
        if (!best) {
            // The ended thread's stack still carries this idle loop, until a handler readies a
            // thread to switch to.
            k->cur = t;
            if (!letTimePass()) {
                k->stopCode = KRN_RUN_DEADLOCK;
                rawSwitch(t, nullptr, true);
                std::abort();
            }
            continue;
        }
        switchTo(t, best, true);
    }
}

// One vertical blank: counts the field, flips its parity, moves the real-time deadline, then runs
// the hooks and after them the enabled vertical-blank handlers. It does not reschedule; callers do
// that, so threads woken by a handler run only after all handlers are done.
void deliverField() {
    Kernel* k = K();
    k->fields++;
    k->field ^= 1;
    if (k->clock == KrnClock::Real) {
        // 20 ms gives 50 fields a second, 16.68335 ms about 59.94.
        auto period = std::chrono::nanoseconds(k->pal ? 20000000 : 16683350);
        auto now = std::chrono::steady_clock::now();
        k->nextField += period;
        // A smaller lag is made up by fields delivered in quick succession. At 50 Hz, being more
        // than 80 ms behind gives up the missed fields and starts again 20 ms from now.
        if (k->nextField + 4 * period < now) k->nextField = now + period; // far behind: re-anchor
    }
    k->inInterrupt++;
    // This walks the live vector, so a hook must not add another hook.
    for (auto& h : k->fieldHooks) h.fn(h.user);
    if (k->causeEnabled[INTC_VBLANK_S]) {
        // A copy, because a handler may add or remove handlers while the loop runs.
        auto list = k->handlers[INTC_VBLANK_S];
        for (auto& h : list) h.fn(INTC_VBLANK_S);
    }
    k->inInterrupt--;
    // Checked once the interrupt count is back down, so the last field's handlers have run in full
    // before the run stops.
    if (k->maxFields && k->fields >= k->maxFields && !k->inInterrupt) {
        k->stopCode = KRN_RUN_FIELD_LIMIT;
        toHost();
    }
}

void checkRealTime() {
    Kernel* k = K();
    // A due field is held back inside DI, handlers and unwinding. It is not lost: the deadline
    // stays in the past and the next kernel call delivers it.
    if (k->clock != KrnClock::Real || k->inInterrupt || k->diDepth || k->unwinding || !k->running) return;
    if (std::chrono::steady_clock::now() >= k->nextField) {
        deliverField();
        reschedule();
    }
}

// Declared first in most calls. Nothing interrupts a fiber from outside, so on the real clock
// these calls are where a due field gets in, and another thread may run before the body starts. A
// loop that makes no kernel call holds up the whole program.
struct Entry {
    Entry() { checkRealTime(); }
};

// Ends thread t that is not running: off every list, then unwound on its own stack.
void endOther(KThread* t) {
    Kernel* k = K();
    if (t->st == St::Ready) readyRemove(t);
    if (t->st == St::Wait && t->waitType == TSW_SEMA) {
        // A semaphore waiter must leave the queue before its slot is reused, or a later signal
        // would go to a dead thread.
        KSema& s = k->semas[t->waitSema];
        s.waiters.remove(t);
        s.nwait--;
    }
    t->waitType = TSW_NONE;
    t->suspended = false;
    if (t->hasContext) {
        // The thread is resumed with the cancel flag set, so its pending call throws and its
        // destructors run on its own stack. fiberMain then switches back here through
        // cancelReturn.
        t->cancel = true;
        t->cancelReturn = k->cur;
        KThread* self = k->cur;
        t->st = St::Running;
        k->cur = t;
        rawSwitch(self, t);
        k->cur = self;
        // t is dormant now (fiberMain finished it).
    }
    // Repeats what fiberMain did, for threads that never ran and so had nothing to unwind.
    t->st = St::Dormant;
    t->hasContext = false;
    t->wakeups = 0;
    t->prio = t->initPrio;
}

} // namespace

// ---------------- threads ----------------

int CreateThread(ThreadParam* p) {
    Entry e;
    Kernel* k = K();
    if (!p || !p->entry) return KE_ERROR;
    if (p->initPriority < 0 || p->initPriority > KRN_MAX_PRIORITY) return KE_ILLEGAL_PRIORITY;
    for (int id = 1; id < kMaxThreads; id++) {
        KThread* t = &k->threads[id];
        if (t->st != St::Free) continue;
        *t = KThread{};
        t->id = id;
        t->st = St::Dormant;
        t->param = *p;
        t->entry = p->entry;
        t->prio = t->initPrio = p->initPriority;
        // A size of zero or less asks for the minimum stack.
        t->stack = allocStack(p->stackSize > 0 ? size_t(p->stackSize) : 0);
        return id;
    }
    return KE_NO_RESOURCE;
}

int StartThread(int id, void* arg) {
    Entry e;
    KThread* t = lookup(id);
    if (!t || id == TH_SELF) return KE_UNKNOWN_THID;
    if (t->st != St::Dormant) return KE_NOT_DORMANT;
    t->arg = arg;
    t->prio = t->initPrio;
    t->wakeups = 0;
    // Makes switchTo build a new first frame on the old stack, so a thread that ended before
    // starts again from its entry.
    t->hasContext = false;
    readyBack(t);
    reschedule();
    return KE_OK;
}

// Leaves by exception, so the destructors of the thread's open calls run before fiberMain makes it
// dormant. Thread code with a catch-all has to rethrow it, or the thread does not end.
void ExitThread() {
    K()->unwinding = true;
    throw KrnThreadCancel{};
}

int TerminateThread(int id) {
    Entry e;
    Kernel* k = K();
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    // The running thread cannot be unwound from inside this call; it leaves through ExitThread.
    if (t == k->cur) return KE_ILLEGAL_THID;
    if (t->st == St::Dormant) return KE_DORMANT;
    endOther(t);
    return KE_OK;
}

int DeleteThread(int id) {
    Entry e;
    Kernel* k = K();
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    if (t == k->cur) return KE_ILLEGAL_THID;
    // The stack goes back to the cache, where a new thread may get it, so the thread has to be off
    // it first.
    if (t->st != St::Dormant) return KE_NOT_DORMANT;
    freeStack(t->stack);
    t->st = St::Free;
    return KE_OK;
}

int GetThreadId() {
    KThread* c = K()->cur;
    return c ? c->id : KE_ERROR;
}

int ChangeThreadPriority(int id, int priority) {
    Entry e;
    Kernel* k = K();
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    if (priority < 0 || priority > KRN_MAX_PRIORITY) return KE_ILLEGAL_PRIORITY;
    if (t->st == St::Dormant) return KE_DORMANT;
    int old = t->prio;
    if (t->st == St::Ready && !t->suspended) {
        // Taken out under the old priority, because the queue is found through prio, and put at
        // the back of the new level.
        readyRemove(t);
        t->prio = priority;
        readyBack(t);
    } else if (t->st == St::Wait && t->waitType == TSW_SEMA) {
        t->prio = priority; // semaphore queues stay FIFO
    } else {
        t->prio = priority;
    }
    if (t == k->cur && priority != old) {
        // The running thread goes behind the ready threads of its new level.
        KThread* best = bestReady();
        // Lowering the running thread from 10 to 20 while another waits at 20 puts it behind that
        // thread. Raising it keeps the processor unless a higher one is ready, which the
        // reschedule below decides.
        if (best && best->prio <= priority && priority > old) {
            readyBack(t);
            switchTo(t, best);
            return old;
        }
    }
    reschedule();
    return old;
}

int RotateThreadReadyQueue(int priority) {
    Entry e;
    Kernel* k = K();
    if (priority < 0 || priority > KRN_MAX_PRIORITY) return KE_ILLEGAL_PRIORITY;
    KThread* cur = k->cur;
    // The running thread is not in the queue but counts as the head of its level, so rotating that
    // level means going to the back and letting the next one run.
    if (cur && cur->prio == priority) {
        KThread* best = bestReady();
        if (best && best->prio == priority) {
            readyBack(cur);
            switchTo(cur, best);
        }
        return KE_OK;
    }
    Queue& q = k->ready[priority];
    // With fewer than two threads there is nothing to rotate.
    if (q.head && q.head != q.tail) {
        KThread* h = q.head;
        q.remove(h);
        q.pushBack(h);
    }
    return KE_OK;
}

int SleepThread() {
    Entry e;
    Kernel* k = K();
    KThread* t = k->cur;
    if (!t || k->inInterrupt) return KE_ILLEGAL_MODE;
    // A wakeup that came early is used up here without blocking, so it is not lost between a check
    // and the sleep.
    if (t->wakeups > 0) {
        t->wakeups--;
        return KE_OK;
    }
    t->st = St::Wait;
    t->waitType = TSW_SLEEP;
    reschedule();
    return KE_OK;
}

static int wakeup(int id, bool fromInterrupt) {
    KThread* t = lookup(id);
    if (!t || (id == TH_SELF && fromInterrupt)) return KE_UNKNOWN_THID;
    if (t->st == St::Dormant) return KE_DORMANT;
    if (t->st == St::Wait && t->waitType == TSW_SLEEP) {
        t->waitType = TSW_NONE;
        readyBack(t);
        // From a handler the thread is only made ready; the switch waits until reschedule is next
        // called.
        if (!fromInterrupt) reschedule();
    } else {
        // Also taken for a thread waiting on a semaphore: the wakeup is stored and does not end
        // that wait.
        t->wakeups++;
    }
    return KE_OK;
}

int WakeupThread(int id) {
    Entry e;
    return wakeup(id, false);
}

int iWakeupThread(int id) {
    return wakeup(id, true);
}

int CancelWakeupThread(int id) {
    Entry e;
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    int n = t->wakeups;
    t->wakeups = 0;
    return n;
}

int SuspendThread(int id) {
    Entry e;
    Kernel* k = K();
    KThread* t = lookup(id);
    if (!t || t == k->cur) return KE_ILLEGAL_THID;
    if (t->st == St::Dormant) return KE_DORMANT;
    if (t->suspended) return KE_OK;
    // Must come before the flag is set, since readyRemove skips suspended threads and would leave
    // this one queued.
    if (t->st == St::Ready) readyRemove(t);
    t->suspended = true;
    return KE_OK;
}

int ResumeThread(int id) {
    Entry e;
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    if (!t->suspended) return KE_NOT_SUSPEND;
    t->suspended = false;
    // A thread still waiting only loses the flag and waits on. One that became Ready while
    // suspended was never queued, so it joins now.
    if (t->st == St::Ready) {
        K()->ready[t->prio].pushBack(t);
        markReady(t->prio);
        reschedule();
    }
    return KE_OK;
}

int ReferThreadStatus(int id, ThreadParam* out) {
    KThread* t = lookup(id);
    if (!t) return KE_UNKNOWN_THID;
    if (!out) return KE_ERROR;
    *out = t->param;
    int s = 0;
    switch (t->st) {
        case St::Running: s = THS_RUN; break;
        case St::Ready: s = THS_READY; break;
        case St::Wait: s = THS_WAIT; break;
        case St::Dormant: s = THS_DORMANT; break;
        default: break;
    }
    // A suspended thread that waits is reported as both; any other suspended one as plain
    // suspended, even if it is Ready inside.
    if (t->suspended) s = (t->st == St::Wait) ? THS_WAITSUSPEND : THS_SUSPEND;
    out->status = s;
    out->currentPriority = t->prio;
    out->initPriority = t->initPrio;
    out->waitType = t->st == St::Wait ? t->waitType : TSW_NONE;
    out->waitId = t->waitType == TSW_SEMA ? t->waitSema : 0;
    out->wakeupCount = t->wakeups;
    return t->st == St::Dormant ? THS_DORMANT : s;
}

// ---------------- semaphores ----------------

int CreateSema(SemaParam* p) {
    Entry e;
    Kernel* k = K();
    if (!p || p->maxCount <= 0 || p->initCount < 0 || p->initCount > p->maxCount) return KE_ERROR;
    for (int id = 0; id < kMaxSemas; id++) {
        KSema& s = k->semas[id];
        if (s.used) continue;
        s = KSema{};
        s.used = true;
        s.count = p->initCount;
        s.max = p->maxCount;
        s.init = p->initCount;
        s.attr = p->attr;
        s.option = p->option;
        return id;
    }
    return KE_NO_RESOURCE;
}

static KSema* sema(int id) {
    if (id < 0 || id >= kMaxSemas) return nullptr;
    KSema* s = &K()->semas[id];
    return s->used ? s : nullptr;
}

int DeleteSema(int id) {
    Entry e;
    KSema* s = sema(id);
    if (!s) return KE_UNKNOWN_SEMID;
    // Each waiter is released with KE_WAIT_DELETE as its result. The reschedule comes after the
    // slot is marked unused, so a woken thread of higher priority already finds the id gone.
    while (KThread* t = s->waiters.head) {
        s->waiters.remove(t);
        t->waitType = TSW_NONE;
        t->waitResult = KE_WAIT_DELETE;
        readyBack(t);
    }
    s->nwait = 0;
    s->used = false;
    reschedule();
    return KE_OK;
}

int WaitSema(int id) {
    Entry e;
    Kernel* k = K();
    KSema* s = sema(id);
    if (!s) return KE_UNKNOWN_SEMID;
    if (s->count > 0) {
        s->count--;
        return id;
    }
    KThread* t = k->cur;
    // Without a running thread, or inside a handler, there is nobody to block, so only a count
    // above zero can succeed there.
    if (!t || k->inInterrupt) return KE_ILLEGAL_MODE;
    t->st = St::Wait;
    t->waitType = TSW_SEMA;
    t->waitSema = id;
    // Assumes a normal signal; DeleteSema overwrites it.
    t->waitResult = id;
    s->waiters.pushBack(t);
    s->nwait++;
    reschedule();
    return t->waitResult;
}

int PollSema(int id) {
    Entry e;
    KSema* s = sema(id);
    if (!s) return KE_UNKNOWN_SEMID;
    if (s->count <= 0) return KE_SEMA_ZERO;
    s->count--;
    return id;
}

static int signalSema(int id, bool fromInterrupt) {
    KSema* s = sema(id);
    if (!s) return KE_UNKNOWN_SEMID;
    // The unit goes straight to the first waiter in order of arrival, whatever its priority, and
    // count stays 0. A thread that polls before the waiter has run therefore gets KE_SEMA_ZERO.
    if (KThread* t = s->waiters.head) {
        s->waiters.remove(t);
        s->nwait--;
        t->waitType = TSW_NONE;
        t->waitResult = id;
        readyBack(t);
        if (!fromInterrupt) reschedule();
        return KE_OK;
    }
    if (s->count >= s->max) return KE_SEMA_OVF;
    s->count++;
    return KE_OK;
}

int SignalSema(int id) {
    Entry e;
    return signalSema(id, false);
}

int iSignalSema(int id) {
    return signalSema(id, true);
}

int ReferSemaStatus(int id, SemaParam* out) {
    KSema* s = sema(id);
    if (!s) return KE_UNKNOWN_SEMID;
    if (out) {
        out->currentCount = s->count;
        out->maxCount = s->max;
        out->initCount = s->init;
        out->numWaitThreads = s->nwait;
        out->attr = s->attr;
        out->option = s->option;
    }
    return id;
}

// ---------------- interrupts ----------------

namespace {
int addHandler(std::vector<Handler>& v, int (*handler)(int), int next) {
    // One counter numbers the handlers of all causes and channels, so an id is not repeated
    // between the lists.
    Handler h{handler, K()->nextHandlerId++};
    if (next == 0)
        v.insert(v.begin(), h);
    else
        v.push_back(h);
    return h.id;
}
int removeHandler(std::vector<Handler>& v, int handlerId) {
    for (size_t i = 0; i < v.size(); i++)
        if (v[i].id == handlerId) {
            v.erase(v.begin() + long(i));
            return KE_OK;
        }
    return KE_ERROR;
}
} // namespace

int AddIntcHandler(int cause, int (*handler)(int), int next) {
    if (cause < 0 || cause >= kMaxCause || !handler) return KE_ERROR;
    return addHandler(K()->handlers[cause], handler, next);
}

int RemoveIntcHandler(int cause, int handlerId) {
    if (cause < 0 || cause >= kMaxCause) return KE_ERROR;
    return removeHandler(K()->handlers[cause], handlerId);
}

// Enabling and disabling both return 1 when they changed the state and 0 when it was already so.
int EnableIntc(int cause) {
    if (cause < 0 || cause >= kMaxCause) return KE_ERROR;
    bool was = K()->causeEnabled[cause];
    K()->causeEnabled[cause] = true;
    return was ? 0 : 1;
}

int DisableIntc(int cause) {
    if (cause < 0 || cause >= kMaxCause) return KE_ERROR;
    bool was = K()->causeEnabled[cause];
    K()->causeEnabled[cause] = false;
    return was ? 1 : 0;
}

int AddDmacHandler(int channel, int (*handler)(int), int next) {
    if (channel < 0 || channel >= kMaxDmac || !handler) return KE_ERROR;
    return addHandler(K()->dmacHandlers[channel], handler, next);
}

int RemoveDmacHandler(int channel, int handlerId) {
    if (channel < 0 || channel >= kMaxDmac) return KE_ERROR;
    return removeHandler(K()->dmacHandlers[channel], handlerId);
}

int EnableDmac(int channel) {
    if (channel < 0 || channel >= kMaxDmac) return KE_ERROR;
    bool was = K()->dmacEnabled[channel];
    K()->dmacEnabled[channel] = true;
    return was ? 0 : 1;
}

int DisableDmac(int channel) {
    if (channel < 0 || channel >= kMaxDmac) return KE_ERROR;
    bool was = K()->dmacEnabled[channel];
    K()->dmacEnabled[channel] = false;
    return was ? 1 : 0;
}

// Runs the handlers of a finished channel as an interrupt; a disabled channel drops the event.
// There is no reschedule here, so a thread woken by a handler starts at the next kernel call that
// makes one.
void krnDmacEnd(int channel) {
    Kernel* k = K();
    if (channel < 0 || channel >= kMaxDmac || !k->dmacEnabled[channel]) return;
    k->inInterrupt++;
    auto list = k->dmacHandlers[channel];
    for (auto& h : list) h.fn(channel);
    k->inInterrupt--;
}

int krnDmacHandlerCount(int channel) {
    if (channel < 0 || channel >= kMaxDmac) return 0;
    return int(K()->dmacHandlers[channel].size());
}

// Calls nest. They hold back only the fields that kernel calls deliver on the real clock; krnPoll
// and the idle wait deliver theirs regardless.
void DI() {
    K()->diDepth++;
}
void EI() {
    // An EI without its DI is ignored, so the depth cannot go negative.
    if (K()->diDepth > 0) K()->diDepth--;
}

void FlushCache(int) {}

namespace {
// Kept outside the Kernel object, so krnReset leaves these in place.
KrnDebugHandler debugHandlers[16];
}

KrnDebugHandler SetDebugHandler(int code, KrnDebugHandler handler) {
    if (code < 0 || code >= 16) return nullptr;
    KrnDebugHandler before = debugHandlers[code];
    debugHandlers[code] = handler;
    return before;
}

KrnDebugHandler krnDebugHandler(int code) {
    return code >= 0 && code < 16 ? debugHandlers[code] : nullptr;
}

// ---------------- host side ----------------

void krnSetClock(KrnClock clock) {
    K()->clock = clock;
}
void krnSetFieldRate(bool pal) {
    K()->pal = pal;
}
bool krnFieldRatePal() {
    return K()->pal;
}

// Runs `entry` as the first thread on the calling host thread and returns the stop code once every
// started thread is unwound, or a negative error if no thread could be created.
int krnRun(void (*entry)(void*), void* arg, int priority, uint64_t maxFields) {
    Kernel* k = K();
    ThreadParam p{};
    p.entry = entry;
    p.initPriority = priority;
    p.stackSize = 0;
    int id = CreateThread(&p);
    if (id < 0) return id;
    k->running = true;
    // The limit counts from this run's start: with 100 fields already delivered, a maxFields of 50
    // stops at 150.
    k->maxFields = maxFields ? k->fields + maxFields : 0;
    k->stopCode = 0;
    k->nextField = std::chrono::steady_clock::now() + std::chrono::nanoseconds(k->pal ? 20000000 : 16683350);
    KThread* t = &k->threads[id];
    t->arg = arg;
    readyBack(t);
    readyRemove(t);
    t->st = St::Running;
    k->cur = t;
    prepareContext(t);
#ifdef KRN_ASAN
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* lo = nullptr;
        size_t size = 0;
        pthread_attr_getstack(&attr, &lo, &size);
        k->hostStackBottom = lo;
        k->hostStackSize = size;
        pthread_attr_destroy(&attr);
    }
#endif
    rawSwitch(nullptr, t);
    // Back on the host: the run has ended. Unwind every thread that is inside a call.
    k->running = false;
    k->shuttingDown = true;
    for (int id = 1; id < kMaxThreads; id++) {
        KThread* th = &k->threads[id];
        // Threads without a context never ran or have already ended, so they have no stack to
        // unwind.
        if (th->st == St::Free || th->st == St::Dormant || !th->hasContext) continue;
        th->cancel = true;
        // Null, and shuttingDown is set, so fiberMain returns to this loop and not to a thread
        // that may already be gone.
        th->cancelReturn = nullptr;
        k->cur = th;
        k->unwinding = false;
        rawSwitch(nullptr, th);
    }
    k->shuttingDown = false;
    k->cur = nullptr;
    k->unwinding = false;
    // A stop from inside a handler leaves the count raised, which would block all switching in the
    // next run.
    k->inInterrupt = 0;
    return k->stopCode;
}

void krnStop(int code) {
    Kernel* k = K();
    k->stopCode = code;
    // Outside a run there is no host context to return to, so the process itself ends with the
    // code.
    if (!k->running) std::exit(code);
    toHost();
}

// Gives up time until the next field: sleeps to the deadline on the real clock, delivers at once
// on the virtual one. A thread that waits for a condition by looping must call this on the virtual
// clock, or no field ever arrives.
void krnPoll() {
    Entry e;
    Kernel* k = K();
    if (k->inInterrupt || !k->running) return;
    if (k->clock == KrnClock::Real) {
        auto now = std::chrono::steady_clock::now();
        if (now < k->nextField) std::this_thread::sleep_until(k->nextField);
    }
    deliverField();
    reschedule();
}

void krnIdleWait() {
    krnPoll();
}

uint64_t krnFieldCount() {
    return K()->fields;
}
int krnField() {
    return K()->field;
}

void krnAddFieldHook(void (*hook)(void*), void* user) {
    K()->fieldHooks.push_back({hook, user});
}

// Puts the kernel back to its initial state, including clock, field rate, hooks and handlers. It
// must not be called from a thread of a run, since it gives away the stacks they stand on.
void krnReset() {
    Kernel* k = K();
    for (int i = 0; i < kMaxThreads; i++) freeStack(k->threads[i].stack);
    // Carried over the assignment because a Stack does not unmap itself; overwriting the cache
    // would leak the mappings.
    auto cache = std::move(k->stackCache);
    *k = Kernel{};
    k->stackCache = std::move(cache);
}

uint64_t krnSwitchCount() {
    return K()->switches;
}
