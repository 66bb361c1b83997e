// The player's rings: copies between two-piece areas, and a packet straddling the read ring's
// end reaching a two-piece input buffer whole and in order through the demultiplexer; the audio
// header read in pieces.
#include "formats/vjx.hpp"
#include "platform/mpeg.hpp"
#include "src/mpeg/mpeg.hpp"
#include "tools/movie_write.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

TEST(MoviePlayer, Copy2AreaFillsBothPiecesInOrderOrCopiesNothing) {
    struct Case {
        int d0, d1, s0, s1, result;
    } cases[] = {
        {8, 8, 5, 5, 10},  {4, 12, 10, 0, 10}, {10, 0, 3, 7, 10},
        {0, 16, 6, 6, 12}, {8, 8, 9, 8, 0},    {0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> src(size_t(c.s0 + c.s1));
        for (size_t i = 0; i < src.size(); i++) src[i] = uint8_t(i + 1);
        std::vector<uint8_t> a(size_t(c.d0) + 1, 0xEE), b(size_t(c.d1) + 1, 0xEE);
        int n = copy2area(a.data(), c.d0, b.data(), c.d1, src.data(), c.s0, src.data() + c.s0, c.s1);
        EXPECT_EQ(n, c.result);
        std::vector<uint8_t> got(a.begin(), a.begin() + c.d0);
        got.insert(got.end(), b.begin(), b.begin() + c.d1);
        for (int i = 0; i < c.d0 + c.d1; i++)
            EXPECT_EQ(got[size_t(i)], n && i < n ? src[size_t(i)] : 0xEE) << i;
        EXPECT_EQ(a.back(), 0xEE); // nothing past either piece
        EXPECT_EQ(b.back(), 0xEE);
    }
}

TEST(MoviePlayer, ReadRingCountsWrapsAndClampsItsMoves) {
    std::vector<uint8_t> mem(100);
    ReadBuf rb{mem.data(), 100, 0, 0};
    EXPECT_EQ(readBufEndPut(&rb, 70), 70);
    EXPECT_EQ(readBufEndGet(&rb, 50), 50);
    EXPECT_EQ(readBufEndPut(&rb, 90), 80); // only the free space
    uint8_t* p;
    int n;
    readBufBeginGet(&rb, &p, &n);
    EXPECT_EQ(p, mem.data() + 50);
    EXPECT_EQ(n, 100);
    readBufBeginPut(&rb, &p, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(readBufEndGet(&rb, 120), 100);
}

struct Dest {
    std::vector<uint8_t> a, b;
    int got = 0;
};

int intoTwoPieces(QuvMpeg*, QuvMpegStrData* s, void* data) {
    Dest* d = static_cast<Dest*>(data);
    int n = copy2area(d->a.data(), int(d->a.size()), d->b.data(), int(d->b.size()), s->p[0], s->n[0], s->p[1],
                      s->n[1]);
    d->got += n;
    return n > 0;
}

TEST(MoviePlayer, APacketStraddlingTheReadRingsEndArrivesWholeAndInOrder) {
    std::vector<uint8_t> payload(1500);
    for (size_t i = 0; i < payload.size(); i++) payload[i] = uint8_t(i * 13 + 5);
    std::vector<uint8_t> pack = moviePack(VJX_VIDEO_FIRST, payload, -1, 0);
    // The ring's end falls inside the payload.
    const int size = 4096;
    std::vector<uint8_t> mem(size, 0);
    ReadBuf rb{mem.data(), size, 3000, 0};
    uint8_t* p;
    int free;
    readBufBeginPut(&rb, &p, &free);
    for (size_t i = 0; i < pack.size(); i++) mem[(3000 + i) % size] = pack[i];
    readBufEndPut(&rb, int(pack.size()));
    QuvMpeg mp{};
    ASSERT_EQ(quvMpegCreate(&mp, nullptr, 0), 0);
    Dest d;
    d.a.assign(700, 0);
    d.b.assign(900, 0);
    quvMpegAddStrCallback(&mp, QUV_MPEG_STR_VIDEO, 0, intoTwoPieces, &d);
    uint8_t* g;
    int count;
    readBufBeginGet(&rb, &g, &count);
    int used = quvMpegDemuxPssRing(&mp, rb.data, rb.size, int(g - rb.data), count);
    readBufEndGet(&rb, used);
    EXPECT_EQ(used, int(pack.size()));
    EXPECT_EQ(rb.count, 0);
    ASSERT_EQ(d.got, 1500);
    std::vector<uint8_t> got(d.a);
    got.insert(got.end(), d.b.begin(), d.b.begin() + 800);
    EXPECT_EQ(got, payload);
    quvMpegDelete(&mp);
}

// The 40-byte audio header followed by samples, cut into packets (each with its 4-byte prefix)
// and each packet into two pieces as a wrapping read ring hands it over: whatever the cuts, the
// header is read whole and only the samples reach the data ring, in order.
TEST(MoviePlayer, AudioHeaderSplitOverPacketsAndPiecesIsReadWhole) {
    QypStreamHeader h{{'S', 'S', 'h', 'd'}, 24, 1, 48000, 2, 512, 0, 0};
    QypStreamBody b{{'S', 'S', 'b', 'd'}, 4000};
    std::vector<uint8_t> stream(kVjxPcmHeader + 100);
    std::memcpy(stream.data(), &h, sizeof h);
    std::memcpy(stream.data() + sizeof h, &b, sizeof b);
    for (int i = kVjxPcmHeader; i < int(stream.size()); i++) stream[size_t(i)] = uint8_t(i * 7 + 1);
    struct Case {
        std::vector<int> packets; // payload bytes of each packet, the last takes the rest
        int piece;                // bytes of a packet's first piece (its prefix included)
    } cases[] = {
        {{}, 200},       // one packet, one piece
        {{10}, 200},     // the header over two packets
        {{39, 1}, 200},  // its last byte alone
        {{40}, 2},       // the prefix split between the pieces
        {{}, 4},         // the prefix alone in the first piece
        {{}, 24},        // the header split between the pieces
        {{5, 5, 5}, 7},  // many packets, each in two pieces
        {{40, 30}, 200}, // a packet of header only, then samples
    };
    for (const Case& c : cases) {
        movieAudioTestReset();
        size_t at = 0;
        std::vector<int> cuts = c.packets;
        cuts.push_back(int(stream.size()) - std::accumulate(cuts.begin(), cuts.end(), 0));
        for (int n : cuts) {
            std::vector<uint8_t> pkt = {0, 0, 0, 0};
            pkt.insert(pkt.end(), stream.begin() + long(at), stream.begin() + long(at) + n);
            at += size_t(n);
            const int k = std::min(c.piece, int(pkt.size()));
            EXPECT_EQ(moviePcmPacket(pkt.data(), k, pkt.data() + k, int(pkt.size()) - k), 1) << c.piece;
        }
        const MovieAudioState st = movieAudioState();
        EXPECT_EQ(st.state, 1) << c.piece;
        EXPECT_EQ(st.hdrCount, kVjxPcmHeader);
        EXPECT_EQ(st.rate, 48000);
        EXPECT_EQ(st.channels, 2);
        EXPECT_EQ(st.count, 100) << c.piece;
        std::vector<uint8_t> held(100);
        ASSERT_EQ(movieAudioPeek(held.data(), 100), 100);
        EXPECT_TRUE(std::equal(held.begin(), held.end(), stream.begin() + kVjxPcmHeader)) << c.piece;
    }
    // A packet too short to carry anything past its prefix is taken and changes nothing.
    movieAudioTestReset();
    const uint8_t prefix[3] = {0, 0, 0};
    EXPECT_EQ(moviePcmPacket(prefix, 2, prefix + 2, 1), 1);
    EXPECT_EQ(movieAudioState().hdrCount, 0);
}

} // namespace
