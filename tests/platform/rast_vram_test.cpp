// Video-memory layout: allocator footprint, depth read as colour, the 4-bit byte move, transfers.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Footprint {
    uint32_t psm, w, h;
};
class VramFootprint : public ::testing::TestWithParam<Footprint> {};
TEST_P(VramFootprint, PowerOfTwoImageAtPageOriginUsesItsFirstBlocks) {
    const Footprint& f = GetParam();
    const uint32_t bp = 10240; // page 320
    uint32_t bw = (f.w + 63) / 64;
    if (f.psm == PSM_T8 || f.psm == PSM_T4) bw = (bw + 1) & ~1u;
    uint32_t lo, hi;
    size_t n = vramCountBlocks(f.psm, bp, bw, f.w, f.h, &lo, &hi);
    size_t expect = size_t(f.w) * f.h * uint32_t(vramBitsPerPixel(f.psm)) / 8 / 256;
    EXPECT_EQ(n, expect);
    EXPECT_EQ(lo, bp);
    EXPECT_EQ(hi, bp + expect - 1);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, VramFootprint,
    ::testing::Values(Footprint{PSM_CT32, 32, 32}, Footprint{PSM_CT32, 8, 8}, Footprint{PSM_CT32, 16, 8},
                      Footprint{PSM_CT32, 64, 32}, Footprint{PSM_CT32, 128, 64},
                      Footprint{PSM_CT32, 256, 256}, Footprint{PSM_CT16, 16, 16}, Footprint{PSM_CT16, 64, 32},
                      Footprint{PSM_CT16, 128, 128}, Footprint{PSM_T8, 16, 16}, Footprint{PSM_T8, 32, 16},
                      Footprint{PSM_T8, 64, 64}, Footprint{PSM_T8, 256, 128}, Footprint{PSM_T4, 32, 32},
                      Footprint{PSM_T4, 64, 32}, Footprint{PSM_T4, 128, 128}, Footprint{PSM_T4, 256, 256}));

TEST(Vram, ThirtyTwoSquareTouchesSixteenBlocks) {
    EXPECT_EQ(vramCountBlocks(PSM_CT32, 10240, 1, 32, 32, nullptr, nullptr), 16u);
}

// Every pixel's block, counted one by one: the count must not depend on the sampling.
size_t footprintByPixel(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t w, uint32_t h) {
    std::vector<bool> seen(VRAM_BLOCKS);
    size_t n = 0;
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            uint32_t byte = vramLayoutClass(psm) == 4    ? vramNibble4(bp, bw, x, y) >> 1
                            : vramLayoutClass(psm) == 8  ? vramOffset8(bp, bw, x, y)
                            : vramLayoutClass(psm) == 16 ? vramOffset16(bp, bw, x, y)
                                                         : vramOffset32(bp, bw, x, y);
            uint32_t b = byte / VRAM_BLOCK_BYTES;
            if (!seen[b]) seen[b] = true, n++;
        }
    return n;
}

TEST(Vram, OddSizedImagesCountTheBlocksOfEveryPixel) {
    for (uint32_t psm : {PSM_CT32, PSM_CT24, PSM_CT16, PSM_Z16S, PSM_T8, PSM_T4})
        for (uint32_t bw : {1u, 2u, 3u, 5u})
            for (auto [w, h] :
                 {std::pair{1u, 1u}, {7u, 9u}, {33u, 17u}, {65u, 70u}, {130u, 3u}, {200u, 150u}})
                EXPECT_EQ(vramCountBlocks(psm, 96, bw, w, h, nullptr, nullptr),
                          footprintByPixel(psm, 96, bw, w, h))
                    << psm << " " << bw << " " << w << "x" << h;
}

void copy(uint32_t sbp, uint32_t sbw, uint32_t spsm, uint32_t dbp, uint32_t dbw, uint32_t dpsm, uint32_t sx,
          uint32_t dx, uint32_t w, uint32_t h) {
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(sbp, sbw, spsm, dbp, dbw, dpsm));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(sx, 0, dx, 0));
    rastWriteReg(RAST_TRXREG, rastTRXREG(w, h));
    rastWriteReg(RAST_TRXDIR, 2);
}

uint32_t hash(uint32_t x, uint32_t y) {
    uint32_t h = x * 0x9e3779b1u ^ (y + 0x7f4a7c15u) * 0x85ebca6bu;
    return h ^ (h >> 13);
}

TEST(Vram, DepthCopiedAsColourIsTheIdentity) {
    rastReset();
    vramClear();
    for (uint32_t y = 0; y < 64; y++)
        for (uint32_t x = 0; x < 128; x++) vramWrite(PSM_Z32, 6144, 2, x, y, hash(x, y));
    copy(6144, 2, PSM_Z32, 10240, 2, PSM_CT32, 0, 0, 128, 64);
    for (uint32_t y = 0; y < 64; y++)
        for (uint32_t x = 0; x < 128; x++) ASSERT_EQ(vramRead(PSM_CT32, 10240, 2, x, y), hash(x, y));
    EXPECT_EQ(0, std::memcmp(vramData() + 6144 * 256, vramData() + 10240 * 256, 128 * 64 * 4));
}

TEST(Vram, FourBitMovesCopyBits16To23OverBits24To31) {
    rastReset();
    vramClear();
    const uint32_t W = 512, bands = 2;
    for (uint32_t y = 0; y < 32 * bands; y++)
        for (uint32_t x = 0; x < W; x++) vramWrite(PSM_CT32, 10240, W / 64, x, y, hash(x, y));
    for (uint32_t b = 0; b < bands; b++)
        for (uint32_t x0 : {16u, 48u, 80u, 112u}) {
            rastWriteReg(RAST_BITBLTBUF,
                         rastBITBLTBUF(10240 + b * (W / 2), 2, PSM_T4, 10240 + b * (W / 2), 2, PSM_T4));
            rastWriteReg(RAST_TRXPOS, rastTRXPOS(x0, 0, x0 + 8, 0));
            rastWriteReg(RAST_TRXREG, rastTRXREG(8, 2 * W));
            rastWriteReg(RAST_TRXDIR, 2);
        }
    for (uint32_t y = 0; y < 32 * bands; y++)
        for (uint32_t x = 0; x < W; x++) {
            uint32_t h = hash(x, y), v = vramRead(PSM_CT32, 10240, W / 64, x, y);
            ASSERT_EQ(v, (h & 0xffffff) | ((h >> 16) & 255) << 24) << x << "," << y;
            ASSERT_EQ(vramRead(PSM_T8H, 10240, W / 64, x, y), (h >> 16) & 255);
        }
}

// Copies inside video memory (run-aligned ones take the whole-run paths) against a pixel-by-pixel
// reference that reads the whole rectangle before writing, so an overlapping copy is a move.
struct LocalCopy {
    uint32_t spsm, dpsm, sx, sy, dx, dy, w, h;
};
class VramLocalCopy : public ::testing::TestWithParam<LocalCopy> {};
TEST_P(VramLocalCopy, MatchesThePixelReference) {
    const LocalCopy& c = GetParam();
    const uint32_t bp = 10240, bw = 4;
    rastReset();
    for (uint32_t i = 0; i < VRAM_BYTES / 4; i++) {
        const uint32_t v = hash(i, 3);
        std::memcpy(vramData() + i * 4, &v, 4);
    }
    std::vector<uint8_t> want(vramData(), vramData() + VRAM_BYTES);
    {
        std::vector<uint8_t> keep(want);
        std::vector<uint32_t> tmp;
        for (uint32_t y = 0; y < c.h; y++)
            for (uint32_t x = 0; x < c.w; x++)
                tmp.push_back(vramRead(c.spsm, bp, bw, (c.sx + x) & 2047, (c.sy + y) & 2047));
        for (uint32_t y = 0, i = 0; y < c.h; y++)
            for (uint32_t x = 0; x < c.w; x++)
                vramWrite(c.dpsm, bp, bw, (c.dx + x) & 2047, (c.dy + y) & 2047, tmp[i++]);
        std::memcpy(want.data(), vramData(), VRAM_BYTES);
        std::memcpy(vramData(), keep.data(), VRAM_BYTES);
    }
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(bp, bw, c.spsm, bp, bw, c.dpsm));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(c.sx, c.sy, c.dx, c.dy));
    rastWriteReg(RAST_TRXREG, rastTRXREG(c.w, c.h));
    rastWriteReg(RAST_TRXDIR, 2);
    EXPECT_EQ(0, std::memcmp(vramData(), want.data(), VRAM_BYTES));
}
INSTANTIATE_TEST_SUITE_P(
    Cases, VramLocalCopy,
    ::testing::Values(LocalCopy{PSM_Z32, PSM_CT32, 0, 0, 0, 0, 256, 64},      // depth as colour in place
                      LocalCopy{PSM_CT32, PSM_CT32, 8, 3, 16, 5, 64, 40},     // overlapping runs
                      LocalCopy{PSM_CT32, PSM_CT32, 3, 0, 9, 1, 21, 9},       // not run-aligned
                      LocalCopy{PSM_CT32, PSM_CT32, 2040, 0, 0, 8, 16, 8},    // wraps at 2048
                      LocalCopy{PSM_Z32, PSM_CT32, 0, 32, 0, 96, 256, 64},    // whole page rows
                      LocalCopy{PSM_CT32, PSM_CT32, 0, 0, 0, 32, 256, 96},    // whole page rows, overlapping
                      LocalCopy{PSM_CT32, PSM_CT32, 0, 2016, 0, 64, 256, 64}, // page rows wrapping at 2048
                      LocalCopy{PSM_CT32, PSM_CT32, 0, 32, 0, 0, 128,
                                64},                                    // page rows narrower than the buffer
                      LocalCopy{PSM_T4, PSM_T4, 16, 0, 24, 0, 8, 1024}, // the byte move
                      LocalCopy{PSM_T4, PSM_T4, 8, 16, 16, 32, 40, 64}, // block columns, overlapping
                      LocalCopy{PSM_T4, PSM_T4, 40, 2032, 32, 2032, 8, 32}, // a lane in place, wrapping
                      LocalCopy{PSM_T4, PSM_T4, 64, 2032, 0, 16, 16, 32},   // block columns wrapping at 2048
                      LocalCopy{PSM_T4, PSM_T4, 8, 5, 16, 9, 40, 37},       // byte lanes, overlapping
                      LocalCopy{PSM_T4, PSM_T4, 2032, 2040, 24, 2044, 24, 20}, // byte lanes wrapping at 2048
                      LocalCopy{PSM_T4, PSM_T4, 4, 2, 10, 3, 30, 17},          // overlapping pairs
                      LocalCopy{PSM_T4, PSM_T4, 3, 0, 8, 0, 12, 4},            // odd start
                      LocalCopy{PSM_CT32, PSM_CT24, 0, 0, 8, 0, 16, 8}));      // keeps the top byte

class VramRoundTrip : public ::testing::TestWithParam<uint32_t> {};
TEST_P(VramRoundTrip, HostToMemoryToHost) {
    uint32_t psm = GetParam();
    rastReset();
    vramClear();
    const uint32_t w = 40, h = 24; // not a multiple of the block size
    size_t bytes = size_t(w) * h * uint32_t(vramBitsPerPixel(psm)) / 8;
    std::vector<uint8_t> src((bytes + 15) & ~size_t(15));
    for (size_t i = 0; i < bytes; i++) src[i] = uint8_t(hash(uint32_t(i), 7));
    for (uint32_t x : {0u, 3u, 4u}) { // 4-bit pairs share a byte at even columns; whole block rows at 0
        rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, 10240, 2, psm));
        rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, x, 5));
        rastWriteReg(RAST_TRXREG, rastTRXREG(w, h));
        rastWriteReg(RAST_TRXDIR, 0);
        uint64_t tag[2] = {rastTag(uint32_t(src.size() / 16), true, false, 0, RAST_FLG_IMAGE, 0), 0};
        rastFeed(tag, 1);
        rastFeed(src.data(), src.size() / 16);
        rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(10240, 2, psm, 0, 0, 0));
        rastWriteReg(RAST_TRXPOS, rastTRXPOS(x, 5, 0, 0));
        rastWriteReg(RAST_TRXDIR, 1);
        std::vector<uint8_t> back(bytes);
        EXPECT_EQ(rastReadImage(back.data(), back.size()), bytes);
        EXPECT_EQ(0, std::memcmp(back.data(), src.data(), bytes)) << "at column " << x;
    }
}
INSTANTIATE_TEST_SUITE_P(Formats, VramRoundTrip,
                         ::testing::Values(PSM_CT32, PSM_CT24, PSM_CT16, PSM_T8, PSM_T4, PSM_Z32, PSM_T8H,
                                           PSM_T4HH));

// Drawing by `workers` from memory filled from seed.
void vramStartQueued(int workers, uint32_t seed) {
    rastSetWorkers(workers);
    rastReset();
    for (uint32_t i = 0; i < VRAM_BYTES / 4; i++) {
        const uint32_t v = hash(i, seed);
        std::memcpy(vramData() + i * 4, &v, 4);
    }
}

// The memory once everything is drawn; drawing alone again.
std::vector<uint8_t> vramDrawnQueued() {
    rastFinish();
    std::vector<uint8_t> mem(vramData(), vramData() + VRAM_BYTES);
    rastSetWorkers(0);
    return mem;
}

// The memory draw(workers) leaves at 1, 2, 4 and 7 workers against drawing alone.
void vramExpectSameAtAnyWorkerCount(std::vector<uint8_t> (*draw)(int)) {
    const std::vector<uint8_t> alone = draw(0);
    for (int workers : {1, 2, 4, 7}) EXPECT_TRUE(draw(workers) == alone) << workers << " workers";
}

// Sprites textured from one block, an upload into the next block of its page and a sprite from it,
// a copy of whole page rows of the frame and a sprite textured from the copy, uploads over what
// queued sprites read (one of 4-bit pixels, fed in two parts with a sprite from it between) and
// into the frame they draw, 4-bit lane moves in place over what sprites draw and read (in one
// buffer, in one apart from it and in one overlapping it at another base) and a copy of one page
// row, drawn by `workers`.
std::vector<uint8_t> vramQueuedTransfers(int workers) {
    vramStartQueued(workers, 5);
    const uint32_t tex = 8192, copyBp = 4096;
    auto upload = [](uint32_t bp, uint32_t seed) {
        rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, bp, 1, PSM_CT32));
        rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, 0, 0));
        rastWriteReg(RAST_TRXREG, rastTRXREG(8, 8));
        rastWriteReg(RAST_TRXDIR, 0);
        uint32_t px[64];
        for (uint32_t i = 0; i < 64; i++) px[i] = hash(i, seed);
        uint64_t tag[2] = {rastTag(16, true, false, 0, RAST_FLG_IMAGE, 0), 0};
        rastFeed(tag, 1);
        rastFeed(px, 16);
    };
    auto sprite = [](uint32_t tbp, uint32_t tbw, uint32_t tw, uint32_t y0, uint32_t y1) {
        rastWriteReg(RAST_TEX0_1, rastTEX0(tbp, tbw, PSM_CT32, tw, tw, true, 1));
        rastWriteReg(RAST_PRIM, RAST_SPRITE | 1u << 4 | 1u << 8); // textured, by texel coordinates
        rastWriteReg(RAST_UV, rastUV(0, 0));
        rastWriteReg(RAST_XYZ2, rastXYZ(0, y0 * 16, 0));
        rastWriteReg(RAST_UV, rastUV((1u << tw) * 16, (1u << tw) * 16));
        rastWriteReg(RAST_XYZ2, rastXYZ(512 * 16, y1 * 16, 0));
    };
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 8, PSM_CT32));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 255));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 1, 0, 0, false, false, false, 1));
    upload(tex, 1);
    sprite(tex, 1, 3, 0, 200);
    upload(tex + 1, 2); // while the first sprite may still be drawn
    sprite(tex + 1, 1, 3, 100, 256);
    copy(0, 8, PSM_CT32, copyBp, 8, PSM_CT32, 0, 0, 512, 128);
    sprite(copyBp, 8, 9, 128, 256);
    upload(tex, 3);
    sprite(tex, 1, 3, 0, 64);
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, tex, 1, PSM_T4));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, 0, 0));
    rastWriteReg(RAST_TRXREG, rastTRXREG(32, 16));
    rastWriteReg(RAST_TRXDIR, 0);
    uint8_t nibbles[256];
    for (uint32_t i = 0; i < 256; i++) nibbles[i] = uint8_t(hash(i, 4));
    uint64_t tag4[2] = {rastTag(16, true, false, 0, RAST_FLG_IMAGE, 0), 0};
    rastFeed(tag4, 1);
    rastFeed(nibbles, 8);
    sprite(tex, 1, 3, 32, 96); // sees the first half of the upload only
    rastFeed(nibbles + 128, 8);
    sprite(tex, 1, 3, 64, 128);
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, 0, 8, PSM_CT32)); // into the frame drawn above
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, 40, 60));
    rastWriteReg(RAST_TRXREG, rastTRXREG(8, 8));
    rastWriteReg(RAST_TRXDIR, 0);
    uint32_t px[64];
    for (uint32_t i = 0; i < 64; i++) px[i] = hash(i, 6);
    uint64_t tag[2] = {rastTag(16, true, false, 0, RAST_FLG_IMAGE, 0), 0};
    rastFeed(tag, 1);
    rastFeed(px, 16);
    sprite(tex + 1, 1, 3, 0, 62);
    const uint32_t lanes = 6144, apartBp = lanes + 64, overBp = lanes + 32; // 128x64 at 32 bits
    auto lane = [](uint32_t bp, uint32_t sx, uint32_t dx, uint32_t y, uint32_t h) {
        rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(bp, 2, PSM_T4, bp, 2, PSM_T4));
        rastWriteReg(RAST_TRXPOS, rastTRXPOS(sx, y, dx, y));
        rastWriteReg(RAST_TRXREG, rastTRXREG(8, h));
        rastWriteReg(RAST_TRXDIR, 2);
    };
    auto frame = [](uint32_t bp, uint32_t fbw, uint32_t x1, uint32_t y1) {
        rastWriteReg(RAST_FRAME_1, rastFRAME(bp / 32, fbw, PSM_CT32));
        rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, x1, 0, y1));
    };
    frame(lanes, 2, 127, 63);
    sprite(tex, 1, 3, 0, 40);
    frame(apartBp, 2, 127, 63);
    sprite(tex + 1, 1, 3, 16, 64);
    lane(lanes, 16, 24, 0, 256);
    lane(lanes, 48, 56, 64, 64);
    lane(apartBp, 40, 32, 0, 256);
    lane(lanes, 104, 96, 32, 224);
    lane(overBp, 16, 8, 16, 96); // rows 128.. of the first buffer
    lane(lanes, 24, 16, 112, 48);
    frame(0, 8, 511, 511);
    sprite(lanes, 2, 6, 256, 320);
    frame(lanes, 2, 127, 63);
    sprite(tex + 1, 1, 3, 24, 48);
    lane(lanes, 8, 0, 16, 32);
    frame(0, 8, 511, 511);
    sprite(apartBp, 2, 6, 300, 400);
    copy(lanes, 2, PSM_CT32, copyBp, 2, PSM_CT32, 0, 0, 128, 32); // one page row
    sprite(copyBp, 2, 7, 400, 448);
    return vramDrawnQueued();
}

TEST(Vram, TransfersBetweenQueuedSpritesGiveTheSameMemoryAtAnyWorkerCount) {
    vramExpectSameAtAnyWorkerCount(vramQueuedTransfers);
}

// Sprites from 8-bit and 4-bit textures, each after a palette load (more loads than the
// rasteriser keeps palettes, so it must wait for the oldest), one palette read from where a queued
// sprite draws, drawn by `workers`.
std::vector<uint8_t> vramQueuedPalettes(int workers) {
    vramStartQueued(workers, 9);
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 8, PSM_CT32));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 447));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 1, 0, 0, false, false, false, 1));
    auto indexed = [](uint32_t psm, uint32_t cbp, uint32_t x0, uint32_t y0) {
        rastWriteReg(RAST_TEX0_1, rastTEX0(8192, 2, psm, 5, 5, true, 1, cbp, PSM_CT32, 0, 0, 1));
        rastWriteReg(RAST_PRIM, RAST_SPRITE | 1u << 4 | 1u << 8);
        rastWriteReg(RAST_UV, rastUV(0, 0));
        rastWriteReg(RAST_XYZ2, rastXYZ(x0 * 16, y0 * 16, 0));
        rastWriteReg(RAST_UV, rastUV(48 * 16, 40 * 16));
        rastWriteReg(RAST_XYZ2, rastXYZ((x0 + 96) * 16, (y0 + 80) * 16, 0));
    };
    indexed(PSM_T8, 9216, 0, 0);
    indexed(PSM_T8, 0, 200, 300); // the palette from the frame's first blocks, drawn just above
    indexed(PSM_T4, 4, 300, 100);
    for (uint32_t i = 0; i < 40; i++)
        indexed(i % 3 ? PSM_T8 : PSM_T4, 9216 + 32 * (i % 23), i * 37 % 416, i * 53 % 368);
    return vramDrawnQueued();
}

TEST(Vram, PaletteLoadsBetweenQueuedSpritesGiveTheSameMemoryAtAnyWorkerCount) {
    vramExpectSameAtAnyWorkerCount(vramQueuedPalettes);
}

TEST(Vram, BadTransfersStayInsideMemory) {
    rastReset();
    // Image data with no transfer open, an unknown format, and addresses at the top of memory.
    uint64_t pk[4] = {rastTag(1, true, false, 0, RAST_FLG_IMAGE, 0), 0, ~0ull, ~0ull};
    rastFeed(pk, 2);
    copy(0, 1, 63, 0, 1, PSM_CT32, 0, 0, 8, 8);
    copy(16383, 63, PSM_CT32, 16380, 63, PSM_CT32, 2000, 2040, 2047, 4);
    vramWrite(PSM_CT32, 16383, 63, 2047, 2047, 1);
    EXPECT_EQ(vramRead(PSM_CT32, 16383, 63, 2047, 2047), 1u);
}

} // namespace
