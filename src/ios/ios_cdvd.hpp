// The disc manager: the thread that owns the drive, its request and completion queues, the
// name cache with the data archive's directory, and the sector reader for load handlers.
#pragma once

#include "platform/cdvd.hpp"
#include "src/ios/ios_message.hpp"

#include <cstdint>

struct InflateHandler;
struct IOSCdvdMsg;

using IOSCdvdHandlerFunc = int32_t (*)(IOSCdvdMsg* msg, void* parm);

enum : int32_t { CDVD_CMD_DISKREADY = 0, CDVD_CMD_LOAD = 1, CDVD_CMD_PACKLOAD = 2 };

inline constexpr int32_t CDVD_RESULT_NOT_FOUND = 100;
inline constexpr int kCdvdSrhBuffMax = 200;
inline constexpr int kCdvdSrhNameMax = 40;
inline constexpr uint32_t kCdvdReadBuffSectors = 16;

struct IOSCdvdMsg {
    unsigned inflate : 1;
    int32_t cmd;
    int32_t mode;
    int32_t result;
    int32_t pcFd;
    int32_t nowLsn;
    IOSCdvdHandlerFunc handlerFunc;
    void* handlerFuncParm;
    int32_t segid;
    uint32_t readSize;
    uint32_t readSectorCnt;
    uint32_t buffSectorCnt;
    uint32_t buffCnt;
    char fileName[256];
    quvCdlFILE fp;
    quvCdRMode cdRMode;
    InflateHandler* decoder;
    uintptr_t ring_buff; // I/O-processor address
    uint8_t readBuff[kCdvdReadBuffSectors * kCdSectorSize];
    int32_t size;
    int32_t readFault; // a read ran past the file's end or the decoder failed
};

struct IOSCdvdSrhBuff {
    uint32_t lsn;
    uint32_t size;
    char name[kCdvdSrhNameMax];
};

// Read by the scheduler: wake the disc thread after each vertical blank while IosCdvdMgrSleep.
extern volatile int IosCdvdMgrSleep;
// Written by src/ios/ios_cdvd.cpp.
extern volatile int iosCdvdBackGroundMgrRunning;

// Stage preload hand-over (written by the stage preloader between pack loads).
extern uint8_t* stagePreLoadBuff;
// Written by src/stage/stgmgr.cpp.
extern int32_t stagePreLoadLsn;
// Written by src/stage/stgmgr.cpp.
extern int32_t stagePreLoadSectorCnt;
// Written by src/ios/ios_cdvd.cpp and src/stage/stgmgr.cpp.
extern int32_t stagePreLoadReadOffset;
// Written by src/ios/ios_cdvd.cpp and src/stage/stgmgr.cpp.
extern int32_t stagePreLoad2ndReadOffset;

// The disc manager thread body (priority 28); signals IosCdLock once the archive is cached.
void iosCdvdManager(void* arg);

// Client requests: post without waiting; iosCdvdSync waits for one completion.
void iosCdvdDiskReady(IOSCdvdMsg* msg);
void iosCdvdLoad(IOSCdvdMsg* msg, int inflate);
void iosCdvdPackLoad(IOSCdvdMsg* msg);
int iosCdvdSync(IOSCdvdMsg* msg);
void iosCdvdLoadPackFile(int inflate, const char* path, int segid);

void iosCdvdChgFileName(char* fileName);
uint32_t iosCdvdGetFileLsn(const char* fileName, uint32_t* size);
// The same search without the stop: 0 when the archive has no such member.
int iosCdvdFindFileLsn(const char* fileName, uint32_t* lsn, uint32_t* size);
const char* GetDataFileName2(const char* name, int packed);

// The manager's steps.
void iosCdvdDiskCheck();
int iosCdvdCheckDisc(); // one non-waiting test: ready, right type, check file found
void iosCdvdMgrSearchFile(IOSCdvdMsg* msg);
int iosCdvdMgrLoadOpen(IOSCdvdMsg* msg); // load steps 1 to 6; 0 when the request is finished
void iosCdvdMgrLoad(IOSCdvdMsg* msg);
void iosCdvdMgrStStop(IOSCdvdMsg* msg);
void iosCdvdMgrSleepField(); // sleeps until the scheduler's next wake-up
int32_t unifile_read_func(IOSCdvdMsg* msg, void* parm);

// Reader for handlers: the next `size` bytes of the request's file (null buff drops them).
void iosCdvdHandlerRead(IOSCdvdMsg* msg, void* buff, int32_t size);
void iosCdvdHandlerReadNoInflate(IOSCdvdMsg* msg, void* buff, int32_t size);

// Program directory and disc-check file of this edition.
const char* iosCdvdProgramDir();
const char* iosCdvdCheckFileName();
int iosCdvdExpectDiskType();
