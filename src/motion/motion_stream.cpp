// Streamed cut-scene motion (see motion_stream.hpp). The reader (`_handler`, on the disc
// thread) is the only writer of the read position and the ring's free part; the manager step
// (main thread) the only writer of the consume position.
#include "src/motion/motion_stream.hpp"

#include "formats/smb.hpp"
#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/quaternion.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_pose.hpp"
#include "src/motion/motion_skeldisp.hpp"
#include "src/render/dobj.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

// clang-format off
const std::array<StreamMotion_s, kStreamMotionRows> streamMotion = {{
    {"NULL"},
    {"object/sdf/demo/conte06/d6.smb"},
    {"object/sdf/demo/conte09/d9.smb"},
    {"object/sdf/demo/conte09a/d9a.smb"},
    {"object/sdf/demo/conte09a/d9b.smb"},
    {"object/sdf/demo/conte12/d12.smb"},
    {"object/sdf/demo/conte12x/d12x.smb"},
    {"object/sdf/demo/conte12x/d12y.smb"},
    {"object/sdf/demo/conte13/d13.smb"},
    {"object/sdf/demo/conte06/e3d6.smb"},
}};
// clang-format on

int streamMotionRingSize = kStreamMotionRingSize;

namespace {

// _deleteStreamMotionManager copies this into each entry. It has no target and no end function,
// and the readers of an entry take a negative ringBufPtr to mean that no record has been located
// yet.
constexpr StreamMotionInfo InitialStreamMotionInfo = {0, 0, -1, -1, nullptr, -1, nullptr};
// Handed out by GetStreamMotionData in place of a record. Its length matches the 4 that
// GetDataSizeOfStreamMotion returns in the same case.
constexpr uint8_t noDataIndicator[4] = {0, 0xFF, 0, 0};
// Later edition: time units a game frame adds (30 and 50 Hz) and a consumed frame costs.
constexpr int kFrameUnits = 2997, kFrameUnits50 = 3619;

struct Manager {
    StreamMotionInfo smi[kStreamMotionEntries];
    int nbEntried;
    int playMode, readMode;
    IOSCdvdBackGround* streamMotBP;
    uint8_t* ringBuffer;
    uint8_t* readBuffer;
    int ringSize;
    int ringBufCurPtr;
    // Atomic because the disc thread moves it on while the main thread compares it with
    // ringBufCurPtr.
    std::atomic<int> ringBufReadPtr;
    std::atomic<int> readDone; // every byte of the file is in the ring
    // Set once the record sizes have been taken from the first frame; they hold for the rest of
    // the stream.
    int infoInitFlag;
    // Size of one frame: the sum of the record sizes of all entries.
    int datasParFrame;
    // Bytes consumed so far; divided by datasParFrame it gives the number of the frame.
    int totalDataSize;
    int pendingAdvance; // bytes the next step consumes (the frame shown in this game frame)
    int accumulator;    // later edition: time units not yet consumed
    float weight;       // later edition: toward the next frame's record
    int autoDelete;     // later edition
    char debugFilename[64];
};
Manager mgr;

// The position is wrapped here, so callers can add record and frame sizes without minding the
// ring's end.
int ringByte(int pos) {
    return mgr.ringBuffer[pos % mgr.ringSize];
}

// Equal positions mean an empty ring, so writers must leave at least one byte free. With a ring of
// 4096, a consume position of 4000 and a read position of 100, the result is 100 - (4000 - 4096) =
// 196.
int buffered() {
    const int r = mgr.ringBufReadPtr.load(), c = mgr.ringBufCurPtr;
    return r >= c ? r - c : r - (c - mgr.ringSize);
}

// Undoes what EntryStreamMotion and scpSetStreamMotionRootOffset changed on the object: it leaves
// streamed play, IK is on again, the root scale applies and the offset is zero.
void releaseObject(GObj* gObj) {
    if (!gObj || !gObj->d.dobj) return;
    AObj& a = gObj->d.dobj->animation;
    a.stateInfo.playMode = MOTPLAYMODE_ORIENT;
    a.stateInfo.ikCalcFlag = 1;
    a.streamParam.enableRootPosScale = 1;
    std::memset(a.streamParam.globalOffset, 0, sizeof a.streamParam.globalOffset);
}

void releaseAll() {
    for (int i = 0; i < mgr.nbEntried; i++) {
        StreamMotionInfo& e = mgr.smi[i];
        if (!e.target) continue;
        releaseObject(e.target);
        // The end function runs after the object has been released, so it can start another motion
        // without having it undone here.
        if (e.endFunc) e.endFunc(e.target);
    }
    // With the count at 0 a second call does nothing, which is why callers can follow removeStream
    // with releaseAll whether or not the close has already run.
    mgr.nbEntried = 0;
}

void freeBuffers() {
    if (mgr.ringBuffer) iosFree(mgr.ringBuffer);
    if (mgr.readBuffer) iosFree(mgr.readBuffer);
    // Null pointers also tell the rest of the code that there is no stream, so they must be
    // cleared together with the memory.
    mgr.ringBuffer = mgr.readBuffer = nullptr;
}

void _deleteStreamMotionManager() {
    // Must come before the entries are reset, as it needs their targets and end functions.
    releaseAll();
    for (StreamMotionInfo& e : mgr.smi) e = InitialStreamMotionInfo;
    mgr.playMode = MOTSTREAM_PLAYMODE_STOP;
    mgr.readMode = MOTSTREAM_READMODE_STANDBY;
    mgr.ringBufCurPtr = 0;
    mgr.ringBufReadPtr = 0;
    mgr.readDone = 0;
    mgr.infoInitFlag = mgr.datasParFrame = mgr.totalDataSize = mgr.pendingAdvance = mgr.accumulator = 0;
    freeBuffers();
    // Cleared after the buffers are freed: StandbyStreamMotion waits for this pointer to become
    // null before it allocates new ones.
    mgr.streamMotBP = nullptr;
    std::printf("delete stream motion manager\n");
}

// With a background read registered, the reset is left to _closeHander, so it may happen after
// this returns. Otherwise it is done on the spot.
void removeStream() {
    if (mgr.streamMotBP)
        iosCdvdBackGroundMgrDelete(mgr.streamMotBP);
    else
        _deleteStreamMotionManager();
}

// The record positions of the frame at `start` for every entry.
void setRecordPositions(int start, bool next) {
    // A frame is its entries' records laid end to end in entry order. With sizes 100 and 60, a
    // start of 4050 and a ring of 4096, the positions are 4050 and 54.
    int pos = start;
    for (int i = 0; i < mgr.nbEntried; i++) {
        (next ? mgr.smi[i].nextRingBufPtr : mgr.smi[i].ringBufPtr) = pos % mgr.ringSize;
        pos += mgr.smi[i].dataSize;
    }
}

// Whether every record of the frame at `start` has its entry's counts.
bool countsMatch(int start) {
    // Sizes are fixed by the first frame, so a record with other counts would put every record
    // after it at the wrong position.
    int pos = start;
    for (int i = 0; i < mgr.nbEntried; i++) {
        const StreamMotionInfo& e = mgr.smi[i];
        if (ringByte(pos + 2) != e.nbNodes || ringByte(pos + 3) != e.nbShapes) return false;
        pos += e.dataSize;
    }
    return true;
}

// Copies `size` bytes at ring position `pos` (two pieces across the end).
void ringCopy(uint8_t* dst, int pos, int size) {
    // For 100 bytes at position 4050 of a 4096 byte ring, 46 come from the end and 54 from the
    // start. pos must already be wrapped.
    const int first = std::min(size, mgr.ringSize - pos);
    std::memcpy(dst, mgr.ringBuffer + pos, size_t(first));
    if (size > first) std::memcpy(dst + first, mgr.ringBuffer, size_t(size - first));
}

bool entryValid(int id) {
    return id >= 0 && id < mgr.nbEntried && mgr.ringBuffer;
}

// Later edition: the game frame's time is added; each whole frame of it consumes a stream
// frame, the last consumed one is shown and the remainder weighs the next. A cut frame drops
// the remainder; no interpolation crosses a cut or the end.
int laterFrame(bool done) {
    const int dpf = mgr.datasParFrame;
    // With VSYNC_TIMING set, each call adds 3619 units against a cost of 2997. The remainders run
    // 622, 1244, 1866, 2488, and the fifth call reaches 6107, which consumes two frames and leaves
    // 113. Otherwise each call adds exactly one frame.
    mgr.accumulator += systemStatus.VSYNC_TIMING ? kFrameUnits50 : kFrameUnits;
    int k = std::max(1, mgr.accumulator / kFrameUnits);
    // Only buffered frames are consumed; the rest of the time waits.
    while (k > 1 && buffered() < k * dpf) k--;
    mgr.accumulator -= k * kFrameUnits;
    int shown = mgr.ringBufCurPtr;
    for (int i = 0; i < k; i++, shown += dpf) {
        const int cut = ringByte(shown);
        // An end mark on any of the frames to be consumed ends the stream at once, before a
        // position is set.
        if (cut == kSmbCutEnd) return 1;
        if (cut == kSmbCutNew) mgr.accumulator = 0;
    }
    // The loop leaves shown one frame past the last consumed one.
    shown -= dpf;
    if (!countsMatch(shown)) {
        std::printf("ストリームモーションのレコードの大きさが最初のフレームと違います。\n");
        return 1;
    }
    setRecordPositions(shown, false);
    // The following frame is blended in only if it is fully buffered, belongs to the same cut and
    // has the same counts. A remainder of 622 then gives a weight of about 0.21.
    const bool next = buffered() >= (k + 1) * dpf && ringByte(shown + dpf) != kSmbCutEnd &&
                      ringByte(shown + dpf) != kSmbCutNew && countsMatch(shown + dpf);
    mgr.weight = next ? float(std::max(mgr.accumulator, 0)) / float(kFrameUnits) : 0.0f;
    if (next)
        setRecordPositions(shown + dpf, true);
    else
        for (StreamMotionInfo& e : mgr.smi) e.nextRingBufPtr = -1;
    (void)done;
    // The bytes are released at the next step rather than now, so the reader cannot overwrite the
    // records while the objects still copy them.
    mgr.pendingAdvance = k * dpf;
    return 0;
}

} // namespace

float streamMotionWeight() {
    return mgr.weight;
}

// srcSize must not exceed the free space, since nothing here checks for unread data. Writing 200
// bytes at 4000 in a ring of 4096 puts 96 at the end and 104 at the start, and leaves the position
// at 104.
void _transRingBuf(int* curPtr, uint8_t* dst, int dstSize, const uint8_t* src, int srcSize) {
    if (srcSize <= 0 || dstSize <= 0) return;
    const int at = *curPtr % dstSize;
    const int first = std::min(srcSize, dstSize - at);
    std::memcpy(dst + at, src, size_t(first));
    if (srcSize > first) std::memcpy(dst, src + first, size_t(srcSize - first));
    *curPtr = (at + srcSize) % dstSize;
}

// Fills the ring from memory instead of the disc and marks the read as done, so that running out
// of data counts as the end of the stream.
void streamMotionPrime(const uint8_t* data, int size) {
    removeStream();
    releaseAll();
    mgr.ringSize = std::clamp(streamMotionRingSize, 4096, kStreamMotionRingSize);
    mgr.ringBuffer = static_cast<uint8_t*>(iosMalloc(ios_partition_marvolt, mgr.ringSize));
    if (!mgr.ringBuffer) return;
    int at = 0;
    // One byte stays free, because a completely full ring would look empty; data beyond that is
    // cut off.
    _transRingBuf(&at, mgr.ringBuffer, mgr.ringSize, data, std::min(size, mgr.ringSize - 1));
    mgr.ringBufReadPtr = at;
    mgr.readDone = 1;
}

int streamMotionBuffered() {
    return mgr.ringBuffer ? buffered() : 0;
}

const StreamMotionInfo& streamMotionInfo(int id) {
    // The id is clamped, so an out of range one yields the first or last entry.
    return mgr.smi[std::clamp(id, 0, kStreamMotionEntries - 1)];
}

int streamMotionPlayMode() {
    return mgr.playMode;
}

void InitStreamMotionManager() {}

// Returns 1 when there is nothing more to read and 0 to be called again. Each call makes at most
// one read, through readBuffer.
int _handler(IOSCdvdBackGround* bp, void*) {
    if (!mgr.ringBuffer || !mgr.readBuffer) return 1;
    const int used = buffered();
    if (mgr.readMode != MOTSTREAM_READMODE_READ) {
        // A new read waits until the ring is at most about half full, which gives fewer and larger
        // reads.
        if (used > mgr.ringSize / 2 - 1) return 0;
        mgr.readMode = MOTSTREAM_READMODE_READ;
    }
    if (bp->read_cnt >= bp->fileSize) {
        mgr.readMode = MOTSTREAM_READMODE_STANDBY;
        mgr.readDone = 1;
        return 1;
    }
    // Whole sectors, and none past the one that holds the file's last byte.
    const int rest = (bp->fileSize - bp->read_cnt + 2047) & ~2047;
    // The free space, less the byte that tells full from empty, is rounded down to whole sectors.
    // With 1000 bytes used of 8192, 7191 are free and 6144 are read.
    const int size = std::min((mgr.ringSize - used - 1) & ~2047, rest);
    if (size <= 0) {
        mgr.readMode = MOTSTREAM_READMODE_STANDBY;
        return 0;
    }
    // Kept from before the read, as the count of valid bytes is measured from where the read
    // began.
    const int before = bp->read_cnt;
    const int done = iosCdvdBackGroundRead(bp, mgr.readBuffer, size);
    // The sectors past the end of the file are not the stream's.
    const int valid = std::min(size, bp->fileSize - before);
    int at = mgr.ringBufReadPtr.load();
    _transRingBuf(&at, mgr.ringBuffer, mgr.ringSize, mgr.readBuffer, valid);
    // Published after the copy, so the main thread does not count bytes that are not there yet.
    // readDone follows it for the same reason.
    mgr.ringBufReadPtr = at;
    mgr.readMode = MOTSTREAM_READMODE_STANDBY;
    if (done) {
        mgr.readDone = 1;
        return 1;
    }
    return 0;
}

// The full reset for a stream that has a background read, including its buffers.
int _closeHander(IOSCdvdBackGround*, void*) {
    _deleteStreamMotionManager();
    return 1;
}

// Starts a new stream and drops the old one with its entries, so EntryStreamMotion has to come
// after this call and PlayStreamMotion after that.
IOSCdvdBackGround* StandbyStreamMotion(const char* filename) {
    removeStream();
    releaseAll();
    // The old stream's close handler frees whatever buffers mgr holds, so new ones must not be
    // allocated until it has run.
    while (mgr.streamMotBP) {
        std::printf("\033[36mWait!!!\033[m\n");
        iosThreadSleep();
    }
    if (iosCdvdBackGroundFileSize(filename) < 0) {
        std::printf("StandbyStreamMotion: no stream file %s\n", filename ? filename : "");
        return nullptr;
    }
    mgr.ringSize = std::clamp(streamMotionRingSize, 4096, kStreamMotionRingSize);
    mgr.ringBuffer = static_cast<uint8_t*>(iosMalloc(ios_partition_marvolt, mgr.ringSize));
    // As large as the ring, because a single read can fill nearly all of it.
    mgr.readBuffer = static_cast<uint8_t*>(iosMallocAlign(ios_partition_marvolt, mgr.ringSize, 64));
    if (!mgr.ringBuffer || !mgr.readBuffer) {
        std::printf("ストリーム用のバッファメモリが確保できませんでした\n");
        freeBuffers();
        return nullptr;
    }
    mgr.autoDelete = 1;
    std::snprintf(mgr.debugFilename, sizeof mgr.debugFilename, "%s", filename ? filename : "");
    mgr.streamMotBP = iosCdvdBackGroundMgrAdd(filename, _handler, nullptr, nullptr, nullptr, nullptr,
                                              _closeHander, nullptr);
    return mgr.streamMotBP;
}

int CheckReadyStreamMotion() {
    // A stream shorter than kStreamMotionReady would not reach that level, so a finished read with
    // some data also counts as ready.
    return mgr.ringBuffer && (buffered() >= kStreamMotionReady || (mgr.readDone && buffered() > 0)) ? 1 : 0;
}

// The i-th entry gets the i-th record of each frame, so objects must be entered in the order of
// the stream, and before the first step reads the record sizes.
int EntryStreamMotion(GObj* gObj) {
    const int n = mgr.nbEntried;
    if (n >= kStreamMotionEntries) {
        std::printf("EntryStreamMotion: no room for an eleventh actor\n");
        return -1;
    }
    mgr.smi[n].target = gObj;
    // A null object still takes an entry, which keeps the records of later entries in place.
    if (gObj && gObj->d.dobj) {
        MotionStateInfo& s = gObj->d.dobj->animation.stateInfo;
        // The entry number doubles as the object's play mode; getStreamMotion uses it to find the
        // record.
        s.playMode = n;
        s.positionReserveFlag = s.positionReserveTrigger = s.ikCalcFlag = 0;
    }
    mgr.nbEntried = n + 1;
    return n;
}

void PlayStreamMotion() {
    if (mgr.streamMotBP)
        mgr.playMode = MOTSTREAM_PLAYMODE_PLAY;
    else
        std::printf("StandbyStreamMotionが呼ばれてません。再生はされませんでした。\n");
}

void StopStreamMotion() {
    mgr.playMode = MOTSTREAM_PLAYMODE_STOP;
}

void DeleteStreamMotionManager() {
    removeStream();
    // The close may come later than removeStream, so the objects are released here without waiting
    // for it.
    releaseAll();
}

void ClearStreamMotionEntry(GObj* gObj) {
    // Only the object is released. Its entry stays, so its record is still stepped over and the
    // other entries keep their positions.
    releaseObject(gObj);
}

void ClearAllStreamMotionEntry() {
    releaseAll();
}

void SetStreamMotionAutoDelete(int on) {
    // StandbyStreamMotion sets this back to 1, so it must be turned off after that call. Only with
    // kLater does ExecStreamMotionManager consult it.
    mgr.autoDelete = on;
    if (!on) std::printf("disable automatic delete\n");
}

void SetStreamMotionEndFunc(int id, void (*f)(GObj*)) {
    if (id >= 0 && id < kStreamMotionEntries) mgr.smi[id].endFunc = f;
}

int scpSetStreamMotionRootOffset(GObj* gObj, float x, float y, float z) {
    if (!gObj || !gObj->d.dobj) return 1;
    MotionStreamParam& p = gObj->d.dobj->animation.streamParam;
    p.globalOffset[0] = x, p.globalOffset[1] = y, p.globalOffset[2] = z, p.globalOffset[3] = 0.0f;
    // The offset is meant for an unscaled root position, so scaling by the object is switched off
    // along with it.
    p.enableRootPosScale = 0;
    return 1;
}

// One step of the stream. Returns 1 when the stream is over or its records do not fit the entries,
// and 0 otherwise, including when data is late and the step is to be tried again.
int _infoUpdate() {
    if (!mgr.ringBuffer) return 0;
    // The frame shown in the last game frame is consumed now.
    if (mgr.pendingAdvance) {
        mgr.totalDataSize += mgr.pendingAdvance;
        mgr.ringBufCurPtr = (mgr.ringBufCurPtr + mgr.pendingAdvance) % mgr.ringSize;
        mgr.pendingAdvance = 0;
    }
    // Read before buffered(), in the reverse of the reader's order: if this says done, the count
    // taken afterwards includes the last bytes. The other way round, a stream could end with data
    // still arriving.
    const bool done = mgr.readDone.load();
    if (!mgr.infoInitFlag) {
        const int have = buffered();
        if (have < kStreamMotionReady && !(done && have > 0)) {
            if (done) return 1;
            std::printf("ストリームモーション開始時にデータの転送が間に合っていませんでした。\n");
            return 0;
        }
        int pos = mgr.ringBufCurPtr, sum = 0;
        for (int i = 0; i < mgr.nbEntried; i++) {
            StreamMotionInfo& e = mgr.smi[i];
            e.nbNodes = ringByte(pos + 2);
            e.nbShapes = ringByte(pos + 3);
            // The size follows from the two counts in the record's head, and it leads to the head
            // of the next entry's record.
            e.dataSize = smbRecordSize(e.nbNodes, e.nbShapes);
            pos += e.dataSize;
            sum += e.dataSize;
        }
        mgr.datasParFrame = sum;
        mgr.infoInitFlag = 1;
    }
    if (buffered() < mgr.datasParFrame || mgr.datasParFrame <= 0) {
        // Once the whole file is in, a missing frame is the end of the stream.
        if (done) return 1;
        std::printf("ストリームモーションのデータ転送が間に合っていません。\n");
        return 0;
    }
    if constexpr (kLater) return laterFrame(done);
    // Without kLater, any nonzero mark at the head of the frame ends the stream.
    if (ringByte(mgr.ringBufCurPtr) != 0) return 1;
    if (!countsMatch(mgr.ringBufCurPtr)) {
        std::printf("ストリームモーションのレコードの大きさが最初のフレームと違います。\n");
        return 1;
    }
    setRecordPositions(mgr.ringBufCurPtr, false);
    // Consumed at the start of the next step, so the records stay in place while this frame is
    // shown.
    mgr.pendingAdvance = mgr.datasParFrame;
    return 0;
}

void ExecStreamMotionManager() {
    if (mgr.playMode == MOTSTREAM_PLAYMODE_PLAY && _infoUpdate() == 1) {
        std::printf("ストリームモーションの終了を検知\n");
        mgr.playMode = MOTSTREAM_PLAYMODE_STOP;
        // With automatic deletion off, the buffers and the background read remain, but the objects
        // are still released below.
        if (!kLater || mgr.autoDelete) removeStream();
        releaseAll();
    }
    if (mgr.streamMotBP && (debug_printf_flag & 1)) {
        constexpr int y = 224 / 2 - 16;
        debug_Printf(0, y, 0xFF404000, " %d%%",
                     int(int64_t(streamMotionBuffered()) * 100 / kStreamMotionRingSize));
        debug_Printf(58, y, 0x40FF4000, "STANDBY %d CHARS %s", mgr.nbEntried, mgr.debugFilename);
    }
}

int GetDataSizeOfStreamMotion(int id) {
    if (!entryValid(id) || mgr.smi[id].ringBufPtr < 0) {
        std::printf("データがまだ来ていないのにワークサイズの取得をしようとしました\n");
        return 4;
    }
    return mgr.smi[id].dataSize;
}

void GetStreamMotionData(void* work, int id) {
    if (!entryValid(id) || mgr.smi[id].ringBufPtr < 0) {
        std::memcpy(work, noDataIndicator, sizeof noDataIndicator);
        std::printf("データがまだ来ていないのにストリームモーションの取得をしようとしました\n");
        return;
    }
    // work must hold at least as many bytes as GetDataSizeOfStreamMotion returns for this id.
    ringCopy(static_cast<uint8_t*>(work), mgr.smi[id].ringBufPtr, mgr.smi[id].dataSize);
}

int GetStreamMotion(MotionRotElem* dst, float* rootPos, const uint8_t* data, const Skelton* skelton,
                    int maxNodes) {
    SmbRecordHead h;
    std::memcpy(&h, data, 4);
    const int n = std::min(int(h.nbNodes), maxNodes);
    if (h.noData) {
        for (int i = 0; i < n; i++) {
            dst[i].c = 0;
            SetIdentityQuaternion(dst[i].q);
        }
        rootPos[0] = rootPos[1] = rootPos[2] = 0.0f;
        rootPos[3] = 1.0f;
        return 0;
    }
    std::memcpy(&h, data, sizeof h);
    // Negating x and y is a half turn about z. The nodes without a parent get the matching turn
    // below, and their children inherit it.
    rootPos[0] = -h.rootPos[0], rootPos[1] = -h.rootPos[1], rootPos[2] = h.rootPos[2], rootPos[3] = 1.0f;
    for (int i = 0; i < n; i++) {
        _getS16MotRotElem(&dst[i], data + sizeof h + size_t(i) * sizeof(MobRotF16));
        if (skelton && skelton[i].parent == -1) MultiQuaternion(dst[i].q, kMotionHalfTurn, dst[i].q);
        dst[i].c = 0;
    }
    return 1;
}

int GetStreamShapeMotion(float* dst, const uint8_t* data, int maxShapes) {
    SmbRecordHead h;
    std::memcpy(&h, data, 4);
    if (h.noData || h.nbShapes == 0) return 0;
    const int s = std::min(int(h.nbShapes), maxShapes);
    // The shape values follow the node rotations, so their offset is the size of a record with the
    // same nodes and no shapes.
    std::memcpy(dst, data + smbRecordSize(h.nbNodes, 0), size_t(s) * sizeof(float));
    return 1;
}

void getStreamMotion(GObj* gObj) {
    DObj* d = gObj ? gObj->d.dobj : nullptr;
    if (!d) return;
    AObj& a = d->animation;
    const int id = a.stateInfo.playMode;
    // Both counts are single bytes, so 255 of each is the largest record there can be.
    alignas(16) uint8_t work[smbRecordSize(255, 255)];
    const int size = GetDataSizeOfStreamMotion(id);
    if (size > int(sizeof work)) return;
    GetStreamMotionData(work, id);
    constexpr int kMaxNodes = 256;
    alignas(16) MotionRotElem pose[kMaxNodes];
    const int n = std::min(d->nbSkeltons, kMaxNodes);
    // Gives nodes that the record does not cover a defined starting pose.
    InitMotionRotElem(pose, n);
    alignas(16) float rootPos[4], zero[4] = {0, 0, 0, 0};
    const bool posed = d->skelton && n > 0 && GetStreamMotion(pose, rootPos, work, d->skelton, n);
    if constexpr (kLater) {
        const StreamMotionInfo* e = entryValid(id) ? &mgr.smi[id] : nullptr;
        if (posed && e && mgr.weight > 0.0f && e->nextRingBufPtr >= 0) {
            alignas(16) uint8_t next[smbRecordSize(255, 255)];
            ringCopy(next, e->nextRingBufPtr, e->dataSize);
            alignas(16) MotionRotElem to[kMaxNodes];
            alignas(16) float toRoot[4];
            InitMotionRotElem(to, n);
            // If the next record holds no data, the current pose is shown unblended.
            if (GetStreamMotion(to, toRoot, next, d->skelton, n)) {
                const float w = mgr.weight;
                for (int i = 0; i < n; i++) GetSlerpQuaternion(pose[i].q, pose[i].q, to[i].q, w);
                for (int i = 0; i < 3; i++) rootPos[i] += (toRoot[i] - rootPos[i]) * w;
            }
        }
    }
    if (posed) {
        // For the motion dump: streamed entry k shows as motion -1 - k at its stream frame.
        a.shownMotion = -1 - id;
        // (the later edition adds the weight toward the next record).
        a.shownFrame = mgr.datasParFrame > 0 ? float(mgr.totalDataSize / mgr.datasParFrame) : 0.0f;
        if constexpr (kLater) a.shownFrame += mgr.weight;
        a.shownBlend = 0;
        if (a.streamParam.enableRootPosScale) {
            const float s = d->rts ? d->rts->scale[0] : 1.0f;
            for (int i = 0; i < 3; i++) rootPos[i] *= s;
        }
        // The signs follow the half turn in GetStreamMotion: a stream x of 10 with offset 2
        // becomes -10 - 2 = -12. The offset is applied after the scale and so is not scaled
        // itself.
        rootPos[0] -= a.streamParam.globalOffset[0];
        rootPos[1] -= a.streamParam.globalOffset[1];
        rootPos[2] += a.streamParam.globalOffset[2];
        GetGeometryOfMotion(gObj, pose, pose, rootPos, zero, 1.0f, -1);
        DispSkelton(gObj, pose);
    }
    if (d->nbShapes > 0 && d->shapeBlendLevel) {
        // Starts at zero, so shapes that the record does not cover are set to 0 as well.
        float v[255] = {};
        const int s = std::min(d->nbShapes, 255);
        bool have = GetStreamShapeMotion(v, work, s);
        if constexpr (kLater) {
            const StreamMotionInfo* e = entryValid(id) ? &mgr.smi[id] : nullptr;
            float to[255] = {};
            if (have && e && mgr.weight > 0.0f && e->nextRingBufPtr >= 0) {
                alignas(16) uint8_t next[smbRecordSize(255, 255)];
                ringCopy(next, e->nextRingBufPtr, e->dataSize);
                if (GetStreamShapeMotion(to, next, s))
                    for (int i = 0; i < s; i++) v[i] += (to[i] - v[i]) * mgr.weight;
            }
        }
        if (have) {
            for (int i = 0; i < s; i++) {
                // The stream holds percentages: 50 becomes 0.5. Levels within 0.0001 of zero are
                // made exactly 0.
                const float l = v[i] * 0.01f;
                d->shapeBlendLevel[i] = l > 0.0001f || l < -0.0001f ? l : 0.0f;
            }
        } else {
            // Without shape data the levels are cleared, so those of an earlier frame do not
            // linger.
            for (int i = 0; i < d->nbShapes; i++) d->shapeBlendLevel[i] = 0.0f;
        }
    }
}
