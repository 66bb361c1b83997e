/*
 * Serves disc loads on one manager thread. Clients post a pointer to an IOSCdvdMsg on CdvdMsgQ and
 * wait on CdvdMsgQ_LoadEnd; the thread opens the file, runs the request's handler and stops the
 * stream. Handlers pull bytes through iosCdvdHandlerRead, which refills the request's buffer from
 * the stage preload buffer or from the drive. Before it takes requests, the thread reads the data
 * archive's directory into iosCdvdSrhBuff, so that archive members are found without a disc
 * search. The preload counters are shared, so only one load may be open at a time.
 */
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_local.hpp"

#include "formats/archive.hpp"
#include "platform/host.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_pack.hpp"
#include "src/ios/ios_pack_inflate.hpp"
#include "src/ios/ios_thread.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

int iosCdvdMediaType = 1;

// Names are kept in disc form. Entries come from the archive directory and from successful
// searches; the code here only appends them.
IOSCdvdSrhBuff iosCdvdSrhBuff[kCdvdSrhBuffMax];
int IOSCdvdSrhBuff_cnt;
static IOSCdvdMsg iosCdvd;
IOSMsgQueue CdvdMsgQ, CdvdMsgQ_LoadEnd;
volatile int IosCdvdMgrSleep;
volatile int iosCdvdBackGroundMgrRunning;

uint8_t* stagePreLoadBuff;
// -1 matches no file, because iosCdvdMgrLoadOpen compares it with the file's sector in 64 bits.
int32_t stagePreLoadLsn = -1;
int32_t stagePreLoadSectorCnt;
// Both offsets are in bytes, while the preload counts are in sectors. This one is where refill
// copies out next; stagePreLoad2ndReadOffset follows behind it and is where new sectors from the
// drive are put.
int32_t stagePreLoadReadOffset;
int32_t stagePreLoad2ndReadOffset;
// Working copy for the open load: the sectors still to be copied out of the preload buffer before
// it starts again from the front.
static int32_t cdvdPreLoadSectorCnt;

namespace {

IOSMsg cdvdMsgBuf[2], cdvdLoadEndBuf[2];
uint8_t readDummyBuff[1024];
constexpr int32_t readDummyBuffSize = sizeof readDummyBuff;
constexpr uint32_t kRingReadMin = 32768;

// Rounds up without adding to size first, so a size near the 32-bit limit cannot wrap: 1 and 2048
// give 1, 2049 gives 2, and 0 stays 0.
uint32_t sectorsOf(uint32_t size) {
    return size ? (size - 1) / kCdSectorSize + 1 : 0;
}

// Stream read of `want` sectors into `dst`, waiting out errors one vertical blank at a time.
uint32_t streamReadRetry(IOSCdvdMsg* msg, uint32_t want, void* dst) {
    for (;;) {
        FlushCache(0);
        uint32_t err = 0;
        int got = quvCdStRead(want, dst, 0, &err);
        // After an error the sectors just read are dropped and the stream is opened again at
        // nowLsn. That works because callers advance nowLsn only after this function returns, so
        // it still names the first sector not yet delivered.
        if (err != 0) {
            std::printf("out %d\n", got);
            quvCdStStop();
            do iosCdvdMgrSleepField();
            while (quvCdDiskReady(1) != CD_READY_COMPLETE);
            quvCdStStart(uint32_t(msg->nowLsn), &msg->cdRMode);
            continue;
        }
        // No data yet is not an error: the stream keeps running and is asked again after one
        // sleep. The loop has no retry limit, and the count returned may be smaller than want.
        if (got <= 0) {
            iosCdvdMgrSleepField();
            continue;
        }
        return uint32_t(got);
    }
}

// Refill of readBuff: from the stage preload buffer while it holds sectors, else the stream.
void refill(IOSCdvdMsg* msg) {
    uint32_t want = std::min(kCdvdReadBuffSectors, msg->buffSectorCnt);
    // The preload buffer works as a ring: sectors are copied out at the front offset while the
    // freed space behind it is filled with the file's next sectors from the stream.
    if (cdvdPreLoadSectorCnt > 0) {
        want = std::min(want, uint32_t(cdvdPreLoadSectorCnt));
        std::memcpy(msg->readBuff, stagePreLoadBuff + stagePreLoadReadOffset, size_t(want) * kCdSectorSize);
        msg->readSectorCnt = want;
        cdvdPreLoadSectorCnt -= int32_t(want);
        stagePreLoadReadOffset += int32_t(want * kCdSectorSize);
        msg->buffSectorCnt -= want;
        int32_t behind = stagePreLoadReadOffset - stagePreLoad2ndReadOffset;
        // Sectors the stream still has to supply: what remains to be delivered, less what is left
        // in this lap and what was already refilled. With 64 sectors preloaded of a 100-sector
        // file, the first refill leaves 84 - 48 - 0 = 36, but behind is exactly 32768 and nothing
        // is read. The second has behind = 65536 and asks for 32 sectors.
        int64_t left = int64_t(msg->buffSectorCnt) - cdvdPreLoadSectorCnt - stagePreLoad2ndReadOffset / 2048;
        if (left > 0 && behind > int32_t(kRingReadMin)) {
            uint32_t n = streamReadRetry(msg, uint32_t(behind) / kCdSectorSize,
                                         stagePreLoadBuff + stagePreLoad2ndReadOffset);
            msg->nowLsn += int32_t(n);
            stagePreLoad2ndReadOffset += int32_t(n * kCdSectorSize);
        } else {
            std::printf("skip !!!!");
        }
        // The lap is over: the sectors written at the front follow directly in the file, so they
        // become the next lap and both offsets return to 0. If none were written the count stays
        // 0, and later refills read straight from the stream.
        if (cdvdPreLoadSectorCnt == 0) {
            std::printf("RING %d\n", stagePreLoad2ndReadOffset);
            cdvdPreLoadSectorCnt = stagePreLoad2ndReadOffset / int32_t(kCdSectorSize);
            stagePreLoadReadOffset = stagePreLoad2ndReadOffset = 0;
        }
        return;
    }
    uint32_t got = streamReadRetry(msg, want, msg->readBuff);
    msg->readSectorCnt = got;
    msg->nowLsn += int32_t(got);
    // The min keeps the unsigned count from wrapping below zero.
    msg->buffSectorCnt -= std::min(got, msg->buffSectorCnt);
}

// The data archive's path from the disc's root.
void archivePath(char* out, size_t cap) {
    std::snprintf(out, cap, "%s/DFDATAS/DATA.DF", iosCdvdProgramDir());
}

// Builds the absolute upper-case name with its version: "a/b.bin" becomes "\A\B.BIN;1". The result
// is three characters longer than the input, and cap must allow for them.
void discForm(char* out, size_t cap, const char* name) {
    std::snprintf(out, cap, "\\%s;1", name);
    for (char* p = out; *p; p++) {
        if (*p == '/')
            *p = '\\';
        else if (*p >= 'a' && *p <= 'z')
            *p = char(*p - 'a' + 'A');
    }
}

} // namespace

const char* iosCdvdProgramDir() {
    return kLater ? "YEBDEMO" : "RTA40582";
}

const char* iosCdvdCheckFileName() {
    return kLater ? "QRTE_000.00" : "RTA40582/QRTA_405.82";
}

// iosCdvdMediaType matters only when kLater is set; otherwise a CD is expected whatever its value.
int iosCdvdExpectDiskType() {
    if constexpr (kLater) return iosCdvdMediaType == 2 ? CD_TYPE_DVD : CD_TYPE_CD;
    return CD_TYPE_CD;
}

// Converts in place, so the caller's buffer needs room for three more characters. Call it once per
// name: a second call would add another prefix and version.
void iosCdvdChgFileName(char* fileName) {
    char tmp[300];
    discForm(tmp, sizeof tmp, fileName);
    std::strcpy(fileName, tmp);
}

// The flag is raised only around the sleep, so the scheduler wakes this thread only while it waits
// here.
void iosCdvdMgrSleepField() {
    IosCdvdMgrSleep = 1;
    iosThreadSleep();
    IosCdvdMgrSleep = 0;
}

// The order matters: the file search runs only on a drive that is ready and holds a disc of the
// expected type.
int iosCdvdCheckDisc() {
    char check[64];
    discForm(check, sizeof check, iosCdvdCheckFileName());
    quvCdlFILE fp;
    return quvCdDiskReady(1) == CD_READY_COMPLETE && quvCdGetDiskType() == iosCdvdExpectDiskType() &&
           quvCdSearchFile(&fp, check);
}

void iosCdvdDiskCheck() {
    // A drive that is already ready passes without a look at the disc type or the check file;
    // those are tested only after a wait.
    if (quvCdDiskReady(1) == CD_READY_COMPLETE) return;
    char check[64];
    discForm(check, sizeof check, iosCdvdCheckFileName());
    if constexpr (kLater) std::printf("wait insert yeb disk %s %s\n", iosCdvdCheckFileName(), check);
    for (;;) {
        if constexpr (!kLater) std::printf("wait insert yeb disk\n");
        quvCdDiskReady(0);
        quvCdlFILE fp;
        if (quvCdGetDiskType() == iosCdvdExpectDiskType() && quvCdSearchFile(&fp, check)) return;
        hostWaiting("the disc with its check file");
        // A wrong disc answers at once; one round per vertical blank.
        iosCdvdMgrSleepField();
    }
}

void iosCdvdMgrSearchFile(IOSCdvdMsg* msg) {
    size_t len = std::strlen(msg->fileName);
    // A name of 40 or more characters does not fit a cache entry with its terminator. It is
    // neither looked up nor stored, but it is still searched on the disc.
    if (len < size_t(kCdvdSrhNameMax)) {
        for (int i = 0; i < IOSCdvdSrhBuff_cnt; i++) {
            if (std::strcmp(iosCdvdSrhBuff[i].name, msg->fileName) == 0) {
                // A hit leaves msg->result alone, which is why iosCdvdMgrLoadOpen clears it before
                // the call.
                msg->fp.lsn = iosCdvdSrhBuff[i].lsn;
                msg->fp.size = iosCdvdSrhBuff[i].size;
                return;
            }
        }
    } else {
        std::printf("iosCdvdMgrSearchFile: warning filename length over\n");
    }
    msg->result = 0;
    if (!quvCdSearchFile(&msg->fp, msg->fileName)) {
        msg->result = CDVD_RESULT_NOT_FOUND;
        return;
    }
    if (len >= size_t(kCdvdSrhNameMax)) return;
    // With the cache full the file still loads; it is just searched on the disc again each time.
    if (IOSCdvdSrhBuff_cnt < kCdvdSrhBuffMax) {
        IOSCdvdSrhBuff& e = iosCdvdSrhBuff[IOSCdvdSrhBuff_cnt++];
        e.lsn = msg->fp.lsn;
        e.size = msg->fp.size;
        std::memcpy(e.name, msg->fileName, len + 1);
    } else {
        std::printf("iosCdvdMgrSearchFile: warning iosCdvdSrhBuff over\n");
    }
}

// Compares with the stored names as they are, so fileName must already be in disc form. Either
// output may be null, and on a miss neither is written.
int iosCdvdFindFileLsn(const char* fileName, uint32_t* lsn, uint32_t* size) {
    for (int i = 0; i < IOSCdvdSrhBuff_cnt; i++) {
        if (std::strcmp(iosCdvdSrhBuff[i].name, fileName) == 0) {
            if (size) *size = iosCdvdSrhBuff[i].size;
            if (lsn) *lsn = iosCdvdSrhBuff[i].lsn;
            return 1;
        }
    }
    return 0;
}

// Takes a name in disc form. A miss is fatal: nothing is returned after debug_assertMessage, so
// that call must not come back.
uint32_t iosCdvdGetFileLsn(const char* fileName, uint32_t* size) {
    uint32_t lsn = 0;
    if (iosCdvdFindFileLsn(fileName, &lsn, size)) return lsn;
    char archive[64], msg[400];
    archivePath(archive, sizeof archive);
    iosCdvdChgFileName(archive);
    std::snprintf(msg, sizeof msg, "iosCdvdGetFileLsn: %s is not in the archive %s\n", fileName, archive);
    debug_assertMessage("ios/cdvd", __LINE__, msg);
}

// The result lives in one static buffer that the next call overwrites, so copy it before asking
// for another name. It is a plain path, not yet in disc form.
const char* GetDataFileName2(const char* name, int packed) {
    static char buf[256];
    std::snprintf(buf, sizeof buf, "%s/%s.%s", packed ? "DFDATAS" : "DATAS", name, packed ? "DF" : "BIN");
    return buf;
}

int iosCdvdMgrLoadOpen(IOSCdvdMsg* msg) {
    // Cuts the name to 252 characters: with the three that the disc form adds and the terminator
    // it fills the 256 bytes exactly.
    msg->fileName[sizeof msg->fileName - 4] = 0; // room for the disc form
    iosCdvdChgFileName(msg->fileName);
    msg->cdRMode = {0, 1, 0, 0};
    msg->readSize = 0;
    msg->readFault = 0;
    msg->readSectorCnt = 0;
    iosCdvdDiskCheck();
    msg->result = 0;
    iosCdvdMgrSearchFile(msg);
    if (msg->result != 0) {
        std::printf("file %s not found\n", msg->fileName);
        return 0;
    }
    msg->buffSectorCnt = sectorsOf(msg->fp.size);
    msg->buffCnt = 0;
    msg->result = 0;
    cdvdPreLoadSectorCnt = stagePreLoadSectorCnt;
    uint32_t start = msg->fp.lsn;
    // The preload buffer is used only if it was filled from this very file. The stream then starts
    // behind the preloaded sectors; otherwise the counter is cleared and everything comes from the
    // drive.
    if (stagePreLoadBuff && stagePreLoadSectorCnt > 0 && int64_t(msg->fp.lsn) == stagePreLoadLsn) {
        start = msg->fp.lsn + uint32_t(stagePreLoadSectorCnt);
    } else {
        cdvdPreLoadSectorCnt = 0;
    }
    // A file that lies wholly in the preload buffer starts no stream. With 10 sectors (20480
    // bytes) preloaded, a file of 20480 bytes needs none, while one of 20481 starts it at lsn +
    // 10.
    if (uint64_t(cdvdPreLoadSectorCnt) * kCdSectorSize < msg->fp.size) {
        msg->nowLsn = int32_t(start);
        if (!quvCdStStart(start, &msg->cdRMode)) msg->result = quvCdGetError();
    }
    msg->decoder = open_inflate_handler(inflate_cd_read_func, msg);
    // On a failed start the decoder is closed here, so a caller that gets 0 must not go on to
    // iosCdvdMgrStStop.
    if (msg->result != 0) {
        close_inflate_handler(msg->decoder);
        msg->decoder = nullptr;
        return 0;
    }
    return 1;
}

// Sets result anew from the stop alone; a read past the end during the load shows only in
// readFault.
void iosCdvdMgrStStop(IOSCdvdMsg* msg) {
    msg->result = 0;
    if (!quvCdStStop()) msg->result = quvCdGetError();
    if (msg->decoder) close_inflate_handler(msg->decoder);
    msg->decoder = nullptr;
}

void iosCdvdMgrLoad(IOSCdvdMsg* msg) {
    if (!iosCdvdMgrLoadOpen(msg)) return;
    std::printf("handler");
    // The handler runs on the manager thread while the stream is open, and its return value is not
    // used. It has to take all it needs before it returns.
    if (msg->handlerFunc) msg->handlerFunc(msg, msg->handlerFuncParm);
    std::printf("read done\n");
    iosCdvdMgrStStop(msg);
}

void iosCdvdHandlerReadNoInflate(IOSCdvdMsg* msg, void* buff, int32_t size) {
    uint8_t* out = static_cast<uint8_t*>(buff);
    int32_t left = size;
    while (left > 0) {
        // buffCnt 0 means that readBuff holds nothing unread; the reset at the end of the loop
        // keeps this true. The end of the file is counted in whole sectors, so the bytes between
        // fp.size and the end of the last sector are still delivered.
        if (msg->buffCnt == 0) {
            if (msg->buffSectorCnt == 0) {
                // The file has no sectors left: what was asked beyond its end reads as zeros.
                std::printf("iosCdvdHandlerRead: read over the end of %s\n", msg->fileName);
                std::memset(out, 0, size_t(left));
                msg->readFault = 1;
                break;
            }
            refill(msg);
        }
        // A request may span refills: with 16 sectors in the buffer (32768 bytes) and buffCnt at
        // 32000, a read of 1000 copies 768 bytes, refills, then copies the other 232.
        uint32_t avail = msg->readSectorCnt * kCdSectorSize - msg->buffCnt;
        uint32_t n = std::min(avail, uint32_t(left));
        std::memcpy(out, msg->readBuff + msg->buffCnt, n);
        out += n;
        left -= int32_t(n);
        msg->buffCnt += n;
        if (msg->buffCnt >= msg->readSectorCnt * kCdSectorSize) msg->buffCnt = 0;
    }
    // Counts the bytes asked for, including those filled with zeros past the end.
    msg->readSize += uint32_t(size);
}

void iosCdvdHandlerRead(IOSCdvdMsg* msg, void* buff, int32_t size) {
    if (size <= 0) return;
    if (!buff) {
        // Skipping goes through the normal read in pieces of at most 1024 bytes, so a compressed
        // stream keeps its place: 2500 bytes go as 1024, 1024 and 452. A read fault ends it early.
        while (size > 0 && !msg->readFault) {
            int32_t n = std::min(size, readDummyBuffSize);
            iosCdvdHandlerRead(msg, readDummyBuff, n);
            size -= n;
        }
        return;
    }
    if (msg->inflate)
        iosCdvdHandlerReadInflate(msg, buff, size);
    else
        iosCdvdHandlerReadNoInflate(msg, buff, size);
}

int32_t unifile_read_func(IOSCdvdMsg* msg, void*) {
    uint32_t count = 0;
    iosCdvdHandlerRead(msg, &count, 4);
    uint32_t archiveLsn = msg->fp.lsn, archiveSize = msg->fp.size;
    // The directory must lie inside the archive and the cache must hold it.
    uint32_t fits = archiveSize >= 4 ? (archiveSize - 4) / sizeof(ArchiveEntry) : 0;
    if (count > fits) {
        std::printf("unifile_read_func: warning %u entries do not fit the archive\n", count);
        count = fits;
    }
    for (uint32_t i = 0; i < count && !msg->readFault; i++) {
        ArchiveEntry e;
        iosCdvdHandlerRead(msg, &e, sizeof e);
        e.name[sizeof e.name - 1] = 0;
        if (IOSCdvdSrhBuff_cnt >= kCdvdSrhBuffMax) {
            std::printf("unifile_read_func: warning iosCdvdSrhBuff over at %s\n", e.name);
            break;
        }
        char name[sizeof msg->fileName];
        std::snprintf(name, sizeof name, "DFDATAS/%s", e.name);
        // Stored in the same form that iosCdvdMgrLoadOpen gives a requested path, or the
        // comparison in the cache search could not match.
        iosCdvdChgFileName(name);
        // The prefix and the version take 11 of the 39 characters allowed, which leaves 28 for the
        // member's own name. A longer one is left out, and the loop goes on with the next.
        if (std::strlen(name) >= size_t(kCdvdSrhNameMax)) {
            std::printf("unifile_read_func: warning filename length over %s\n", e.name);
            continue;
        }
        // The sum is made in 64 bits, so a large offset plus size cannot wrap round and pass the
        // test.
        if (e.offset < 0 || uint64_t(uint32_t(e.offset)) + e.size > archiveSize || e.size == 0) {
            std::printf("unifile_read_func: warning %s lies outside the archive\n", e.name);
            continue;
        }
        IOSCdvdSrhBuff& c = iosCdvdSrhBuff[IOSCdvdSrhBuff_cnt++];
        std::memcpy(c.name, name, std::strlen(name) + 1);
        // The division drops any remainder, so a member has to begin on a sector boundary: offset
        // 6144 is 3 sectors into the archive.
        c.lsn = archiveLsn + uint32_t(e.offset) / kCdSectorSize;
        c.size = e.size;
    }
    return 0;
}

// Only the pointer is queued, here and in the two load requests, so the message must stay valid
// and unchanged until its completion arrives.
void iosCdvdDiskReady(IOSCdvdMsg* msg) {
    msg->cmd = CDVD_CMD_DISKREADY;
    iosMsgSend(&CdvdMsgQ, reinterpret_cast<IOSMsg>(msg), IOS_MSG_NOBLOCK);
}

void iosCdvdLoad(IOSCdvdMsg* msg, int inflate) {
    msg->cmd = CDVD_CMD_LOAD;
    msg->inflate = unsigned(inflate & 1);
    iosMsgSend(&CdvdMsgQ, reinterpret_cast<IOSMsg>(msg), IOS_MSG_NOBLOCK);
}

void iosCdvdPackLoad(IOSCdvdMsg* msg) {
    msg->cmd = CDVD_CMD_PACKLOAD;
    iosMsgSend(&CdvdMsgQ, reinterpret_cast<IOSMsg>(msg), IOS_MSG_NOBLOCK);
}

// A completion does not say which request it belongs to; this takes the oldest one and ignores its
// argument. Call it once for each request posted.
int iosCdvdSync(IOSCdvdMsg*) {
    IOSMsg m;
    iosMsgRecv(&CdvdMsgQ_LoadEnd, &m, IOS_MSG_BLOCK);
    return 1;
}

// Blocks until the load is done. It fills the one shared iosCdvd message, so two threads must not
// be in here together; the path is copied and cut to fit.
void iosCdvdLoadPackFile(int inflate, const char* path, int segid) {
    iosCdvd.inflate = unsigned(inflate & 1);
    std::snprintf(iosCdvd.fileName, sizeof iosCdvd.fileName, "%s", path);
    iosCdvd.segid = segid;
    iosCdvd.handlerFunc = nullptr;
    iosCdvd.handlerFuncParm = nullptr;
    iosCdvdPackLoad(&iosCdvd);
    iosCdvdSync(&iosCdvd);
}

void iosCdvdManager(void*) {
    // Rounds the address up to a multiple of 16; one that is already aligned stays as it is.
    iosCdvd.ring_buff = (iosCdvd.ring_buff + 15) & ~uintptr_t(15);
    quvCdInit(0);
    quvCdMmode(iosCdvdMediaType);
    quvFsReset();
    quvCdStInit(80, 5, iosCdvd.ring_buff);
    iosCdvdBackGroundMgrInit();
    std::printf("CD MANAGER START");
    // The queues have to exist before cdSema is signalled, since clients may post as soon as they
    // get past it.
    iosMsgQueueCreate(&CdvdMsgQ, cdvdMsgBuf, 2);
    iosMsgQueueCreate(&CdvdMsgQ_LoadEnd, cdvdLoadEndBuf, 2);

    static IOSCdvdMsg archive; // 32 KiB: kept off the thread's stack
    std::memset(static_cast<void*>(&archive), 0, sizeof archive);
    archive.inflate = 0;
    archivePath(archive.fileName, sizeof archive.fileName);
    archive.handlerFunc = unifile_read_func;
    // Called directly instead of through the queue, so no completion is posted for it. It waits
    // here as long as the disc is not accepted.
    iosCdvdMgrLoad(&archive);
    iosSemaSignal(&cdSema);

    for (;;) {
        IOSMsg m = 0;
        // Requests come before background work: iosCdvdBackGroundMgr gets a turn only when the
        // queue is empty, followed by one sleep. After a request the loop looks at the queue again
        // without sleeping.
        if (iosMsgRecv(&CdvdMsgQ, &m, IOS_MSG_NOBLOCK) != 0 || !m) {
            iosCdvdBackGroundMgrRunning = 1;
            iosCdvdBackGroundMgr();
            iosCdvdBackGroundMgrRunning = 0;
            iosCdvdMgrSleepField();
            continue;
        }
        auto* msg = reinterpret_cast<IOSCdvdMsg*>(m);
        switch (msg->cmd) {
            case CDVD_CMD_DISKREADY:
                iosCdvdDiskCheck();
                msg->result = 0;
                break;
            case CDVD_CMD_LOAD:
                std::printf("load");
                iosCdvdMgrLoad(msg);
                break;
            case CDVD_CMD_PACKLOAD: iosCdvdMgrPackLoad(msg); break;
            default: std::printf("iosCdvdManager: unknown command %d\n", msg->cmd); break;
        }
        // Each request taken from the queue gets one completion, even after a failed load or an
        // unknown command, so a client in iosCdvdSync is not left waiting. Success or failure has
        // to be read from the message itself.
        iosMsgSend(&CdvdMsgQ_LoadEnd, 1, IOS_MSG_NOBLOCK);
    }
}
