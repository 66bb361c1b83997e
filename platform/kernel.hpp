// Console kernel stand-in: fixed-priority threads as fibers on one host thread, counting
// semaphores, interrupt handlers and the vertical-blank clock (virtual or real time).
//
// Exactly one program thread runs at a time: the highest-priority ready one (a lower number
// runs first), FIFO among equals, no time slicing. A call that makes a higher-priority thread
// ready switches to it inside the call. Interrupt handlers run between threads.
#pragma once

#include <cstdint>

// Kernel results (negative = error).
enum : int {
    KE_OK = 0,
    KE_ERROR = -1,
    KE_ILLEGAL_PRIORITY = -403,
    KE_ILLEGAL_MODE = -405,
    KE_ILLEGAL_THID = -406,
    KE_UNKNOWN_THID = -407,
    KE_UNKNOWN_SEMID = -408,
    KE_DORMANT = -413,
    KE_NOT_DORMANT = -414,
    KE_NOT_SUSPEND = -415,
    KE_SEMA_ZERO = -419,
    KE_SEMA_OVF = -420,
    KE_WAIT_DELETE = -425,
    KE_NO_RESOURCE = -430,
};

// Thread states reported in ThreadParam::status.
enum : int {
    THS_RUN = 0x01,
    THS_READY = 0x02,
    THS_WAIT = 0x04,
    THS_SUSPEND = 0x08,
    THS_WAITSUSPEND = 0x0c,
    THS_DORMANT = 0x10,
};

// Wait kinds reported in ThreadParam::waitType.
enum : int { TSW_NONE = 0, TSW_SLEEP = 1, TSW_SEMA = 2 };

inline constexpr int TH_SELF = 0;
inline constexpr int INTC_VBLANK_S = 2;
inline constexpr int INTC_VBLANK_E = 3;
inline constexpr int KRN_MAX_PRIORITY = 127;

struct ThreadParam {
    int status;
    void (*entry)(void*);
    void* stack;
    int stackSize;
    void* gpReg;
    int initPriority;
    int currentPriority;
    unsigned attr;
    unsigned option;
    int waitType;
    int waitId;
    int wakeupCount;
};

struct SemaParam {
    int currentCount;
    int maxCount;
    int initCount;
    int numWaitThreads;
    unsigned attr;
    unsigned option;
};

// Threads. An id of TH_SELF (0) names the calling thread where the console allows it.
int CreateThread(ThreadParam* param);
int StartThread(int id, void* arg);
[[noreturn]] void ExitThread();
int TerminateThread(int id);
int DeleteThread(int id);
int GetThreadId();
int ChangeThreadPriority(int id, int priority);
int RotateThreadReadyQueue(int priority);
int SleepThread();
int WakeupThread(int id);
int iWakeupThread(int id);
int CancelWakeupThread(int id);
int SuspendThread(int id);
int ResumeThread(int id);
int ReferThreadStatus(int id, ThreadParam* out);

// Semaphores.
int CreateSema(SemaParam* param);
int DeleteSema(int id);
int WaitSema(int id);
int PollSema(int id);
int SignalSema(int id);
int iSignalSema(int id);
int ReferSemaStatus(int id, SemaParam* out);

// Interrupts and cache.
int AddIntcHandler(int cause, int (*handler)(int cause), int next);
int RemoveIntcHandler(int cause, int handlerId);
int EnableIntc(int cause);
int DisableIntc(int cause);
// DMA-channel end handlers: run when a chain or transfer on an enabled channel has ended.
int AddDmacHandler(int channel, int (*handler)(int channel), int next);
int RemoveDmacHandler(int channel, int handlerId);
int EnableDmac(int channel);
int DisableDmac(int channel);
void DI();
void EI();
void FlushCache(int mode);
// Processor exception debug handlers, codes 0-15: the handler gets the status, cause, program
// counter, the two faulting addresses and the saved registers (32 of 16 bytes). Stored only: the
// host never raises a processor exception. Null removes one; returns the previous handler.
using KrnDebugHandler = void (*)(uint32_t status, uint32_t cause, uint32_t epc, uint32_t badVAddr,
                                 uint32_t badPAddr, const uint32_t (*regs)[4]);
KrnDebugHandler SetDebugHandler(int code, KrnDebugHandler handler);
KrnDebugHandler krnDebugHandler(int code); // the handler stored for a code (tests)

// ---- Host side ----

enum class KrnClock { Virtual, Real };

// Raised at a thread's wait point when another thread ends it, so that host destructors run.
// Game code never catches it.
struct KrnThreadCancel {};

// Sets the clock and the field rate; call before krnRun.
void krnSetClock(KrnClock clock);
void krnSetFieldRate(bool pal);
bool krnFieldRatePal();

// Creates the entry thread at `priority` and runs program threads until krnStop, a deadlock
// (nothing ready and no vertical-blank handler) or `maxFields` vertical blanks (0 = no limit).
// Returns the krnStop code, KRN_RUN_DEADLOCK or KRN_RUN_FIELD_LIMIT.
inline constexpr int KRN_RUN_DEADLOCK = -1000;
inline constexpr int KRN_RUN_FIELD_LIMIT = -1001;
int krnRun(void (*entry)(void*), void* arg, int priority, uint64_t maxFields = 0);

// Ends krnRun from any thread with `code`; never returns to the caller.
[[noreturn]] void krnStop(int code);

// Body of a busy-wait loop: lets time pass (virtual: delivers the next vertical blank now;
// real: waits for it). Returns once something may have changed.
void krnPoll();

// The idle thread's loop body: the same as krnPoll for the lowest-priority thread.
void krnIdleWait();

// Vertical blanks delivered since krnRun started, and the current field (0 or 1).
uint64_t krnFieldCount();
int krnField();

// Platform modules hook the vertical blank (called before the program's handlers).
void krnAddFieldHook(void (*hook)(void* user), void* user);

// The DMA stand-in reports the end of a channel's chain or transfer.
void krnDmacEnd(int channel);
// Handlers installed on a DMA channel (tests).
int krnDmacHandlerCount(int channel);

// Forgets every thread, semaphore and handler (tests).
void krnReset();

// Number of context switches since start (benchmarks, tests).
uint64_t krnSwitchCount();
