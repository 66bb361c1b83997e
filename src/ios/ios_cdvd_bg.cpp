/*
 * Drives a fixed table of disc streams: a pass calls each active entry's handler, and the handler
 * pulls its next chunk with a blocking read at the entry's own position. With kLater the pass runs
 * the entries at once and the reads themselves step the disc state; without it the disc state is
 * checked first and the entries wait until it reports ready. Both ways share cdvdDiskStatus,
 * systemPause and beforeStat, which carry an outage from one step to the next. The direct stream
 * at the end uses no table entry and must be opened, read and closed in that order.
 */
#include "src/ios/ios_cdvd_bg.hpp"

#include "platform/iop.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"

#include <cstdio>
#include <cstring>

// A slot is free when its fileName is empty, so the name must be non-empty for as long as the
// entry lives.
static IOSCdvdBackGround iosCdvdBackGround[kCdvdBackGroundMax];

namespace {

// Set only around the handler calls in runEntries and null between them.
IOSCdvdBackGround* nowRunningBp;
int32_t cdvdDiskStatus;
// 1 while the disc-state code holds the game paused, so that the pads and GAME_PAUSE are restored
// only when it changed them.
int32_t systemPause;
// GAME_PAUSE as it was when the disc went away; a game that was already paused then stays paused
// after the disc returns.
int32_t beforeStat;
const quvCdRMode defaultCdRMode = {0, 1, 0, 0};
// Address as the heap gave it, before rounding, because the free call needs that one; 0 when no
// ring is held.
uint32_t directRingWox;

bool inUse(const IOSCdvdBackGround& e) {
    return e.fileName[0] != 0;
}

void clearEntry(IOSCdvdBackGround& e) {
    std::memset(static_cast<void*>(&e), 0, sizeof e);
}

void runEntries() {
    for (auto& e : iosCdvdBackGround) {
        // A paused entry is skipped even with a close request set; iosCdvdBackGroundMgrAdd relies
        // on this while it fills a slot.
        if (!inUse(e) || e.pause) continue;
        nowRunningBp = &e;
        // The close request is tested first, so the chunk handler is not called again once a pass
        // sees it. The close handler still finds the entry filled in; the wipe after it frees the
        // slot.
        if (e.closeRequest) {
            if (e.CloseHandlerFunc) e.CloseHandlerFunc(&e, e.CloseHandlerFuncParm);
            clearEntry(e);
        } else if (e.handlerFunc) {
            // A positive result ends the handler calls, but the entry keeps its slot until
            // iosCdvdBackGroundMgrDelete is called for it.
            if (e.handlerFunc(&e, e.handlerFuncParm) > 0) e.handlerFunc = nullptr;
        }
        nowRunningBp = nullptr;
    }
}

// The archive member of a background stream: "DFDATAS/" + the base name, in the disc form.
void archiveMemberName(char (&name)[256], const char* fileName) {
    const char* base = std::strrchr(fileName, '/');
    base = base ? base + 1 : fileName;
    // At most 243 characters of the base name are kept: with the 8 of the prefix and the
    // terminator that makes 252, which leaves 4 bytes of the array free for the conversion in
    // place.
    std::snprintf(name, sizeof name - 4, "DFDATAS/%.*s", int(sizeof name - 13), base);
    iosCdvdChgFileName(name);
}

// Waits for a sector read to finish, sleeping between vertical blanks.
void syncSleep() {
    while (quvCdSync(1) != 0) iosCdvdMgrSleepField();
}

} // namespace

void iosCdvdBackGroundMgrInit() {
    // Entries are wiped without a call to their close handlers, so this suits start-up, not the
    // end of running streams.
    for (auto& e : iosCdvdBackGround) clearEntry(e);
    nowRunningBp = nullptr;
}

// Takes the first free slot, fills it and looks up the file's place on the disc. The stream starts
// at position 0, and its handler can run from the next pass on.
IOSCdvdBackGround* iosCdvdBackGroundMgrAdd(const char* fileName, IOSCdvdBgHandler handlerFunc,
                                           void* handlerFuncParm,
                                           IOSCdvdBgNotReadyHandler notReadyHandlerFunc,
                                           IOSCdvdBgReturnHandler ReturnReadyHandlerFunc,
                                           void* ReadyHandlerFuncParm, IOSCdvdBgHandler CloseHandlerFunc,
                                           void* CloseFuncParm) {
    IOSCdvdBackGround* bp = nullptr;
    for (auto& e : iosCdvdBackGround) {
        if (!inUse(e)) {
            bp = &e;
            break;
        }
    }
    if (!bp) {
        for (int i = 0; i < kCdvdBackGroundMax; i++)
            std::printf("** %d %s %p\n", i, iosCdvdBackGround[i].fileName,
                        reinterpret_cast<void*>(iosCdvdBackGround[i].handlerFunc));
        debug_assert("ios/cdvd", __LINE__);
    }
    // Holds runEntries off the slot: once the name is written the entry counts as in use, though
    // its handlers, sector and size are not set yet.
    bp->pause = 1;
    bp->closeRequest = 0;
    bp->notReadyNoPause = 0;
    bp->notReadyFirst = 1;
    // A null or empty name becomes "?", since an empty one would leave the slot marked free and
    // the next add would take it again.
    std::snprintf(bp->fileName, sizeof bp->fileName, "%s", fileName && *fileName ? fileName : "?");
    bp->handlerFunc = handlerFunc;
    bp->handlerFuncParm = handlerFuncParm;
    bp->notReadyHandlerFunc = notReadyHandlerFunc;
    bp->ReturnReadyHandlerFunc = ReturnReadyHandlerFunc;
    bp->ReadyHandlerFuncParm = ReadyHandlerFuncParm;
    bp->CloseHandlerFunc = CloseHandlerFunc;
    bp->CloseHandlerFuncParm = CloseFuncParm;

    char name[256];
    archiveMemberName(name, bp->fileName);
    uint32_t size = 0;
    bp->lsn = int32_t(iosCdvdGetFileLsn(name, &size));
    bp->fileSize = int32_t(size);
    std::printf("%s lsn:%d handler:%p\n", name, bp->lsn, reinterpret_cast<void*>(handlerFunc));
    bp->read_cnt = 0;
    // Cleared last, when every field the handler may read is in place.
    bp->pause = 0;
    return bp;
}

int32_t iosCdvdBackGroundFileSize(const char* fileName) {
    char name[256];
    archiveMemberName(name, fileName && *fileName ? fileName : "?");
    uint32_t size = 0;
    // The mask keeps the size from turning negative, so -1 can only mean that the member was not
    // found.
    return iosCdvdFindFileLsn(name, nullptr, &size) ? int32_t(size & 0x7FFFFFFF) : -1;
}

void iosCdvdBackGroundMgrDelete(IOSCdvdBackGround* bp) {
    // Only marks the entry. The close handler and the wipe come in a later pass, so a handler may
    // delete its own entry and still use it until it returns.
    bp->closeRequest = 1;
}

void iosCdvdBackGroundMgrNotDiskReadyPauseSet(IOSCdvdBackGround* bp, int value) {
    // Only the lowest bit counts, so 2 acts as 0. When set, the entry does not pause the game
    // during an outage and its reads are not repeated after a drive error.
    bp->notReadyNoPause = unsigned(value & 1);
}

void iosCdvdBackGroundMgrSeek(IOSCdvdBackGround* bp, int32_t offset) {
    // A byte offset from the start of the file. Reads divide it by the sector size and start at
    // the sector's beginning: with 2048-byte sectors, 5000 reads from lsn + 2.
    bp->read_cnt = offset;
}

int iosCdvdBackGroundMgrDeleteRequestGet() {
    int n = 0;
    for (auto& e : iosCdvdBackGround) n += inUse(e) && e.closeRequest;
    return n;
}

int iosCdvdBackGroundMgrEntryNum() {
    int n = 0;
    for (auto& e : iosCdvdBackGround) n += inUse(e);
    return n;
}

IOSCdvdBackGround* iosCdvdBackGroundMgrGetRunning() {
    return nowRunningBp;
}

int iosCdvdDiskStatusGet() {
    return cdvdDiskStatus;
}

// One step per call. It returns 1 when the entries may run, and calls the entries' not-ready and
// return handlers itself while the disc is away.
int iosCdvdBackGroundDiskState() {
    switch (cdvdDiskStatus) {
        case CDVD_STATUS_DISKREADY:
            if (quvCdDiskReady(1) == CD_READY_COMPLETE) return 1;
            cdvdDiskStatus = CDVD_STATUS_DISKNOTREADY;
            // Must be saved before GAME_PAUSE is set below. The fall-through handles the first
            // not-ready step in this same call.
            beforeStat = systemStatus.GAME_PAUSE;
            [[fallthrough]];
        case CDVD_STATUS_DISKNOTREADY: {
            int pausing = 0;
            for (auto& e : iosCdvdBackGround) {
                if (!inUse(e)) continue;
                // The last argument is 1 on the first call of an outage and 0 on the repeats,
                // because notReadyFirst is cleared right after.
                if (e.notReadyHandlerFunc) e.notReadyHandlerFunc(&e, e.ReadyHandlerFuncParm, e.notReadyFirst);
                e.notReadyFirst = 0;
                pausing += !e.notReadyNoPause;
            }
            // One entry without notReadyNoPause is enough to pause the game; with no entries in
            // use, or all of them opted out, it runs on.
            if (pausing) {
                iosPadDisable();
                systemStatus.GAME_PAUSE = 1;
                systemPause = 1;
            }
            if (!iosCdvdCheckDisc()) return 0;
            for (auto& e : iosCdvdBackGround) {
                if (!inUse(e)) continue;
                // Armed again, so that the next outage starts with a first call.
                e.notReadyFirst = 1;
                if (e.ReturnReadyHandlerFunc) e.ReturnReadyHandlerFunc(&e, e.ReadyHandlerFuncParm);
            }
            cdvdDiskStatus = CDVD_STATUS_DISKRETURNREADY;
            if (systemPause) {
                iosPadEnable();
                systemPause = 0;
                systemStatus.GAME_PAUSE = beforeStat;
            }
            // The entries still wait in this pass; the next call moves DISKRETURNREADY to
            // DISKREADY and returns 1.
            return 0;
        }
        default: cdvdDiskStatus = CDVD_STATUS_DISKREADY; return 1;
    }
}

namespace {

// Later edition: the disc-state machine runs inside the reads, one step at a time for the
// entry whose read waits; the thread sleeps between steps while the disc is away.
void diskStateStep(IOSCdvdBackGround* bp) {
    switch (cdvdDiskStatus) {
        case CDVD_STATUS_DISKREADY:
            // An open tray is what starts an outage here; the ready test before a read is made in
            // readWithDiskState.
            if (quvCdStatus() == CD_STAT_TRAY_OPEN) {
                cdvdDiskStatus = CDVD_STATUS_DISKNOTREADY;
                beforeStat = systemStatus.GAME_PAUSE;
            }
            break;
        case CDVD_STATUS_DISKNOTREADY:
            // Only the entry whose read is waiting gets the calls; the handlers of the other
            // entries are not run.
            if (bp->notReadyHandlerFunc)
                bp->notReadyHandlerFunc(bp, bp->ReadyHandlerFuncParm, bp->notReadyFirst);
            bp->notReadyFirst = 0;
            if (!bp->notReadyNoPause) {
                iosPadDisable();
                systemStatus.GAME_PAUSE = 1;
                systemPause = 1;
            }
            if (iosCdvdCheckDisc()) {
                bp->notReadyFirst = 1;
                if (bp->ReturnReadyHandlerFunc) bp->ReturnReadyHandlerFunc(bp, bp->ReadyHandlerFuncParm);
                if (systemPause) {
                    iosPadEnable();
                    systemPause = 0;
                    systemStatus.GAME_PAUSE = beforeStat;
                }
                cdvdDiskStatus = CDVD_STATUS_DISKRETURNREADY;
            }
            break;
        default: cdvdDiskStatus = CDVD_STATUS_DISKREADY; break;
    }
    // After a step that ends in the ready state there is no sleep, and callers that must yield use
    // diskStateWait.
    if (cdvdDiskStatus != CDVD_STATUS_DISKREADY) iosCdvdMgrSleepField();
}

// A step, and a sleep when the step did not sleep, so that a drive that is slow to come up
// does not spin the disc thread.
void diskStateWait(IOSCdvdBackGround* bp) {
    diskStateStep(bp);
    if (cdvdDiskStatus == CDVD_STATUS_DISKREADY) iosCdvdMgrSleepField();
}

// Later edition: issues the read until it has been done with the disc in place throughout.
template <typename Issue> void readWithDiskState(IOSCdvdBackGround* bp, Issue issue) {
    if (iosCdvdMediaType == 1)
        while (quvCdStatus() != CD_STAT_PAUSE) diskStateWait(bp);
    for (;;) {
        // The order matters: issue() runs only when both the state and the drive are ready, and a
        // refused read takes the same wait and retry.
        if (cdvdDiskStatus != CDVD_STATUS_DISKREADY || quvCdDiskReady(1) != CD_READY_COMPLETE || !issue()) {
            diskStateWait(bp);
            continue;
        }
        bool left = false;
        while (quvCdSync(1) != 0) {
            // The flag remembers an outage at any point of the transfer. Even if the disc is back
            // when the read ends, the read is then issued again.
            diskStateStep(bp);
            left |= cdvdDiskStatus != CDVD_STATUS_DISKREADY;
        }
        // An entry with notReadyNoPause accepts the error and goes on; for the others the same
        // sectors are read again, as read_cnt moves only after this function returns.
        if (quvCdGetError() != 0 && !bp->notReadyNoPause) {
            diskStateWait(bp);
            continue;
        }
        if (!left) return;
    }
}

} // namespace

void iosCdvdBackGroundMgr() {
    // The entries run whatever the disc state, since their reads do the waiting.
    if constexpr (kLater)
        runEntries();
    else if (iosCdvdBackGroundDiskState())
        runEntries();
}

int32_t iosCdvdBackGroundRead(IOSCdvdBackGround* bp, void* buf, int32_t size) {
    // size should be a whole number of sectors: a remainder is left out of the read but still
    // counted in read_cnt.
    uint32_t sectors = uint32_t(size) / kCdSectorSize;
    if constexpr (kLater) {
        std::printf("lsn %d cnt %d size %d buf %p %s\n", bp->lsn, bp->read_cnt, size, buf, bp->fileName);
        // Only reports a buffer that is not on a 64-byte boundary; the read still goes ahead.
        if (reinterpret_cast<uintptr_t>(buf) & 63)
            std::printf("iosCdvdBackGroundRead BUFF NOT ALIGN func %p\n",
                        reinterpret_cast<void*>(bp->handlerFunc));
        readWithDiskState(bp, [&] {
            return quvCdRead(uint32_t(bp->lsn) + uint32_t(bp->read_cnt) / kCdSectorSize, sectors, buf,
                             &defaultCdRMode);
        });
        bp->read_cnt += size;
        // The position moves by the requested size and may pass the end: a file of 5000 bytes read
        // in steps of 2048 gives 0, 0, then 1 at 6144.
        return bp->read_cnt >= bp->fileSize;
    }
    for (;;) {
        quvCdRead(uint32_t(bp->lsn) + uint32_t(bp->read_cnt) / kCdSectorSize, sectors, buf, &defaultCdRMode);
        syncSleep();
        int err = quvCdGetError();
        // With notReadyNoPause a failed read ends the loop as well, and the position advances as
        // if it had succeeded.
        if (err == 0 || bp->notReadyNoPause) break;
        std::printf("back ground cd read err %d\n", err);
        // Only the disc state runs here: the outer pass owns the entries and their closes.
        iosCdvdBackGroundDiskState();
        iosCdvdMgrSleepField();
    }
    bp->read_cnt += size;
    return bp->read_cnt >= bp->fileSize;
}

// Works like iosCdvdBackGroundRead, with the same rule for size, but the target is an I/O
// processor address passed as a number.
int32_t iosCdvdBackGroundReadWOXm(IOSCdvdBackGround* bp, uint32_t iopAddr, int32_t size) {
    if constexpr (kLater) {
        std::printf("lsn %d cnt %d size %d iopbuf %p %s\n", bp->lsn, bp->read_cnt, size,
                    reinterpret_cast<void*>(uintptr_t(iopAddr)), bp->fileName);
        readWithDiskState(bp, [&] {
            return quvCdReadWOXm(uint32_t(bp->lsn) + uint32_t(bp->read_cnt) / kCdSectorSize,
                                 uint32_t(size) / kCdSectorSize, iopAddr, &defaultCdRMode);
        });
        bp->read_cnt += size;
        return bp->read_cnt >= bp->fileSize;
    }
    quvCdReadWOXm(uint32_t(bp->lsn) + uint32_t(bp->read_cnt) / kCdSectorSize, uint32_t(size) / kCdSectorSize,
                  iopAddr, &defaultCdRMode);
    syncSleep();
    bp->read_cnt += size;
    return bp->read_cnt >= bp->fileSize;
}

void iosCdvdDirectStOpen(IOSCdvdMsg* msg) {
    const char* base = std::strrchr(msg->fileName, '/');
    base = base ? base + 1 : msg->fileName;
    // Built in a separate array because base points into msg->fileName, and formatting in place
    // would overwrite its own source.
    char name[sizeof msg->fileName];
    std::snprintf(name, sizeof name - 4, "DFDATAS/%.*s", int(sizeof name - 13), base);
    std::memcpy(msg->fileName, name, sizeof name);
    iosCdvdChgFileName(msg->fileName);
    msg->cdRMode = {0, 0, 0, 0};
    msg->readSize = 0;
    iosCdvdDiskCheck();
    msg->result = 0;
    iosCdvdMgrSearchFile(msg);
    // On a failed search no ring is allocated and no stream started; the caller learns of it from
    // msg->result.
    if (msg->result != 0) return;
    // Rounds up to whole sectors: with 2048-byte sectors, 2048 gives 1 and 2049 gives 2. The test
    // for 0 keeps size - 1 from being taken of an empty file.
    msg->buffSectorCnt = msg->fp.size ? (msg->fp.size - 1) / kCdSectorSize + 1 : 0;
    if constexpr (kLater) {
        // The 16 extra bytes leave room to round the start up to a 16-byte boundary: 0x1004
        // becomes 0x1010 and the ring still fits.
        directRingWox = quvDaxAllocWoxHeap(576 * kCdSectorSize + 16);
        quvCdStInit(576, 36, (directRingWox + 15) & ~uint32_t(15));
    }
    quvCdStStart(msg->fp.lsn, &msg->cdRMode);
    msg->size = int32_t(msg->fp.size);
}

int32_t iosCdvdDirectStRead(IOSCdvdMsg* msg, void* buf, int32_t size, int32_t* is_err) {
    if (is_err) *is_err = 0;
    uint32_t err = 0;
    int n = quvCdStRead(uint32_t(size) / kCdSectorSize, buf, 1, &err);
    if (err != 0) {
        std::printf("cd read error %d\n", int(err));
        if (is_err) *is_err = 1;
    }
    // Counts the sectors delivered, not those asked for, so it can be less than size; an error is
    // told apart only through is_err, which may be null.
    return int32_t(n) * int32_t(kCdSectorSize);
}

void iosCdvdDirectStClose(IOSCdvdMsg* msg) {
    msg->result = 0;
    if (!quvCdStStop()) msg->result = quvCdGetError();
    if constexpr (kLater) {
        // Freed after the stop, since the stream fills the ring until then. The zero below keeps a
        // second close from freeing it twice.
        if (directRingWox) quvDaxFreeWoxHeap(directRingWox);
        directRingWox = 0;
    }
}
