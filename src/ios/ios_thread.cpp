/*
 * Wraps kernel threads in IOSThread records and brings up the I/O side at start. iosThreadCreate
 * fills a record, has the kernel make the thread with iosThreadMain as its entry and enters it in
 * thread_table under the kernel's id; the entry finds its record again through that table and
 * calls the real function. iosThreadDestroy merely posts the record to the destroy manager, a
 * thread of its own that ends the target and frees what it owned, so iosThreadInit has to run
 * before a destroy request is made.
 */
#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_thread_local.hpp"

#include "platform/iop.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/sound/sound.hpp"
#include "src/ios/ios_memory.hpp"

#include <cstdio>
#include <cstring>

IOSThread* thread_table[256];
int n_thread;
int woxBuffOver;
IOSSema padSema, cdSema, stgMgrSema, sndSema;
void* system_stage_func;
int screen_offset_x, screen_offset_y;
uint32_t iosCdvdRingBuffWox;

namespace {

IOSThread iosThreadDestroyMgrThread;
alignas(16) uint8_t iosThreadDestroyMgrStack[8192];
IOSMsgQueue iosThreadDestroyMgrMsgQ;
IOSMsg iosThreadDestroyMgrMsgBuf[2];

const char kStackGuardLow[16] = "<THREAD_SP>....";
const char kStackGuardHigh[16] = "<THREAD_SP_END>";

IOSThread* self() {
    int id = GetThreadId();
    return (id > 0 && id < 256) ? thread_table[id] : nullptr;
}

IOSThread* orSelf(IOSThread* t) {
    return t ? t : self();
}

void iosThreadDestroyMgr(void*) {
    iosMsgQueueCreate(&iosThreadDestroyMgrMsgQ, iosThreadDestroyMgrMsgBuf, 2);
    for (;;) {
        IOSMsg m = 0;
        iosMsgRecv(&iosThreadDestroyMgrMsgQ, &m, IOS_MSG_BLOCK);
        auto* t = reinterpret_cast<IOSThread*>(m);
        if (!t) continue;
        n_thread--;
        // The kernel deletes only a dormant thread, so it is terminated first; the stack is freed
        // once nothing can run on it.
        TerminateThread(t->th_id);
        DeleteThread(t->th_id);
        if (t->auto_alloc_stack) iosFree(t->th_param.stack);
        if (t->exist_mq) {
            // The queue's message buffer lies inside tmq, so the queue is closed before the block
            // is freed.
            iosMsgQueueDestroy(&t->tmq->mq);
            iosFree(t->tmq);
            t->exist_mq = 0;
        }
        // After DeleteThread the kernel may hand the same id to a new thread, so the slot is
        // cleared just when it still holds this record.
        if (t->th_id > 0 && t->th_id < 256 && thread_table[t->th_id] == t) thread_table[t->th_id] = nullptr;
    }
}

// Made on first use by whichever of iosThreadMessage and iosThreadJoin comes first; later calls
// find exist_mq set and keep the queue.
void ownQueue(IOSThread* t) {
    if (t->exist_mq) return;
    t->tmq = static_cast<IOSThreadMsgQueue*>(iosMalloc(ios_partition_root, sizeof(IOSThreadMsgQueue)));
    iosMsgQueueCreate(&t->tmq->mq, t->tmq->buf, 8);
    t->exist_mq = 1;
}

} // namespace

void iosThreadInit() {
    iosThreadCreate(&iosThreadDestroyMgrThread, 0, iosThreadDestroyMgr, nullptr, iosThreadDestroyMgrStack,
                    sizeof iosThreadDestroyMgrStack, IOS_PRI_THREAD_DESTROY);
    iosThreadStart(&iosThreadDestroyMgrThread);
}

void iosThreadCreate(IOSThread* t, int id, void (*entry)(void*), void* arg, void* sp, int sp_size, int pri) {
    (void)id;
    std::memset(static_cast<void*>(t), 0, sizeof *t);
    t->th_param.entry = iosThreadMain;
    t->func = entry;
    t->th_param.stack = sp;
    // Guard texts at both ends; the kernel is told 16 bytes less, so the end text lies outside.
    if (sp && sp_size >= 32) {
        std::memcpy(sp, kStackGuardLow, 16);
        // With sp_size 8192 the kernel is told 8176, and the end text fills bytes 8176 to 8191.
        std::memcpy(static_cast<char*>(sp) + sp_size - 16, kStackGuardHigh, 16);
    }
    t->th_param.stackSize = sp_size - 16;
    t->th_param.gpReg = nullptr;
    t->th_param.initPriority = t->th_param.currentPriority = pri;
    int tid = CreateThread(&t->th_param);
    t->th_id = tid;
    t->arg = arg;
    t->kill = 0;
    if (tid >= 256 || tid <= 0) debug_assert("ios/thread", __LINE__);
    thread_table[tid] = t;
    n_thread++;
    t->exist_mq = 0;
    t->auto_alloc_stack = 0;
}

void iosThreadCreateS(IOSThread* t, int id, void (*entry)(void*), void* arg, IOSMallocPtn* mptn, int sp_size,
                      int pri) {
    void* sp = iosMalloc(mptn, sp_size);
    iosThreadCreate(t, id, entry, arg, sp, sp_size, pri);
    // Set after iosThreadCreate, which clears the whole record; it tells the destroy manager to
    // free the stack.
    t->auto_alloc_stack = 1;
}

void iosThreadMain(void* arg) {
    (void)arg;
    IOSThread* t = self();
    if (!t) return;
    t->func(t->arg);
    int pri = t->kill ? IOS_PRI_KILL : IOS_PRI_ZOMBIE;
    // Recorded as well as set, since iosThreadGetPri answers from the record and does not ask the
    // kernel.
    t->th_param.currentPriority = pri;
    ChangeThreadPriority(TH_SELF, pri);
}

void iosThreadStart(IOSThread* t) {
    StartThread(t->th_id, t->arg);
}

// Null ends the calling thread, so ExitThread does not return here. For another thread, the record
// and its table slot stay until iosThreadDestroy.
void iosThreadStop(IOSThread* t) {
    if (!t) ExitThread();
    TerminateThread(t->th_id);
}

void iosThreadSleep() {
    SleepThread();
}

int iosThreadWakeup(IOSThread* t) {
    return t ? WakeupThread(t->th_id) : WakeupThread(TH_SELF);
}

int iosThreadCancelWakeup(IOSThread* t) {
    return CancelWakeupThread(t ? t->th_id : TH_SELF);
}

void iosThreadDestroy(IOSThread* t) {
    t = orSelf(t);
    if (!t) return;
    iosMsgSend(&iosThreadDestroyMgrMsgQ, reinterpret_cast<IOSMsg>(t), IOS_MSG_NOBLOCK);
}

void iosThreadSetPri(IOSThread* t, int pri) {
    t = orSelf(t);
    if (!t) return;
    t->th_param.currentPriority = pri;
    ChangeThreadPriority(t->th_id, pri);
}

int iosThreadGetPri(IOSThread* t) {
    t = orSelf(t);
    return t ? t->th_param.currentPriority : -1;
}

void iosThreadSuspend(IOSThread* t) {
    SuspendThread(t->th_id);
}

void iosThreadResume(IOSThread* t) {
    ResumeThread(t->th_id);
}

void iosThreadName(IOSThread* t, const char* name) {
    t = orSelf(t);
    if (!t) return;
    std::memset(t->name, 0, sizeof t->name);
    // Copying at most 31 of the 32 cleared bytes keeps the closing zero; a null name leaves it
    // empty.
    if (name) std::strncpy(t->name, name, 31);
}

IOSThread* iosGetIOSThreadFromId(int id) {
    return (id >= 0 && id < 256) ? thread_table[id] : nullptr;
}

void iosThreadMessage(IOSMsg msg) {
    IOSThread* t = self();
    if (!t) return;
    ownQueue(t);
    iosMsgSend(&t->tmq->mq, msg, IOS_MSG_NOBLOCK);
}

// Waits for a message that t posts to its own queue with iosThreadMessage, not for the thread's
// end; t must be non-null.
IOSMsg iosThreadJoin(IOSThread* t) {
    ownQueue(t);
    IOSMsg m = 0;
    iosMsgRecv(&t->tmq->mq, &m, IOS_MSG_BLOCK);
    return m;
}

void iosThreadAllQuit(int th_id) {
    for (int i = 0; i < 256; i++)
        if (thread_table[i] && i != th_id && thread_table[i] != &iosThreadDestroyMgrThread)
            iosThreadDestroy(thread_table[i]);
}

uint32_t iosDaxAllocWoxHeapDebug(uint32_t size, const char* file, int line) {
    uint32_t a = quvDaxAllocWoxHeap(size);
    if (a) return a;
    std::printf("iosDaxAllocWoxHeapDebug: %s %d not alloc\n", file, line);
    if (woxBuffOver == 0) {
        woxBuffOver = int(size);
    } else {
        // Measure the shortfall with probe requests; each probe is given back at once.
        for (;;) {
            // woxBuffOver grows by one until the rest of the request fits. With size 1000,
            // woxBuffOver 100 and 650 the largest request granted, the probes run from 900 down to
            // 650 and leave 350.
            int probe = int(size) - woxBuffOver;
            if (probe <= 0) {
                woxBuffOver = int(size);
                break;
            }
            uint32_t p = quvDaxAllocWoxHeap(uint32_t(probe));
            if (p) {
                quvDaxFreeWoxHeap(p);
                break;
            }
            woxBuffOver++;
        }
    }
    return 0;
}

void ios_init_plus() {
    iosSemaCreate(&padSema, 0, 1, 1);
    iosSemaCreate(&cdSema, 0, 1, 1);
    iosSemaCreate(&stgMgrSema, 0, 1, 1);
    iosSemaCreate(&sndSema, 0, 1, 1);
    padSema.param.attr = cdSema.param.attr = stgMgrSema.param.attr = sndSema.param.attr = 1;
    system_stage_func = nullptr;
    InitKeyInput(0);
    SgPelm2RemoteInit();
    quvDaxInitWoxHeap();
    if constexpr (!kLater) {
        iosCdvdRingBuffWox = iosDaxAllocWoxHeapDebug(163856, "ios/ios", __LINE__);
        std::printf("cd ring buff alloced 0x%x  \n", iosCdvdRingBuffWox);
    }
    soundAllocWoxHeap();
    soundInit();
    screen_offset_x = screen_offset_y = 0;
}

void iosInitialize() {
    // Works before the partitions are set up because the destroy manager's record, stack and
    // message buffer are static.
    iosThreadInit();
    iosMallocInitSystemPartitions();
    iosMsgInit();
    ios_init_plus();
}
