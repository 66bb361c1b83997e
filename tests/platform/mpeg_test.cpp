// The movie library: our demultiplexer over a ring's two pieces, refused packets, hostile
// streams, and decoding the writer's movies back to their colours.
#include "formats/vjx.hpp"
#include "platform/mpeg.hpp"
#include "support/stdout_capture.hpp"
#include "tools/movie_write.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Collects what the demultiplexer hands out, so that payloads, order and time stamps can be
// compared with what was packed. Two callbacks, one for video and one for PCM, feed the same list
// through take, which also can refuse packets. The fixture lays streams into a ring at a chosen
// offset, so packets may wrap. The decoding cases go further: they feed an elementary stream or
// demultiplexed payloads to the decoder and look at the pictures.
struct Got {
    int type;
    std::vector<uint8_t> bytes;
    int64_t pts;
};

struct Sink {
    std::vector<Got> got;
    int refuseAfter = -1; // refuse every packet once this many were taken
};

// Returns 1 to accept the packet and 0 to refuse it. A payload that crosses the ring's end arrives
// as two pieces, which are joined here into one copy, because the pieces point into the caller's
// buffer. `type` is only the tag of the calling wrapper.
int take(QuvMpeg*, QuvMpegStrData* s, void* data, int type) {
    Sink* k = static_cast<Sink*>(data);
    // Tested before anything is stored, so a refused packet that is offered again is not recorded
    // twice.
    if (k->refuseAfter >= 0 && int(k->got.size()) >= k->refuseAfter) return 0;
    Got g{type, {}, s->pts};
    for (int i = 0; i < 2; i++)
        if (s->n[i] > 0) g.bytes.insert(g.bytes.end(), s->p[i], s->p[i] + s->n[i]);
    k->got.push_back(g);
    return 1;
}
// The callback has no type argument, so each stream gets a wrapper with a fixed tag: 0 for video
// here, 2 for PCM below.
int takeVideo(QuvMpeg* mp, QuvMpegStrData* s, void* d) {
    return take(mp, s, d, 0);
}
int takePcm(QuvMpeg* mp, QuvMpegStrData* s, void* d) {
    return take(mp, s, d, 2);
}

class MpegDemux : public ::testing::Test {
protected:
    void SetUp() override {
        quvMpegInit();
        ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
        // Both streams share one sink, so `got` also shows the order between video and PCM.
        quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, 0, takeVideo, &sink);
        quvMpegAddStrCallback(&mp, QUV_MPEG_STR_PCM, 0, takePcm, &sink);
    }
    void TearDown() override { quvMpegDelete(&mp); }
    // Demultiplexes `bytes` placed in a ring of `size` starting at `start`.
    int demux(const std::vector<uint8_t>& bytes, int size, int start) {
        // The filler 0xEE makes bytes taken from outside the stream show up as a wrong payload.
        // `bytes` must not be longer than `size`, or its end would overwrite its start.
        ring.assign(size_t(size), 0xEE);
        for (size_t i = 0; i < bytes.size(); i++) ring[(start + i) % size] = bytes[i];
        return quvMpegDemuxPssRing(&mp, ring.data(), size, start, int(bytes.size()));
    }
    QuvMpeg mp{};
    Sink sink;
    std::vector<uint8_t> ring;
};

// The step 7 is odd, so the values repeat only after 256 bytes and a shifted or lost byte is
// noticed; the seed tells packets apart.
std::vector<uint8_t> payload(int n, int seed) {
    std::vector<uint8_t> p;
    for (int i = 0; i < n; i++) p.push_back(uint8_t(seed + i * 7));
    return p;
}

// Zeroes the first four bytes as the PCM prefix, so `n` must be at least 4. The callback gets
// these bytes as part of the payload.
std::vector<uint8_t> pcmPayload(int n, int seed) {
    std::vector<uint8_t> p = payload(n, seed);
    p[0] = 0, p[1] = p[2] = p[3] = 0;
    return p;
}

TEST_F(MpegDemux, PacketsAcrossTheRingsEndArriveWholeInOrderWithTimeStamps) {
    std::vector<uint8_t> s = moviePack(VJX_VIDEO_FIRST, payload(1000, 1), 9000, 0);
    std::vector<uint8_t> a = moviePack(VJX_PRIVATE1, pcmPayload(600, 2), 12000, 0);
    std::vector<uint8_t> b = moviePack(VJX_VIDEO_FIRST, payload(1500, 3), -1, 0);
    std::vector<uint8_t> all = s;
    all.insert(all.end(), a.begin(), a.end());
    all.insert(all.end(), b.begin(), b.end());
    // Wraps inside the second pack's payload.
    int consumed = demux(all, 8192, 6000);
    EXPECT_EQ(consumed, int(all.size()));
    ASSERT_EQ(sink.got.size(), 3u);
    EXPECT_EQ(sink.got[0].bytes, payload(1000, 1));
    EXPECT_EQ(sink.got[0].pts, 9000);
    EXPECT_EQ(sink.got[1].type, 2);
    EXPECT_EQ(sink.got[1].bytes, pcmPayload(600, 2));
    EXPECT_EQ(sink.got[2].bytes, payload(1500, 3));
    // A pack written with time stamp -1 carries none, and the callback sees -1, not the 9000 of
    // the earlier video packet.
    EXPECT_EQ(sink.got[2].pts, -1);
}

TEST_F(MpegDemux, ARefusedPacketIsOfferedAgainAndNothingBehindItIsLost) {
    std::vector<uint8_t> all;
    for (int k = 0; k < 4; k++) {
        // Video at even and PCM at odd positions, so the refusal after one packet hits PCM while a
        // video packet is waiting behind it.
        std::vector<uint8_t> p = k % 2 ? moviePack(VJX_PRIVATE1, pcmPayload(500, k), -1, 0)
                                       : moviePack(VJX_VIDEO_FIRST, payload(500, k), -1, 0);
        all.insert(all.end(), p.begin(), p.end());
    }
    sink.refuseAfter = 1; // the PCM packet is refused
    int first = demux(all, 1 << 16, 0);
    EXPECT_EQ(first, kVjxPackBytes + kVjxPackHeader); // up to the refused PES
    sink.refuseAfter = -1;
    // The rest begins at the refused PES without its pack header; the demultiplexer must accept
    // that as a starting point.
    std::vector<uint8_t> rest(all.begin() + first, all.end());
    EXPECT_EQ(demux(rest, 1 << 16, 0), int(rest.size()));
    ASSERT_EQ(sink.got.size(), 4u);
    EXPECT_EQ(sink.got[1].bytes, pcmPayload(500, 1));
    EXPECT_EQ(sink.got[3].bytes, pcmPayload(500, 3));
}

TEST_F(MpegDemux, AnIncompletePacketWaitsForMoreBytes) {
    std::vector<uint8_t> p = moviePack(VJX_VIDEO_FIRST, payload(1000, 1), -1, 0);
    // The PES ends at 14 + 6 + 3 + 1,000.
    for (size_t cut : {size_t(3), size_t(10), size_t(20), size_t(1022)}) {
        // The cuts end inside the first start code, inside the pack header, right after the
        // six-byte PES start (14 + 6 = 20), and one byte before the end at 1,023. Only the pack
        // header may be consumed.
        std::vector<uint8_t> part(p.begin(), p.begin() + long(cut));
        int n = demux(part, 1 << 16, 0);
        EXPECT_LE(n, int(kVjxPackHeader)) << cut;
    }
    EXPECT_TRUE(sink.got.empty());
}

TEST_F(MpegDemux, BrokenPacketsAreSkippedWithALine) {
    std::vector<uint8_t> good = moviePack(VJX_VIDEO_FIRST, payload(300, 5), -1, 0);
    // Each junk run precedes one good pack. In the second case the header length byte is 0x20, so
    // 32 header bytes are claimed in a packet of 4; in the private packet the length 3 is used up
    // by the header, leaving no payload byte.
    struct Case {
        const char* what;
        std::vector<uint8_t> junk;
    } cases[] = {
        {"bytes without a start code", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"a header longer than its packet", {0, 0, 1, 0xE0, 0, 4, 0x80, 0x80, 0x20, 0, 0, 0}},
        {"an MPEG-1 style PES", {0, 0, 1, 0xE0, 0, 3, 0x0F, 1, 2}},
        {"a bad pack header", {0, 0, 1, 0xBA, 0x00, 0, 0, 0}},
        {"a private packet without its channel", {0, 0, 1, 0xBD, 0, 3, 0x80, 0, 0}},
        {"a video start code at the top level", {0, 0, 1, 0x00, 9, 9}},
    };
    for (const Case& c : cases) {
        // The sink belongs to the fixture and lives through all cases, so the count of one needs a
        // fresh list.
        sink.got.clear();
        std::vector<uint8_t> all = c.junk;
        all.insert(all.end(), good.begin(), good.end());
        stdoutCaptureBegin();
        int n = demux(all, 1 << 16, 100);
        std::string out = stdoutCaptureEnd();
        // Skipped junk counts as consumed too; otherwise a player would meet the same bytes again
        // and never move on.
        EXPECT_EQ(n, int(all.size())) << c.what;
        EXPECT_NE(out.find("mpeg: "), std::string::npos) << c.what;
        ASSERT_EQ(sink.got.size(), 1u) << c.what;
        EXPECT_EQ(sink.got[0].bytes, payload(300, 5)) << c.what;
    }
}

TEST_F(MpegDemux, RandomBytesNeverReadOutsideTheRing) {
    // A fixed seed makes a failing round repeatable.
    std::mt19937 rng(7);
    stdoutCaptureBegin();
    for (int round = 0; round < 200; round++) {
        // The ring is a vector of exactly `size` bytes, 64 to 4,063, so an address sanitizer build
        // notices a read past its end. The stream has 1 to `size` bytes and fits.
        int size = 64 + int(rng() % 4000);
        std::vector<uint8_t> bytes(size_t(1 + rng() % size));
        // About a quarter of the bytes are 0 and another quarter 1, so 0 0 1 start codes turn up
        // often and the packet parsing is reached.
        for (uint8_t& b : bytes) b = uint8_t(rng() % 4 == 0 ? 0 : rng() % 3 == 0 ? 1 : rng());
        int n = demux(bytes, size, int(rng() % size));
        EXPECT_GE(n, 0);
        EXPECT_LE(n, int(bytes.size()));
    }
    stdoutCaptureEnd();
}

// Feeds the whole video elementary stream on the first no-data call.
struct Feed {
    const std::vector<uint8_t>* es;
    bool done = false;
};
// The flag makes every later call add nothing, which is how the decoder learns that the stream has
// ended. `es` is borrowed and must outlive the decoding.
int feedAll(QuvMpeg* mp, QuvMpegCbData*, void* data) {
    Feed* f = static_cast<Feed*>(data);
    if (!f->done) quvMpegPutInput(mp, f->es->data(), int(f->es->size()));
    f->done = true;
    return 0;
}

TEST(MpegDecode, TheWritersMovieDecodesToItsColoursInOrder) {
    quvMpegInit();
    MovieSpec spec;
    std::vector<std::vector<uint8_t>> pics;
    for (int i = 0; i < moviePictures(spec); i++) pics.push_back(movieSamplePicture(spec, i));
    std::vector<size_t> starts;
    std::vector<uint8_t> es = movieEncodeVideo(spec, pics, &starts);
    ASSERT_FALSE(es.empty());
    EXPECT_EQ(starts.size(), pics.size());
    QuvMpeg mp{};
    ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
    Feed f{&es};
    quvMpegAddCallback(&mp, QUV_MPEG_CB_NODATA, feedAll, &f);
    // Room for 1,350 macroblocks; a 320x240 picture needs 20 * 15 = 300.
    std::vector<uint8_t> out(size_t(1350) * QUV_MPEG_MB_BYTES);
    int n = 0;
    while (quvMpegGetPicture(&mp, out.data(), 1350) == 1) {
        EXPECT_EQ(mp.width, 320);
        EXPECT_EQ(mp.height, 240);
        // The centre pixel: macroblock column 10, row 7, pixel (0, 8) inside it.
        const uint8_t* px = out.data() + (10 * 15 + 7) * QUV_MPEG_MB_BYTES + 8 * 64;
        // The product is formed in 64 bits and rounded down. At a rate of 30000/1001, picture 29
        // would give second 0 and picture 30 second 1.
        int second = int(int64_t(n) * spec.rateDen / spec.rateNum);
        // The sample is red in second 0, green in 1 and blue in 2, so the channel with the
        // second's number is full. The margin of 12 allows for lossy coding and colour conversion.
        for (int c = 0; c < 3; c++) EXPECT_NEAR(px[c], c == second ? 255 : 0, 12) << n << " " << c;
        n++;
    }
    EXPECT_EQ(n, int(pics.size()));
    EXPECT_TRUE(quvMpegIsEnd(&mp));
    // Asking again after the end gives 0, not an error.
    EXPECT_EQ(quvMpegGetPicture(&mp, out.data(), 1350), 0);
    // Too small an output is a decode error, nothing written.
    quvMpegReset(&mp);
    // Lets the next no-data call feed the same stream again after the reset.
    f.done = false;
    std::vector<uint8_t> small(size_t(100) * QUV_MPEG_MB_BYTES);
    // 100 macroblocks are fewer than the 300 needed.
    EXPECT_EQ(quvMpegGetPicture(&mp, small.data(), 100), -1);
    quvMpegDelete(&mp);
}

// Hands each video payload to the decoder as it comes, in a block of its own size, as the player
// does.
int putVideo(QuvMpeg* mp, QuvMpegStrData* s, void*) {
    for (int i = 0; i < 2; i++)
        if (s->n[i] > 0) {
            // The block is exactly as long as the payload and freed right after the call, so the
            // library cannot keep the pointer, and a read past the end leaves the allocation.
            std::vector<uint8_t> own(s->p[i], s->p[i] + s->n[i]);
            quvMpegPutInput(mp, own.data(), int(own.size()));
        }
    return 1;
}

// A 45-byte movie whose video payloads the decoder's parser reads past the end of (found by
// damaging the sample movie): the decoder gets its input with the zeroed tail it needs, so the
// address sanitizer sees no read outside it; no picture, the pictures call ends.
TEST(MpegDecode, DamagedShortMovieIsDecodedInsideItsInput) {
    const char* hex =
        "000001e00027816100412a5928a5006100280026a50061a526a559280026a50026a5006100412a280026a526a5";
    std::vector<uint8_t> movie;
    // Two digits make a byte; testing h[1] as well keeps the step of two from jumping over the
    // terminator.
    for (const char* h = hex; h[0] && h[1]; h += 2)
        movie.push_back(uint8_t(std::stoi(std::string(h, 2), nullptr, 16)));
    ASSERT_EQ(movie.size(), 45u);
    quvMpegInit();
    QuvMpeg mp{};
    ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, 0, putVideo, nullptr);
    EXPECT_EQ(quvMpegDemuxPssRing(&mp, movie.data(), int(movie.size()), 0, int(movie.size())), 45);
    // Shows that payload did reach the decoder; without it, zero pictures would prove nothing.
    EXPECT_GT(quvMpegPendingInput(&mp), 0);
    std::vector<uint8_t> out(size_t(1350) * QUV_MPEG_MB_BYTES);
    int pictures = 0;
    // The limit of 4 ends the loop even if the decoder kept delivering pictures.
    for (int r; pictures < 4 && (r = quvMpegGetPicture(&mp, out.data(), 1350)) == 1;) pictures++;
    EXPECT_EQ(pictures, 0);
    quvMpegDelete(&mp);
}

TEST(MpegWriter, TheMuxedMovieCarriesBothStreamsWhole) {
    MovieSpec spec;
    spec.seconds = 1.0;
    std::vector<std::vector<uint8_t>> pics;
    for (int i = 0; i < moviePictures(spec); i++) pics.push_back(movieSamplePicture(spec, i));
    std::vector<size_t> starts;
    std::vector<uint8_t> es = movieEncodeVideo(spec, pics, &starts);
    std::vector<uint8_t> pcm = moviePcmStream(movieSampleSound(spec));
    std::vector<uint8_t> file = movieMux(spec, es, starts, pcm);
    ASSERT_EQ(file.size() % kVjxPackBytes, 0u);
    EXPECT_EQ(std::memcmp(pcm.data(), "SShd", 4), 0);
    EXPECT_EQ(std::memcmp(pcm.data() + 32, "SSbd", 4), 0);
    QuvMpeg mp{};
    quvMpegInit();
    ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
    Sink sink;
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, 0, takeVideo, &sink);
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_PCM, 0, takePcm, &sink);
    stdoutCaptureBegin();
    // The file itself serves as the ring, starting at 0 and completely full, so nothing wraps.
    int n = quvMpegDemuxPssRing(&mp, file.data(), int(file.size()), 0, int(file.size()));
    // Skipped bytes print a line, so empty output means that the muxer wrote nothing the
    // demultiplexer had to drop.
    EXPECT_EQ(stdoutCaptureEnd(), "");
    EXPECT_EQ(n, int(file.size()));
    std::vector<uint8_t> v, a;
    for (const Got& g : sink.got) {
        if (g.type == 0) {
            v.insert(v.end(), g.bytes.begin(), g.bytes.end());
        } else {
            EXPECT_EQ(g.bytes[0], 0);
            // Each PCM packet repeats the prefix. It is cut off before joining, since it is not
            // part of the stream that went into the muxer.
            a.insert(a.end(), g.bytes.begin() + kVjxPcmPrefix, g.bytes.end());
        }
    }
    // Comparing the joined streams, not single packets, leaves the muxer free to split them
    // anywhere.
    EXPECT_EQ(v, es);
    EXPECT_EQ(a, pcm);
    quvMpegDelete(&mp);
}

} // namespace
