// Disc stand-in: a host directory is the disc. Names are matched case-insensitively after the
// disc form ("\" separators, ";1" suffix) is undone; every file gets a contiguous run of
// 2,048-byte sectors in sorted path order. Sector reads, the sector stream, drive state and
// test hooks (tray open, not ready, read errors, a read log).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t kCdSectorSize = 2048;

// Disc types and drive answers.
inline constexpr int CD_TYPE_CD = 18;
inline constexpr int CD_TYPE_DVD = 20;
inline constexpr int CD_READY_COMPLETE = 2;
inline constexpr int CD_READY_NOTREADY = 6;
inline constexpr int CD_STAT_TRAY_OPEN = 1;
inline constexpr int CD_STAT_PAUSE = 10;

// Error codes (0 none).
inline constexpr int CD_ERR_NONE = 0;
inline constexpr int CD_ERR_TRAY_OPEN = 0x31;
inline constexpr int CD_ERR_READ = 0x32;
inline constexpr int CD_ERR_NOT_READY = 0x33;
inline constexpr int CD_ERR_RANGE = 0x34;

struct quvCdlFILE {
    uint32_t lsn;
    uint32_t size;
    char name[16];
    uint8_t date[8];
    uint32_t flag;
};

struct quvCdRMode {
    uint8_t trycount;
    uint8_t spindlctrl;
    uint8_t datapattern;
    uint8_t pad;
};

int quvCdInit(int mode);
int quvCdMmode(int media);
int quvFsReset();
int quvCdDiskReady(int mode); // 1: ask (2 ready, 6 not); 0: wait until ready
int quvCdGetDiskType();
int quvCdStatus();                                     // 1 tray open, 10 paused
int quvCdSearchFile(quvCdlFILE* fp, const char* name); // non-zero when found
int quvCdGetError();

// Sector reads: issue, then quvCdSync (1 asks, 0 waits; non-zero while busy).
int quvCdRead(uint32_t lsn, uint32_t sectors, void* buf, const quvCdRMode* mode);
int quvCdReadWOXm(uint32_t lsn, uint32_t sectors, uint32_t iopAddr, const quvCdRMode* mode);
int quvCdSync(int mode);

// Sector stream over a ring in I/O-processor memory.
int quvCdStInit(uint32_t bufmax, uint32_t bankmax, uintptr_t ring);
int quvCdStStart(uint32_t lsn, const quvCdRMode* mode);                     // non-zero when started
int quvCdStRead(uint32_t sectors, void* buf, uint32_t mode, uint32_t* err); // sectors delivered
int quvCdStStop();                                                          // non-zero when stopped

// ---- Host side ----

// Lays out `dir` as the disc (files sorted by their upper-case path, first file at firstLsn).
// A file ".disctype" holding a number sets the disc type (else 18); hidden files are not on
// the disc. quvCdInit mounts hostOptions().disc when nothing is mounted.
bool cdvdHostMount(const std::string& dir, uint32_t firstLsn = 24);
void cdvdHostUnmount();
void cdvdHostSetDiskType(int type);

// Drive state hooks: the state holds for `fields` vertical blanks from now (-1 for ever, 0 off).
void cdvdHostSetTrayOpen(int fields);
void cdvdHostSetNotReady(int fields);
// The tray opens for `fields` in the middle of the next sector read (which then fails).
void cdvdHostSetTrayOpenAtRead(int fields);
// The next `count` reads (stream or sector) fail with `code`.
void cdvdHostFailReads(int count, int code = CD_ERR_READ);
// Sectors a non-waiting stream read finds in the stream (-1: as many as asked).
void cdvdHostSetStreamHeld(int sectors);

// Every drive access, in order: 'S' stream start, 'R' stream read, 'D' sector read into main
// memory, 'W' into I/O-processor memory; lsn and sectors (asked) of each.
struct CdvdHostAccess {
    char kind;
    uint32_t lsn;
    uint32_t sectors;
};
const std::vector<CdvdHostAccess>& cdvdHostLog();
void cdvdHostClearLog();
bool cdvdHostStreamActive();
