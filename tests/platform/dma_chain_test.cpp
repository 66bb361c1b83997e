// DMA chain walk: tag kinds in order, bad chains ending with a safe state, and the end of a
// chain running the channel's kernel handlers.
#include "platform/dma.hpp"
#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One entry is one quadword of 16 bytes, so tests name tags and data by index. This buffer is the
// only region setup() maps, which makes index 128 and beyond out of bounds for a walk.
alignas(16) uint64_t g_buf[128][2];
std::vector<uint32_t> g_seen;
void trace(uint32_t addr, uint64_t) {
    g_seen.push_back(addr);
}

uint32_t base() {
    return dmaAddr(g_buf);
}
// target is a quadword index into g_buf, so target 20 becomes base() + 320. CNT, RET and END get
// address 0 because their data follows the tag and their successor does not come from the address
// field.
void tagAt(int qw, uint32_t id, uint32_t qwc, int target = 0) {
    g_buf[qw][0] =
        dmaTag(id, qwc, id == DMA_CNT || id == DMA_RET || id == DMA_END ? 0 : base() + target * 16);
    g_buf[qw][1] = 0;
}
// Four quadwords: a register-list tag and three writes drawing one point at pixel (x, 0).
void pointAt(int qw, uint32_t x) {
    g_buf[qw][0] = rastTag(3, true, false, 0, RAST_FLG_PACKED, 1);
    g_buf[qw][1] = RAST_AD;
    // Red is x + 1, so a drawn pixel 0 still differs from cleared memory. Positions are in
    // sixteenths of a pixel: x = 5 is written as 80. The colour goes before the position, so the
    // point is drawn with it.
    uint64_t w[3][2] = {
        {RAST_POINT, RAST_PRIM}, {rastRGBAQ(x + 1, 0, 0, 0), RAST_RGBAQ}, {rastXYZ(x * 16, 0, 0), RAST_XYZ2}};
    for (int i = 0; i < 3; i++) g_buf[qw + 1 + i][0] = w[i][0], g_buf[qw + 1 + i][1] = w[i][1];
}

// Resets the drawing state, the region map, the channels and the trace, but not g_buf. Tags from
// earlier tests stay there, so a test must write each tag its chain reaches. The frame set here
// has to match the 0, 1 arguments the tests give vramRead.
void setup() {
    rastReset();
    vramClear();
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 63, 0, 63));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(64, 0, true));
    dmaUnmapAll();
    dmaMapRegion(g_buf, sizeof g_buf);
    quvDmaReset(0);
    g_seen.clear();
    dmaSetTagTrace(trace);
}

// CNT at 0 carries quadwords 1 to 4 and goes on at 5. NEXT at 5 sends 6 to 9, then jumps to 20.
// REF at 20 sends 40 to 43 but continues at 21. The calls at 21 and 55 return to 22 and 56, the
// quadwords after them, and REFE at 22 sends its data and ends the chain.
TEST(DmaChain, WalksEveryKindInOrder) {
    setup();
    tagAt(0, DMA_CNT, 4), pointAt(1, 0);
    tagAt(5, DMA_NEXT, 4, 20), pointAt(6, 1);
    tagAt(20, DMA_REF, 4, 40), pointAt(40, 2);
    tagAt(21, DMA_CALL, 0, 50);
    tagAt(50, DMA_CNT, 4), pointAt(51, 3);
    tagAt(55, DMA_CALL, 0, 70); // second level
    tagAt(70, DMA_RET, 4), pointAt(71, 4);
    tagAt(56, DMA_RET, 0);
    tagAt(22, DMA_REFE, 4, 80), pointAt(80, 5);
    quvDmaSend(quvDmaGetChan(QUV_DMA_RZ), g_buf);
    std::vector<uint32_t> expect;
    for (int q : {0, 5, 20, 21, 50, 55, 70, 56, 22}) expect.push_back(base() + uint32_t(q) * 16);
    EXPECT_EQ(g_seen, expect);
    for (uint32_t x = 0; x < 6; x++) EXPECT_EQ(vramRead(PSM_CT32, 0, 1, x, 0), x + 1) << x;
    EXPECT_FALSE(dmaLastWalk().error);
    // Six points of 4 quadwords each make 24, so the tags themselves are not counted.
    EXPECT_EQ(dmaLastWalk().qwords, 24u);
}

TEST(DmaChain, EndTagDataIsSentAndRetWithoutCallEnds) {
    setup();
    tagAt(0, DMA_END, 4), pointAt(1, 7);
    tagAt(5, DMA_CNT, 4), pointAt(6, 8); // never reached
    quvDmaSend(quvDmaGetChan(QUV_DMA_RZ), g_buf);
    EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 7, 0), 8u);
    EXPECT_EQ(vramRead(PSM_CT32, 0, 1, 8, 0), 0u);
    setup();
    // A RET with no call to return to ends the chain normally: one tag seen and no error.
    tagAt(0, DMA_RET, 0);
    quvDmaSend(quvDmaGetChan(QUV_DMA_RZ), g_buf);
    EXPECT_EQ(g_seen.size(), 1u);
    EXPECT_FALSE(dmaLastWalk().error);
}

// build writes the chain into g_buf after setup() has run. name becomes part of the test's name,
// so it may hold only letters, digits and underscores.
struct BadCase {
    const char* name;
    void (*build)();
};
class DmaBad : public ::testing::TestWithParam<BadCase> {};
TEST_P(DmaBad, EndsWithErrorAndNoAccessOutside) {
    setup();
    GetParam().build();
    quvDmaSend(quvDmaGetChan(QUV_DMA_RZ), g_buf);
    EXPECT_TRUE(dmaLastWalk().error);
    // The loop case depends on this limit, since its tag points at itself and would otherwise
    // never finish.
    EXPECT_LE(dmaLastWalk().tags, DMA_MAX_TAGS);
}
// In ref_past_region, 200 quadwords from index 100 would run to 300, far beyond the 128 mapped.
// The two cases that write g_buf directly need addresses tagAt cannot form: one outside the buffer
// and one that is not a multiple of 16.
INSTANTIATE_TEST_SUITE_P(
    Cases, DmaBad,
    ::testing::Values(
        BadCase{"next_unmapped", [] { g_buf[0][0] = dmaTag(DMA_NEXT, 0, 0x0ff00000), g_buf[0][1] = 0; }},
        BadCase{"ref_past_region", [] { tagAt(0, DMA_REF, 200, 100); }},
        BadCase{"cnt_past_region", [] { tagAt(0, DMA_CNT, 0xffff); }},
        BadCase{"loop", [] { tagAt(0, DMA_NEXT, 0, 0); }},
        BadCase{"call_too_deep",
                [] {
                    // Three calls are nested here, while two are accepted in
                    // WalksEveryKindInOrder. The END at 3 is valid, so the depth alone causes the
                    // error.
                    tagAt(0, DMA_CALL, 0, 1);
                    tagAt(1, DMA_CALL, 0, 2);
                    tagAt(2, DMA_CALL, 0, 3);
                    tagAt(3, DMA_END, 0);
                }},
        BadCase{"misaligned_next", [] { g_buf[0][0] = dmaTag(DMA_NEXT, 0, base() + 8), g_buf[0][1] = 0; }}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return std::string(i.param.name); });

TEST(DmaChain, UnmappedStartIsRefused) {
    setup();
    // The tag is aligned and well formed; it is refused only because its memory was not mapped.
    alignas(16) static uint64_t other[2] = {dmaTag(DMA_END, 0, 0), 0};
    quvDmaSend(quvDmaGetChan(QUV_DMA_RZ), other);
    EXPECT_TRUE(dmaLastWalk().error);
    EXPECT_EQ(quvDmaGetChan(42), nullptr);
}

std::vector<int> g_ended;
int onEnd(int channel) {
    g_ended.push_back(channel);
    return 0;
}

TEST(DmaChain, AnEnabledChannelsEndRunsItsHandlersOnceAndAFaultRunsNone) {
    setup();
    krnReset();
    g_ended.clear();
    QuvDmaChan* rz = quvDmaGetChan(QUV_DMA_RZ);
    int id = AddDmacHandler(QUV_DMA_RZ, onEnd, 0);
    ASSERT_GE(id, 0);
    tagAt(0, DMA_END, 0);
    quvDmaSend(rz, g_buf);
    EXPECT_TRUE(g_ended.empty()); // not enabled yet
    EXPECT_EQ(EnableDmac(QUV_DMA_RZ), 1);
    quvDmaSend(rz, g_buf);
    quvDmaSend(quvDmaGetChan(QUV_DMA_VU1), g_buf); // another channel: no handler of its own
    uint64_t qw[2] = {0, 0};
    // A send of zero quadwords still counts as an end. With the chain sent after EnableDmac, that
    // gives the two entries expected in g_ended.
    quvDmaSendN(rz, qw, 0);
    EXPECT_EQ(g_ended, (std::vector<int>{QUV_DMA_RZ, QUV_DMA_RZ}));
    EXPECT_NE(quvDmaGetStat() & (1u << QUV_DMA_RZ), 0u);
    quvDmaClearStat(1u << QUV_DMA_RZ);
    EXPECT_EQ(quvDmaGetStat() & (1u << QUV_DMA_RZ), 0u);
    tagAt(0, DMA_NEXT, 0, 0); // a loop: stopped, not ended
    quvDmaSend(rz, g_buf);
    EXPECT_EQ(g_ended.size(), 2u);
    // The result tells whether the call changed anything: 1 when the channel was enabled, 0 when
    // it already was not.
    EXPECT_EQ(DisableDmac(QUV_DMA_RZ), 1);
    EXPECT_EQ(DisableDmac(QUV_DMA_RZ), 0);
    // The channel is enabled again so that the last send proves the handler was removed, rather
    // than merely masked.
    EnableDmac(QUV_DMA_RZ);
    EXPECT_EQ(RemoveDmacHandler(QUV_DMA_RZ, id), KE_OK);
    EXPECT_NE(RemoveDmacHandler(QUV_DMA_RZ, id), KE_OK);
    tagAt(0, DMA_END, 0);
    quvDmaSend(rz, g_buf);
    EXPECT_EQ(g_ended.size(), 2u);
    EXPECT_LT(AddDmacHandler(99, onEnd, 0), 0);
    krnReset();
}

} // namespace
