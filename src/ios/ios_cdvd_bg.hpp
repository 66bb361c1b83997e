// Background disc streams: 7 entries whose chunk handlers the disc manager runs once per idle
// pass, the disc-state machine that pauses the game while the disc is away, blocking
// whole-sector reads for the handlers, and the direct stream of the movies.
#pragma once

#include <cstdint>

struct IOSCdvdMsg;
struct IOSCdvdBackGround;

using IOSCdvdBgHandler = int32_t (*)(IOSCdvdBackGround* bp, void* parm);
using IOSCdvdBgNotReadyHandler = void (*)(IOSCdvdBackGround* bp, void* parm, int first);
using IOSCdvdBgReturnHandler = void (*)(IOSCdvdBackGround* bp, void* parm);

struct IOSCdvdBackGround {
    char fileName[256];
    IOSCdvdBgHandler handlerFunc;
    void* handlerFuncParm;
    unsigned pause : 1;
    unsigned closeRequest : 1;
    unsigned notReadyFirst : 1;
    unsigned returnReadyFirst : 1;
    unsigned notReadyNoPause : 1;
    int32_t fileSize;
    int32_t read_cnt;
    int32_t lsn;
    IOSCdvdBgNotReadyHandler notReadyHandlerFunc;
    IOSCdvdBgReturnHandler ReturnReadyHandlerFunc;
    void* ReadyHandlerFuncParm;
    IOSCdvdBgHandler CloseHandlerFunc;
    void* CloseHandlerFuncParm;
};

enum : int32_t { CDVD_STATUS_DISKREADY = 0, CDVD_STATUS_DISKNOTREADY = 1, CDVD_STATUS_DISKRETURNREADY = 2 };

inline constexpr int kCdvdBackGroundMax = 7;

void iosCdvdBackGroundMgrInit();
IOSCdvdBackGround* iosCdvdBackGroundMgrAdd(const char* fileName, IOSCdvdBgHandler handlerFunc,
                                           void* handlerFuncParm,
                                           IOSCdvdBgNotReadyHandler notReadyHandlerFunc,
                                           IOSCdvdBgReturnHandler ReturnReadyHandlerFunc,
                                           void* ReadyHandlerFuncParm, IOSCdvdBgHandler CloseHandlerFunc,
                                           void* CloseFuncParm);
void iosCdvdBackGroundMgrDelete(IOSCdvdBackGround* bp);
// The size of the archive member a stream on `fileName` would read, or -1 when it is missing.
int32_t iosCdvdBackGroundFileSize(const char* fileName);
void iosCdvdBackGroundMgrNotDiskReadyPauseSet(IOSCdvdBackGround* bp, int value);
void iosCdvdBackGroundMgrSeek(IOSCdvdBackGround* bp, int32_t offset);
int iosCdvdBackGroundMgrDeleteRequestGet();
int iosCdvdBackGroundMgrEntryNum();
IOSCdvdBackGround* iosCdvdBackGroundMgrGetRunning();
int iosCdvdDiskStatusGet();

// One pass: the disc-state machine, then (with the disc ready) the entries.
void iosCdvdBackGroundMgr();
// The disc-state machine alone; non-zero when the entries may run.
int iosCdvdBackGroundDiskState();

// Whole-sector reads at the entry's position; 1 once the position has reached the file's size.
int32_t iosCdvdBackGroundRead(IOSCdvdBackGround* bp, void* buf, int32_t size);
int32_t iosCdvdBackGroundReadWOXm(IOSCdvdBackGround* bp, uint32_t iopAddr, int32_t size);

// Direct stream (movies).
void iosCdvdDirectStOpen(IOSCdvdMsg* msg);
int32_t iosCdvdDirectStRead(IOSCdvdMsg* msg, void* buf, int32_t size, int32_t* is_err);
void iosCdvdDirectStClose(IOSCdvdMsg* msg);
