// Sound start-up, the sound data segments, their place in sound memory and the transfer of
// bank bodies, the stage-change rules and the sound manager thread.
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_module.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"

#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "platform/mainmem.hpp"

#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/stage_table.hpp"

#include <cstdio>
#include <cstring>

// Keeps a table of loaded sound banks and streams and divides sound memory among them. A bank's
// header, sequence and body arrive separately; each setter files its part in the segment with that
// csv and id, and soundDataOpenChk opens the bank with the driver once the last needed part is
// there. Sound memory is handed out by moving marks, so bank space comes back for a whole group at
// once, after its banks are closed. sndBgmReadyNextStage closes what the coming stage does not
// use, sndInit sets up the stage, and the manager thread ticks the driver and the streams.
uint32_t soundWoxHeapAddrs;
SoundData soundData[kSoundDataSegs];
// Common banks grow upwards from kSbCommonStart. Stage music and semi-common effects both start
// where the common banks end, while stage effects grow downwards from kSbStageSeBottom.
uint32_t sb_free_adrs_common = kSbCommonStart, sb_free_adrs_stage_bgm = kSbCommonStart,
         sb_free_adrs_semi_common_se = kSbCommonStart, sb_bottom_adrs_stage_se = kSbStageSeBottom;
// Bit n set means entry n is taken: a stream buffer in the first map, a request slot in the
// second. Music and effects draw on the same request slots.
uint64_t sb_adpcm_alloc_map, req_data_alloc_map;
// Maps an effect kind to its seList row; 0 means that no loaded bank offers the kind.
uint16_t seKind[kSeKindRows];
int32_t soundSeSemiCommonStatus, seEnvForceClose;
int32_t sndInitBgmCancelFlag;
float scpSeEnvMasterVolRate = 1.0f;
float soundSeEnvMasterVolRate = 1.0f;
void (*soundDmaWaitPoll)() = krnPoll;

namespace {

int soundOutPutMode;
int reverbDepthPer;
int lastOutputMode = -1;
uint32_t heapUsed; // bytes of the heap holding chunks not yet sent

// Bodies end below the stream channel buffers.
constexpr uint32_t kSbBankEnd = kSbAdpcmBuffers;

// Spins until the driver reports its transfer done, calling soundDmaWaitPoll on each turn so that
// something else can run meanwhile.
void dmaWait() {
    while (!SgGetDmaTransferStatus(0)) soundDmaWaitPoll();
}

// Frees a block the loaders took (buffers outside main memory belong to the caller).
void freeBlock(uint8_t*& p) {
    if (p && mainMemContains(p)) iosFree(p);
    p = nullptr;
}

// A place in sound memory for the body, or false (refused, with a console line).
bool soundBufAlloc(SoundData* sd, uint32_t size) {
    // Sizes are rounded up to a multiple of 64, so 100 bytes take 128 and the marks move in steps
    // of 64.
    uint32_t n = (size + 63) & ~63u;
    uint32_t addr = 0;
    switch (sd->partition) {
        case SOUND_PART_COMMON:
            addr = sb_free_adrs_common;
            sb_free_adrs_common += n;
            // Both areas above the common banks are restarted at the new end, which forgets
            // whatever was placed there. Common banks therefore have to be loaded before stage
            // music and semi-common effects.
            sb_free_adrs_stage_bgm = sb_free_adrs_semi_common_se = sb_free_adrs_common;
            if (sb_free_adrs_common >= kSbStageSeBottom) debug_assert(QR_MODULE, __LINE__);
            break;
        case SOUND_PART_STAGE:
            if (sd->sound_type == SOUND_TYPE_SE) {
                // The mark moves down first and is then the start address of the body, the reverse
                // of the areas that grow upwards.
                sb_bottom_adrs_stage_se -= n;
                addr = sb_bottom_adrs_stage_se;
                if (sb_bottom_adrs_stage_se < sb_free_adrs_stage_bgm) debug_assert(QR_MODULE, __LINE__);
            } else if (sd->sound_type == SOUND_TYPE_BGM) {
                addr = sb_free_adrs_stage_bgm;
                sb_free_adrs_stage_bgm += n;
                if (sb_free_adrs_stage_bgm > sb_bottom_adrs_stage_se) debug_assert(QR_MODULE, __LINE__);
            } else {
                debug_assert(QR_MODULE, __LINE__);
            }
            break;
        case SOUND_PART_SEMI:
            if (sd->sound_type != SOUND_TYPE_SE) debug_assert(QR_MODULE, __LINE__);
            // The sum is made in 64 bits so that a huge size cannot wrap round and pass. On
            // refusal the mark stays where it was and the segment keeps no body, so the bank never
            // opens and _soundSeDefPlay answers -3 for its effects.
            if (uint64_t(sb_free_adrs_semi_common_se) + n > kSbBankEnd) {
                std::printf("soundBufAlloc: semi-common bank %d refused: %u bytes past sound memory\n",
                            sd->num.id, n);
                return false;
            }
            addr = sb_free_adrs_semi_common_se;
            sb_free_adrs_semi_common_se += n;
            break;
        default: debug_assert(QR_MODULE, __LINE__);
    }
    sd->sb.addr = addr;
    sd->sb.size = n;
    return true;
}

// A csv of 0 marks a free segment, so a real bank must have a nonzero csv. The handle tym starts
// at -1 because soundDataOpenChk takes zero and above as already open.
SoundData* newSeg(int id, int csv, int sound_type, int partition) {
    for (SoundData& sd : soundData) {
        if (sd.num.csv) continue;
        sd = SoundData{};
        sd.num = {uint16_t(id), uint16_t(csv)};
        sd.sound_type = uint16_t(sound_type);
        sd.partition = uint16_t(partition);
        sd.tym = -1;
        return &sd;
    }
    debug_assertMessage(QR_MODULE, __LINE__, "no free sound data segment");
}

// The first semi-resident row of a stage's bank range, or null.
const SeFile* stageSemiRow(int stage) {
    // Rows count from 1, so a range starting at 0 means the stage has no effect banks and the loop
    // ends at once.
    if (!stageIsRow(stage)) return nullptr;
    const StageData& s = stageData[size_t(stage)];
    for (int r = s.se_use_file[0]; r >= 1 && r <= s.se_use_file[1] && r < kSeFileRows; r++)
        if (seFile[r].semi) return &seFile[r];
    return nullptr;
}

} // namespace

// ---- start-up and settings ----

void soundAllocWoxHeap() {
    adpcmWoxHeapRenewed();
    soundWoxHeapAddrs = iosDaxAllocWoxHeapDebug(kWoxHeapSize, QR_MODULE, __LINE__);
    if (!soundWoxHeapAddrs) std::printf("\nCan't alloc heap \n");
}

void soundAllocWoxFree() {
    // Clearing the address keeps a second call from freeing twice, and makes soundBDDataSet turn
    // bodies away until a heap is taken again.
    if (soundWoxHeapAddrs) quvDaxFreeWoxHeap(soundWoxHeapAddrs);
    soundWoxHeapAddrs = 0;
}

void soundRetakeWoxHeap() {
    // Allocates only when no heap is held, so it can be called again without losing the current
    // one.
    if (!soundWoxHeapAddrs) soundWoxHeapAddrs = iosDaxAllocWoxHeapDebug(kWoxHeapSize, QR_MODULE, __LINE__);
    if (!soundWoxHeapAddrs) std::printf("\nCan't alloc heap \n");
}

void soundInit() {
    SgInit();
    SgSetDigitalOutputMode(iosCdvdMediaType == 1 ? 128 : 2176);
    soundOutPutMode = 0;
    // No real mode equals -1, so the first sndManagerTick sees a change and applies the stereo
    // volumes.
    lastOutputMode = -1;
    SgSetTickMode(60);
    SgSetReverbEndAddr(0, 0x1FFFFF);
    SgSetReverbEndAddr(1, 0x1DFFFF);
    // In the later edition the master volume stays at 0 until soundReverbDepthSet raises it, which
    // sndInit does for each stage.
    const int master = kLater ? 0 : 16383;
    for (int core = 0; core < 2; core++) {
        SgSetReverbType(core, 4);
        SgSetReverbDepth(core, 3276, 3276);
        SgSetMasterVol(core, master, master);
    }
    for (SoundData& sd : soundData) sd = SoundData{};
    soundReqInit();
    sb_adpcm_alloc_map = req_data_alloc_map = 0;
    heapUsed = 0;
    sb_free_adrs_common = sb_free_adrs_stage_bgm = sb_free_adrs_semi_common_se = kSbCommonStart;
    sb_bottom_adrs_stage_se = kSbStageSeBottom;
    soundSeSemiCommonStatus = 0;
    sndInitBgmCancelFlag = 0;
    AdpcmStreamInit();
    seEnvForceClose = 0;
}

int soundOutputModeGet() {
    return soundOutPutMode;
}

void soundOutputModeSet(int mode) {
    soundOutPutMode = mode;
    SgSetOutputMode(mode);
}

void soundReverbDepthSet(int percent) {
    reverbDepthPer = percent;
    // The percentage is scaled to 32767 in whole numbers: 50 gives 16383. The range is not
    // checked, so callers keep to 0 to 100.
    const int depth = 32767 * percent / 100;
    for (int core = 0; core < 2; core++) {
        SgSetReverbDepth(core, depth, depth);
        if constexpr (kLater) SgSetMasterVol(core, 16383, 16383);
    }
}

int soundReverbDepthGet() {
    return reverbDepthPer;
}

// ---- segments ----

SoundData* soundDataAreaSearch(uint32_t num) {
    // The key is csv * 65536 + id, so csv 11 with id 3 is 720899. Free segments are skipped by
    // their csv of 0.
    for (SoundData& sd : soundData)
        if (sd.num.csv && uint32_t(sd.num.csv) * 65536 + sd.num.id == num) return &sd;
    return nullptr;
}

// Tells beforehand whether a bank would fit, without moving any mark. Its limits mirror the checks
// in soundBufAlloc and must change together with them. A size of 0 asks only whether a segment
// exists or is free. For semi-common effects the space is not tested here, since soundBufAlloc
// refuses those itself.
bool soundDataRoom(int id, int csv, int sound_type, int partition, uint32_t size) {
    bool record = soundDataAreaSearch(uint32_t(csv) * 65536 + uint32_t(id & 0xFFFF)) != nullptr;
    for (const SoundData& sd : soundData) record = record || !sd.num.csv;
    if (!record || size == 0) return record;
    const uint64_t n = (uint64_t(size) + 63) & ~uint64_t(63);
    if (partition == SOUND_PART_COMMON) return sb_free_adrs_common + n < kSbStageSeBottom;
    if (partition == SOUND_PART_STAGE && sound_type == SOUND_TYPE_SE)
        return n <= sb_bottom_adrs_stage_se && sb_bottom_adrs_stage_se - n >= sb_free_adrs_stage_bgm;
    if (partition == SOUND_PART_STAGE && sound_type == SOUND_TYPE_BGM)
        return sb_free_adrs_stage_bgm + n <= sb_bottom_adrs_stage_se;
    return partition == SOUND_PART_SEMI && sound_type == SOUND_TYPE_SE;
}

SoundData* soundDataAreaGet(int id, int csv, int sound_type, int partition) {
    SoundData* sd = soundDataAreaSearch(uint32_t(csv) * 65536 + uint32_t(id & 0xFFFF));
    return sd ? sd : newSeg(id, csv, sound_type, partition);
}

// Keeps the pointer rather than a copy, so the buffer must stay valid while the bank is loaded.
// The parts may come in any order, as each setter ends by trying to open the bank.
void soundHDDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size) {
    SoundData* sd = soundDataAreaGet(id, csv, sound_type, partition);
    sd->hd = buff;
    sd->hdSize = size;
    soundDataOpenChk(sd);
}

void soundSQDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size) {
    SoundData* sd = soundDataAreaGet(id, csv, sound_type, partition);
    sd->sq = buff;
    sd->sqSize = size;
    soundDataOpenChk(sd);
}

void Jx2Wox(const void* jx, uint32_t wox, uint32_t size) {
    uint8_t* dst = iopMemPtr(wox, size);
    if (dst) std::memcpy(dst, jx, size);
}

void soundBDDataSet(uint8_t* buff, int id, int csv, int sound_type, int partition, uint32_t size) {
    SoundData* sd = soundDataAreaGet(id, csv, sound_type, partition);
    if (sd->bd || !soundWoxHeapAddrs) return; // a second body, or nowhere to send it through
    if (!soundBufAlloc(sd, size)) return;
    // The body goes through the heap in pieces of at most kWoxHeapSize. For effects, pieces queue
    // up behind one another and the wait comes only when the next one would not fit, so the last
    // transfers may still be running on return. For music each piece is waited for.
    for (uint32_t off = 0; off < size;) {
        uint32_t chunk = size - off < kWoxHeapSize ? size - off : kWoxHeapSize;
        // Chunks follow one another in the heap; it is reused once the driver has sent what
        // it holds.
        if (SgGetDmaTransferStatus(0)) heapUsed = 0;
        // The space set aside must cover what the driver is told to send: pieces under 65 bytes go
        // out as 80, larger ones are rounded up to 16. So 20 takes 80 and 100 takes 112.
        const uint32_t held = chunk < 65 ? 80 : (chunk + 15) & ~15u;
        if (heapUsed + held > kWoxHeapSize) {
            dmaWait();
            heapUsed = 0;
        }
        FlushCache(0);
        Jx2Wox(buff + off, soundWoxHeapAddrs + heapUsed, chunk);
        SgDmaWrite(soundWoxHeapAddrs + heapUsed, sd->sb.addr + off, chunk < 65 ? 80 : chunk);
        heapUsed += held;
        if (sd->sound_type == SOUND_TYPE_BGM) dmaWait();
        off += chunk;
    }
    // Set only after the whole body is handed over. From here on the pointer serves as a mark that
    // the body is present; soundDataClose does not free it.
    sd->bd = buff;
    soundDataOpenChk(sd);
}

void soundDataOpenChk(SoundData* sd) {
    if (sd->sound_type == SOUND_TYPE_SE) {
        if (!sd->bd || !sd->hd) return;
    } else if (sd->sound_type == SOUND_TYPE_BGM) {
        if (!sd->bd || !sd->hd || !sd->sq) return;
    } else {
        debug_assert(QR_MODULE, __LINE__);
    }
    // Already open: a part that arrives again must not open the bank a second time.
    if (sd->tym >= 0) return;
    sd->tym = SgTymOpenFakeBody(sd->hd, sd->hdSize, sd->sb.addr);
    if (sd->tym < 0) {
        sd->tym = -1;
        std::printf("sound: bank %d/%d not opened\n", sd->num.csv, sd->num.id);
        return;
    }
    if (sd->sound_type == SOUND_TYPE_SE) {
        SgSetSeMasterVol(sd->tym, 127);
        return;
    }
    // Music starts as soon as its bank opens and takes a request slot like an effect. If all slots
    // are taken, the bank stays open but silent.
    int slot = 0;
    while (slot < kSoundReqSlots && (req_data_alloc_map >> slot & 1)) slot++;
    if (slot == kSoundReqSlots) return;
    SoundReqData& r = soundReqData[slot];
    req_data_alloc_map |= uint64_t(1) << slot;
    sd->req_data_use_map |= uint64_t(1) << slot;
    r.calc3DFlag = 0;
    int seq = SgBgmOpen(sd->tym, sd->sq, sd->sqSize);
    r.req_num = int16_t(seq);
    if (seq < 0) {
        // The request has no segment yet, so the two map bits set above are taken back by hand.
        req_data_alloc_map &= ~(uint64_t(1) << slot);
        sd->req_data_use_map &= ~(uint64_t(1) << slot);
        return;
    }
    SgSetBgmVol(seq, 64, 65535);
    SgBgmPlay(seq);
    r.sd = sd;
    r.group = 0;
}

// Serves streams only; banks come in through the setters. A result of 1 means that a segment was
// obtained, and soundDataOpenSync is then asked about the progress.
int soundDataOpen(SoundOpenInfo* info, int sound_type, int id, int partition, int loop) {
    if (sound_type != SOUND_TYPE_ADPCM || !info) debug_assert(QR_MODULE, __LINE__);
    *info = SoundOpenInfo{sound_type, id, partition, 0, loop, nullptr, nullptr};
    info->sd = AdpcmOpen(info, id, partition, loop);
    return info->sd ? 1 : 0;
}

int soundDataOpenSync(SoundOpenInfo* info) {
    if (!info || info->sound_type != SOUND_TYPE_ADPCM) debug_assert(QR_MODULE, __LINE__);
    return AdpcmOpenSync(info);
}

void soundDataClose(SoundData* sd) {
    // Requests go first, because their sequences play from the bank that is closed below.
    // Releasing a slot clears its bit in the map being walked, which is harmless as each bit is
    // tested afresh. For effects only the slots are released here, so callers stop the sounds
    // beforehand.
    for (int slot = 0; slot < kSoundReqSlots; slot++) {
        if (!(sd->req_data_use_map >> slot & 1)) continue;
        SoundReqData& r = soundReqData[slot];
        if (sd->sound_type == SOUND_TYPE_BGM && r.req_num >= 0) {
            SgBgmStop(r.req_num, 1);
            SgBgmClose(r.req_num);
        }
        soundReqRelease(&r);
    }
    if (sd->sound_type == SOUND_TYPE_BGM) {
        if (sd->tym >= 0) SgTymClose(sd->tym);
        freeBlock(sd->hd);
        freeBlock(sd->sq);
    } else if (sd->sound_type == SOUND_TYPE_SE) {
        if (sd->tym >= 0) SgTymClose(sd->tym);
        // Stage headers are freed here too: the sound partition outlives a stage whose music
        // goes on.
        if (sd->partition == SOUND_PART_STAGE) freeBlock(sd->hd);
    } else {
        AdpcmClose(sd);
        soundBufAdpcmFree(sd);
    }
    *sd = SoundData{};
}

// Puts the group's mark back to its start, which gives up every body in that area at once. Call it
// only when all banks of the group are closed. Streams need nothing here, as their buffers are
// freed one by one through the map.
void soundBufSegFree(int seg, int sound_type) {
    if (seg == SOUND_PART_STAGE && sound_type == SOUND_TYPE_BGM)
        sb_free_adrs_stage_bgm = sb_free_adrs_common;
    else if (seg == SOUND_PART_STAGE && sound_type == SOUND_TYPE_SE)
        sb_bottom_adrs_stage_se = kSbStageSeBottom;
    else if (seg == SOUND_PART_STAGE && sound_type == SOUND_TYPE_ADPCM)
        return;
    else if (seg == SOUND_PART_SEMI && sound_type == SOUND_TYPE_SE)
        sb_free_adrs_semi_common_se = sb_free_adrs_common;
    else
        debug_assert(QR_MODULE, __LINE__);
}

void soundDataSegAllClose(int seg, int sound_type) {
    for (SoundData& sd : soundData)
        if (sd.num.csv && sd.partition == seg && sd.sound_type == sound_type) soundDataClose(&sd);
    if (sound_type != SOUND_TYPE_ADPCM) soundBufSegFree(seg, sound_type);
}

void soundDataSegNextStageNotUseClose(int sound_type, int next_stage) {
    if (sound_type != SOUND_TYPE_BGM && sound_type != SOUND_TYPE_ADPCM) debug_assert(QR_MODULE, __LINE__);
    // Segment ids are unsigned 16-bit values, so -1 matches none and everything of this type is
    // closed when the next stage has no row.
    const int want = !stageIsRow(next_stage)        ? -1
                     : sound_type == SOUND_TYPE_BGM ? stageData[size_t(next_stage)].sound
                                                    : stageData[size_t(next_stage)].adpcm;
    bool existed = false, closed = false;
    for (SoundData& sd : soundData) {
        if (!sd.num.csv || sd.partition != SOUND_PART_STAGE || sd.sound_type != sound_type) continue;
        existed = true;
        if (sd.num.id == want) continue;
        soundDataClose(&sd);
        if (sound_type == SOUND_TYPE_BGM) soundBufSegFree(SOUND_PART_STAGE, SOUND_TYPE_BGM);
        closed = true;
    }
    // The flag is 1 only if there was stage music and none of it was closed, meaning that the same
    // music carries on into the next stage.
    if (sound_type == SOUND_TYPE_BGM) sndInitBgmCancelFlag = existed && !closed ? 1 : 0;
}

void soundSeEnvNotUseClose(int next_stage, int before_stage) {
    const SeFile* next = stageSemiRow(next_stage);
    const SeFile* before = stageSemiRow(before_stage);
    // The semi-common set counts as unchanged only when both stages have one with the same header
    // name and no forced close is pending.
    const bool changes = !before || !next || std::strcmp(next->hd, before->hd) != 0 || seEnvForceClose;
    // Comes before the closes so that ambient sounds are stopped while their banks are still open.
    soundSeEnvStageChange(changes, next_stage);
    if (soundSeSemiCommonStatus == 0) soundDataSegAllClose(SOUND_PART_SEMI, SOUND_TYPE_SE);
    // The status tells the loader what to expect: 1 when the loaded set is kept, 2 when the old
    // set was closed for a new one, 0 when the next stage has none. With 0 the old banks stay
    // loaded and are closed on the next stage change by the test above.
    if (!changes) {
        soundSeSemiCommonStatus = 1;
    } else if (next) {
        soundDataSegAllClose(SOUND_PART_SEMI, SOUND_TYPE_SE);
        soundSeSemiCommonStatus = 2;
    } else if (seEnvForceClose) {
        soundDataSegAllClose(SOUND_PART_SEMI, SOUND_TYPE_SE);
        soundSeSemiCommonStatus = 2;
    } else {
        soundSeSemiCommonStatus = 0;
    }
    seEnvForceClose = 0;
}

int soundSeSemiCommonLoadChk() {
    return soundSeSemiCommonStatus;
}

void soundSeKindBuild() {
    // Built from nothing each time, so kinds of closed banks disappear. If two loaded rows offer
    // the same kind, the later one found wins.
    std::memset(seKind, 0, sizeof seKind);
    for (const SoundData& sd : soundData) {
        if (sd.num.csv != 11) continue;
        for (int r = 1; r < kSeListRows; r++)
            if (seList[r].fileId == sd.num.id && seList[r].kindId < kSeKindRows)
                seKind[seList[r].kindId] = uint16_t(r);
    }
}

void soundVBlank() {
    for (SoundData& sd : soundData)
        if (sd.num.csv == 17) adpcmTickProc2(&sd);
}

int soundBufAdpcmChAlloc(SoundData* sd, int* ch) {
    // The limit of 64 keeps the shift within the width of the map; the real limit is
    // kSbAdpcmChannels, tested next. The bit goes into the segment's own map too, so that
    // soundBufAdpcmFree can return all its buffers at once.
    int n = 0;
    while (n < 64 && (sb_adpcm_alloc_map >> n & 1)) n++;
    if (n >= kSbAdpcmChannels) {
        std::printf("soundBufAdpcmChAlloc over\n");
        debug_assert(QR_MODULE, __LINE__);
    }
    sb_adpcm_alloc_map |= uint64_t(1) << n;
    sd->adpcm_alloc_map |= uint64_t(1) << n;
    if (ch) *ch = n;
    return int(kSbAdpcmBuffers + uint32_t(n) * kSbAdpcmBufferSize);
}

void soundBufAdpcmFree(SoundData* sd) {
    sb_adpcm_alloc_map &= ~sd->adpcm_alloc_map;
}

int32_t soundStageNo = -1;

// Needs the stage's banks to be in the segment table already, since the kind map is built from it.
// soundSeEnvPlay later reads the stage number kept here.
void sndInit(int stage) {
    soundStageNo = stage;
    soundSeKindBuild();
    adpcmPauseRequest(0);
    soundReverbDepthSet(stageIsRow(stage) ? stageData[size_t(stage)].reverb : 0);
}

void sndBgmReadyNextStage(int next_stage, int stage) {
    soundDataSegNextStageNotUseClose(SOUND_TYPE_BGM, next_stage);
    soundDataSegNextStageNotUseClose(SOUND_TYPE_ADPCM, next_stage);
    // Effects from stage banks carry play mode 1, as _soundSeDefPlay turns 0 into 1 for them. They
    // must be silenced before the next line closes those banks.
    soundSePlayModeStop(1);
    soundDataSegAllClose(SOUND_PART_STAGE, SOUND_TYPE_SE);
    soundSeEnvNotUseClose(next_stage, stage);
}

// ---- the sound manager ----

void sndManager(void*) {
    std::printf("sound manager in\n");
    std::printf("SOUND MANAGER START\n");
    for (;;) {
        // Wakeups that arrived during the last tick are dropped, so a slow tick is not followed by
        // a burst of extra ones.
        iosThreadCancelWakeup(nullptr);
        iosThreadSleep();
        sndManagerTick();
    }
}

void sndManagerTick() {
    while (SgPelm2RemoteSync()) krnPoll();
    SgCalledTickProc();
    // Streams are not ticked while a movie plays. The hook is optional, and without it they always
    // are.
    if (!(soundHooks.moviePlaying && soundHooks.moviePlaying())) soundVBlank();
    if (soundOutPutMode != lastOutputMode) {
        lastOutputMode = soundOutPutMode;
        AdpcmInterStereoVolumeSetAll();
    }
}
