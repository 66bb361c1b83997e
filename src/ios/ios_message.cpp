/*
 * Implements bounded message queues, thin semaphore wrappers and a bridge that turns an interrupt
 * into a queue message. A queue is a ring in storage the caller owns; its fill count decides
 * whether a call may proceed, and its semaphore only parks threads that find the ring empty or
 * full. sema_alloc_table maps semaphore ids back to queues so that they can all be destroyed
 * together. iosMsgInit has to run before the first queue is created, since it clears that table
 * without deleting anything.
 */
#include "src/ios/ios_message.hpp"

#include "platform/kernel.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_memory_local.hpp"
#include "src/ios/ios_thread.hpp"

#include <cstdio>
#include <cstring>

static IOSMsgQueue* sema_alloc_table[256];
int odd_even;

namespace {

struct IOSEventParam {
    IOSThread th;
    uint8_t stack[16384];
    IOSMsg msg_buf[8];
    IOSMsgQueue* msgq;
    IOSMsg msg;
    uint32_t interrupt_cause;
    SemaParam sig;
};

IOSThread* th_sig;

// Stores a message; the caller has checked there is room. Wakes a receiver that waits for it.
void put(IOSMsgQueue* mq, IOSMsg msg) {
    bool wasEmpty = mq->current_count == 0;
    // The free slot lies current_count places past the oldest message: with max_count 8, index 6
    // and three messages stored, the new one goes to (6 + 3) % 8 = 1.
    mq->message_queue[(mq->index + mq->current_count) % mq->max_count] = msg;
    mq->current_count++;
    // Only receivers wait on an empty queue, only senders on a full one.
    SemaParam st{};
    ReferSemaStatus(mq->sema_id, &st);
    if (wasEmpty && st.numWaitThreads > 0) SignalSema(mq->sema_id);
}

void send_signal_message(void* arg) {
    auto* ev = static_cast<IOSEventParam*>(arg);
    th_sig = &ev->th;
    for (;;) {
        // Sleeps until signal_handler wakes it. The interrupt side does no queue work, so the send
        // happens here in thread context.
        SleepThread();
        iosMsgSend(ev->msgq, ev->msg, IOS_MSG_NOBLOCK); // a full queue drops it
    }
}

int signal_handler(int cause) {
    if (cause != INTC_VBLANK_S) return 0;
    odd_even = 1 - krnField();
    // The i-prefixed call is the kernel's form for interrupt context. th_sig stays null until the
    // event thread has first run, and a vblank before that wakes nobody.
    if (th_sig) iWakeupThread(th_sig->th_id);
    return 0;
}

} // namespace

void iosMsgInit() {
    std::memset(sema_alloc_table, 0, sizeof sema_alloc_table);
}

void iosMsgQueueCreate(IOSMsgQueue* mq, IOSMsg* msg, int count) {
    mq->index = 0;
    mq->current_count = 0;
    mq->next_q_thread = nullptr;
    mq->message_queue = msg;
    mq->max_count = count;
    mq->sema = SemaParam{};
    mq->sema.maxCount = count;
    // Starts at zero, so a first WaitSema blocks until another thread signals. The semaphore does
    // not count messages; current_count does.
    mq->sema.initCount = 0;
    mq->sema.attr = 1;
    mq->sema_id = CreateSema(&mq->sema);
    if (mq->sema_id < 0) debug_assert("ios/message", __LINE__);
    sema_alloc_table[mq->sema_id] = mq;
}

void iosMsgQueueDestroy(IOSMsgQueue* mq) {
    if (!mq) return;
    int id = mq->sema_id;
    DeleteSema(id);
    // Cleared only while the entry still names this queue, so an entry that belongs to another
    // queue is left alone.
    if (id >= 0 && id < 256 && sema_alloc_table[id] == mq) sema_alloc_table[id] = nullptr;
}

void iosMsgQueueDestroyAll() {
    for (auto*& mq : sema_alloc_table)
        if (mq) iosMsgQueueDestroy(mq);
}

void deq_mes_th(IOSMsgQueue* mq) {
    IOSThread* t = mq->next_q_thread;
    if (!t) return;
    mq->next_q_thread = t->next_q_thread;
    t->next_q_thread = nullptr;
    SignalSema(mq->sema_id);
}

int iosMsgSend(IOSMsgQueue* mq, IOSMsg msg, int flag) {
    if (!mq) debug_assert("ios/message", __LINE__);
    // A woken sender checks again: another sender may have taken the slot first.
    while (mq->current_count >= mq->max_count) {
        if (flag != IOS_MSG_BLOCK) return -1;
        if (WaitSema(mq->sema_id) < 0) return -1;
    }
    put(mq, msg);
    return 0;
}

int iosMsgRecv(IOSMsgQueue* mq, IOSMsg* msg, int flag) {
    if (!mq) debug_assert("ios/message", __LINE__);
    while (mq->current_count == 0) {
        if (flag != IOS_MSG_BLOCK) return -1;
        if (WaitSema(mq->sema_id) < 0) return -1;
    }
    bool wasFull = mq->current_count == mq->max_count;
    // A null msg is allowed and discards the oldest message.
    if (msg) *msg = mq->message_queue[mq->index];
    mq->index = (mq->index + 1) % mq->max_count;
    mq->current_count--;
    SemaParam st{};
    ReferSemaStatus(mq->sema_id, &st);
    if (wasFull && st.numWaitThreads > 0) SignalSema(mq->sema_id);
    return 0;
}

void iosMsgSetEvent(int ev, IOSMsgQueue* mq, IOSMsg m) {
    auto* e = static_cast<IOSEventParam*>(iosMalloc(ios_partition_event, sizeof(IOSEventParam)));
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    iosThreadCreate(&e->th, 0, send_signal_message, e, e->stack, sizeof e->stack, IOS_PRI_INT);
    e->msgq = mq;
    e->msg = m;
    iosThreadStart(&e->th);
    e->interrupt_cause = uint32_t(ev);
    // Installed after the queue and message are stored, so a wakeup from the handler finds both
    // filled in.
    AddIntcHandler(ev, signal_handler, -1);
    EnableIntc(ev);
}

int iosSemaCreate(IOSSema* sema, int init, int max, unsigned option) {
    sema->param.initCount = init;
    sema->param.maxCount = max;
    sema->param.option = option;
    int r = CreateSema(&sema->param);
    if (r < 0) {
        std::printf("sem: can't create %d\n", r);
        debug_assert("ios/message", __LINE__);
    }
    sema->id = r;
    return 0;
}

int iosSemaDelete(IOSSema* sema) {
    if (DeleteSema(sema->id) < 0) {
        std::printf("sem: can't delete %d\n", sema->id);
        debug_assert("ios/message", __LINE__);
    }
    return 0;
}

int iosSemaWait(IOSSema* sema) {
    // Overwrites the creation values in sema->param with the live state, and returns early if the
    // id is refused.
    int r = ReferSemaStatus(sema->id, &sema->param);
    if (r < 0) {
        std::printf("sem: wait error? %d\n", sema->id);
        return r;
    }
    r = WaitSema(sema->id);
    return r < 0 ? r : 0;
}

int iosSemaSignal(IOSSema* sema) {
    int r = SignalSema(sema->id);
    if (r < 0) {
        std::printf("sem: signal error? %d\n", sema->id);
        return r;
    }
    return 0;
}

int iosSemaReferStatus(IOSSema* sema) {
    int r = ReferSemaStatus(sema->id, &sema->status);
    if (r < 0) {
        std::printf("sem: refer error? %d\n", sema->id);
        debug_assert("ios/message", __LINE__);
    }
    return 0;
}
