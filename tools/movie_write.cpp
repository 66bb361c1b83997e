/*
 * Builds a test-pattern movie with sound: pictures and sine tones are generated, the pictures go
 * through libavcodec into an MPEG-2 elementary stream, the samples become a PCM stream, and both
 * are cut into fixed-size packs. The encoder reports the byte offset of each picture, and the
 * multiplexer turns these offsets and the picture rate into time stamps, so both steps must use
 * the same spec. The FFmpeg functions are reached through one process-wide table filled on first
 * use; if that fails, the encoder and the whole-movie writer return an empty vector.
 */
#include "tools/movie_write.hpp"

#include "formats/vjx.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace {

// The encoder's libraries, loaded when the first movie is encoded: the writers' other users
// (the tests above all) never map them.
// clang-format off
#define QR_AVUTIL_FUNCTIONS(X) \
    X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) X(av_frame_make_writable)
// Both lists are expanded twice, for the members of AvEncApi and for the dlsym lookups, so a new
// function needs only an entry in the list of the library that exports it.
#define QR_AVCODEC_FUNCTIONS(X) \
    X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(avcodec_alloc_context3) \
    X(avcodec_find_encoder) X(avcodec_free_context) X(avcodec_open2) X(avcodec_receive_packet) \
    X(avcodec_send_frame)
// clang-format on
#define QR_AV_MEMBER(name) decltype(&::name) name = nullptr;
struct AvEncApi {
    QR_AVUTIL_FUNCTIONS(QR_AV_MEMBER)
    QR_AVCODEC_FUNCTIONS(QR_AV_MEMBER)
    bool tried = false, ok = false;
};
#undef QR_AV_MEMBER
AvEncApi g_enc;

const AvEncApi* encoderApi() {
    AvEncApi& a = g_enc;
    if (a.tried) return a.ok ? &a : nullptr;
    // Set before loading, so that a failure is final: the early return below leaves `ok` false,
    // and later calls return null without trying again.
    a.tried = true;
    // The major versions are those of the headers compiled against, because movieEncodeVideo
    // writes AVCodecContext and AVFrame fields directly and their layout must match the loaded
    // library.
    const char* names[2] = {"libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
                            "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR)};
    // The handles stay open, since the pointers kept in g_enc are used until the process ends.
    void* lib[2];
    for (int i = 0; i < 2; i++) {
        lib[i] = dlopen(names[i], RTLD_NOW | RTLD_LOCAL);
        if (!lib[i]) {
            std::fprintf(stderr, "movie_write: cannot load %s: %s\n", names[i], dlerror());
            return nullptr;
        }
    }
    bool ok = true;
    // Looks a name up in library `l` (0 avutil, 1 avcodec) and casts it to the member's own type;
    // one missing symbol makes the whole table unusable.
    auto sym = [&](int l, const char* name, auto& out) {
        out = reinterpret_cast<std::remove_reference_t<decltype(out)>>(dlsym(lib[l], name));
        ok = ok && out;
    };
#define QR_AV_UTIL(name) sym(0, #name, a.name);
#define QR_AV_CODEC(name) sym(1, #name, a.name);
    QR_AVUTIL_FUNCTIONS(QR_AV_UTIL)
    QR_AVCODEC_FUNCTIONS(QR_AV_CODEC)
#undef QR_AV_UTIL
#undef QR_AV_CODEC
    if (!ok) std::fprintf(stderr, "movie_write: the encoder's libraries lack a function\n");
    a.ok = ok;
    return ok ? &a : nullptr;
}

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;

// Writes an MPEG-2 pack header. The 33-bit clock `scr` is spread over h[4] to h[8] with marker
// bits (the 4s) between its parts: 9000 = 1 * 8192 + 25 * 32 + 8 gives h[6] = 5, h[7] = 25 and
// h[8] = 68.
void putPackHeader(std::vector<uint8_t>& out, int64_t scr) {
    uint8_t h[kVjxPackHeader] = {0, 0, 1, VJX_PACK};
    h[4] = uint8_t(0x44 | ((scr >> 27) & 0x38) | ((scr >> 28) & 3));
    h[5] = uint8_t(scr >> 20);
    h[6] = uint8_t(((scr >> 12) & 0xF8) | 4 | ((scr >> 13) & 3));
    h[7] = uint8_t(scr >> 5);
    h[8] = uint8_t(((scr << 3) & 0xF8) | 4);
    h[9] = 1;
    const uint32_t muxRate = 25200; // 50-byte units a second
    h[10] = uint8_t(muxRate >> 14);
    h[11] = uint8_t(muxRate >> 6);
    h[12] = uint8_t((muxRate << 2) | 3);
    h[13] = 0xF8;
    out.insert(out.end(), h, h + kVjxPackHeader);
}

// One pack: header, a PES packet of `n` payload bytes (prefix first), then padding to 2,048.
void putPack(std::vector<uint8_t>& out, uint8_t id, const uint8_t* prefix, int prefixN, const uint8_t* p,
             int n, int64_t pts, int64_t scr) {
    // The caller must keep prefix and payload within the room left after the headers; a larger `n`
    // would overrun the pack. A negative `pts` means no stamp.
    size_t at = out.size();
    putPackHeader(out, scr);
    int hl = pts >= 0 ? 5 : 0;
    int room = kVjxPackBytes - kVjxPackHeader - kVjxPesFixed - 3;
    int rest = room - hl - prefixN - n;
    // A gap too small for a padding packet's own header is filled with 0xFF inside the PES header
    // instead. A full video payload without a stamp leaves 5 bytes, so `stuff` is 5 and no padding
    // packet follows.
    int stuff = rest > 0 && rest < kVjxPesFixed ? rest : 0;
    hl += stuff;
    // The length field counts what follows it: 3 bytes of flags and header length, the optional
    // header bytes, the prefix and the payload.
    int plen = 3 + hl + prefixN + n;
    uint8_t h[9] = {
        0,          0, 1, id, uint8_t(plen >> 8), uint8_t(plen), 0x81, uint8_t(pts >= 0 ? VJX_PES_PTS : 0),
        uint8_t(hl)};
    out.insert(out.end(), h, h + 9);
    if (pts >= 0) {
        uint8_t s[5];
        vjxPutStamp(s, 2, pts);
        out.insert(out.end(), s, s + 5);
    }
    out.insert(out.end(), size_t(stuff), 0xFF);
    out.insert(out.end(), prefix, prefix + prefixN);
    out.insert(out.end(), p, p + n);
    int pad = kVjxPackBytes - int(out.size() - at);
    if (pad >= kVjxPesFixed) {
        uint8_t ph[6] = {0, 0, 1, VJX_PADDING, uint8_t((pad - 6) >> 8), uint8_t(pad - 6)};
        out.insert(out.end(), ph, ph + 6);
        out.insert(out.end(), size_t(pad - 6), 0xFF);
    }
}

// The 5 stamp bytes are reserved even for packets without one, because movieMux fixes the payload
// size before it knows whether a picture starts inside.
constexpr int kVideoRoom = kVjxPackBytes - kVjxPackHeader - kVjxPesFixed - 3 - 5;
constexpr int kPcmRoom = kVideoRoom - kVjxPcmPrefix;

void putId(std::vector<uint8_t>& v, const char* id) {
    for (int k = 0; k < 4; k++) v.push_back(uint8_t(id[k]));
}

void putLe32(std::vector<uint8_t>& v, int32_t x) {
    for (int k = 0; k < 4; k++) v.push_back(uint8_t(uint32_t(x) >> (8 * k)));
}

} // namespace

// Rounded to the nearest picture: 3 s at 30000/1001 is 89.91, so 90 pictures.
int moviePictures(const MovieSpec& spec) {
    return int(std::lround(spec.seconds * spec.rateNum / spec.rateDen));
}

std::vector<uint8_t> movieSamplePicture(const MovieSpec& spec, int i) {
    int w = spec.width, h = spec.height, n = moviePictures(spec);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    // Picture 29 is at 29029 / 30000, still second 0; picture 30 is at 30030 / 30000 and is the
    // first green one.
    int second = int(int64_t(i) * spec.rateDen / spec.rateNum) % 3;
    uint8_t c[3] = {0, 0, 0};
    c[second] = 255;
    for (size_t k = 0; k < size_t(w) * h; k++) std::memcpy(&rgb[k * 3], c, 3);
    // The last picture puts the square flush with the right edge (x = 304 at width 320). The test
    // on `n` avoids a division by zero; width and height must be at least 16.
    int sx = n > 1 ? i * (w - 16) / (n - 1) : 0;
    for (int y = 0; y < 16; y++)
        for (int x = sx; x < sx + 16; x++) std::memset(&rgb[(size_t(y) * w + x) * 3], 255, 3);
    return rgb;
}

std::vector<int16_t> movieSampleSound(const MovieSpec& spec) {
    size_t frames = size_t(std::lround(spec.seconds * kRate));
    std::vector<int16_t> s(frames * 2);
    for (size_t k = 0; k < frames; k++) {
        double t = double(k) / kRate;
        s[2 * k] = int16_t(std::lround(12000 * std::sin(2 * kPi * 660 * t)));
        s[2 * k + 1] = int16_t(std::lround(12000 * std::sin(2 * kPi * 990 * t)));
    }
    return s;
}

std::vector<uint8_t> moviePcmStream(const std::vector<int16_t>& stereo) {
    constexpr int per = kVjxPcmBlock / 2; // samples of one channel in a block
    size_t frames = stereo.size() / 2;
    // Rounded up, the last block being filled with silence: 144,000 frames in blocks of 256
    // samples make 562.5, so 563 blocks per channel.
    size_t blocks = (frames + per - 1) / per;
    std::vector<uint8_t> out;
    putId(out, "SShd");
    // Counts the six 32-bit fields that follow, up to the next id.
    putLe32(out, 24);
    putLe32(out, 1);
    putLe32(out, kRate);
    putLe32(out, 2);
    putLe32(out, kVjxPcmBlock);
    putLe32(out, 0);
    putLe32(out, 0);
    putId(out, "SSbd");
    putLe32(out, int32_t(blocks * 2 * kVjxPcmBlock));
    for (size_t b = 0; b < blocks; b++)
        for (int side : {1, 0})
            for (int k = 0; k < per; k++) {
                size_t f = b * per + k;
                int16_t v = f < frames ? stereo[2 * f + side] : 0;
                out.push_back(uint8_t(v));
                out.push_back(uint8_t(uint16_t(v) >> 8));
            }
    return out;
}

std::vector<uint8_t> movieEncodeVideo(const MovieSpec& spec,
                                      const std::vector<std::vector<uint8_t>>& pictures,
                                      std::vector<size_t>* starts) {
    std::vector<uint8_t> es;
    const AvEncApi* av = encoderApi();
    if (!av) return {};
    const AVCodec* codec = av->avcodec_find_encoder(AV_CODEC_ID_MPEG2VIDEO);
    if (!codec) return {};
    AVCodecContext* c = av->avcodec_alloc_context3(codec);
    AVFrame* f = av->av_frame_alloc();
    AVPacket* pkt = av->av_packet_alloc();
    bool ok = c && f && pkt;
    if (ok) {
        c->width = spec.width, c->height = spec.height;
        c->time_base = AVRational{spec.rateDen, spec.rateNum};
        c->framerate = AVRational{spec.rateNum, spec.rateDen};
        c->pix_fmt = AV_PIX_FMT_YUV420P;
        c->gop_size = 15;
        // Without B pictures, packets come out in display order, so entry k of `starts` belongs to
        // picture k, as movieMux assumes.
        c->max_b_frames = 0;
        c->thread_count = 1;
        // QSCALE makes the encoder take its quantiser from each frame's `quality`, set below to a
        // constant 2.
        c->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_QSCALE;
        c->bit_rate = 4000000;
        c->rc_max_rate = 8000000;
        c->rc_buffer_size = 1835008;
        ok = av->avcodec_open2(c, codec, nullptr) == 0;
    }
    if (ok) {
        f->format = c->pix_fmt, f->width = c->width, f->height = c->height;
        ok = av->av_frame_get_buffer(f, 0) == 0;
    }
    // Takes packets until the encoder wants more input or is finished. The offset is noted before
    // the bytes are appended, and `starts` is added to, not cleared.
    auto drain = [&]() {
        while (av->avcodec_receive_packet(c, pkt) == 0) {
            if (starts) starts->push_back(es.size());
            es.insert(es.end(), pkt->data, pkt->data + pkt->size);
            // Zero stuffing to a whole input block, so that each picture reaches the decoder
            // without waiting for the next one's bytes.
            es.resize((es.size() + kVjxPackBytes - 1) / kVjxPackBytes * kVjxPackBytes, 0);
            av->av_packet_unref(pkt);
        }
    };
    for (size_t i = 0; ok && i < pictures.size(); i++) {
        // The encoder may still hold a reference to the previous picture's buffer, so it must not
        // be overwritten in place.
        ok = av->av_frame_make_writable(f) == 0;
        const std::vector<uint8_t>& rgb = pictures[i];
        for (int y = 0; ok && y < spec.height; y++)
            for (int x = 0; x < spec.width; x++) {
                const uint8_t* p = &rgb[(size_t(y) * spec.width + x) * 3];
                int r = p[0], g = p[1], b = p[2];
                f->data[0][y * f->linesize[0] + x] = uint8_t((66 * r + 129 * g + 25 * b + 128 + 4096) >> 8);
                if (!(x & 1) && !(y & 1)) {
                    f->data[1][(y / 2) * f->linesize[1] + x / 2] =
                        uint8_t((-38 * r - 74 * g + 112 * b + 128 + 32768) >> 8);
                    f->data[2][(y / 2) * f->linesize[2] + x / 2] =
                        uint8_t((112 * r - 94 * g - 18 * b + 128 + 32768) >> 8);
                }
            }
        f->pts = int64_t(i);
        f->quality = FF_QP2LAMBDA * 2;
        f->pict_type = i % 15 == 0 ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
        ok = ok && av->avcodec_send_frame(c, f) == 0;
        if (ok) drain();
    }
    if (ok) {
        // A null frame starts the flush, which releases packets the encoder still holds.
        av->avcodec_send_frame(c, nullptr);
        drain();
    }
    // Reached on failure too; these functions accept pointers that are still null.
    av->av_packet_free(&pkt);
    av->av_frame_free(&f);
    av->avcodec_free_context(&c);
    if (!ok) return {};
    static const uint8_t end[4] = {0, 0, 1, VJX_SEQ_END};
    if (es.size() < 4 || std::memcmp(es.data() + es.size() - 4, end, 4) != 0)
        es.insert(es.end(), end, end + 4);
    return es;
}

std::vector<uint8_t> movieMux(const MovieSpec& spec, const std::vector<uint8_t>& video,
                              const std::vector<size_t>& starts, const std::vector<uint8_t>& pcm) {
    std::vector<uint8_t> out;
    // Sound is sent while its time is at most 0.1 s past the current picture's. At the start that
    // lets about 4,800 frames, or 19,200 bytes, go ahead of the first picture.
    const int64_t ahead = kVjxClock / 10;
    const int64_t delay = kVjxClock / 5; // first picture's time stamp
    size_t vpos = 0, apos = 0, pic = 0;
    static const uint8_t prefix[kVjxPcmPrefix] = {0, 0, 0, 0};
    // Time of a picture and of a PCM byte offset (data after the header, 4 bytes a frame).
    auto picTime = [&](size_t i) { return delay + int64_t(i) * kVjxClock * spec.rateDen / spec.rateNum; };
    auto pcmTime = [&](size_t off) {
        size_t data = off > size_t(kVjxPcmHeader) ? off - kVjxPcmHeader : 0;
        return delay + int64_t(data / 4) * kVjxClock / kRate;
    };
    while (vpos < video.size() || apos < pcm.size()) {
        // The picture the next video bytes belong to.
        while (pic + 1 < starts.size() && starts[pic + 1] <= vpos) pic++;
        int64_t tv = picTime(pic), ta = pcmTime(apos);
        // Each pack's clock runs 0.2 s behind the presentation time of its data, which gives a
        // decoder time to buffer it.
        int64_t scr = (vpos < video.size() ? tv : ta) - delay;
        if (apos < pcm.size() && (vpos >= video.size() || ta <= tv + ahead)) {
            int n = int(std::min<size_t>(kPcmRoom, pcm.size() - apos));
            putPack(out, VJX_PRIVATE1, prefix, kVjxPcmPrefix, pcm.data() + apos, n, ta, scr < 0 ? 0 : scr);
            apos += size_t(n);
        } else {
            int n = int(std::min<size_t>(kVideoRoom, video.size() - vpos));
            // A stamp when a picture starts inside this packet.
            int64_t pts = -1;
            // `pic` may have begun in an earlier packet, so only starts at or after `vpos` count.
            // If picture 1 starts at 2,048, a packet with bytes 2,020 to 4,039 carries picture 1's
            // stamp, though its clock follows picture 0.
            for (size_t k = pic; k < starts.size() && starts[k] < vpos + size_t(n); k++)
                if (starts[k] >= vpos) {
                    pts = picTime(k);
                    break;
                }
            putPack(out, VJX_VIDEO_FIRST, nullptr, 0, video.data() + vpos, n, pts, scr < 0 ? 0 : scr);
            vpos += size_t(n);
        }
    }
    // The program end code closes the last pack of its own.
    size_t at = out.size();
    putPackHeader(out, 0);
    static const uint8_t endCode[4] = {0, 0, 1, VJX_END};
    out.insert(out.end(), endCode, endCode + 4);
    size_t pad = kVjxPackBytes - (out.size() - at);
    uint8_t ph[6] = {0, 0, 1, VJX_PADDING, uint8_t((pad - 6) >> 8), uint8_t(pad - 6)};
    out.insert(out.end(), ph, ph + 6);
    out.insert(out.end(), pad - 6, 0xFF);
    return out;
}

std::vector<uint8_t> movieWriteSample(const MovieSpec& spec) {
    std::vector<std::vector<uint8_t>> pictures;
    for (int i = 0; i < moviePictures(spec); i++) pictures.push_back(movieSamplePicture(spec, i));
    std::vector<size_t> starts;
    std::vector<uint8_t> video = movieEncodeVideo(spec, pictures, &starts);
    // No video means no movie, rather than one with sound alone.
    if (video.empty()) return {};
    return movieMux(spec, video, starts, moviePcmStream(movieSampleSound(spec)));
}

std::vector<uint8_t> moviePack(uint8_t id, const std::vector<uint8_t>& payload, int64_t pts, int64_t scr) {
    std::vector<uint8_t> out;
    // Payload beyond kVideoRoom is cut off, so the result stays one pack.
    putPack(out, id, nullptr, 0, payload.data(), int(std::min<size_t>(payload.size(), kVideoRoom)), pts, scr);
    return out;
}
