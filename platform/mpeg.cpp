/*
 * Splits an MPEG program stream held in a ring buffer into packets for registered stream
 * callbacks, and decodes an MPEG-2 video stream into RGBA macroblocks with libavcodec. The two
 * halves meet in the caller: the demuxer does not feed the decoder itself, and video bytes reach
 * it through quvMpegPutInput, for instance from a stream callback or the no-data callback.
 * quvMpegGetPicture then pulls: it asks the decoder for a frame, parses pending input when there
 * is none, and drains once the sequence end code has been parsed. Per-decoder state lives in
 * QuvMpegImpl, while the loaded library functions are shared in g_av. quvMpegCreate has to succeed
 * before the other calls do useful work.
 */
#include "platform/mpeg.hpp"

#include "formats/vjx.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// The decoder's libraries, loaded when the first decoder is made: a run that plays no movie never
// maps them.
struct AvApi {
    // decltype takes the signature from the FFmpeg headers without referring to the function
    // itself, so the calls below must go through g_av for this code to need no link-time
    // dependency.
    decltype(&::av_frame_alloc) av_frame_alloc = nullptr;
    decltype(&::av_frame_free) av_frame_free = nullptr;
    decltype(&::av_frame_unref) av_frame_unref = nullptr;
    decltype(&::av_log_set_level) av_log_set_level = nullptr;
    decltype(&::av_packet_alloc) av_packet_alloc = nullptr;
    decltype(&::av_packet_free) av_packet_free = nullptr;
    decltype(&::av_parser_close) av_parser_close = nullptr;
    decltype(&::av_parser_init) av_parser_init = nullptr;
    decltype(&::av_parser_parse2) av_parser_parse2 = nullptr;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3 = nullptr;
    decltype(&::avcodec_find_decoder) avcodec_find_decoder = nullptr;
    decltype(&::avcodec_free_context) avcodec_free_context = nullptr;
    decltype(&::avcodec_open2) avcodec_open2 = nullptr;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame = nullptr;
    decltype(&::avcodec_send_packet) avcodec_send_packet = nullptr;
    decltype(&::sws_freeContext) sws_freeContext = nullptr;
    decltype(&::sws_getContext) sws_getContext = nullptr;
    decltype(&::sws_scale) sws_scale = nullptr;
    // ok turns true only after every symbol is found; closeCodec relies on it before calling
    // through these pointers.
    bool tried = false, ok = false;
};
AvApi g_av;

template <typename F> bool avSymbol(void* lib, const char* name, F& out) {
    out = reinterpret_cast<F>(dlsym(lib, name));
    return out != nullptr;
}

// Loads once per process. A failure is remembered as well, so later decoders fail at once without
// another attempt or message.
bool avLoad() {
    AvApi& a = g_av;
    if (a.tried) return a.ok;
    a.tried = true;
    // The major version of the headers is part of the file name because code below reads and
    // writes fields of AVFrame, AVPacket and AVCodecContext directly, and their layout may change
    // between majors.
    const char* names[3] = {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
                            "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR)};
    // The handles are not kept or closed: the function pointers in g_av need the libraries mapped
    // for the rest of the run.
    void* lib[3];
    for (int i = 0; i < 3; i++) {
        lib[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!lib[i]) {
            std::printf("mpeg: cannot load %s: %s\n", names[i], dlerror());
            return false;
        }
    }
    bool ok = true;
    // The lookup stands left of && so that it still runs after an earlier one has failed.
    ok = avSymbol(lib[0], "av_frame_alloc", a.av_frame_alloc) && ok;
    ok = avSymbol(lib[0], "av_frame_free", a.av_frame_free) && ok;
    ok = avSymbol(lib[0], "av_frame_unref", a.av_frame_unref) && ok;
    ok = avSymbol(lib[0], "av_log_set_level", a.av_log_set_level) && ok;
    ok = avSymbol(lib[1], "av_packet_alloc", a.av_packet_alloc) && ok;
    ok = avSymbol(lib[1], "av_packet_free", a.av_packet_free) && ok;
    ok = avSymbol(lib[1], "av_parser_close", a.av_parser_close) && ok;
    ok = avSymbol(lib[1], "av_parser_init", a.av_parser_init) && ok;
    ok = avSymbol(lib[1], "av_parser_parse2", a.av_parser_parse2) && ok;
    ok = avSymbol(lib[1], "avcodec_alloc_context3", a.avcodec_alloc_context3) && ok;
    ok = avSymbol(lib[1], "avcodec_find_decoder", a.avcodec_find_decoder) && ok;
    ok = avSymbol(lib[1], "avcodec_free_context", a.avcodec_free_context) && ok;
    ok = avSymbol(lib[1], "avcodec_open2", a.avcodec_open2) && ok;
    ok = avSymbol(lib[1], "avcodec_receive_frame", a.avcodec_receive_frame) && ok;
    ok = avSymbol(lib[1], "avcodec_send_packet", a.avcodec_send_packet) && ok;
    ok = avSymbol(lib[2], "sws_freeContext", a.sws_freeContext) && ok;
    ok = avSymbol(lib[2], "sws_getContext", a.sws_getContext) && ok;
    ok = avSymbol(lib[2], "sws_scale", a.sws_scale) && ok;
    if (!ok) {
        std::printf("mpeg: the movie decoder's libraries lack a function\n");
        return false;
    }
    a.av_log_set_level(AV_LOG_QUIET);
    a.ok = true;
    return true;
}

// One registered elementary stream. A null cb marks the slot as free.
struct StrCb {
    int type = -1, ch = -1;
    QuvMpegStrCb cb = nullptr;
    void* data = nullptr;
};

} // namespace

// Decoder and demuxer state behind a QuvMpeg. Bytes go from input through chunk and parser into
// pkt, then come back as frame, and sws turns that into rgba.
struct QuvMpegImpl {
    StrCb str[QUV_MPEG_STREAMS];
    QuvMpegCb cb[QUV_MPEG_CB_COUNT] = {};
    void* cbData[QUV_MPEG_CB_COUNT] = {};
    const AVCodec* codec = nullptr;
    AVCodecContext* ctx = nullptr;
    AVCodecParserContext* parser = nullptr;
    AVPacket* pkt = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* sws = nullptr;
    // The size and pixel format sws was made for; convert builds a new context when a frame
    // differs.
    int swsW = 0, swsH = 0, swsFmt = -1;
    std::vector<uint8_t> input; // handed over, not yet parsed
    std::vector<uint8_t> chunk; // the piece the parser reads, with the zeroed tail it may read past
    // Bytes of input before this index have been parsed; they stay in the vector until it is used
    // up completely.
    size_t inputPos = 0;
    uint32_t scan = 0xFFFFFFFFu; // last bytes seen, for the end code
    // The stages of the end, in order: end code received, decoder told to flush, last picture
    // handed out.
    bool endSeen = false, drained = false, ended = false;
    // Bytes the parser has consumed since creation or reset, reported as pos to the timestamp
    // callback.
    uint64_t taken = 0;
    bool refused = false; // the last pass ended on a refused packet
    std::vector<uint8_t> rgba;
};

namespace {

// Byte i of the two-piece view.
struct Ring {
    const uint8_t* ring;
    int size, start;
    uint8_t at(int i) const { return ring[(start + i) % size]; }
    // Describes n bytes at offset off as one or two runs, split where the ring wraps. With size
    // 100, start 90, off 5 and n 20, a is 95: the first run is 5 bytes at 95, the second 15 bytes
    // at 0. Without a wrap the second pointer is null.
    void pieces(int off, int n, QuvMpegStrData& s) const {
        int a = (start + off) % size;
        int first = n < size - a ? n : size - a;
        s.p[0] = ring + a, s.n[0] = first;
        s.p[1] = ring, s.n[1] = n - first;
        if (s.n[1] == 0) s.p[1] = nullptr;
    }
};

// The caller must have checked that i + 2 is within the valid bytes; at() wraps around and would
// otherwise read stale ring data.
bool startCode(const Ring& r, int i) {
    return r.at(i) == 0 && r.at(i + 1) == 0 && r.at(i + 2) == 1;
}

const StrCb* findStream(const QuvMpegImpl* m, int type, int ch) {
    for (const StrCb& s : m->str)
        if (s.cb && s.type == type && s.ch == ch) return &s;
    return nullptr;
}

void broken(int id, int pos, int n) {
    std::printf("mpeg: broken packet 0x%02x at %d skipped (%d bytes)\n", id, pos, n);
}

} // namespace

// Takes the first slot that is free or already holds this type and channel. Returns -1 when there
// is none among the QUV_MPEG_STREAMS slots.
int quvMpegAddStrCallback(QuvMpeg* mp, int type, int ch, QuvMpegStrCb cb, void* data) {
    if (!mp || !mp->impl) return -1;
    for (StrCb& s : mp->impl->str)
        if (!s.cb || (s.type == type && s.ch == ch)) {
            s = StrCb{type, ch, cb, data};
            return 0;
        }
    return -1;
}

// Walks the packets in count bytes from start and returns how many bytes are finished with. An
// incomplete packet at the end is not counted, so the caller must offer it again from its first
// byte once more data has arrived.
int quvMpegDemuxPssRing(QuvMpeg* mp, const uint8_t* ring, int size, int start, int count) {
    if (!mp || !mp->impl || !ring || size <= 0 || count <= 0) return 0;
    if (count > size) count = size;
    // Brings a start outside the ring into range, negative ones included: -1 in a ring of 100
    // becomes 99.
    start = ((start % size) + size) % size;
    Ring r{ring, size, start};
    int pos = 0;
    mp->impl->refused = false;
    while (count - pos >= 4) {
        int left = count - pos;
        if (!startCode(r, pos)) {
            int q = pos + 1;
            while (q + 3 <= count && !startCode(r, q)) q++;
            // No start code was found. The last two bytes are kept because they may be the first
            // two of a start code whose rest has not arrived: with 10 bytes, 8 are skipped.
            if (q + 3 > count) q = count - 2;
            std::printf("mpeg: %d bytes without a start code skipped at %d\n", q - pos, pos);
            pos = q;
            continue;
        }
        int id = r.at(pos + 3);
        if (id == VJX_PACK) {
            // The fifth byte tells the two pack header forms apart, so it must be present before
            // the length can be known.
            if (left < 5) break;
            int len;
            uint8_t b4 = r.at(pos + 4);
            if ((b4 & 0xC0) == 0x40) {
                if (left < kVjxPackHeader) break;
                // The low three bits of byte 13 give the number of stuffing bytes, 0 to 7, after
                // the fixed part of an MPEG-2 pack header.
                len = kVjxPackHeader + (r.at(pos + 13) & 7);
            } else if ((b4 & 0xF0) == 0x20) {
                len = kVjxPackHeaderV1;
            } else {
                broken(id, pos, 4);
                // Without a trustworthy length only the start code is passed over; the scan above
                // then finds the next one.
                pos += 4;
                continue;
            }
            if (left < len) break;
            pos += len;
            continue;
        }
        if (id == VJX_END) {
            pos += 4;
            continue;
        }
        if (id < VJX_SYSTEM) {
            broken(id, pos, 4);
            pos += 4;
            continue;
        }
        if (left < kVjxPesFixed) break;
        // The length is big-endian and counts the bytes after the length field: 0x07 0xEC gives
        // 2,028.
        int plen = r.at(pos + 4) << 8 | r.at(pos + 5);
        int total = kVjxPesFixed + plen;
        if (left < total) break;
        bool video = id >= VJX_VIDEO_FIRST && id <= VJX_VIDEO_LAST;
        if (video || id == VJX_PRIVATE1) {
            // MPEG-2 PES header: '10' flags, flags, header data length.
            if (plen < 3 || (r.at(pos + 6) & 0xC0) != 0x80 || 3 + r.at(pos + 8) > plen) {
                broken(id, pos, total);
                pos += total;
                continue;
            }
            int flags = r.at(pos + 7), hl = r.at(pos + 8);
            QuvMpegStrData s{};
            // -1 stands for no stamp.
            s.pts = s.dts = -1;
            uint8_t st[5];
            // A set flag counts only if the header is long enough for the five bytes of the stamp.
            // The second stamp follows the first, so it needs ten.
            if ((flags & VJX_PES_PTS) && hl >= 5) {
                for (int k = 0; k < 5; k++) st[k] = r.at(pos + 9 + k);
                s.pts = vjxGetStamp(st);
                if ((flags & VJX_PES_DTS) && hl >= 10) {
                    for (int k = 0; k < 5; k++) st[k] = r.at(pos + 14 + k);
                    s.dts = vjxGetStamp(st);
                }
            }
            // With plen 2,028 and hl 10, the payload starts 19 bytes into the packet and has 2,028
            // - 3 - 10 = 2,015 bytes.
            int off = pos + 9 + hl, n = plen - 3 - hl;
            int type = video ? QUV_MPEG_STR_VIDEO : QUV_MPEG_STR_PCM;
            // The low four bits of the id are the video channel, so 0xE2 is channel 2. For private
            // stream 1 the first payload byte is the channel, and it remains part of the data
            // passed to the callback.
            int ch = video ? (id & 15) : -1;
            if (!video) {
                if (n < 1) {
                    broken(id, pos, total);
                    pos += total;
                    continue;
                }
                ch = r.at(off);
            }
            const StrCb* cb = findStream(mp->impl, type, ch);
            if (cb) {
                r.pieces(off, n, s);
                // A callback that returns 0 refuses the packet. pos still points at its start, so
                // the next pass delivers the same packet again; quvMpegDemuxRefused tells this
                // stop from one for lack of data.
                if (!cb->cb(mp, &s, cb->data)) {
                    mp->impl->refused = true;
                    break;
                }
            }
        }
        pos += total;
    }
    return pos;
}

int quvMpegDemuxRefused(QuvMpeg* mp) {
    return mp && mp->impl && mp->impl->refused;
}

// ---- decoder ----

namespace {

// Returns 0 when no callback is set. The callback may write its answer into d, as the timestamp
// callback does.
int callback(QuvMpeg* mp, int type, QuvMpegCbData* d) {
    QuvMpegImpl* m = mp->impl;
    if (!m->cb[type]) return 0;
    d->type = type;
    return m->cb[type](mp, d, m->cbData[type]);
}

// Reports through the error callback and returns -1, so callers can return its result directly.
int fail(QuvMpeg* mp, const char* message) {
    QuvMpegCbData d{};
    d.message = message;
    d.pts = d.dts = -1;
    callback(mp, QUV_MPEG_CB_ERROR, &d);
    return -1;
}

// Also cleans up after an openCodec that stopped halfway: the freeing functions accept null and
// reset the pointers passed by address.
void closeCodec(QuvMpegImpl* m) {
    if (!g_av.ok) return; // nothing was made
    if (m->parser) g_av.av_parser_close(m->parser);
    m->parser = nullptr;
    g_av.avcodec_free_context(&m->ctx);
    g_av.av_packet_free(&m->pkt);
    g_av.av_frame_free(&m->frame);
    g_av.sws_freeContext(m->sws);
    m->sws = nullptr;
    m->swsFmt = -1;
}

// On failure the parts already made stay in m for closeCodec to free.
bool openCodec(QuvMpegImpl* m) {
    if (!avLoad()) return false;
    m->codec = g_av.avcodec_find_decoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!m->codec) return false;
    m->ctx = g_av.avcodec_alloc_context3(m->codec);
    m->parser = g_av.av_parser_init(AV_CODEC_ID_MPEG2VIDEO);
    m->pkt = g_av.av_packet_alloc();
    m->frame = g_av.av_frame_alloc();
    if (!m->ctx || !m->parser || !m->pkt || !m->frame) return false;
    // A single thread avoids the extra picture delay that frame threading brings.
    m->ctx->thread_count = 1;
    m->ctx->flags |= AV_CODEC_FLAG_BITEXACT;
    // Tells the decoder that a packet may end elsewhere than at a picture boundary.
    m->ctx->flags2 |= AV_CODEC_FLAG2_CHUNKS;
    return g_av.avcodec_open2(m->ctx, m->codec, nullptr) == 0;
}

void clearInput(QuvMpegImpl* m) {
    m->input.clear();
    m->inputPos = 0;
    // All ones cannot be mistaken for the beginning of a start code, so bytes from before the
    // reset cannot complete one.
    m->scan = 0xFFFFFFFFu;
    m->endSeen = m->drained = m->ended = false;
}

// Input handed to the parser at a time.
constexpr size_t kChunk = 64 * 1024;

// Parses pending input until the parser completes one packet and sends it: 1 sent, 0 the input
// (up to the end code) is used up, -1 an error.
int feedOne(QuvMpegImpl* m) {
    while (m->inputPos < m->input.size()) {
        uint8_t* out = nullptr;
        int outSize = 0;
        // The parser and the decoder read up to AV_INPUT_BUFFER_PADDING_SIZE bytes past their input.
        int n = int(std::min<size_t>(m->input.size() - m->inputPos, kChunk));
        m->chunk.assign(size_t(n) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        std::memcpy(m->chunk.data(), m->input.data() + m->inputPos, size_t(n));
        int used = g_av.av_parser_parse2(m->parser, m->ctx, &out, &outSize, m->chunk.data(), n,
                                         AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0) return -1;
        m->inputPos += size_t(used);
        m->taken += uint64_t(used);
        if (m->inputPos == m->input.size()) m->input.clear(), m->inputPos = 0;
        if (outSize > 0) {
            // The packet holds no buffer reference, so libavcodec copies the data when it is sent
            // and chunk may be overwritten on the next turn.
            m->pkt->data = out;
            m->pkt->size = outSize;
            int r = g_av.avcodec_send_packet(m->ctx, m->pkt);
            // quvMpegGetPicture comes here only after the decoder has asked for input, so it
            // should have room for the packet.
            return r < 0 && r != AVERROR(EAGAIN) ? -1 : 1;
        }
        // With neither progress nor a packet the loop would not end.
        if (used == 0) break;
    }
    return 0;
}

// After the end code: what the parser holds, then the decoder's drain.
void drain(QuvMpegImpl* m) {
    uint8_t* out = nullptr;
    int outSize = 0;
    // An empty input makes the parser release the last picture, which it holds back because it has
    // seen no following start code.
    g_av.av_parser_parse2(m->parser, m->ctx, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
    if (outSize > 0) {
        m->pkt->data = out;
        m->pkt->size = outSize;
        g_av.avcodec_send_packet(m->ctx, m->pkt);
    }
    // The null packet puts the decoder in drain mode: it gives out its delayed pictures and then
    // AVERROR_EOF.
    g_av.avcodec_send_packet(m->ctx, nullptr);
    m->drained = true;
}

// Writes the frame as column-major macroblocks into out.
bool convert(QuvMpegImpl* m, const AVFrame* f, uint8_t* out) {
    int w = f->width, h = f->height;
    if (!m->sws || m->swsW != w || m->swsH != h || m->swsFmt != f->format) {
        g_av.sws_freeContext(m->sws);
        // Source and target size are equal, so this converts pixel format only.
        m->sws = g_av.sws_getContext(w, h, AVPixelFormat(f->format), w, h, AV_PIX_FMT_RGBA,
                                     SWS_POINT | SWS_BITEXACT | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!m->sws) return false;
        m->swsW = w, m->swsH = h, m->swsFmt = f->format;
    }
    m->rgba.resize(size_t(w) * h * 4);
    uint8_t* dst[4] = {m->rgba.data(), nullptr, nullptr, nullptr};
    int stride[4] = {w * 4, 0, 0, 0};
    g_av.sws_scale(m->sws, f->data, f->linesize, 0, h, dst, stride);
    int mbw = w / 16, mbh = h / 16;
    for (int x = 0; x < mbw; x++)
        for (int y = 0; y < mbh; y++) {
            // Macroblocks run down a column first, each 16 rows of 64 bytes. In a 320x240 picture
            // mbh is 15, so x 2, y 3 is block 2 * 15 + 3 = 33, and its first row is read from 48 *
            // 1,280 + 128 = 61,568.
            uint8_t* mb = out + (size_t(x) * mbh + y) * QUV_MPEG_MB_BYTES;
            for (int row = 0; row < 16; row++)
                std::memcpy(mb + row * 64, m->rgba.data() + (size_t(y) * 16 + row) * w * 4 + x * 64, 64);
        }
    return true;
}

} // namespace

void quvMpegInit() {} // the libraries are loaded with the first decoder

// False until a first decoder has loaded the libraries successfully.
bool quvMpegDecoderLoaded() {
    return g_av.ok;
}

// Must not be called on a decoder that is still open, since the memset drops its impl pointer. The
// work area is not used; state is on the heap. After a failure impl is null, which the other calls
// check for.
int quvMpegCreate(QuvMpeg* mp, void* work, int size) {
    (void)work, (void)size;
    if (!mp) return -1;
    std::memset(mp, 0, sizeof *mp);
    mp->pts = mp->dts = -1;
    mp->impl = new QuvMpegImpl;
    if (!openCodec(mp->impl)) {
        quvMpegDelete(mp);
        return -1;
    }
    return 0;
}

int quvMpegDelete(QuvMpeg* mp) {
    if (!mp || !mp->impl) return -1;
    closeCodec(mp->impl);
    delete mp->impl;
    mp->impl = nullptr;
    return 0;
}

// A null cb removes the callback.
int quvMpegAddCallback(QuvMpeg* mp, int type, QuvMpegCb cb, void* data) {
    if (!mp || !mp->impl || type < 0 || type >= QUV_MPEG_CB_COUNT) return -1;
    mp->impl->cb[type] = cb;
    mp->impl->cbData[type] = data;
    return 0;
}

// Appends input up to and including the sequence end code; once that has been seen, further input
// is ignored until quvMpegReset.
void quvMpegPutInput(QuvMpeg* mp, const void* p, int n) {
    if (!mp || !mp->impl || !p || n <= 0 || mp->impl->endSeen) return;
    QuvMpegImpl* m = mp->impl;
    const uint8_t* b = static_cast<const uint8_t*>(p);
    // Nothing after the end code is kept.
    int i = 0;
    while (i < n && !m->endSeen) {
        // The last four bytes are carried between calls, so an end code split over two inputs is
        // still found.
        m->scan = m->scan << 8 | b[i++];
        if (m->scan == (0x00000100u | VJX_SEQ_END)) m->endSeen = true;
    }
    m->input.insert(m->input.end(), b, b + i);
}

int quvMpegPendingInput(QuvMpeg* mp) {
    if (!mp || !mp->impl) return 0;
    return int(mp->impl->input.size() - mp->impl->inputPos);
}

// Returns 1 with a picture in out, 0 at the end of the stream and -1 after an error. mbcount is
// the room in out in macroblocks; a 320x240 picture needs 20 * 15 = 300.
int quvMpegGetPicture(QuvMpeg* mp, void* out, int mbcount) {
    if (!mp || !mp->impl) return -1;
    QuvMpegImpl* m = mp->impl;
    if (m->ended) return 0;
    for (;;) {
        int r = g_av.avcodec_receive_frame(m->ctx, m->frame);
        if (r == 0) {
            const AVFrame* f = m->frame;
            int w = f->width, h = f->height;
            // convert copies whole macroblocks only: a height of 180 is refused, as 180 % 16 is 4.
            if (w <= 0 || h <= 0 || w % 16 || h % 16) {
                g_av.av_frame_unref(m->frame);
                return fail(mp, "picture size is not a multiple of 16");
            }
            if ((w / 16) * (h / 16) > mbcount) {
                g_av.av_frame_unref(m->frame);
                return fail(mp, "picture larger than the output");
            }
            bool ok = convert(m, f, static_cast<uint8_t*>(out));
            g_av.av_frame_unref(m->frame);
            if (!ok) return fail(mp, "picture conversion failed");
            mp->width = w, mp->height = h;
            mp->frameCount++;
            QuvMpegCbData d{};
            // The callback looks up the stamps for byte position pos and fills them in; without
            // one they stay -1.
            d.pts = d.dts = -1;
            // This counts parsed bytes and can lie beyond the picture's own data, because the
            // decoder gives pictures out with a delay.
            d.pos = m->taken;
            callback(mp, QUV_MPEG_CB_TIMESTAMP, &d);
            mp->pts = d.pts, mp->dts = d.dts;
            return 1;
        }
        if (r == AVERROR_EOF) {
            m->ended = true;
            return 0;
        }
        if (r != AVERROR(EAGAIN)) return fail(mp, "picture decode error");
        // A drained decoder gets no more input, so a request for some also means the end.
        if (m->drained) {
            m->ended = true;
            return 0;
        }
        if (quvMpegPendingInput(mp) > 0) {
            int f = feedOne(m);
            if (f < 0) return fail(mp, "picture decode error");
            if (f > 0) continue;
        }
        // Draining waits until the pending input is parsed; flushing earlier would cut off the
        // pictures still in it.
        if (m->endSeen && quvMpegPendingInput(mp) == 0) {
            drain(m);
            continue;
        }
        if (!m->cb[QUV_MPEG_CB_NODATA]) return fail(mp, "no input");
        QuvMpegCbData d{};
        // The callback is expected to call quvMpegPutInput. Its result is not looked at, and it is
        // called again on each turn until there is input to parse or the end code has come.
        callback(mp, QUV_MPEG_CB_NODATA, &d);
    }
}

int quvMpegIsEnd(QuvMpeg* mp) {
    return mp && mp->impl && mp->impl->ended;
}

// Stays 0 after the last input byte is parsed, until quvMpegGetPicture has also reported the end.
int quvMpegIsRefBuffEmpty(QuvMpeg* mp) {
    if (!mp || !mp->impl) return 1;
    return quvMpegPendingInput(mp) == 0 && mp->impl->ended;
}

// Makes the decoder ready for a new stream. The codec is closed and reopened, which drops
// reference pictures and half-parsed data; registered callbacks and streams stay.
void quvMpegReset(QuvMpeg* mp) {
    if (!mp || !mp->impl) return;
    QuvMpegImpl* m = mp->impl;
    closeCodec(m);
    clearInput(m);
    m->taken = 0;
    mp->frameCount = 0;
    mp->width = mp->height = 0;
    mp->pts = mp->dts = -1;
    openCodec(m);
}
