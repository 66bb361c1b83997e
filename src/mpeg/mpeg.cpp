/*
 * Plays an MPEG movie with sound, from set-up to tear-down, around one shared Player. The caller's
 * thread reads the file into a ring and demultiplexes it; callbacks copy video into an input ring
 * and PCM into an audio ring. A second thread decodes the video into five frames, which the vblank
 * handler shows field by field and the DMA-end handler gives back. movie_init must come first;
 * movie_proc then plays to the end or to an abort and calls movie_end itself. Display and sound
 * normally start together, once the frame ring and the sound driver's ring are both full.
 */
#include "src/debug/debug_module.hpp"
#include "src/mpeg/mpeg.hpp"

#include "formats/vjx.hpp"
#include "platform/dma.hpp"
#include "platform/frame_out.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "platform/mpeg.hpp"
#include "platform/rast.hpp"
#include "platform/rz.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/mpeg/mpeg_disp.hpp"
#include "src/sound/sg.hpp"
#include "src/sound/sound.hpp"

#include <cstdio>
#include <cstring>

namespace {
// Callers index these lists, and an index can mean another movie in the other list: entry 3 is
// e3_end here and pal_advertise576 there.
const MovieFile kFirstMovies[] = {{"NULL"},
                                  {"movie/advertise.vjx"},
                                  {"movie/advertise.vjx"},
                                  {"movie/e3_end.vjx"},
                                  {"movie/e3_badend.vjx"}};
const MovieFile kLaterMovies[] = {{"NULL"},
                                  {"movie/advertise.vjx"},
                                  {"movie/pal_advertise.vjx"},
                                  {"movie/pal_advertise576.vjx"},
                                  {"movie/pal_demo_advertise.vjx"},
                                  {"movie/pal_end.vjx"},
                                  {"movie/pal_badend.vjx"}};
} // namespace

const MovieFile* const movieFile = kLater ? kLaterMovies : kFirstMovies;
// These counts must follow the lengths of the two lists above.
const int movieFileCount = kLater ? 7 : 5;

namespace {

// Exactly five read pieces, so whole pieces never straddle the end of the ring. That matters
// because a read is given one contiguous pointer.
constexpr int kReadRing = 0x50000;
constexpr int kReadPiece = 0x10000;
constexpr int kViBlock = 2048;
constexpr int kViBlocks = 256;
constexpr int kViSize = kViBlock * kViBlocks;
constexpr int kTs = 512;
constexpr int kVo = 5;
constexpr int kFrameW = 720;
constexpr int kFrameH = kLater ? 576 : 480; // 576-line movies get frames of their own height
constexpr int kFrameBytes = kFrameW * kFrameH * 4;
constexpr int kMbCount = kFrameBytes / QUV_MPEG_MB_BYTES;
constexpr int kWorkSize = kLater ? 1868288 : 1557248;
constexpr int kAudioRing = 49152;
constexpr int kWoxSize = 24576;
constexpr int kAudioStep = 1024;
constexpr int kThreadStack = 32768;

// A stamp belongs to the len bytes from offset pos of the input ring. A negative pts or dts means
// that the packet carried none.
struct TimeStamp {
    int64_t pts, dts;
    int pos, len;
};

// Input ring between the demultiplexer and the decoder thread, guarded by sema because both change
// it. start counts 2048-byte blocks while readBytes counts pending bytes, so the write offset is
// start * 2048 + readBytes, wrapped.
struct ViBuf {
    uint8_t* data;
    int n, start, readBytes;
    int isActive;
    uint64_t totalBytes;
    TimeStamp ts[kTs];
    // wt_ts is the next slot to write and count_ts the number in use, so the oldest stamp sits at
    // wt_ts - count_ts, wrapped.
    int n_ts, count_ts, wt_ts;
    int sema;
};

struct VideoDec {
    QuvMpeg mpeg;
    uint8_t* mpegWork;
    ViBuf vibuf;
    volatile int state; // 0 running, 1 abort asked, 2 flushing, 3 finished
    int hid_vblank;
};

constexpr int kField0Entries = dispTagsEntries(0, kFrameW, kFrameH);
constexpr int kField1Entries = dispTagsEntries(1, kFrameW, kFrameH);

struct VoTag {
    volatile int status; // 0 free, 2 decoded, 1 first field shown
    int reserved[15];
    uint64_t* tags[2]; // the display packets of the picture, one list per field
};
// write is the slot being decoded into and count the number of finished pictures. The oldest one
// is at write - count, wrapped: write 1 and count 3 give slot 3 of the five.
struct VoBuf {
    uint8_t* data[kVo];
    VoTag tag[kVo];
    volatile int write, count;
};

struct AudioDec {
    // 0 while the stream header is gathered, 1 while the driver's ring is first filled, 2 while it
    // plays.
    int state;
    QypStreamHeader sshd;
    QypStreamBody ssbd;
    int hdrCount;
    uint8_t* data;
    int put, count, size;
    int64_t totalBytes;
    uint32_t woxBuff;
    int woxBuffSize;
    int woxLastPos;
    int totalBytesSent;
    uint8_t is_mono;
    int volume;
    uint8_t is_pcm_init;
    uint8_t is_open_pcm[2];
    bool ownWox;
    int woxReadPrev;   // the driver's read offset at the last look
    int64_t woxPlayed; // bytes it has played since the start
};

// movie_init clears this to zeros, and the tear-down reads null pointers, false flags and negative
// handler ids as "nothing to undo". A new resource needs such a marker too.
struct Player {
    bool ready;
    IOSCdvdMsg* infile;
    bool fileOpen;
    ReadBuf rb;
    VideoDec vd;
    VoBuf vob;
    AudioDec ad;
    Display disp;
    int th_pri, th_pri_bak;
    int videoDecTh;
    bool is_videoDecTh;
    uint8_t* videoDecStack;
    int procCount;
    uint8_t is_on_dmac[7], is_on_intc[7];
    uint32_t d_ctrl_bak;
    uint64_t rz_imr_bak;
    bool machineSaved;
};

Player P;

// The DMA channels and interrupt causes the player takes over.
constexpr int kDmacs[7] = {0, 1, 2, 3, 4, 8, 9};
constexpr int kIntcs[7] = {0, 1, 2, 4, 5, 6, 7};

// Display state (interrupt side).
volatile int isCountVblank, isFrameEnd, isUp, handler_error, frd, vblankCount, shownPictures;
int hid_endimage = -1;

void ErrMessage(const char* m) {
    std::printf("[ Error ] %s\n", m);
}

// The decoder thread is created at this same priority, so rotating the queue is what lets the
// reader and the decoder take turns.
void switchThread() {
    RotateThreadReadyQueue(P.th_pri);
}
// A wait only the handler or the driver can end lets virtual time move too.
void switchThreadPoll() {
    switchThread();
    krnPoll();
}

// Callers do not test the result: a failed allocation ends in the assert here. Blocks are aligned
// to 64 bytes and are given back with iosFree.
template <class T> T* allocIn(int bytes) {
    void* p = iosMallocAlign(ios_partition_mpeg, bytes, 64);
    if (!p) debug_assert("mv_defs", __LINE__);
    return static_cast<T*>(p);
}

// ---- read ring ----

void readBufCreate(ReadBuf* rb) {
    rb->data = allocIn<uint8_t>(kReadRing);
    rb->size = kReadRing;
    rb->put = rb->count = 0;
}

// ---- input buffer ----

void viBufReset(ViBuf* vb) {
    WaitSema(vb->sema);
    vb->isActive = 1;
    vb->start = vb->readBytes = 0;
    vb->totalBytes = 0;
    vb->n_ts = vb->count_ts = vb->wt_ts = 0;
    SignalSema(vb->sema);
}

// The semaphore has to exist before viBufReset, which waits on it.
void viBufCreate(ViBuf* vb) {
    vb->data = allocIn<uint8_t>(kViSize);
    vb->n = kViBlocks;
    SemaParam sp{};
    sp.initCount = 1, sp.maxCount = 1;
    vb->sema = CreateSema(&sp);
    viBufReset(vb);
}

// Free space as up to two pieces (two blocks kept in reserve).
void viBufBeginPut(ViBuf* vb, uint8_t** p0, int* n0, uint8_t** p1, int* n1) {
    WaitSema(vb->sema);
    int free = kViSize - 2 * kViBlock - vb->readBytes;
    if (free < 0) free = 0;
    int w = (vb->start * kViBlock + vb->readBytes) % kViSize;
    // The first piece stops at the end of the ring and the rest starts at its front. With start
    // 255 and 1024 bytes pending, w is 523264, so the first piece has 1024 bytes and the second
    // 518144.
    int first = free < kViSize - w ? free : kViSize - w;
    *p0 = vb->data + w, *n0 = first;
    *p1 = vb->data, *n1 = free - first;
    SignalSema(vb->sema);
}

void viBufEndPut(ViBuf* vb, int n) {
    WaitSema(vb->sema);
    vb->readBytes += n;
    vb->totalBytes += uint64_t(n);
    SignalSema(vb->sema);
}

// The decoder found no data: every whole block pending goes to it. Answers the blocks given.
int viBufAddDMA(ViBuf* vb, QuvMpeg* mp) {
    WaitSema(vb->sema);
    int given = 0;
    if (!vb->isActive) {
        ErrMessage("DMA ADD not active");
    } else {
        // A partial block stays behind until more data fill it or viBufFlush rounds it up.
        while (vb->readBytes >= kViBlock) {
            quvMpegPutInput(mp, vb->data + vb->start * kViBlock, kViBlock);
            vb->start = (vb->start + 1) % vb->n;
            vb->readBytes -= kViBlock;
            given++;
        }
    }
    SignalSema(vb->sema);
    return given;
}

// Rounds the pending bytes up to whole blocks, since viBufAddDMA hands out nothing smaller: 5000
// become 6144. The bytes added are whatever the ring held there, which is why the end code is put
// in first.
void viBufFlush(ViBuf* vb) {
    WaitSema(vb->sema);
    vb->readBytes = (vb->readBytes + kViBlock - 1) / kViBlock * kViBlock;
    SignalSema(vb->sema);
}

int viBufCount(ViBuf* vb) {
    WaitSema(vb->sema);
    int n = vb->readBytes;
    SignalSema(vb->sema);
    return n;
}

// Stamps cover byte ranges of the input ring; a new range trims the older ones it overlaps.
bool viBufPutTs(ViBuf* vb, const TimeStamp& t) {
    WaitSema(vb->sema);
    bool ok = vb->count_ts < kTs;
    if (ok) {
        for (int k = 0; k < vb->count_ts; k++) {
            TimeStamp& s = vb->ts[(vb->wt_ts - vb->count_ts + k + kTs) % kTs];
            // Distance forward from the new range to the old one. A new range at 1000 of 500 bytes
            // and an old one at 1200 of 400 give off 200 and cut 300, which leaves the old one at
            // 1500 with 100 bytes.
            int off = (s.pos - t.pos + kViSize) % kViSize;
            if (s.len > 0 && off < t.len) {
                int cut = t.len - off;
                s.pos = (s.pos + cut) % kViSize;
                s.len = s.len > cut ? s.len - cut : 0;
            }
        }
        if (t.pts >= 0 || t.dts >= 0) {
            vb->ts[vb->wt_ts] = t;
            vb->wt_ts = (vb->wt_ts + 1) % kTs;
            vb->count_ts++;
        }
    }
    SignalSema(vb->sema);
    return ok;
}

// Finds the stamp whose bytes hold the decoder's position. The stream position modulo the ring
// size is the ring offset, because the data are written without gaps from offset 0 after a reset.
// Both answers are -1 when no stamp fits.
void viBufGetTs(ViBuf* vb, uint64_t taken, int64_t* pts, int64_t* dts) {
    WaitSema(vb->sema);
    *pts = *dts = -1;
    int pos = int(taken % uint64_t(kViSize));
    while (vb->count_ts > 0) {
        TimeStamp& s = vb->ts[(vb->wt_ts - vb->count_ts + kTs) % kTs];
        int off = (pos - s.pos + kViSize) % kViSize;
        if (s.len > 0 && off < s.len) {
            *pts = s.pts, *dts = s.dts;
            // A stamp is given out once, so a second picture starting in the same packet gets -1.
            vb->count_ts--;
            break;
        }
        // Within half a ring the stamp lies behind the position and is dropped; beyond that it is
        // still to come and is kept. At position 5000, a stamp at 1000 of 2000 bytes goes, while
        // one at 9000 gives 520288 and stays.
        if (off < kViSize / 2 && s.len > 0) { // already passed
            vb->count_ts--;
            continue;
        }
        break;
    }
    SignalSema(vb->sema);
}

// ---- decoder callbacks ----

int mpegError(QuvMpeg*, QuvMpegCbData* d, void*) {
    std::printf("%s\n", d->message ? d->message : "");
    return 1;
}
int mpegNodata(QuvMpeg* mp, QuvMpegCbData*, void* data) {
    VideoDec* vd = static_cast<VideoDec*>(data);
    // With no whole block to give, the turn passes to the reader, the thread that can bring more
    // data.
    if (viBufAddDMA(&vd->vibuf, mp) == 0) switchThread();
    return 1;
}
int mpegTS(QuvMpeg*, QuvMpegCbData* d, void* data) {
    VideoDec* vd = static_cast<VideoDec*>(data);
    viBufGetTs(&vd->vibuf, d->pos, &d->pts, &d->dts);
    return 1;
}

// ---- decoded-frame ring ----

uint8_t* voBufGetData(VoBuf* v) {
    return v->count >= kVo ? nullptr : v->data[v->write];
}
void voBufIncCount(VoBuf* v) {
    // The interrupt handlers read and change the same counters, so status, count and write have to
    // change as one step.
    DI();
    v->tag[v->write].status = 2;
    v->count = v->count + 1;
    v->write = (v->write + 1) % kVo;
    EI();
}
VoTag* voBufGetTag(VoBuf* v) {
    if (v->count <= 0) return nullptr;
    return &v->tag[(v->write - v->count + kVo) % kVo];
}
void voBufDecCount(VoBuf* v) {
    DI();
    if (v->count > 0) v->count = v->count - 1;
    EI();
}
void voBufReset(VoBuf* v) {
    DI();
    v->write = 0;
    v->count = 0;
    for (VoTag& t : v->tag) t.status = 0;
    EI();
}

// ---- display ----

void startDisplay(int waitEven) {
    while (krnField() == waitEven) krnPoll();
    // The wait above ends on a field other than the one passed. With 0 the display is therefore
    // switched on in the odd field, and the next even one can begin a picture.
    DI();
    isCountVblank = 1;
    vblankCount = 0;
    frd = 0;
    EI();
}
void endDisplay() {
    DI();
    isCountVblank = 0;
    frd = 0;
    EI();
}

// Steps the oldest picture through its states, 2 to 1 on an even field and 1 to 0 on the next odd
// one. A new picture therefore cannot begin on an odd field; it waits for the even one.
int vblankHandler(int) {
    isUp = krnField();
    if (!isCountVblank) return 0;
    Display& d = P.disp;
    // The window gets one picture per two fields: the buffer shown at the even field and the
    // one drawn meanwhile, shown from this odd field on.
    if (isUp == 1) {
        QuvRzDispEnv even = d.dispenv, odd = d.dispenv;
        even.fbp = uint32_t(d.fbp0), odd.fbp = uint32_t(d.fbp1);
        frameOutSwapWoven(even, odd);
    }
    vblankCount = vblankCount + 1;
    handler_error = quvRzSyncPath(1, 0) ? 1 : 0;
    if (handler_error) return 0; // the rasteriser is still busy: nothing moves
    VoTag* t = voBufGetTag(&P.vob);
    // No picture is ready: the display keeps what it has, and frd counts the vblank.
    if (!t) {
        frd = frd + 1;
    } else if (isUp == 0 && t->status == 2) {
        // A field loaded at one vblank is shown at the next: tags[1], sent here, appears at the
        // odd field, and tags[0], sent there, at the following even one.
        dispSwitch(&d, 0);
        loadImage(t->tags[1]);
        t->status = 1;
    } else if (isUp == 1 && t->status == 1) {
        dispSwitch(&d, 1);
        t->status = 0;
        // Set before the last transfer starts, so that handler_endimage frees the slot when that
        // transfer ends. Freeing it here would let the decoder write over a picture still being
        // sent.
        isFrameEnd = 1;
        shownPictures = shownPictures + 1;
        loadImage(t->tags[0]);
    }
    return 0;
}

// Runs when a transfer on the channel ends. The flag tells the picture's last transfer from its
// first, which must not free the slot.
int handler_endimage(int) {
    if (isFrameEnd) {
        voBufDecCount(&P.vob);
        isFrameEnd = 0;
    }
    return 0;
}

// ---- audio ----

void audioDecReset(AudioDec* ad) {
    if (ad->is_pcm_init) {
        SgStPcmVolume(3, 0, 0);
        SgStPcmStop(3);
    }
    ad->state = 0;
    ad->hdrCount = 0;
    ad->put = ad->count = 0;
    ad->totalBytes = 0;
    ad->totalBytesSent = 0;
    ad->woxLastPos = 0;
}

// On -1 the audio ring stays allocated, and audioDecDelete frees it through the tear-down.
int audioDecCreate(AudioDec* ad, int is_mono, int volume) {
    std::memset(ad, 0, sizeof *ad);
    ad->data = allocIn<uint8_t>(kAudioRing);
    ad->size = kAudioRing;
    ad->is_mono = uint8_t(is_mono);
    ad->volume = volume;
    ad->woxBuffSize = kWoxSize;
    ad->woxBuff = kLater ? 0 : soundWoxHeapAddrs;
    if (!ad->woxBuff) {
        ad->woxBuff = quvDaxAllocWoxHeap(kWoxSize);
        // Remembers that the driver's memory was allocated here; audioDecDelete must not free the
        // shared sound heap.
        ad->ownWox = true;
    }
    std::printf("adrs %d\n", int(ad->woxBuff));
    std::printf("Allocate WOX memory 0x%08x\n", unsigned(ad->woxBuff));
    if (!ad->woxBuff) return -1;
    SgStPcmInit();
    ad->is_pcm_init = 1;
    for (int c = 0; c < 2; c++) {
        // The two channels are interleaved in 512-byte blocks, so the second one starts 512 bytes
        // in.
        SgPcmChannelAttr a{uint32_t(c), 0x10400, ad->woxBuff + uint32_t(c) * 512, uint32_t(kWoxSize)};
        SgStPcmOpen(&a);
        ad->is_open_pcm[c] = 1;
    }
    SgStPcmSetEffect(8);
    return 0;
}

// Each resource has its marker cleared as it goes, so this works after a partial set-up and when
// called twice.
void audioDecDelete(AudioDec* ad) {
    for (int c = 0; c < 2; c++)
        if (ad->is_open_pcm[c]) SgStPcmClose(c), ad->is_open_pcm[c] = 0;
    if (ad->is_pcm_init) SgStPcmQuit(), ad->is_pcm_init = 0;
    if (ad->ownWox && ad->woxBuff) quvDaxFreeWoxHeap(ad->woxBuff);
    ad->woxBuff = 0, ad->ownWox = false;
    if (ad->data) iosFree(ad->data);
    ad->data = nullptr;
}

// Commits bytes that pcmCallback has already copied. They count towards the header until it is
// complete, and just the remainder moves the ring.
void audioDecEndPut(AudioDec* ad, int size) {
    if (ad->state == 0) {
        int h = kVjxPcmHeader - ad->hdrCount;
        int n = size < h ? size : h;
        ad->hdrCount += n;
        size -= n;
        if (ad->hdrCount == kVjxPcmHeader) {
            ad->state = 1;
            const QypStreamHeader& s = ad->sshd;
            std::printf("-------- audio information --------------------\n");
            std::printf(
                "[%c%c%c%c]\nheader size:                            %d\ntype(0:PCM big, 1:PCM little, "
                "2:ADPCM): %d\nsampling rate:                          %dHz\nchannels:               "
                "                %d\ninterleave size:                        %d\ninterleave start "
                "block address:         %d\ninterleave end block address:           %d\n",
                s.id[0], s.id[1], s.id[2], s.id[3], s.size, s.type, s.rate, s.ch, s.interSize, s.loopStart,
                s.loopEnd);
            std::printf("[%c%c%c%c]\ndata size:                              %d\n", ad->ssbd.id[0],
                        ad->ssbd.id[1], ad->ssbd.id[2], ad->ssbd.id[3], ad->ssbd.size);
        }
    }
    if (size > 0) {
        ad->put = (ad->put + size) % ad->size;
        ad->count += size;
        ad->totalBytes += size;
    }
}

// Takes a PCM packet whole or not at all. Answering 0 makes the demultiplexer offer it again,
// which does no harm: header bytes may have been copied, but hdrCount moves in audioDecEndPut
// alone, so the repeat writes them to the same place.
int pcmCallback(QuvMpeg*, QuvMpegStrData* s, void* data) {
    AudioDec* ad = static_cast<AudioDec*>(data);
    // The payload less its 4-byte prefix, as up to two pieces.
    const uint8_t* p0 = s->p[0];
    int n0 = s->n[0];
    const uint8_t* p1 = s->p[1];
    int n1 = s->n[1];
    int skip = kVjxPcmPrefix;
    int k = skip < n0 ? skip : n0;
    p0 += k, n0 -= k, skip -= k;
    if (skip > 0) {
        if (skip > n1) return 1; // too short to carry samples
        p1 += skip, n1 -= skip;
    }
    if (n0 == 0) p0 = p1, n0 = n1, p1 = nullptr, n1 = 0;
    int total = n0 + n1;
    // Header bytes first.
    int hdr = 0;
    if (ad->state == 0) {
        // The header can be split over packets and over the two pieces, so both structures are
        // joined into one run of bytes, filled on from hdrCount and split again.
        uint8_t hdrBytes[kVjxPcmHeader];
        std::memcpy(hdrBytes, &ad->sshd, sizeof ad->sshd);
        std::memcpy(hdrBytes + sizeof ad->sshd, &ad->ssbd, sizeof ad->ssbd);
        hdr = kVjxPcmHeader - ad->hdrCount;
        if (hdr > total) hdr = total;
        for (int i = 0; i < hdr; i++) hdrBytes[ad->hdrCount + i] = i < n0 ? p0[i] : p1[i - n0];
        std::memcpy(&ad->sshd, hdrBytes, sizeof ad->sshd);
        std::memcpy(&ad->ssbd, hdrBytes + sizeof ad->sshd, sizeof ad->ssbd);
        int a = hdr < n0 ? hdr : n0;
        p0 += a, n0 -= a;
        int b = hdr - a;
        if (b > 0) p1 += b, n1 -= b;
        if (n0 == 0) p0 = p1, n0 = n1, p1 = nullptr, n1 = 0;
    }
    int rest = n0 + n1;
    if (rest > ad->size - ad->count) {
        // Undo the header part: the packet comes again whole.
        return 0;
    }
    int w = ad->put, free = ad->size - ad->count;
    int d0 = free < ad->size - w ? free : ad->size - w;
    // copy2area answers 0 for an empty copy as well, so a packet holding just header bytes must
    // skip it or it would be refused for good.
    if (rest > 0 && !copy2area(ad->data + w, d0, ad->data, free - d0, p0, n0, p1, n1)) return 0;
    audioDecEndPut(ad, hdr + rest);
    return 1;
}

// Like copy2area into I/O-processor memory: the second piece is shortened first.
int sendToWOX2area(uint32_t pd0, int d0, uint32_t pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1,
                   int s1) {
    int room = d0 + d1;
    if (s0 + s1 > room) {
        if (s0 >= room)
            s0 = room, s1 = 0;
        else
            s1 = room - s0;
    }
    int sent = 0;
    auto put = [&](const uint8_t* src, int n) {
        while (n > 0) {
            uint32_t dst = sent < d0 ? pd0 + uint32_t(sent) : pd1 + uint32_t(sent - d0);
            int space = sent < d0 ? d0 - sent : d1 - (sent - d0);
            int m = n < space ? n : space;
            uint8_t* p = iopMemPtr(dst, uint32_t(m));
            // Bytes whose address gives no memory are dropped but still counted, so the ring
            // offsets stay in step.
            if (p) std::memcpy(p, src, size_t(m));
            src += m, n -= m, sent += m;
        }
    };
    put(ps0, s0);
    put(ps1, s1);
    return sent;
}

// Bytes the driver has played since the start, from the steps of its read offset (looked at
// more often than once a ring).
int64_t audioDecPlayed(AudioDec* ad) {
    int rd = int(SgStPcmWoxReadAddr(0)) % ad->woxBuffSize;
    // The step is taken modulo the ring: going from 24000 to 1000 in a ring of 24576 counts 1576
    // bytes.
    ad->woxPlayed += (rd - ad->woxReadPrev + ad->woxBuffSize) % ad->woxBuffSize;
    ad->woxReadPrev = rd;
    return ad->woxPlayed;
}

void audioDecSendToWOX(AudioDec* ad) {
    int start, space;
    if (ad->state == 1) {
        // During the first fill nothing is being read, so the room is simply what is left of one
        // ring. It reaches 0 at 24576 bytes, and sending then stops until audioDecStart.
        start = ad->totalBytesSent % ad->woxBuffSize;
        space = ad->woxBuffSize - ad->totalBytesSent;
    } else if (ad->state == 2) {
        // The room behind the read offset less the guard. Counting what is still unplayed tells
        // a full ring (just after the first fill) from an empty one, where both offsets match.
        int64_t unplayed = ad->totalBytesSent - audioDecPlayed(ad);
        if (unplayed < 0) {
            // The driver ran dry and played on round the ring: what it holds is stale. Count it
            // played up to here and go on at the block after its read offset, so the new data
            // come in order and never pass the reader.
            ad->woxPlayed = ad->totalBytesSent;
            // A read offset of 5000 gives 5120, and one of 24000 wraps to 0.
            ad->woxLastPos = (ad->woxReadPrev / kAudioStep + 1) * kAudioStep % ad->woxBuffSize;
            unplayed = 0;
        }
        start = ad->woxLastPos;
        space = int(ad->woxBuffSize - unplayed) - kAudioStep;
        // With 20720 bytes unplayed, 24576 - 20720 - 1024 leaves 2832, cut down to 2048.
        space = space < 0 ? 0 : space / kAudioStep * kAudioStep;
    } else {
        return;
    }
    // A step of 1024 bytes is one 512-byte block for each of the two channels, so sending whole
    // steps keeps them in line.
    int data = ad->count / kAudioStep * kAudioStep;
    if (space < kAudioStep || data < kAudioStep) return;
    int d0 = space < ad->woxBuffSize - start ? space : ad->woxBuffSize - start;
    // Offset of the oldest byte still waiting in the audio ring.
    int r = (ad->put - ad->count + ad->size) % ad->size;
    int s0 = data < ad->size - r ? data : ad->size - r;
    int n = sendToWOX2area(ad->woxBuff + uint32_t(start), d0, ad->woxBuff, space - d0, ad->data + r, s0,
                           ad->data, data - s0);
    ad->count -= n;
    ad->woxLastPos = (ad->woxLastPos + n) % ad->woxBuffSize;
    ad->totalBytesSent += n;
}

bool audioDecIsPreset(const AudioDec* ad) {
    return ad->totalBytesSent >= ad->woxBuffSize;
}

// Both channels go back to offset 0 together with woxReadPrev and woxPlayed, so that
// audioDecPlayed counts from where the driver starts. The 3 passed to the driver selects both
// channels, 1 and 2.
void audioDecStart(AudioDec* ad) {
    SgStPcmLseek(0, 0);
    SgStPcmLseek(1, 0);
    ad->woxReadPrev = 0;
    ad->woxPlayed = 0;
    if (ad->is_mono) {
        SgStPcmVolume(3, ad->volume / 2, ad->volume / 2);
    } else {
        SgStPcmVolume(1, 0, ad->volume);
        SgStPcmVolume(2, ad->volume, 0);
    }
    // The PCM channels play through core 1's master: full scale, so the samples come out at
    // the movie's own volume.
    SgSetMasterVol(1, 0x3FFF, 0x3FFF);
    SgStPcmPlay(3);
    ad->state = 2;
}

// ---- video ----

int videoCallback(QuvMpeg*, QuvMpegStrData* s, void* data) {
    VideoDec* vd = static_cast<VideoDec*>(data);
    uint8_t *p0, *p1;
    int n0, n1;
    viBufBeginPut(&vd->vibuf, &p0, &n0, &p1, &n1);
    int n = copy2area(p0, n0, p1, n1, s->p[0], s->n[0], s->p[1], s->n[1]);
    if (n == 0) return 0;
    if (s->pts >= 0 || s->dts >= 0) {
        TimeStamp t{s->pts, s->dts, int((p0 - vd->vibuf.data) % kViSize), n};
        // The stamp goes in before viBufEndPut shows the bytes to the decoder, which could
        // otherwise ask for a stamp not yet there. When the table is full the data still go in,
        // without a time.
        if (!viBufPutTs(&vd->vibuf, t)) ErrMessage("pts buffer overflow");
    }
    viBufEndPut(&vd->vibuf, n);
    return 1;
}

// Body of the decoder thread. An abort is noticed between pictures, and the end of the stream, an
// error or an abort all lead to state 3 below.
void videoDecMain(void*) {
    VideoDec* vd = &P.vd;
    viBufReset(&vd->vibuf);
    voBufReset(&P.vob);
    bool first = true;
    for (;;) {
        if (vd->state == 1) {
            std::printf("decode thread: aborted\n");
            break;
        }
        uint8_t* pic;
        while (!(pic = voBufGetData(&P.vob))) switchThreadPoll();
        int r = quvMpegGetPicture(&vd->mpeg, pic, kMbCount);
        int w = vd->mpeg.width, h = vd->mpeg.height;
        // A picture that does not fit a frame is an error too.
        if (r > 0 && (w > P.disp.disp_w || h > P.disp.disp_h || h > kFrameH || w % 16 || h % 16)) r = -1;
        if (r < 0) {
            ErrMessage("quvMpegGetPicture() decode error");
            break;
        }
        if (r == 0) break;
        if (first) {
            std::printf("movie %d x %d\n", w, h);
            Display& d = P.disp;
            for (int e = 0; e < kVo; e++)
                for (int f = 0; f < 2; f++)
                    dispSetTags(&d, P.vob.tag[e].tags[f], P.vob.data[e], f, (d.disp_w - w) / 2,
                                (d.disp_h - h) / 4, w, h / 2, w, h);
            first = false;
        }
        voBufIncCount(&P.vob);
        switchThread();
    }
    quvMpegReset(&vd->mpeg);
    // This tells readMpeg that no more pictures will come. The thread then idles until termAll
    // ends it.
    vd->state = 3;
    for (;;) switchThreadPoll();
}

// Empty input alone is not enough: the decoder may still hold reference pictures that have not
// been given out.
bool videoDecIsFlushed(VideoDec* vd) {
    return viBufCount(&vd->vibuf) == 0 && quvMpegIsRefBuffEmpty(&vd->mpeg);
}

// ---- set-up and tear-down ----

void termAll() {
    if (P.fileOpen) iosCdvdDirectStClose(P.infile);
    P.fileOpen = false;
    if (P.vd.hid_vblank >= 0) {
        DisableIntc(INTC_VBLANK_S);
        RemoveIntcHandler(INTC_VBLANK_S, P.vd.hid_vblank);
        P.vd.hid_vblank = -1;
    }
    if (hid_endimage >= 0) {
        DisableDmac(QUV_DMA_RZ);
        RemoveDmacHandler(QUV_DMA_RZ, hid_endimage);
        hid_endimage = -1;
    }
    if (P.is_videoDecTh) {
        TerminateThread(P.videoDecTh);
        DeleteThread(P.videoDecTh);
        P.is_videoDecTh = false;
    }
    audioDecDelete(&P.ad);
    if (P.vd.mpeg.impl) quvMpegDelete(&P.vd.mpeg);
    if (P.vd.vibuf.sema > 0) DeleteSema(P.vd.vibuf.sema);
    P.vd.vibuf.sema = 0;
    for (uint8_t*& d : P.vob.data)
        if (d) iosFree(d), d = nullptr;
    for (VoTag& t : P.vob.tag)
        for (uint64_t*& l : t.tags)
            if (l) dmaUnmapRegion(l), iosFree(l), l = nullptr;
    for (void* p : {static_cast<void*>(P.rb.data), static_cast<void*>(P.vd.vibuf.data),
                    static_cast<void*>(P.vd.mpegWork), static_cast<void*>(P.videoDecStack),
                    static_cast<void*>(P.infile)})
        if (p) iosFree(p);
    P.rb.data = P.vd.vibuf.data = P.vd.mpegWork = P.videoDecStack = nullptr;
    P.infile = nullptr;
    if (P.machineSaved) quvDmaSetCtrl(P.d_ctrl_bak);
}

// Answers -1 at the first failure and cleans up nothing itself; movie_init then calls movie_end
// for that.
int initAll(const char* name, int w, int h, int x, int y, int is_mono, int volume, uint32_t clear) {
    P.vd.hid_vblank = -1;
    hid_endimage = -1;
    isCountVblank = 0;
    isFrameEnd = 0;
    handler_error = 0;
    frd = 0;
    vblankCount = 0;
    dispCreate(&P.disp, w, h, x, y);
    dispClear(&P.disp, clear);
    P.d_ctrl_bak = quvDmaGetCtrl();
    std::printf("D_CTRL %x\n", unsigned(P.d_ctrl_bak));
    // The saved value is put back by termAll.
    quvDmaSetCtrl(P.d_ctrl_bak | DMA_CTRL_DMAE | DMA_CTRL_RELE);
    quvDmaClearStat(1u << QUV_DMA_RZ);
    std::printf("open movie file %s\n", name);
    P.infile = allocIn<IOSCdvdMsg>(int(sizeof(IOSCdvdMsg)));
    std::memset(P.infile, 0, sizeof *P.infile);
    std::snprintf(P.infile->fileName, sizeof P.infile->fileName, "%s", name);
    iosCdvdDirectStOpen(P.infile);
    if (P.infile->result != 0) return -1;
    P.fileOpen = true;
    readBufCreate(&P.rb);
    quvMpegInit();
    P.vd.mpegWork = allocIn<uint8_t>(kWorkSize);
    if (quvMpegCreate(&P.vd.mpeg, P.vd.mpegWork, kWorkSize) != 0) return -1;
    quvMpegAddCallback(&P.vd.mpeg, QUV_MPEG_CB_ERROR, mpegError, &P.vd);
    quvMpegAddCallback(&P.vd.mpeg, QUV_MPEG_CB_NODATA, mpegNodata, &P.vd);
    quvMpegAddCallback(&P.vd.mpeg, QUV_MPEG_CB_TIMESTAMP, mpegTS, &P.vd);
    P.vd.state = 0;
    viBufCreate(&P.vd.vibuf);
    if (audioDecCreate(&P.ad, is_mono, volume) != 0) return -1;
    quvMpegAddStrCallback(&P.vd.mpeg, QUV_MPEG_STR_VIDEO, 0, videoCallback, &P.vd);
    quvMpegAddStrCallback(&P.vd.mpeg, QUV_MPEG_STR_PCM, 0, pcmCallback, &P.ad);
    for (uint8_t*& d : P.vob.data) d = allocIn<uint8_t>(kFrameBytes);
    for (VoTag& t : P.vob.tag) {
        t.tags[0] = allocIn<uint64_t>(kField0Entries * 16);
        t.tags[1] = allocIn<uint64_t>(kField1Entries * 16);
    }
    voBufReset(&P.vob);
    std::printf("create video decode thread\n");
    P.videoDecStack = allocIn<uint8_t>(kThreadStack);
    ThreadParam tp{};
    tp.entry = videoDecMain;
    tp.stack = P.videoDecStack;
    tp.stackSize = kThreadStack;
    // The same priority as the calling thread: switchThread rotates just that queue.
    tp.initPriority = P.th_pri;
    P.videoDecTh = CreateThread(&tp);
    if (P.videoDecTh < 0) return -1;
    std::printf("start thread\n");
    StartThread(P.videoDecTh, nullptr);
    P.is_videoDecTh = true;
    std::printf("add intc\n");
    // Keeps the vblank handler from showing anything between its installation here and
    // startDisplay.
    isCountVblank = 0;
    P.vd.hid_vblank = AddIntcHandler(INTC_VBLANK_S, vblankHandler, 0);
    if (P.vd.hid_vblank < 0) {
        std::printf("add intc failed\n");
        return -1;
    }
    EnableIntc(INTC_VBLANK_S);
    std::printf("add dmac\n");
    hid_endimage = AddDmacHandler(QUV_DMA_RZ, handler_endimage, 0);
    if (hid_endimage < 0) {
        std::printf("add dmac failed\n");
        return -1;
    }
    EnableDmac(QUV_DMA_RZ);
    return 0;
}

// After the reading: the audio still in the read ring goes on to the driver.
void pumpAudio(VideoDec* vd, ReadBuf* rb) {
    uint8_t* g;
    int count;
    // The demultiplexer runs over whatever is left, and its callbacks refill the audio ring before
    // the next send. Bytes it does not take stay in the read ring.
    readBufBeginGet(rb, &g, &count);
    if (count > 0)
        readBufEndGet(rb, quvMpegDemuxPssRing(&vd->mpeg, rb->data, rb->size, int(g - rb->data), count));
    audioDecSendToWOX(&P.ad);
}

// The read and demultiplex loop; returns the abort flag.
int readMpeg(VideoDec* vd, ReadBuf* rb, int (*abort_chk)()) {
    // toRead counts the bytes still to come from the file and toDemux those not yet demultiplexed,
    // so toDemux also covers what waits in the read ring.
    int64_t toRead = P.infile->size, toDemux = P.infile->size;
    int aborted = 0;
    bool started = false;
    for (;;) {
        if (toDemux < 5 || vd->state == 3) break;
        // Abort is not asked for before 11 pictures are decoded, nor again once granted. A null
        // callback means that the movie cannot be aborted.
        if (vd->mpeg.frameCount >= 11 && abort_chk && !aborted && abort_chk()) {
            aborted = 1;
            vd->state = 1;
        }
        bool moved = false;
        // A read fills up to a whole piece, so at least 65536 bytes must be free.
        if (toRead > 0 && rb->size - rb->count > 0xFFFF) {
            uint8_t* p;
            int free;
            readBufBeginPut(rb, &p, &free);
            int err = 0;
            int n = iosCdvdDirectStRead(P.infile, p, kReadPiece, &err);
            if (err || n < 0) {
                dispClear(&P.disp, 0x80000000u);
                endDisplay();
                audioDecReset(&P.ad);
                return aborted;
            }
            // The read does not wait: a stream that holds nothing yet delivers 0 bytes.
            if (n > toRead) n = int(toRead);
            readBufEndPut(rb, n);
            toRead -= n;
            moved = n > 0;
        }
        switchThread();
        uint8_t* g;
        int count;
        readBufBeginGet(rb, &g, &count);
        int used = quvMpegDemuxPssRing(&vd->mpeg, rb->data, rb->size, int(g - rb->data), count);
        readBufEndGet(rb, used);
        toDemux -= used;
        if (used > 0) moved = true;
        // The file is read and what is left is no whole packet: drop it.
        if (toRead == 0 && used == 0 && count > 0 && count == toDemux && !quvMpegDemuxRefused(&vd->mpeg)) {
            // A callback that has no room also leaves 0 bytes used. That packet must be retried,
            // not dropped, hence the quvMpegDemuxRefused test.
            std::printf("mpeg: %d bytes at the end skipped\n", count);
            readBufEndGet(rb, count);
            toDemux = 0;
        }
        audioDecSendToWOX(&P.ad);
        // Waiting for a full frame ring and a full driver ring gives both a reserve and starts
        // picture and sound together.
        if (!started && P.vob.count >= kVo && audioDecIsPreset(&P.ad)) {
            startDisplay(0);
            audioDecStart(&P.ad);
            started = true;
        }
        if (!moved) krnPoll();
    }
    // Flush: the end code, then wait until the decoder has given out everything.
    static const uint8_t end[4] = {0, 0, 1, VJX_SEQ_END};
    for (;;) {
        uint8_t *p0, *p1;
        int n0, n1;
        viBufBeginPut(&vd->vibuf, &p0, &n0, &p1, &n1);
        if (copy2area(p0, n0, p1, n1, end, 4, nullptr, 0)) {
            // The end code is followed by the rounding, so that it leaves the ring in a whole
            // block even when little data came before it.
            viBufEndPut(&vd->vibuf, 4);
            viBufFlush(&vd->vibuf);
            if (vd->state != 3) vd->state = 2;
            break;
        }
        switchThreadPoll();
    }
    while (!videoDecIsFlushed(vd) && vd->state != 3) {
        // Pictures still held must be shown for the decoder to go on.
        if (!started && P.vob.count >= kVo) {
            // A short movie may end before the driver's ring has filled. The start then goes by
            // the pictures alone, since a full frame ring would hold up the decoder for good.
            startDisplay(0);
            audioDecStart(&P.ad);
            started = true;
        }
        pumpAudio(vd, rb);
        switchThreadPoll();
    }
    // Let the ring's last pictures be shown.
    if (started)
        for (int i = 0; i < 4 * kVo && P.vob.count > 0; i++) {
            pumpAudio(vd, rb);
            switchThreadPoll();
        }
    // And the sound still queued be heard (a few seconds at most).
    if (started && !aborted)
        for (int i = 0; i < 600 && P.ad.state == 2; i++) {
            pumpAudio(vd, rb);
            // Done when less than one sendable step is left and the driver has played what it was
            // sent. The loop's limit covers a driver that stops moving.
            if (P.ad.count < kAudioStep && audioDecPlayed(&P.ad) >= P.ad.totalBytesSent) break;
            switchThreadPoll();
        }
    dispClear(&P.disp, 0x80000000u);
    endDisplay();
    audioDecReset(&P.ad);
    return aborted;
}

} // namespace

// Copies two source pieces into two destination pieces, or nothing at all when they do not fit,
// and answers the bytes copied. Sources of 15 and 5 into pieces of 10 and 20 put 10 bytes in the
// first and 10 in the second, and answer 20.
int copy2area(uint8_t* pd0, int d0, uint8_t* pd1, int d1, const uint8_t* ps0, int s0, const uint8_t* ps1,
              int s1) {
    if (s0 < 0 || s1 < 0 || d0 < 0 || d1 < 0 || s0 + s1 > d0 + d1) return 0;
    int at = 0;
    auto put = [&](const uint8_t* src, int n) {
        while (n > 0) {
            uint8_t* dst = at < d0 ? pd0 + at : pd1 + (at - d0);
            int space = at < d0 ? d0 - at : d1 - (at - d0);
            int m = n < space ? n : space;
            std::memcpy(dst, src, size_t(m));
            src += m, n -= m, at += m;
        }
    };
    put(ps0, s0);
    put(ps1, s1);
    return s0 + s1;
}

// free is the room in the whole ring, not the run up to its end, so the caller has to mind the
// wrap.
void readBufBeginPut(const ReadBuf* rb, uint8_t** ptr, int* free) {
    *ptr = rb->data + rb->put;
    *free = rb->size - rb->count;
}
// Commits n bytes after they are written, cut to the free room, and answers how many were taken.
int readBufEndPut(ReadBuf* rb, int n) {
    int free = rb->size - rb->count;
    if (n > free) n = free;
    if (n < 0) n = 0;
    rb->put = (rb->put + n) % rb->size;
    rb->count += n;
    return n;
}
// The oldest byte lies count bytes behind put. count may run over the ring's end, so a reader also
// needs the ring's base and size, as the demultiplexer is given.
void readBufBeginGet(const ReadBuf* rb, uint8_t** ptr, int* count) {
    *ptr = rb->data + (rb->put - rb->count + rb->size) % rb->size;
    *count = rb->count;
}
int readBufEndGet(ReadBuf* rb, int n) {
    if (n > rb->count) n = rb->count;
    if (n < 0) n = 0;
    rb->count -= n;
    return n;
}

int movie_init(const char* fname, int disp_w, int disp_h, int disp_x, int disp_y, int is_mono,
               unsigned clear_color) {
    // Any pointers still held here would be lost, so an earlier movie must have been ended first.
    std::memset(&P, 0, sizeof P);
    // 0 is a valid handler id for the tear-down's test, so "none" has to be set as -1 after the
    // clearing.
    P.vd.hid_vblank = -1;
    ThreadParam self{};
    ReferThreadStatus(TH_SELF, &self);
    P.th_pri = P.th_pri_bak = self.currentPriority;
    quvRzSyncPath(0, 0);
    P.rz_imr_bak = quvRzGetIMR();
    std::printf("quvRzGetIMR() %lx\n", static_cast<unsigned long>(P.rz_imr_bak));
    DI();
    for (int i = 0; i < 7; i++) {
        // Notes which channels were on, so that movie_end switches back on just those.
        P.is_on_dmac[i] = uint8_t(DisableDmac(kDmacs[i]) == 1);
        std::printf("dmac %d %d\n", kDmacs[i], P.is_on_dmac[i]);
    }
    for (int i = 0; i < 7; i++) {
        P.is_on_intc[i] = uint8_t(DisableIntc(kIntcs[i]) == 1);
        std::printf("intc %d %d\n", kIntcs[i], P.is_on_intc[i]);
    }
    EI();
    P.machineSaved = true;
    // The frame buffers have a fixed height, so a taller window is cut to it.
    if (disp_h > kFrameH) disp_h = kFrameH;
    if (initAll(fname, disp_w, disp_h, disp_x, disp_y, is_mono, 0x3FFF, clear_color) != 0) {
        std::printf("movie init failed\n");
        // A failed set-up is already cleaned up when -1 is returned.
        movie_end();
        return -1;
    }
    P.ready = true;
    return 0;
}

// Plays the movie once and answers 1 when it was aborted. movie_end clears ready, so another call
// without a new movie_init answers 0 at once.
int movie_proc(int (*abort_chk)()) {
    std::printf("= %d =\n", P.procCount++);
    if (!P.ready) return 0; // the set-up failed: nothing to play
    int r = readMpeg(&P.vd, &P.rb, abort_chk);
    movie_end();
    return r;
}

void movie_end() {
    if (P.disp.fb_w) dispClear(&P.disp, 0x80000000u);
    // The player's own handlers are removed before the channels and interrupts that were on
    // earlier are enabled again.
    termAll();
    if (P.machineSaved) {
        quvRzPutIMR(P.rz_imr_bak);
        std::printf("quvRzGetIMR() %lx\n", static_cast<unsigned long>(quvRzGetIMR()));
        for (int i = 0; i < 7; i++)
            if (P.is_on_dmac[i]) EnableDmac(kDmacs[i]);
        for (int i = 0; i < 7; i++)
            if (P.is_on_intc[i]) EnableIntc(kIntcs[i]);
        // Keeps a second movie_end from restoring the old machine state again.
        P.machineSaved = false;
    }
    ChangeThreadPriority(TH_SELF, P.th_pri_bak);
    P.ready = false;
    std::printf("movie end\n");
}

MovieAudioState movieAudioState() {
    return {P.ad.state,      P.ad.hdrCount,  P.ad.count,     P.ad.totalBytesSent,
            P.ad.totalBytes, P.ad.woxPlayed, P.ad.sshd.rate, P.ad.sshd.ch};
}

// Sets up the packet side alone, on a static ring. woxBuffSize stays 0 and the sending functions
// divide by it, so they must not be run in this state.
void movieAudioTestReset() {
    static uint8_t ring[kAudioRing];
    std::memset(&P.ad, 0, sizeof P.ad);
    P.ad.data = ring;
    P.ad.size = kAudioRing;
}

// Feeds one packet through the real callback: 1 when it was taken, 0 when the ring had no room for
// it.
int moviePcmPacket(const uint8_t* p0, int n0, const uint8_t* p1, int n1) {
    QuvMpegStrData s{{p0, p1}, {n0, n1}, 0, 0};
    return pcmCallback(nullptr, &s, &P.ad);
}

// Copies the oldest waiting bytes without consuming them and answers how many there were, at most
// n.
int movieAudioPeek(uint8_t* out, int n) {
    const AudioDec& ad = P.ad;
    if (!ad.data) return 0;
    if (n > ad.count) n = ad.count;
    const int r = (ad.put - ad.count + ad.size) % ad.size;
    for (int i = 0; i < n; i++) out[i] = ad.data[(r + i) % ad.size];
    return n;
}

MovieDisplayState movieDisplayState() {
    return {isCountVblank, frd, shownPictures, vblankCount};
}
