// Message queues of pointer-sized messages, semaphore records and the interrupt-to-message
// event bridge that drives the frame scheduler.
#pragma once

#include "platform/kernel.hpp"

#include <cstdint>

struct IOSThread;

using IOSMsg = intptr_t;

struct IOSMsgQueue {
    IOSMsg* message_queue;
    int index;
    int current_count;
    int max_count;
    IOSThread* next_q_thread;
    SemaParam sema;
    int sema_id;
};

struct IOSSema {
    SemaParam param;
    SemaParam status;
    int id;
};

// Written by src/ios/ios_message.cpp and src/render/rzb.cpp.
extern int odd_even;

void iosMsgInit();
void iosMsgQueueCreate(IOSMsgQueue* mq, IOSMsg* msg, int count);
void iosMsgQueueDestroy(IOSMsgQueue* mq);
void iosMsgQueueDestroyAll();
void deq_mes_th(IOSMsgQueue* mq);
int iosMsgSend(IOSMsgQueue* mq, IOSMsg msg, int flag);
int iosMsgRecv(IOSMsgQueue* mq, IOSMsg* msg, int flag);
void iosMsgSetEvent(int ev, IOSMsgQueue* mq, IOSMsg m);

int iosSemaCreate(IOSSema* sema, int init, int max, unsigned option);
int iosSemaDelete(IOSSema* sema);
int iosSemaWait(IOSSema* sema);
int iosSemaSignal(IOSSema* sema);
int iosSemaReferStatus(IOSSema* sema);

inline constexpr int IOS_MSG_NOBLOCK = 0;
inline constexpr int IOS_MSG_BLOCK = 1;
