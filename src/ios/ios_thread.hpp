// The program's thread records over the kernel: entry trampoline, stack guard texts, the
// id table, own message queues, the destroy manager, and the I/O system's start-up.
#pragma once

#include "platform/kernel.hpp"
#include "src/ios/ios_message.hpp"

#include <cstdint>

struct IOSMallocPtn;

struct IOSThreadMsgQueue {
    IOSMsgQueue mq;
    IOSMsg buf[8];
};

struct IOSThread {
    ThreadParam th_param;
    int th_id;
    void* arg;
    void (*func)(void*);
    unsigned auto_alloc_stack : 1;
    uint32_t kill;
    IOSThread* next_q_thread;
    int exist_mq;
    IOSThreadMsgQueue* tmq;
    char name[32];
};

// Written by src/ios/ios_thread.cpp.
extern int woxBuffOver;
extern IOSSema padSema, cdSema, stgMgrSema; // IosPadLock, IosCdLock, IosStgMgrLock
// Written by src/ios/ios_thread.cpp and src/render/rzb.cpp.
extern int screen_offset_x, screen_offset_y;

void iosThreadInit();
void iosThreadCreate(IOSThread* t, int id, void (*entry)(void*), void* arg, void* sp, int sp_size, int pri);
void iosThreadCreateS(IOSThread* t, int id, void (*entry)(void*), void* arg, IOSMallocPtn* mptn, int sp_size,
                      int pri);
void iosThreadStart(IOSThread* t);
void iosThreadStop(IOSThread* t);
void iosThreadSleep();
int iosThreadWakeup(IOSThread* t);
int iosThreadCancelWakeup(IOSThread* t);
void iosThreadDestroy(IOSThread* t);
void iosThreadSetPri(IOSThread* t, int pri);
int iosThreadGetPri(IOSThread* t);
void iosThreadSuspend(IOSThread* t);
void iosThreadResume(IOSThread* t);
void iosThreadName(IOSThread* t, const char* name);
IOSThread* iosGetIOSThreadFromId(int id);
void iosThreadMessage(IOSMsg msg);
IOSMsg iosThreadJoin(IOSThread* t);
void iosThreadAllQuit(int th_id);
void iosThreadMain(void* arg);

void iosInitialize();
void ios_init_plus();
uint32_t iosDaxAllocWoxHeapDebug(uint32_t size, const char* file, int line);
