// The player's rings: copies between two-piece areas, and a packet straddling the read ring's
// end reaching a two-piece input buffer whole and in order through the demultiplexer.
#include "formats/vjx.hpp"
#include "platform/mpeg.hpp"
#include "src/mpeg/mpeg.hpp"
#include "tools/movie_write.hpp"

#include <gtest/gtest.h>

#include <cstring>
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

} // namespace
