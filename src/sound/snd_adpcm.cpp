// Streamed ADPCM audio: the two stream records, their rings, the disc refill with its loop
// wrap and the per-field step.
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/snd_adpcm_local.hpp"

#include "platform/iop.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_module.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/sound/sound.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

// A record is free while `use` is 0. A stream holds one record, one ring and one voice per
// channel, and AdpcmClose gives back the record and the ring.
AdpcmData adpcmData[kAdpcmRecords];
int32_t adpcmMallocSlotCh[kAdpcmSlots];
// Sector-aligned start of ring 0, with ring 1 following kAdpcmWoxBuffSize bytes later; 0 while the
// block is not held.
uint32_t adpcmWoxBuff;
// Use marks by ring number, which need not match the record number, so ringIndex works the entry
// out from the ring's address.
int32_t adpcmWoxBuffSeg[kAdpcmRecords];
int32_t adpcmPauseState;
int32_t debugAdpcmOn = 1;

namespace {

constexpr uint32_t kSector = 2048;
uint32_t woxAlloc; // the I/O-processor block holding both rings (0: not taken)

uint32_t voiceMask(int voice) {
    // A voice outside 0 to 23 gives an empty mask, which also avoids an oversized shift.
    return voice >= 0 && voice < 24 ? 1u << voice : 0;
}

void channelVolume(int voice, int l, int r) {
    SgStAdpcmChannelVolume(voiceMask(voice), l, r);
}

// Gives the rings' block back once neither ring is in use (movies need the room).
void woxReleaseIfIdle() {
    if (!woxAlloc || adpcmWoxBuffSeg[0] || adpcmWoxBuffSeg[1]) return;
    quvDaxFreeWoxHeap(woxAlloc);
    woxAlloc = adpcmWoxBuff = 0;
}

// The file's loop points as byte positions, from its row and its size on the disc (rounded up
// to whole sectors): a loop end of 0 or past the end is the end, a loop start at or past the
// loop end is the file's start.
void loopPoints(AdpcmData& a, const AdpcmFile& row, int32_t fileSize) {
    // The products are 64-bit, since a sector number above 1048575 times 2048 would not fit in 32
    // bits. A file of 5000 bytes gives an end of 6144; with a loop end of 0, a start sector of 2
    // gives 4096, while 3 gives 6144, which is not below the end, and so becomes 0.
    const int64_t end = (int64_t(std::max(fileSize, 0)) + kSector - 1) / kSector * kSector;
    int64_t ed = int64_t(std::max(row.loopEndSector, 0)) * kSector;
    if (ed == 0 || ed > end) ed = end;
    int64_t st = int64_t(std::max(row.loopStartSector, 0)) * kSector;
    if (st >= ed) st = 0;
    a.loop_st = int32_t(st);
    a.loop_ed = int32_t(ed);
}

// Reads `n` bytes of the file into the ring at `w`, split at the loop end: the rest comes from
// the loop start on.
void readSplit(AdpcmData& a, IOSCdvdBackGround* bp, uint32_t w, int32_t n) {
    if (a.loop_ed <= a.loop_st) return; // nothing to read
    // With a loop from 4096 to 10240, the file position at 8192 and 6144 bytes wanted, the first
    // run is 2048 bytes, the seek goes to 4096 and the second run brings the other 4096.
    while (n > 0) {
        if (bp->read_cnt >= a.loop_ed || bp->read_cnt < 0) iosCdvdBackGroundMgrSeek(bp, a.loop_st);
        const int32_t run = std::min(n, a.loop_ed - bp->read_cnt);
        iosCdvdBackGroundReadWOXm(bp, a.woxaddr + w, run);
        w += uint32_t(run);
        n -= run;
        if (bp->read_cnt >= a.loop_ed) iosCdvdBackGroundMgrSeek(bp, a.loop_st + (bp->read_cnt - a.loop_ed));
    }
}

void adpcmDiskNotReady(IOSCdvdBackGround*, void*, int) {}
void adpcmDiskReturnReady(IOSCdvdBackGround*, void*) {}

// The pre-read of an open without a pack member: one ring of the file (at most its loop end),
// then finished.
int32_t adpcmOpenProc(IOSCdvdBackGround* bp, void* parm) {
    auto* aop = static_cast<SoundOpenInfo*>(parm);
    const int32_t id = aop->id;
    AdpcmData tmp{};
    loopPoints(tmp, adpcmFile[size_t(id)], bp->fileSize);
    // Trimmed to whole sectors exactly as adpcmStart trims `preloaded`, so the stream later counts
    // on the same bytes that were read here.
    const int32_t n = std::min(kAdpcmWoxBuffSize, tmp.loop_ed) / int32_t(kSector) * int32_t(kSector);
    if (n > 0) iosCdvdBackGroundReadWOXm(bp, aop->wox_alloc_adrs, n);
    return 1;
}

AdpcmData* freeRecord() {
    for (AdpcmData& a : adpcmData)
        if (!a.use) return &a;
    debug_assertMessage(QR_MODULE, __LINE__, "no free stream record");
}

// Starts a stream whose first `preloaded` bytes are already in its ring.
SoundData* adpcmStart(int32_t id, int32_t csv, int32_t partition, int32_t preloaded, uint32_t ring,
                      int32_t loop_cnt, int32_t fileSize, const void* buf) {
    const AdpcmFile& row = adpcmFile[size_t(id)];
    SoundData* sd = soundDataAreaGet(id, csv, SOUND_TYPE_ADPCM, partition);
    AdpcmData& a = *freeRecord();
    a = AdpcmData{};
    a.use = 1;
    a.ch = row.ch;
    sd->adpcm_data = &a;
    if (a.ch != 1 && a.ch != 2) debug_assert(QR_MODULE, __LINE__);
    a.inter_ch = a.ch == 1 ? 0x10000 : 0x20000;
    a.woxaddr = ring;
    a.woxsize = uint32_t(kAdpcmWoxBuffSize);
    a.freq = row.freq;
    loopPoints(a, row, fileSize);
    // Whole sectors, and nothing past the loop end (it would be played).
    preloaded = std::clamp(preloaded, 0, std::min(kAdpcmWoxBuffSize, a.loop_ed));
    // A size of 5000 becomes 4096. The dropped tail is not lost, because the seek below starts the
    // refill at the trimmed position.
    preloaded = preloaded / int32_t(kSector) * int32_t(kSector);
    for (int i = 0; i < a.ch; i++) {
        int n = 0;
        const int sbaddr = soundBufAdpcmChAlloc(sd, &n);
        // The slot number chooses the voice, and only kAdpcmSlots voices are reserved, although
        // kSbAdpcmChannels is 5.
        if (n >= kAdpcmSlots) debug_assert(QR_MODULE, __LINE__);
        a.msid[i] = adpcmMallocSlotCh[n];
        // Both voices read the same ring. In stereo the second starts 2048 / 2 = 1024 bytes in, as
        // each sector holds one half per channel.
        const SgAdpcmChannelAttr attr{uint32_t(a.msid[i]),
                                      uint32_t(a.inter_ch | 2),
                                      ring + uint32_t(i) * (kSector / uint32_t(a.ch)),
                                      uint32_t(kAdpcmWoxBuffSize),
                                      uint32_t(sbaddr),
                                      kSbAdpcmBufferSize};
        SgStAdpcmOpen(&attr);
        if (a.ch == 1) {
            a.volume_l[i] = a.volume_r[i] = 16383;
        } else {
            a.volume_l[i] = i % 2 ? 0 : 16383;
            a.volume_r[i] = i % 2 ? 16383 : 0;
        }
        channelVolume(a.msid[i], a.volume_l[i], a.volume_r[i]);
        SgStAdpcmChannelPitch(voiceMask(a.msid[i]), a.freq);
        // One mask for all the stream's voices lets play, stop and pitch reach both stereo
        // channels in a single call.
        a.channel_bit |= uint64_t(voiceMask(a.msid[i]));
    }
    if (a.ch == 2) AdpcmInterStereoVolumeSet(&a, 0); // the output mode's pair rule from the start
    // The next ring offset to fill. A full ring wraps to 0, which equals the voice's offset at the
    // start, so adpcmTickProc waits until something has been played.
    a.raddr = preloaded < kAdpcmWoxBuffSize ? uint32_t(preloaded) : 0;
    // The first pass plays from the file's start, so it lasts loop_ed bytes; later passes last
    // loop_ed - loop_st.
    a.loopWoxEndCnt = a.loop_ed;
    a.loop_end_cnt = int16_t(loop_cnt);
    a.loop_cnt = 0;
    a.beforeWoxAddr = 0;
    // `buf` is null after a pre-read, which has already put the bytes in the ring.
    if (buf && preloaded > 0) Jx2Wox(buf, ring, uint32_t(preloaded));
    a.cdvdBp = iosCdvdBackGroundMgrAdd(row.fileName, adpcmTickProc, sd, adpcmDiskNotReady,
                                       adpcmDiskReturnReady, sd, nullptr, nullptr);
    a.lsn = a.cdvdBp->lsn;
    iosCdvdBackGroundMgrSeek(a.cdvdBp, preloaded);
    return sd;
}

// The ring's index in the block (an assertion past the two rings).
int ringIndex(uint32_t woxaddr) {
    const int64_t i = (int64_t(woxaddr) - int64_t(adpcmWoxBuff)) / kAdpcmWoxBuffSize;
    if (!adpcmWoxBuff || i < 0 || i >= kAdpcmRecords) debug_assert(QR_MODULE, __LINE__);
    return int(i);
}

} // namespace

void AdpcmStreamInit() {
    for (int32_t& v : adpcmMallocSlotCh) v = SgGetQypSlotMalloc(1);
    // The rings are taken when a stream first needs one and given back when both are free, so
    // that the movie player finds its room.
    if (woxAlloc) quvDaxFreeWoxHeap(woxAlloc);
    woxAlloc = adpcmWoxBuff = 0;
    SgStAdpcmInit();
    for (AdpcmData& a : adpcmData) a = AdpcmData{};
    adpcmWoxBuffSeg[0] = adpcmWoxBuffSeg[1] = 0;
    adpcmPauseState = 0;
}

void adpcmWoxHeapRenewed() {
    // Streams must be closed before this: AdpcmClose on an open one would reach ringIndex with no
    // base address and assert.
    woxAlloc = adpcmWoxBuff = 0;
    adpcmWoxBuffSeg[0] = adpcmWoxBuffSeg[1] = 0;
}

uint32_t AdpcmWoxBuffAlloc() {
    for (int i = 0; i < kAdpcmRecords; i++) {
        if (adpcmWoxBuffSeg[i]) continue;
        if (!woxAlloc) {
            woxAlloc = iosDaxAllocWoxHeapDebug(uint32_t(kAdpcmWoxAllocSize), QR_MODULE, __LINE__);
            // The block has 2048 spare bytes (2 * 376832 + 2048 = 755712), so both rings still fit
            // after rounding up. A failed allocation of 0 also rounds to 0, keeping the base
            // unset.
            adpcmWoxBuff = (woxAlloc + kSector - 1) & ~(kSector - 1);
        }
        if (!woxAlloc) break;
        adpcmWoxBuffSeg[i] = 1;
        return adpcmWoxBuff + uint32_t(i) * uint32_t(kAdpcmWoxBuffSize);
    }
    std::printf("AdpcmWoxBuffAlloc not alloc\n");
    return 0;
}

bool adpcmFileUsable(int32_t id, const char* what) {
    // Row 0 is refused as well, leaving 1 to 89. Callers index the table only after this check has
    // passed.
    if (id < 1 || id >= kAdpcmFileRows) {
        std::printf("%s: no stream row %d\n", what, id);
        return false;
    }
    if (adpcmFile[size_t(id)].ch != 1 && adpcmFile[size_t(id)].ch != 2) {
        std::printf("%s: stream %d has %d channels (1 or 2 are played)\n", what, id,
                    adpcmFile[size_t(id)].ch);
        return false;
    }
    return true;
}

SoundData* adpcmDataSet(const void* buf, int32_t id, int32_t csv, int32_t partition, int32_t size,
                        uint32_t alloc_wox_adrs, int32_t loop_cnt) {
    const int32_t fileSize =
        adpcmFileUsable(id, "adpcmDataSet") ? iosCdvdBackGroundFileSize(adpcmFile[size_t(id)].fileName) : -2;
    // The -2 stands for a refused row, whose id may lie outside the table, so only -1 may look up
    // the file name. On either failure this function gives up the caller's ring.
    if (fileSize < 0) {
        if (fileSize == -1)
            std::printf("adpcmDataSet: %s is not on the disc\n", adpcmFile[size_t(id)].fileName);
        adpcmWoxBuffSeg[ringIndex(alloc_wox_adrs)] = 0; // the ring goes back
        woxReleaseIfIdle();
        return nullptr;
    }
    return adpcmStart(id, csv, partition, std::min(size, kAdpcmWoxBuffSize), alloc_wox_adrs, loop_cnt,
                      fileSize, buf);
}

SoundData* AdpcmOpen(SoundOpenInfo* aop, int32_t id, int32_t partition, int32_t loop) {
    // Cleared before the early returns, so that AdpcmOpenSync answers 0 after each of them.
    aop->bp = nullptr;
    aop->wox_alloc_adrs = 0;
    if (SoundData* sd = soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536 + uint32_t(id & 0xFFFF))) return sd;
    aop->id = id;
    aop->partition = partition;
    aop->loop_cnt = loop;
    if (!adpcmFileUsable(id, "AdpcmOpen")) return nullptr;
    if (iosCdvdBackGroundFileSize(adpcmFile[size_t(id)].fileName) < 0) {
        std::printf("AdpcmOpen: %s is not on the disc\n", adpcmFile[size_t(id)].fileName);
        return nullptr;
    }
    aop->wox_alloc_adrs = AdpcmWoxBuffAlloc();
    if (!aop->wox_alloc_adrs) return nullptr;
    // The pre-read reads `aop` later, in the background, so the caller must keep it alive until
    // AdpcmOpenSync no longer returns -1.
    aop->bp = iosCdvdBackGroundMgrAdd(adpcmFile[size_t(id)].fileName, adpcmOpenProc, aop, nullptr, nullptr,
                                      nullptr, nullptr, nullptr);
    return nullptr;
}

int AdpcmOpenSync(SoundOpenInfo* aop) {
    auto* bp = static_cast<IOSCdvdBackGround*>(aop->bp);
    if (!bp) return 0;
    if (bp->handlerFunc) return -1;
    // Taken before the disc stream is deleted, as `bp` must not be used afterwards.
    const int32_t fileSize = bp->fileSize;
    iosCdvdBackGroundMgrDelete(bp);
    aop->bp = nullptr;
    AdpcmData tmp{};
    loopPoints(tmp, adpcmFile[size_t(aop->id)], fileSize);
    const int32_t preloaded = std::min(kAdpcmWoxBuffSize, tmp.loop_ed);
    aop->sd = adpcmStart(aop->id, kAdpcmCsv, aop->partition, preloaded, aop->wox_alloc_adrs,
                         int16_t(aop->loop_cnt), fileSize, nullptr);
    return 1;
}

void AdpcmPlay(AdpcmData* adata) {
    if (adata) SgStAdpcmPlay(uint32_t(adata->channel_bit));
}

void AdpcmStop(AdpcmData* adata) {
    if (adata) SgStAdpcmStop(uint32_t(adata->channel_bit));
}

void AdpcmClose(SoundData* sd) {
    AdpcmData* a = sd ? sd->adpcm_data : nullptr;
    // A cleared cdvdBp makes a second close do nothing. The disc stream goes first so that no
    // refill writes into a ring already given back, and the voices stop before the ring is
    // released.
    if (!a || !a->cdvdBp) return;
    iosCdvdBackGroundMgrDelete(a->cdvdBp);
    a->cdvdBp = nullptr;
    SgStAdpcmStop(uint32_t(a->channel_bit));
    for (int i = 0; i < a->ch; i++) SgStAdpcmClose(a->msid[i]);
    adpcmWoxBuffSeg[ringIndex(a->woxaddr)] = 0;
    woxReleaseIfIdle();
    soundBufAdpcmFree(sd);
    a->channel_bit = 0;
    a->use = 0;
    sd->adpcm_data = nullptr;
}

void AdpcmInterLeaveVolumeSet(SoundData* sd, int pair, int volume) {
    AdpcmData* a = sd ? sd->adpcm_data : nullptr;
    if (!a || pair < 0 || 2 * pair >= a->ch) return;
    const int16_t v = int16_t(std::clamp(volume, 0, 16383));
    a->volume_l[2 * pair] = v;
    if (2 * pair + 1 < kAdpcmChannelsMax) a->volume_r[2 * pair + 1] = v;
    AdpcmInterStereoVolumeSet(a, 2 * pair);
}

void AdpcmVolumeSet(SoundData* sd, int volume) {
    AdpcmInterLeaveVolumeSet(sd, 0, volume);
}

int AdpcmInterLeaveVolumeGet(SoundData* sd, int pair) {
    AdpcmData* a = sd ? sd->adpcm_data : nullptr;
    // The left value of the first channel stands for the pair, since the setter stores the same
    // volume for the second channel's right side.
    return a && pair >= 0 && 2 * pair < kAdpcmChannelsMax ? a->volume_l[2 * pair] : 0;
}

int AdpcmVolumeGet(SoundData* sd) {
    return AdpcmInterLeaveVolumeGet(sd, 0);
}

void AdpcmInterStereoVolumeSet(AdpcmData* adata, int c) {
    if (!adata || adata->ch < 2 || c < 0 || c + 1 >= adata->ch) return;
    const int l = debugAdpcmOn ? adata->volume_l[c] : 0;
    const int r = debugAdpcmOn ? adata->volume_r[c + 1] : 0;
    // In mode 1 both voices sound on both sides; otherwise the first is left only and the second
    // right only. The stored volumes stay as they are, so a change of mode or of debugAdpcmOn
    // takes effect when they are sent again.
    if (soundOutputModeGet() == 1) {
        channelVolume(adata->msid[c], l, r);
        channelVolume(adata->msid[c + 1], l, r);
    } else {
        channelVolume(adata->msid[c], l, 0);
        channelVolume(adata->msid[c + 1], 0, r);
    }
}

void AdpcmInterStereoVolumeSetAll() {
    for (AdpcmData& a : adpcmData)
        if (a.use && a.ch == 2) AdpcmInterStereoVolumeSet(&a, 0);
}

void adpcmPauseRequest(int state) {
    adpcmPauseState = state;
}

int32_t adpcmTickProc(IOSCdvdBackGround* bp, void* parm) {
    auto* sd = static_cast<SoundData*>(parm);
    AdpcmData* a = sd ? sd->adpcm_data : nullptr;
    if (!a || !a->use || a->cdvdBp != bp) return 0; // closed: the disc stream goes at its next turn
    const uint32_t r = SgStAdpcmWoxReadAddr(a->msid[0]) % a->woxsize;
    const uint32_t w = a->raddr;
    if (r == w) return 0;
    // Fills the part already played. If the voice is behind `w`, the fill runs to the ring's end
    // whatever its size: w = 300000 and r = 100000 give 76832 bytes, then `w` is 0. From there it
    // waits until r reaches 125611, about a third of the ring, which keeps disc reads large.
    const uint32_t n = r > w ? r - w : a->woxsize - w;
    if (r > w && n < uint32_t(kAdpcmReadMin)) return 0;
    readSplit(*a, bp, w, int32_t(n));
    a->raddr = w + n >= a->woxsize ? 0 : w + n;
    return 0;
}

void adpcmTickProc2(SoundData* sd) {
    AdpcmData* a = sd ? sd->adpcm_data : nullptr;
    if (!a || !a->use) return;
    const uint32_t mask = uint32_t(a->channel_bit);
    // Pitch 0 holds the voices in place. Loop count and fade wait too, and the pitch sent on the
    // next ready step resumes the sound.
    if (iosCdvdDiskStatusGet() != CDVD_STATUS_DISKREADY || adpcmPauseState) {
        SgStAdpcmChannelPitch(mask, 0);
        return;
    }
    SgStAdpcmChannelPitch(mask, a->freq);
    if (a->loop_end_cnt) {
        const uint32_t r = SgStAdpcmWoxReadAddr(a->msid[0]) % a->woxsize;
        // Bytes played since the last step, across the ring's wrap: from 370000 to 5000 is 5000 +
        // 376832 - 370000 = 11832. Steps must come more often than once per ring, or a whole turn
        // goes uncounted.
        const uint32_t played =
            r >= a->beforeWoxAddr ? r - a->beforeWoxAddr : r + a->woxsize - a->beforeWoxAddr;
        a->beforeWoxAddr = r;
        a->loopWoxEndCnt -= int32_t(played);
        if (a->loopWoxEndCnt <= 0) {
            a->loop_cnt++;
            // Adding keeps the overshoot: at -100 with a loop of 6144 bytes, 6044 remain.
            a->loopWoxEndCnt += a->loop_ed - a->loop_st;
        }
        if (a->loop_cnt >= a->loop_end_cnt) {
            soundDataClose(sd);
            // The close may have released the record, so nothing below may touch it.
            return;
        }
    }
    if (a->fadeoutVolume) {
        // The fade is a fixed amount per step: from 16383 with 100, step 163 leaves 83 and step
        // 164 reaches 0 and closes the stream.
        const int v = std::max(0, AdpcmVolumeGet(sd) - a->fadeoutVolume);
        if (v == 0) {
            soundDataClose(sd);
            return;
        }
        AdpcmVolumeSet(sd, v);
    }
}
