// Subtitle manager: requests, the read-ahead ring on a background stream, the time-out.
#include "src/ios/ios_jimaku.hpp"

#include "formats/jim.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_jimaku_local.hpp"
#include "src/ios/ios_status.hpp"

#include <cstdio>
#include <cstring>

JimakuMsg jimaku_msg;
int32_t jimakuOn = 1;
int32_t jimakuSecondFile;
JimakuTexOps jimakuTexOps;

// A slot goes from NULL to DATA when the stream fills it, to IN_USE when shown, to
// IN_USE_LAST_TIME when replaced, and back to NULL before it is filled again.
JimakuBufInfo jimaku_buf_info[kJimakuBufNum];
// In GlobalTimer ticks; jimakuJump replaces it.
int32_t default_disp_time = 120;
int32_t jimaku_disp;
IOSMsgQueue jimakuMsgQ;
// jimakuHandler signals read_wait at the end of a pass; jimakuDisp signals free_wait once the
// current slot has been up for more than 5 ticks.
IOSSema read_wait, free_wait, buf_read_wait;

namespace {

IOSMsg jimakuMsgBuf[2];
// The 64-byte alignment is what iosCdvdBackGroundRead checks its buffers for.
alignas(64) uint8_t jimaku_tex_entry_buf[kJimakuBufNum][kJimakuBufBytes];

// clang-format off
const char jimakuFileTable[10][32] = {
    "text/data_EG01.jim", "text/data_EG02.jim", "text/data_FR01.jim", "text/data_FR02.jim",
    "text/data_GR01.jim", "text/data_GR02.jim", "text/data_IT01.jim", "text/data_IT02.jim",
    "text/data_SP01.jim", "text/data_SP02.jim",
};
// clang-format on

int ringNext(int slot, int n = 1) {
    return (slot + n) % kJimakuBufNum;
}

// A semaphore is signalled only while a thread waits on it.
void signalIfWaiting(IOSSema* s) {
    // Signals nobody waits for are not stored, so a later wait lasts until a new event.
    iosSemaReferStatus(s);
    if (s->status.numWaitThreads > 0) iosSemaSignal(s);
}

// Every slot from the read slot up to, not including, the current one becomes empty.
void emptyAhead(JimakuInfo& ji) {
    // With slot 2 current, the read slot becomes 3 and slots 3, 0 and 1 are emptied.
    ji.read_jimaku = ringNext(ji.current_jimaku);
    for (int i = ji.read_jimaku; i != ji.current_jimaku; i = ringNext(i)) {
        JimakuBufInfo& b = jimaku_buf_info[i];
        b.jimaku_id = -1, b.tex_id = -1, b.status = JIMAKU_BUF_STAT_NULL;
    }
}

void iosCdvdBackGroundReadJimaku(IOSCdvdBackGround* bp, JimakuBufInfo& slot) {
    // Rounded up to whole sectors, because the read would leave out a partial one.
    constexpr int32_t size = (kJimTextureBytes + kJimSectorBytes - 1) / kJimSectorBytes * kJimSectorBytes;
    // A record past the file's end would read whatever follows it on the disc; leave the slot
    // without a texture file so that the registration refuses it.
    if (bp->read_cnt < 0 || bp->read_cnt >= bp->fileSize) {
        // jimakuHandler still marks the slot as DATA, so jimakuMgrNext does not wait for it
        // forever.
        std::memset(slot.buff, 0, kJimakuBufBytes);
        return;
    }
    iosCdvdBackGroundRead(bp, slot.buff, size);
}

void jimakuMgrBegin(JimakuMsg* msg) {
    // A second begin while subtitles are active changes nothing.
    if (systemStatus.JIMAKU_MODE) return;
    systemStatus.JIMAKU_MODE = 1;
    iosSemaCreate(&read_wait, 0, 1, 0);
    iosSemaCreate(&free_wait, 0, 1, 0);
    iosSemaCreate(&buf_read_wait, 0, 1, 0);
    for (int i = 0; i < kJimakuBufNum; i++) {
        jimaku_buf_info[i].buff = jimaku_tex_entry_buf[i];
        jimaku_buf_info[i].next = &jimaku_buf_info[ringNext(i)];
    }
    JimakuInfo& ji = msg->ji;
    ji.current_jimaku = 0;
    jimaku_buf_info[0].jimaku_id = -1, jimaku_buf_info[0].tex_id = -1;
    jimaku_buf_info[0].status = JIMAKU_BUF_STAT_NULL;
    ji.read_jimaku = 1;
    ji.bp = iosCdvdBackGroundMgrAdd(jimakuFileName(gameLanguage, jimakuSecondFile), jimakuHandler, msg,
                                    nullptr, nullptr, nullptr, nullptr, nullptr);
    // The stream opens at position 0; this moves it to the first record wanted.
    iosCdvdBackGroundMgrSeek(ji.bp, ji.request_id * kJimRecordBytes);
    emptyAhead(ji);
}

void jimakuMgrNext(JimakuMsg* msg) {
    JimakuInfo& ji = msg->ji;
    const int slot = ringNext(ji.current_jimaku);
    JimakuBufInfo& s = jimaku_buf_info[slot];
    // A failed wait (the semaphore deleted by jimakuEnd) ends the request.
    while (s.status != JIMAKU_BUF_STAT_DATA)
        if (iosSemaWait(&read_wait) < 0) return;
    // DATA is set in the middle of a handler pass; this further wait lasts until a pass has
    // reached its signal.
    if (iosSemaWait(&read_wait) < 0) return;
    s.status = JIMAKU_BUF_STAT_IN_USE;
    char name[32];
    std::snprintf(name, sizeof name, "jimaku%02d.kx2", slot);
    if (jimakuTexOps.find(name) >= 0) {
        std::printf("already exist\n");
        debug_assert("jimaku", __LINE__);
    }
    // The name depends on the slot, so the texture of its last use must have been released before,
    // or the find above hits it.
    s.tex_id = jimakuTexOps.regist(name, s.buff, kJimTextureBytes);
    if (s.tex_id < 0) std::printf("jimaku: subtitle %d is not a texture; skipped\n", s.jimaku_id);
    // Start of the display time that jimakuDisp measures.
    s.count = GlobalTimer;
    ji.current_jimaku = slot;
    // jimakuDisp now uses the new slot; the old texture is kept until the new one has been current
    // for a few ticks.
    if (iosSemaWait(&free_wait) < 0) return;
    // Three steps forward in a ring of 4 is one back: slot 0 gives 3.
    JimakuBufInfo& prev = jimaku_buf_info[ringNext(slot, kJimakuBufNum - 1)];
    prev.status = JIMAKU_BUF_STAT_IN_USE_LAST_TIME;
    if (prev.tex_id >= 0) jimakuTexOps.release(prev.tex_id);
    // Freed entries are reused by later registrations: forget the number.
    prev.tex_id = -1;
    jimaku_disp = 1;
    ji.tex_top = jimaku_buf_info[ji.current_jimaku].buff;
}

void jimakuMgrJump(JimakuMsg* msg) {
    JimakuInfo& ji = msg->ji;
    // The records read ahead belong to the old position, so they are dropped before the next one
    // is shown.
    iosCdvdBackGroundMgrSeek(ji.bp, ji.request_id * kJimRecordBytes);
    emptyAhead(ji);
    jimakuMgrNext(msg);
}

void jimakuMgrEnd(JimakuMsg* msg) {
    if (msg->ji.bp) iosCdvdBackGroundMgrDelete(msg->ji.bp);
    // The entry goes at the next pass; its table slot may be taken again after that.
    msg->ji.bp = nullptr;
    iosSemaDelete(&buf_read_wait);
    iosSemaDelete(&free_wait);
    iosSemaDelete(&read_wait);
}

void post(JimakuMsg* msg, int32_t cmd, int flag) {
    msg->cmd = cmd;
    iosMsgSend(&jimakuMsgQ, reinterpret_cast<IOSMsg>(msg), flag);
}

} // namespace

const char* jimakuFileName(int language, int second) {
    if constexpr (!kLater) return "Tex_jimaku/data.jim";
    // Language 4 gives pair 2, and with second set index 5, "text/data_GR02.jim". Codes outside 2
    // to 6 use the first pair.
    const int pair = language >= 2 && language <= 6 ? language - 2 : 0;
    return jimakuFileTable[pair * 2 + (second != 0 ? 1 : 0)];
}

void jimakuManager(void*) {
    iosMsgQueueCreate(&jimakuMsgQ, jimakuMsgBuf, 2);
    for (;;) {
        IOSMsg m = 0;
        if (iosMsgRecv(&jimakuMsgQ, &m, IOS_MSG_BLOCK) != 0 || !m) continue;
        auto* msg = reinterpret_cast<JimakuMsg*>(m);
        msg->done = 0;
        switch (msg->cmd) {
            case JIMAKU_CMD_BEGIN: jimakuMgrBegin(msg); break;
            case JIMAKU_CMD_NEXT: jimakuMgrNext(msg); break;
            case JIMAKU_CMD_JUMP: jimakuMgrJump(msg); break;
            case JIMAKU_CMD_END: jimakuMgrEnd(msg); break;
            default: break; // "jimakuManager: recv command %d error." goes to the silent developer trace
        }
        // Set after any command, including an unknown one or one cut short by a failed wait.
        msg->done = 1;
    }
}

void jimakuBegin(JimakuMsg* msg) {
    post(msg, JIMAKU_CMD_BEGIN, IOS_MSG_BLOCK);
}

void jimakuNext(JimakuMsg* msg) {
    if (!systemStatus.JIMAKU_MODE) return;
    post(msg, JIMAKU_CMD_NEXT, IOS_MSG_NOBLOCK);
}

void jimakuJump(JimakuMsg* msg) {
    if (!systemStatus.JIMAKU_MODE) return;
    // By default, VSYNC_TIMING 1 and FRAME_STEP 2 give (60 - 10) / 2 * 4 = 100.
    default_disp_time = msg->ji.request_disp_time != -1
                            ? msg->ji.request_disp_time
                            : (60 - 10 * systemStatus.VSYNC_TIMING) / systemStatus.FRAME_STEP * 4;
    post(msg, JIMAKU_CMD_JUMP, IOS_MSG_NOBLOCK);
}

void jimakuEnd(JimakuMsg* msg) {
    // Cleared before the deletions, so that jimakuDisp and jimakuHandler stop signalling
    // semaphores that are about to go.
    systemStatus.JIMAKU_MODE = 0;
    jimakuMgrEnd(msg);
}

void jimakuUndisp(JimakuMsg*) {
    jimaku_disp = 0;
    jimakuOn = 0;
}

void jimakuDisp(JimakuMsg* msg) {
    if (!systemStatus.JIMAKU_MODE) return;
    const JimakuBufInfo& s = jimaku_buf_info[msg->ji.current_jimaku];
    const uint32_t now = uint32_t(GlobalTimer), count = uint32_t(s.count);
    // With count 100 and a time of 120, the text is still up at 220 and goes at 221.
    if (count + uint32_t(default_disp_time) < now) jimaku_disp = 0;
    if (count + 5 < now) signalIfWaiting(&free_wait);
    signalIfWaiting(&buf_read_wait);
    // A slot whose texture was refused has tex_id -1 and is passed on with drawing off.
    if (jimaku_disp) jimakuTexOps.caption(s.tex_id, s.tex_id >= 0 && jimakuOn);
}

int32_t jimakuHandler(IOSCdvdBackGround* bp, void* parm) {
    // With slot 1 current it fills 2 and 3 and stops at 0.
    JimakuInfo& ji = static_cast<JimakuMsg*>(parm)->ji;
    // At most the two slots after the current one are filled ahead.
    while (ji.read_jimaku != ringNext(ji.current_jimaku, 3)) {
        JimakuBufInfo& r = jimaku_buf_info[ji.read_jimaku];
        if (r.status == JIMAKU_BUF_STAT_IN_USE_LAST_TIME) {
            // The slot just taken off the screen is left for one more pass before it is
            // overwritten.
            r.status = JIMAKU_BUF_STAT_NULL;
            break;
        }
        iosCdvdBackGroundReadJimaku(bp, r);
        r.jimaku_id = ji.request_id;
        r.status = JIMAKU_BUF_STAT_DATA;
        ji.request_id++;
        // Moves to the start of the next record, since the read advanced by the texture's sectors,
        // not by the record size.
        iosCdvdBackGroundMgrSeek(bp, ji.request_id * kJimRecordBytes);
        ji.read_jimaku = ringNext(ji.read_jimaku);
    }
    if (systemStatus.JIMAKU_MODE) signalIfWaiting(&read_wait);
    // Never positive, so runEntries keeps calling it until the entry is deleted.
    return 0;
}
