// Vector-interface codes: double-buffered unpacks, program upload and selection by entry,
// the path-1 and direct forms of a 2-D packet.
#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> g_calls; // program * 1000 + entry, with top
std::vector<uint32_t> g_tops;
void progA(uint32_t e, bool resume) {
    g_calls.push_back(1000 + e + (resume ? 500 : 0)), g_tops.push_back(vu1Top());
}
void progB(uint32_t e, bool) {
    g_calls.push_back(2000 + e), g_tops.push_back(vu1Top());
}
// Test stand-in for the register-forwarding entry: sends the packet at the input buffer.
void forward(uint32_t, bool) {
    vu1Kick(vu1Top());
}

alignas(16) uint32_t g_img[2][4096];

void uploadProgram(int slot, uint32_t id, uint32_t n) {
    size_t qw = vu1BuildImage(id, n, g_img[slot], sizeof g_img[slot] / 16);
    ASSERT_GT(qw, 0u);
    alignas(16) static uint64_t list[2][2];
    list[0][0] = dmaTag(DMA_CALL, 0, dmaAddrOf(g_img[slot], qw * 16)), list[0][1] = 0;
    list[1][0] = dmaTag(DMA_END, 0, 0), list[1][1] = 0;
    dmaMapRegion(list, sizeof list);
    QuvDmaChan* ch = quvDmaGetChan(QUV_DMA_VU1);
    ch->chcr |= DMA_CHCR_TTE;
    quvDmaSend(ch, list);
    dmaUnmapRegion(list);
    ASSERT_FALSE(dmaLastWalk().error);
}

void setupVu1Path() {
    rastReset();
    vramClear();
    vu1ifReset();
    vu1ClearPrograms();
    dmaUnmapAll();
    quvDmaReset(0);
    std::memset(vu1Mem(), 0, VU1_MEM_QW * 16);
    g_calls.clear();
    g_tops.clear();
    vu1RegisterProgram(1, 16, progA);
    vu1RegisterProgram(1, 32, progA);
    vu1RegisterProgram(2, 16, progB);
    vu1RegisterProgram(VU1_ANY_PROGRAM, 0, forward);
}

void feed(std::initializer_list<uint32_t> w) {
    std::vector<uint32_t> v(w);
    vu1ifFeed(v.data(), v.size());
}

TEST(Vu1, UnpacksLandDoubleBufferRelative) {
    setupVu1Path();
    uploadProgram(0, 1, 40);
    feed({vu1ifCode(VU1IF_BASE, 0, 256), vu1ifCode(VU1IF_OFFSET, 0, 384)});
    for (uint32_t i = 0; i < 3; i++) {
        feed(
            {vu1ifCode(0x6c, 1, 0x8000 | 2), 10 + i, 20 + i, 30 + i, 40 + i, vu1ifCode(VU1IF_MSCALF, 0, 16)});
    }
    EXPECT_EQ((std::vector<uint32_t>{256, 640, 256}), g_tops);
    const uint32_t* m = vu1Mem();
    EXPECT_EQ(m[(256 + 2) * 4 + 0], 12u); // third unpack overwrote the first buffer
    EXPECT_EQ(m[(640 + 2) * 4 + 3], 41u);
    EXPECT_EQ(vu1Tops(), 640u);
}

TEST(Vu1, EntrySelectsTheRegisteredFunctionOfTheResidentProgram) {
    setupVu1Path();
    uploadProgram(0, 1, 728);
    feed({vu1ifCode(VU1IF_MSCAL, 0, 16), vu1ifCode(VU1IF_MSCAL, 0, 32), vu1ifCode(VU1IF_MSCNT, 0, 0)});
    uploadProgram(1, 2, 431);
    feed({vu1ifCode(VU1IF_MSCAL, 0, 16), vu1ifCode(VU1IF_MSCAL, 0, 32)}); // program 2 has no entry 32
    EXPECT_EQ((std::vector<uint32_t>{1016, 1032, 1532, 2016}), g_calls);
    setupVu1Path(); // micro memory keeps program 2; a program without the magic word runs nothing
    std::memset(vu1Micro(), 0, VU1_MICRO_INSTR * 8);
    feed({vu1ifCode(VU1IF_MSCAL, 0, 16)});
    EXPECT_TRUE(g_calls.empty());
}

struct UnpackCase {
    uint32_t cmd, imm;
    std::vector<uint32_t> data;
    std::vector<uint32_t> expect; // quadword 0 then 1
};
class Vu1Unpack : public ::testing::TestWithParam<UnpackCase> {};
TEST_P(Vu1Unpack, Formats) {
    const UnpackCase& c = GetParam();
    setupVu1Path();
    std::vector<uint32_t> w{vu1ifCode(c.cmd, 2, c.imm)};
    w.insert(w.end(), c.data.begin(), c.data.end());
    vu1ifFeed(w.data(), w.size());
    for (size_t i = 0; i < c.expect.size(); i++) EXPECT_EQ(vu1Mem()[i], c.expect[i]) << i;
}
INSTANTIATE_TEST_SUITE_P(
    Cases, Vu1Unpack,
    ::testing::Values(
        UnpackCase{0x60, 0, {7, 9}, {7, 7, 7, 7, 9, 9, 9, 9}},                                 // S-32
        UnpackCase{0x61, 0, {0x0001ffffu}, {~0u, ~0u, ~0u, ~0u, 1, 1, 1, 1}},                  // S-16 signed
        UnpackCase{0x61, 0x4000, {0x0001ffffu}, {0xffff, 0xffff, 0xffff, 0xffff, 1, 1, 1, 1}}, // unsigned
        UnpackCase{0x6e, 0x4000, {0x04030201u, 0x08070605u}, {1, 2, 3, 4, 5, 6, 7, 8}},        // V4-8
        UnpackCase{0x64, 0, {1, 2, 3, 4}, {1, 2, 0, 0, 3, 4, 0, 0}},                           // V2-32
        UnpackCase{0x6f, 0, {0x801f | (31u << 26)}, {248, 0, 0, 128, 0, 0, 248, 0}}));         // V4-5

TEST(Vu1, UnpackPastTheEndIsDropped) {
    setupVu1Path();
    std::vector<uint32_t> w{vu1ifCode(0x6c, 4, 1022)};
    for (uint32_t i = 0; i < 16; i++) w.push_back(i + 1);
    w.push_back(vu1ifCode(0x6c, 1, 0)); // the stream stays in step after the dropped part
    for (uint32_t i = 0; i < 4; i++) w.push_back(100 + i);
    vu1ifFeed(w.data(), w.size());
    EXPECT_EQ(vu1Mem()[1022 * 4], 1u);
    EXPECT_EQ(vu1Mem()[1023 * 4 + 3], 8u);
    EXPECT_EQ(vu1Mem()[0], 100u);
}

// A 2-D packet as the packet builder lays it out: cnt tag, flush, unpack or direct code,
// register-list tag with a sprite, then (path 1) a start of entry 0, then a ret tag.
std::vector<uint32_t> packet2d(bool path1, uint32_t colour) {
    std::vector<uint64_t> regs = {RAST_SPRITE,      RAST_PRIM, rastRGBAQ(colour, 0, 0, 0), RAST_RGBAQ,
                                  rastXYZ(0, 0, 0), RAST_XYZ2, rastXYZ(4 * 16, 4 * 16, 0), RAST_XYZ2};
    uint32_t n = uint32_t(regs.size() / 2);
    std::vector<uint32_t> w;
    auto q64 = [&](uint64_t lo, uint64_t hi) {
        w.push_back(uint32_t(lo)), w.push_back(uint32_t(lo >> 32)), w.push_back(uint32_t(hi)),
            w.push_back(uint32_t(hi >> 32));
    };
    uint32_t data = 1 + n + (path1 ? 1 : 0);
    w.push_back(uint32_t(dmaTag(DMA_CNT, data, 0))), w.push_back(0);
    w.push_back(0x11000000u);
    w.push_back(path1 ? 0x6c008000u | (1 + n) << 16 : 0x50000000u | (1 + n));
    q64(rastTag(n, true, false, 0, RAST_FLG_PACKED, 1) | 1ull << 60, RAST_AD);
    for (uint32_t i = 0; i < n; i++) q64(regs[i * 2], regs[i * 2 + 1]);
    if (path1) w.push_back(0x15000000u), w.push_back(0), w.push_back(0), w.push_back(0);
    q64(dmaTag(DMA_RET, 0, 0), 0);
    return w;
}

TEST(Vu1, TwoDimensionalPacketThroughProgramAndDirect) {
    for (bool path1 : {true, false}) {
        setupVu1Path();
        uploadProgram(0, 1, 16);
        rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32));
        rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 63, 0, 63));
        rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
        rastWriteReg(RAST_ZBUF_1, rastZBUF(64, 0, true));
        feed({vu1ifCode(VU1IF_BASE, 0, 256), vu1ifCode(VU1IF_OFFSET, 0, 384)});
        alignas(16) static uint32_t buf[256];
        std::vector<uint32_t> p = packet2d(path1, 77);
        std::memcpy(buf, p.data(), p.size() * 4);
        alignas(16) static uint64_t list[2][2];
        dmaMapRegion(buf, sizeof buf);
        dmaMapRegion(list, sizeof list);
        list[0][0] = dmaTag(DMA_CALL, 0, dmaAddr(buf)), list[0][1] = 0;
        list[1][0] = dmaTag(DMA_END, 0, 0), list[1][1] = 0;
        QuvDmaChan* ch = quvDmaGetChan(QUV_DMA_VU1);
        ch->chcr |= DMA_CHCR_TTE;
        quvDmaSend(ch, list);
        EXPECT_FALSE(dmaLastWalk().error);
        EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 3, 3), 77u) << path1;
        EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 4, 4), 0u);
        if (path1) {
            EXPECT_EQ(vu1Mem()[256 * 4] & 0x7fff, 4u); // the tag landed at the buffer base
        }
    }
}

// A kick whose packet runs past data memory, or that starts past it, feeds the rasteriser
// nothing: the whole sprite the memory holds stays undrawn, data memory is left as it was, a
// console line says why, and the path is in step for the next kick.
TEST(Vu1, KickPastTheEndStops) {
    setupVu1Path();
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 63, 0, 63));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(64, 0, true));
    // A packed tag claiming 100 address+data writes at 1019; the four there make a sprite.
    auto put = [](uint32_t qw, uint64_t lo, uint64_t hi) {
        std::memcpy(vu1Mem() + qw * 4, &lo, 8);
        std::memcpy(vu1Mem() + qw * 4 + 2, &hi, 8);
    };
    auto sprite = [&](uint32_t at, uint32_t nloop, uint32_t colour) {
        put(at, rastTag(nloop, true, false, 0, RAST_FLG_PACKED, 1), RAST_AD);
        put(at + 1, RAST_SPRITE, RAST_PRIM);
        put(at + 2, rastRGBAQ(colour, 0, 0, 0), RAST_RGBAQ);
        put(at + 3, rastXYZ(0, 0, 0), RAST_XYZ2);
        put(at + 4, rastXYZ(4 * 16, 4 * 16, 0), RAST_XYZ2);
    };
    sprite(1019, 100, 77);
    const std::vector<uint32_t> before(vu1Mem(), vu1Mem() + VU1_MEM_QW * 4);
    stdoutCaptureBegin();
    vu1Kick(1019);
    vu1Kick(5000);
    const std::string out = stdoutCaptureEnd();
    EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 3, 3), 0u);
    EXPECT_TRUE(std::equal(before.begin(), before.end(), vu1Mem()));
    EXPECT_NE(out.find("vu1: kick packet at quadword 1019 runs past data memory, stopped\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("vu1: kick past the end of data memory (quadword 5000) stopped\n"), std::string::npos)
        << out;
    // The same sprite whole at 256 draws.
    sprite(256, 4, 78);
    vu1Kick(256);
    EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 3, 3), 78u);
}

} // namespace
