// The memory-card manager: one thread performs the posted requests through the platform's card
// service, waiting for each operation one vertical blank at a time on `IosMcLock`.
#include "src/ios/ios_mc.hpp"
#include "src/ios/ios_mc_local.hpp"

#include "src/ios/ios_thread.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Callers post an IOSMcMsg record and poll its done bit; one thread takes the records from McMsgQ
// in turn and leaves the outcome in the record's result. A save or load enters the product
// directory, opens one segment file, lets the handlers of iOSMcSaveList move the data through
// iosMcHandlerWrite or iosMcHandlerRead, and finishes with a four-byte sum of that data. The
// record carries the file handle, buffer and running sum between these steps, so the caller must
// keep it alive and untouched until done is set.
IOSSema IosMcLock = {{}, {}, -1};
IOSMsgQueue McMsgQ;
uint32_t _mcDebugTimer;

namespace {

IOSMsg mcMsgBuf[kIosMcMsgQSize];
// Indexed by port == 1, so a port number other than 1 uses entry 0.
bool mcProductValid[2];
// First failed platform write of the segment being saved (0 none): the save reports it.
int32_t mcWriteError;

constexpr const char* kProductDir = kLater ? "/BEQRTE-00000yeb" : "/BIQRTA-40582yeb";

// One platform operation: start it (again while the service is busy), then wait for it.
template <typename Start> void mcOp(IOSMcMsg* msg, Start start) {
    while (start() > 0) krnPoll();
    // The wait puts the outcome in msg->result, over that of the operation before; a value still
    // needed must be saved first.
    iosMcMgrSync(msg);
}

void copyName(char (&to)[20], const char* from) {
    std::snprintf(to, sizeof to, "%s", from);
}

// Adds unsigned bytes, wrapping at 32 bits. Sums of consecutive pieces add up to the sum of the
// whole, so the handlers may cut the data anywhere.
uint32_t sumOf(const void* p, int32_t n) {
    uint32_t s = 0;
    for (int32_t i = 0; i < n; i++) s += static_cast<const uint8_t*>(p)[i];
    return s;
}

// Closes the file on an error path. The close overwrites msg->result, so the error is set aside
// and put back.
void closeKeeping(IOSMcMsg* msg) {
    const int32_t keep = msg->result;
    mcOp(msg, [&] { return quvMcClose(msg->fd); });
    msg->result = keep;
}

// Calls the handlers of the request's segment, in list order: -15 at the first failure.
int32_t runHandlers(IOSMcMsg* msg, bool write) {
    // Rows are matched by segNo, not by position. A row without a function for this direction
    // counts as success, and a handler's own negative code is replaced by -15.
    for (const IOSMcSaveList& row : iOSMcSaveList) {
        if (row.segNo != msg->seg_id) continue;
        IOSMcSegFunc fn = write ? row.write_func : row.read_func;
        if (fn && fn(msg, msg->func_parm) < 0) return IOS_MC_RESULT_HANDLER;
    }
    return 0;
}

// Joins the segment name and ext, so "game." and "007" open game.007 in the current card
// directory. On failure the negative code stays in msg->result.
void openSeg(IOSMcMsg* msg, const char* ext, int mode) {
    msg->mode = mode;
    std::snprintf(msg->name, sizeof msg->name, "%s%s", iosMcSegName(msg->seg_id), ext ? ext : "");
    mcOp(msg, [&] { return quvMcOpen(msg->port, msg->slot, msg->name, msg->mode); });
    if (msg->result < 0) return;
    msg->fd = msg->result;
    // Bytes or a sum left by an earlier request in the same record must not get into this file.
    msg->checkSum = 0;
    msg->buff_read_size = 0;
    msg->buff_cnt = 0;
}

void mcGetInfo(IOSMcMsg* msg) {
    mcOp(msg, [&] { return quvMcGetInfo(msg->port, msg->slot, &msg->type, &msg->free, &msg->format); });
    if (msg->result == QUV_MC_NEW_CARD || msg->result == QUV_MC_UNFORMATTED) msg->info = msg->result;
    if constexpr (kLater) std::printf("mcMgrGetInfo result:%d type:%d\n", msg->result, msg->type);
}

// Pads to three digits, 7 giving "007"; iosMcMgrGetBlockSaveInfo reads the number back from the
// last three characters of the name.
void mcGameExt(IOSMcMsg* msg, char (&ext)[16]) {
    std::snprintf(ext, sizeof ext, "%3.3d", msg->fileno);
}

void perform(IOSMcMsg* msg) {
    switch (msg->cmd) {
        case IOS_MC_CMD_GETINFO: mcGetInfo(msg); break;
        case IOS_MC_CMD_DELETE:
            std::printf("delete\n");
            mcOp(msg, [&] { return quvMcDelete(msg->port, msg->slot, msg->name); });
            break;
        case IOS_MC_CMD_FORMAT:
            std::printf("format\n");
            mcOp(msg, [&] { return quvMcFormat(msg->port, msg->slot); });
            if (msg->result == 0) msg->info = QUV_MC_NEW_CARD;
            break;
        case IOS_MC_CMD_UNFORMAT:
            std::printf("Unformat\n");
            mcOp(msg, [&] { return quvMcUnformat(msg->port, msg->slot); });
            if (msg->result == 0) msg->info = QUV_MC_UNFORMATTED;
            break;
        case IOS_MC_CMD_CHDIR:
            std::printf("chdir\n");
            mcOp(msg, [&] { return quvMcChdir(msg->port, msg->slot, msg->path, msg->pwd, sizeof msg->pwd); });
            break;
        case IOS_MC_CMD_GETDIR:
            std::printf("getdir\n");
            mcOp(msg, [&] {
                return quvMcGetDir(msg->port, msg->slot, msg->name, 0, kIosMcDirEntries, msg->table);
            });
            msg->filenum = std::max(0, msg->result);
            break;
        case IOS_MC_CMD_SAVE_ICON:
            std::printf("IconBlock save\n");
            msg->seg_id = IOS_MC_SAVE_SEG_ICONSYS;
            msg->func_parm = &iosMcIconFile[0];
            iosMcMgrSaveSeg(msg, "");
            // The second icon file is tried only if the first was written.
            if (msg->result != 0) break;
            msg->seg_id = IOS_MC_SAVE_SEG_ICON0;
            msg->func_parm = &iosMcIconFile[1];
            iosMcMgrSaveSeg(msg, "");
            break;
        case IOS_MC_CMD_SAVE_PRODUCT:
            std::printf("ProductBlock save\n");
            iosMcMgrSaveProductBlock(msg);
            break;
        case IOS_MC_CMD_LOAD_PRODUCT: iosMcMgrLoadProductBlock(msg); break;
        case IOS_MC_CMD_SAVE_GAME: {
            std::printf("GameBlock save\n");
            char ext[16];
            mcGameExt(msg, ext);
            msg->seg_id = IOS_MC_SAVE_SEG_GAMEDATA;
            iosMcMgrSaveSeg(msg, ext);
            break;
        }
        case IOS_MC_CMD_LOAD_GAME: {
            std::printf("GameBlock load\n");
            char ext[16];
            mcGameExt(msg, ext);
            msg->seg_id = IOS_MC_SAVE_SEG_GAMEDATA;
            iosMcMgrLoadSeg(msg, ext);
            // The settings are applied once the file's sum matched, and only from a whole copy.
            const int port = msg->port == 1;
            // The caller's buffer is already filled by now, even if the sum was wrong; only the
            // settings wait for this test.
            if (msg->result == 0 && mcProductValid[port]) iosMcProductApply(port);
            break;
        }
        case IOS_MC_CMD_CHDIR_PRODUCT:
            std::printf("chdirproduct\n");
            msg->mkdirflag = 0;
            iosMcMgrChdirProduct(msg);
            break;
        case IOS_MC_CMD_BLOCK_SAVE_INFO: iosMcMgrGetBlockSaveInfo(msg); break;
        case IOS_MC_CMD_TEST:
            std::printf("test\n");
            mcOp(msg, [&] { return quvMcMkdir(msg->port, msg->slot, msg->name); });
            break;
        default: break; // not a command: marked done untouched
    }
}

} // namespace

bool iosMcProductValid(int port) {
    return mcProductValid[port == 1];
}

// The queue is created here, so requests can be posted only once this thread has got that far.
void iosMcManager(void*) {
    quvMcInit();
    mcProductValid[0] = mcProductValid[1] = false;
    iosMsgQueueCreate(&McMsgQ, mcMsgBuf, kIosMcMsgQSize);
    for (;;) {
        IOSMsg m = 0;
        iosMsgRecv(&McMsgQ, &m, IOS_MSG_BLOCK);
        auto* msg = reinterpret_cast<IOSMcMsg*>(m);
        if (!msg) continue;
        msg->done = 0;
        perform(msg);
        // Set last, when all outputs are final, because the caller may reuse the record as soon as
        // it sees the bit.
        msg->done = 1;
    }
}

void iosMcPost(IOSMcMsg* msg, int32_t cmd) {
    msg->cmd = cmd;
    // Cleared before the send: the manager may finish the request before the send returns, and a
    // later clear would wipe out its mark.
    msg->done = 0;
    iosMsgSend(&McMsgQ, reinterpret_cast<IOSMsg>(msg), IOS_MSG_NOBLOCK);
}

void iosMcGetInfo(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_GETINFO);
}
void iosMcDelete(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_DELETE);
}
void iosMcFormat(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_FORMAT);
}
void iosMcUnformat(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_UNFORMAT);
}
void iosMcGetDir(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_GETDIR);
}
void iosMcSaveIconBlock(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_SAVE_ICON);
}
void iosMcSaveProductBlock(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_SAVE_PRODUCT);
}
void iosMcLoadProductBlock(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_LOAD_PRODUCT);
}
void iosMcSaveGameBlock(IOSMcMsg* msg, void* gameSysBuff) {
    msg->func_parm = gameSysBuff;
    iosMcPost(msg, IOS_MC_CMD_SAVE_GAME);
}
void iosMcLoadGameBlock(IOSMcMsg* msg, void* gameSysBuff) {
    msg->func_parm = gameSysBuff;
    iosMcPost(msg, IOS_MC_CMD_LOAD_GAME);
}
void iosMcChdirProduct(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_CHDIR_PRODUCT);
}
void iosMcGetBlockSaveInfo(IOSMcMsg* msg) {
    iosMcPost(msg, IOS_MC_CMD_BLOCK_SAVE_INFO);
}

// Does not wait. -1 says that the request has ended, not that it worked; msg->result tells that.
int iosMcSync(IOSMcMsg* msg) {
    return msg->done ? -1 : 0;
}

void iosMcTest(IOSMcMsg*) {}

// Polls the card service once for each signal of IosMcLock, which must come from elsewhere. The
// semaphore exists only during the wait, and its id is -1 outside it.
void iosMcMgrSync(IOSMcMsg* msg) {
    iosSemaCreate(&IosMcLock, 0, 1, 0);
    for (;;) {
        iosSemaWait(&IosMcLock);
        _mcDebugTimer++;
        if (quvMcSync(1, &msg->cmdNum, &msg->result) != 0) break;
    }
    iosSemaDelete(&IosMcLock);
    IosMcLock.id = -1;
}

// Makes the product directory current and leaves 0 in msg->result, or -9 for no usable card, -14
// for no directory, or a platform code. With mkdirflag set it also overwrites msg->name, so
// callers build their file name afterwards.
void iosMcMgrChdirProduct(IOSMcMsg* msg) {
    for (;;) {
        mcOp(msg, [&] { return quvMcGetInfo(msg->port, msg->slot, &msg->type, &msg->free, &msg->format); });
        if (msg->result != 0 && msg->result >= QUV_MC_NO_CARD) msg->info = msg->result;
        if (msg->result == QUV_MC_UNFORMATTED) return;
        if (msg->result != 0 && msg->result != QUV_MC_NEW_CARD) {
            msg->result = IOS_MC_RESULT_NO_CARD;
            return;
        }
        if (msg->mkdirflag) {
            copyName(msg->name, kProductDir);
            mcOp(msg, [&] { return quvMcMkdir(msg->port, msg->slot, msg->name); });
            // QUV_MC_NOT_FOUND from the make call is let through; the change of directory below
            // decides whether the directory is there.
            if (msg->result != 0 && msg->result != QUV_MC_NOT_FOUND) return;
        }
        copyName(msg->path, kProductDir);
        mcOp(msg, [&] { return quvMcChdir(msg->port, msg->slot, msg->path, msg->pwd, sizeof msg->pwd); });
        // Outcomes other than these and QUV_MC_NOT_FOUND go back to the card check, so a card
        // pulled out in between ends as -9.
        if (msg->result == 0 || msg->result == QUV_MC_UNFORMATTED) return;
        if (msg->result == QUV_MC_NOT_FOUND) {
            msg->result = IOS_MC_RESULT_NO_DIR;
            return;
        }
    }
}

void iosMcMgrSaveSeg(IOSMcMsg* msg, const char* ext) {
    msg->mkdirflag = 1;
    iosMcMgrChdirProduct(msg);
    if (msg->result != 0) return;
    openSeg(msg, ext, QUV_MC_RDWR | QUV_MC_CREAT);
    if (msg->result < 0) return;
    mcWriteError = 0;
    const int32_t err = runHandlers(msg, true);
    if (!err) {
        // The handlers can leave a partly filled buffer. It must go out now, since the sum has to
        // follow the last data byte.
        if (msg->buff_cnt > 0) {
            msg->size = msg->buff_cnt;
            mcOp(msg, [&] { return quvMcWrite(msg->fd, msg->buff, msg->size); });
            if (msg->result < 0) return closeKeeping(msg);
            msg->buff_cnt = 0;
        }
        uint8_t sum[4];
        // Stored lowest byte first and not counted in itself: 0x00012345 becomes 45 23 01 00.
        for (int i = 0; i < 4; i++) sum[i] = uint8_t(msg->checkSum >> (8 * i));
        msg->size = 4;
        mcOp(msg, [&] { return quvMcWrite(msg->fd, sum, 4); });
        if (msg->result < 0) return closeKeeping(msg);
    }
    // Also reached after a handler failed: the rest of the data and the sum are then left out, but
    // the file still has to be closed.
    mcOp(msg, [&] { return quvMcFlush(msg->fd); });
    mcOp(msg, [&] { return quvMcClose(msg->fd); });
    // A write that failed inside a handler leaves the file out (the close does not put it in
    // place) and is the save's result.
    if (err) msg->result = err;
    if (msg->result == 0 && mcWriteError) msg->result = mcWriteError;
    if (msg->seg_id == IOS_MC_SAVE_SEG_PRODUCT) mcProductValid[msg->port == 1] = msg->result == 0;
}

// The handlers fill their destination before the sum is checked, so the loaded data count only
// when msg->result ends as 0.
void iosMcMgrLoadSeg(IOSMcMsg* msg, const char* ext) {
    msg->mkdirflag = 0;
    iosMcMgrChdirProduct(msg);
    if (msg->result != 0) return;
    openSeg(msg, ext, QUV_MC_RDONLY);
    if (msg->result < 0) return;
    int32_t err = runHandlers(msg, false);
    if (!err) {
        // The handlers read ahead, so the file position may lie past the data. Going four bytes
        // back from the end finds the sum wherever they stopped.
        mcOp(msg, [&] { return quvMcSeek(msg->fd, -4, 2); });
        uint8_t sum[4] = {};
        msg->size = 4;
        mcOp(msg, [&] { return quvMcRead(msg->fd, sum, 4); });
        if (msg->result < 0) return closeKeeping(msg);
        msg->romCheckSum =
            uint32_t(sum[0]) | uint32_t(sum[1]) << 8 | uint32_t(sum[2]) << 16 | uint32_t(sum[3]) << 24;
        if (msg->result < 4)
            err = IOS_MC_RESULT_HANDLER;
        else if (msg->romCheckSum != msg->checkSum)
            err = IOS_MC_RESULT_SUM;
    }
    mcOp(msg, [&] { return quvMcClose(msg->fd); });
    if (err) msg->result = err;
}

void iosMcMgrSaveProductBlock(IOSMcMsg* msg) {
    msg->seg_id = IOS_MC_SAVE_SEG_PRODUCT;
    iosMcMgrSaveSeg(msg, "");
}

void iosMcMgrLoadProductBlock(IOSMcMsg* msg) {
    msg->seg_id = IOS_MC_SAVE_SEG_PRODUCT;
    iosMcMgrLoadSeg(msg, "");
    // Set on every outcome, a missing directory or file included. product_read changes the port's
    // copy even when its read fails, so the flag must drop then.
    mcProductValid[msg->port == 1] = msg->result == 0;
}

// Turns a directory listing into a mask in which bit n stands for game file n. The caller puts the
// common start of the file names in msg->name; with mkdirflag at 0 the directory step leaves it
// alone.
void iosMcMgrGetBlockSaveInfo(IOSMcMsg* msg) {
    msg->BlocksaveInfo = 0;
    msg->filenum = 0;
    msg->mkdirflag = 0;
    iosMcMgrChdirProduct(msg);
    // A card without the directory simply has no saves: success, with an empty mask.
    if (msg->result == IOS_MC_RESULT_NO_DIR) {
        msg->result = 0;
        return;
    }
    if (msg->result < 0) return;
    const size_t len = strnlen(msg->name, sizeof msg->name - 1);
    // "game." becomes "game.*". The star is added in place, so the name must be set afresh before
    // the record is used for this again.
    if (len + 1 < sizeof msg->name) msg->name[len] = '*', msg->name[len + 1] = 0;
    mcOp(msg, [&] { return quvMcGetDir(msg->port, msg->slot, msg->name, 0, kIosMcDirEntries, msg->table); });
    if (msg->result < 0) return;
    msg->filenum = std::min(msg->result, kIosMcDirEntries);
    for (int i = 0; i < msg->filenum; i++) {
        const char* n = msg->table[i].EntryName;
        const size_t l = strnlen(n, sizeof msg->table[i].EntryName);
        // Only three digits name a game file; a number beyond the word's 64 bits sets nothing.
        if (l < 3) continue;
        int v = 0;
        bool digits = true;
        for (size_t k = l - 3; k < l; k++) {
            // For game.012 v runs 0, 1, 12, and bit 12 is set.
            digits &= n[k] >= '0' && n[k] <= '9';
            v = v * 10 + (n[k] - '0');
        }
        if (digits && v < 64) msg->BlocksaveInfo |= uint64_t(1) << v;
    }
    msg->result = 0;
}

// Collects small pieces in msg->buff and writes them 1024 bytes at a time; a piece over 1024 bytes
// goes out straight from the caller's memory. Returns 0 or a negative code.
int32_t iosMcHandlerWrite(IOSMcMsg* msg, const void* buff, int32_t size) {
    const auto* p = static_cast<const uint8_t*>(buff);
    auto failed = [&] {
        if (msg->result >= 0) return false;
        if (!mcWriteError) mcWriteError = msg->result;
        return true;
    };
    if (size > kIosMcBuffBytes) {
        // The buffered bytes belong earlier in the file, so they must be written before the large
        // piece.
        if (msg->buff_cnt > 0) {
            msg->size = msg->buff_cnt;
            mcOp(msg, [&] { return quvMcWrite(msg->fd, msg->buff, msg->size); });
            if (failed()) return msg->result;
            msg->buff_cnt = 0;
        }
        msg->size = size;
        mcOp(msg, [&] { return quvMcWrite(msg->fd, p, size); });
        if (failed()) return msg->result;
        msg->checkSum += sumOf(p, size);
    } else {
        while (size > 0) {
            // With 1000 bytes buffered and 100 to add, 24 fill the buffer, 1024 are written, and
            // 76 stay for the next call or for iosMcMgrSaveSeg.
            const int32_t n = std::min(size, kIosMcBuffBytes - msg->buff_cnt);
            std::memcpy(msg->buff + msg->buff_cnt, p, size_t(n));
            msg->checkSum += sumOf(p, n);
            msg->buff_cnt += n;
            p += n;
            size -= n;
            if (msg->buff_cnt == kIosMcBuffBytes) {
                msg->size = kIosMcBuffBytes;
                mcOp(msg, [&] { return quvMcWrite(msg->fd, msg->buff, kIosMcBuffBytes); });
                if (failed()) return msg->result;
                msg->buff_cnt = 0;
            }
        }
    }
    mcOp(msg, [&] { return quvMcFlush(msg->fd); });
    return msg->result < 0 ? msg->result : 0;
}

// Delivers all size bytes or fails, with -15 when the file ends too early. Only bytes handed to
// the caller enter checkSum, so read-ahead that already holds the stored sum does not disturb it.
int32_t iosMcHandlerRead(IOSMcMsg* msg, void* buff, int32_t size) {
    auto* p = static_cast<uint8_t*>(buff);
    int32_t given = 0;
    // Copies n buffered bytes and moves p and size along. Once the buffer is used up both counters
    // return to 0, which makes the loop below read again.
    auto hand = [&](int32_t n) {
        std::memcpy(p, msg->buff + msg->buff_cnt, size_t(n));
        msg->checkSum += sumOf(p, n);
        msg->buff_cnt += n;
        p += n;
        size -= n;
        given += n;
        if (msg->buff_cnt == msg->buff_read_size) msg->buff_cnt = msg->buff_read_size = 0;
    };
    if (size > kIosMcBuffBytes) {
        // Read-ahead comes first in file order. With 200 bytes buffered and 1500 wanted, 200 are
        // copied and 1300 read directly.
        if (msg->buff_read_size > msg->buff_cnt) hand(std::min(size, msg->buff_read_size - msg->buff_cnt));
        msg->size = size;
        mcOp(msg, [&] { return quvMcRead(msg->fd, p, size); });
        if (msg->result < 0) return msg->result;
        if (msg->result < size) {
            std::printf(
                "iosMcHandlerRead: メモリカードからデータ読めなかった(リクエストの方がサイズ大きい) %d %d\n",
                given + msg->result, size - msg->result);
            msg->result = IOS_MC_RESULT_HANDLER;
            return msg->result;
        }
        msg->checkSum += sumOf(p, size);
        msg->buff_cnt = msg->buff_read_size = 0;
        return 0;
    }
    while (size > 0) {
        if (msg->buff_read_size == 0) {
            msg->size = kIosMcBuffBytes;
            mcOp(msg, [&] { return quvMcRead(msg->fd, msg->buff, kIosMcBuffBytes); });
            if (msg->result < 0) return msg->result;
            // A short read is normal near the end of the file; only getting nothing while bytes
            // are still wanted is a failure.
            if (msg->result == 0) {
                std::printf("iosMcHandlerRead: "
                            "メモリカードからデータ読めなかった(リクエストの方がサイズ大きい) %d %d\n",
                            given, size);
                msg->result = IOS_MC_RESULT_HANDLER;
                return msg->result;
            }
            msg->buff_read_size = msg->result;
            msg->buff_cnt = 0;
        }
        hand(std::min(size, msg->buff_read_size - msg->buff_cnt));
    }
    return 0;
}
