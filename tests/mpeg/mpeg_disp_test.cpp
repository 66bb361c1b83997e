// Movie display: the packet helpers against the rasteriser's own encodings, and a picture
// drawn through both field lists coming back whole when the two field buffers are woven.
#include "src/mpeg/mpeg_disp.hpp"
#include "src/mpeg/mpeg_packet.hpp"

#include "platform/dma.hpp"
#include "platform/frame_out.hpp"
#include "platform/mpeg.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Each helper fills two 64-bit words, the register's value and then its address. The expected
// value comes from one of the rasteriser's encoders or from shifts written out here, and rows such
// as CLAMP give each argument a different value so that two swapped fields cannot cancel out.
TEST(MovieDisplay, PacketHelpersPackTheRasterisersFields) {
    uint64_t e[2];
    struct Case {
        const char* name;
        uint64_t* (*write)(uint64_t*);
        uint64_t value;
        uint64_t reg;
    } cases[] = {
        {"PRIM", [](uint64_t* p) { return setPRIM(p, 6, 0, 1, 0, 1, 0, 1, 0, 0); },
         6 | 1 << 4 | 1 << 6 | 1 << 8, RAST_PRIM},
        {"RGBAQ", [](uint64_t* p) { return setRGBAQ(p, 1, 2, 3, 0x80, 1.0f); }, rastRGBAQ(1, 2, 3, 0x80),
         RAST_RGBAQ},
        {"UV", [](uint64_t* p) { return setUV(p, 0x3fff, 24); }, rastUV(0x3fff, 24), RAST_UV},
        {"XYZ2", [](uint64_t* p) { return setXYZ2(p, 0x8000, 0x1230, 0xfffffffe); },
         rastXYZ(0x8000, 0x1230, 0xfffffffe), RAST_XYZ2},
        {"TEX0", [](uint64_t* p) { return setTEX0_1(p, 6144, 12, PSM_CT32, 10, 10, 1, 1, 100, 2, 1, 7, 4); },
         rastTEX0(6144, 12, PSM_CT32, 10, 10, true, 1, 100, 2, 1, 7, 4), RAST_TEX0_1},
        {"CLAMP", [](uint64_t* p) { return setCLAMP_1(p, 1, 2, 3, 1023, 5, 6); },
         1 | 2 << 2 | 3 << 4 | uint64_t(1023) << 14 | uint64_t(5) << 24 | uint64_t(6) << 34, RAST_CLAMP_1},
        {"TEX1", [](uint64_t* p) { return setTEX1_1(p, 1, 6, 1, 5, 1, 3, 0xabc); },
         1 | 6 << 2 | 1 << 5 | 5 << 6 | 1 << 9 | 3 << 19 | uint64_t(0xabc) << 32, RAST_TEX1_1},
        {"XYOFFSET", [](uint64_t* p) { return setXYOFFSET_1(p, 0x7000, 0x7100); },
         rastXYOFFSET(0x7000, 0x7100), RAST_XYOFFSET_1},
        {"PRMODECONT", [](uint64_t* p) { return setPRMODECONT(p, 1); }, 1, RAST_PRMODECONT},
        {"PRMODE", [](uint64_t* p) { return setPRMODE(p, 1, 1, 0, 0, 0, 1, 0, 1); },
         1 << 3 | 1 << 4 | 1 << 8 | 1 << 10, 0x1b},
        {"TEXFLUSH", [](uint64_t* p) { return setTEXFLUSH(p); }, 0, RAST_TEXFLUSH},
        {"SCISSOR", [](uint64_t* p) { return setSCISSOR_1(p, 1, 719, 2, 1232); },
         rastSCISSOR(1, 719, 2, 1232), RAST_SCISSOR_1},
        {"TEST", [](uint64_t* p) { return setTEST_1(p, 1, 7, 0x80, 3, 1, 1, 1, 2); },
         rastTEST(true, 7, 0x80, 3, true, true, true, 2), RAST_TEST_1},
        {"FRAME", [](uint64_t* p) { return setFRAME_1(p, 96, 12, PSM_CT32, 0xff000000u); },
         rastFRAME(96, 12, PSM_CT32, 0xff000000u), RAST_FRAME_1},
        {"BITBLTBUF", [](uint64_t* p) { return setBITBLTBUF(p, 6144, 12, PSM_CT32); },
         rastBITBLTBUF(0, 0, 0, 6144, 12, PSM_CT32), RAST_BITBLTBUF},
        {"TRXPOS", [](uint64_t* p) { return setTRXPOS(p, 3, 704, 464); },
         rastTRXPOS(0, 0, 704, 464) | uint64_t(3) << 59, RAST_TRXPOS},
        {"TRXREG", [](uint64_t* p) { return setTRXREG(p, 16, 4095); }, rastTRXREG(16, 4095), RAST_TRXREG},
        {"TRXDIR", [](uint64_t* p) { return setTRXDIR(p, 2); }, 2, RAST_TRXDIR},
    };
    for (const Case& c : cases) {
        // Without this fill a helper that left a word unwritten could pass on what the row before
        // had stored.
        std::memset(e, 0xee, sizeof e);
        // The pointer returned is just past the pair, which lets a caller chain one helper into
        // the next.
        EXPECT_EQ(c.write(e), e + 2) << c.name;
        EXPECT_EQ(e[0], c.value) << c.name;
        EXPECT_EQ(e[1], c.reg) << c.name;
    }
    // setRasTag takes the parts in the reverse order of rastTag and puts the register descriptor
    // in the second word.
    EXPECT_EQ(setRasTag(e, RAST_AD, 1, RAST_FLG_PACKED, 6, 1, 1, 3), e + 2);
    EXPECT_EQ(e[0], rastTag(3, true, true, 6, RAST_FLG_PACKED, 1));
    EXPECT_EQ(e[1], uint64_t(RAST_AD));
    setDMAscTag(e, 0, 0x123450, 0, DMA_REF, 0, 64);
    EXPECT_EQ(e[0], dmaTag(DMA_REF, 64, 0x123450));
    setDMAscTag(e, 1, 0, 1, DMA_END, 3, 0);
    // The two one-bit flags land in bits 63 and 31, the tag id from bit 28 and the 3 in bits 26
    // and 27. The address and count are 0 and add nothing.
    EXPECT_EQ(e[0], uint64_t(1) << 63 | uint64_t(1) << 31 | uint64_t(DMA_END) << 28 | uint64_t(3) << 26);
}

// Both sides must be multiples of 16, since makePicture writes whole macroblocks: 4 columns of 3
// here.
constexpr int kW = 64, kH = 48;
alignas(16) uint8_t g_pic[kW * kH * 4];
// Both lists get field 0's entry count, doubled because the array is of 64-bit words.
alignas(16) uint64_t g_field[2][dispTagsEntries(0, kW, kH) * 2];

// Red gives the column and green the line, so a line drawn in the wrong field shows as a wrong
// colour. The factors keep each part inside its byte: 63 x 3 = 189 and 47 x 5 = 235. A picture
// wider than 85 or higher than 52 would spill into the next part.
uint32_t texel(int x, int y) {
    return uint32_t(x * 3) | uint32_t(y * 5) << 8 | uint32_t(0x40 + ((x + y) & 63)) << 16 | 0x80000000u;
}

// A picture in the decoder's macroblock order: block columns, inside them block rows.
void makePicture() {
    for (int bx = 0; bx < kW / 16; bx++)
        for (int by = 0; by < kH / 16; by++)
            for (int r = 0; r < 16; r++)
                for (int c = 0; c < 16; c++) {
                    uint32_t v = texel(bx * 16 + c, by * 16 + r);
                    // Blocks run down a column before the next column starts. Pixel (20, 35) has
                    // bx 1, by 2, r 3 and c 4: block 1 x 3 + 2 = 5, then 3 x 64 + 4 x 4 = 208
                    // bytes into it.
                    size_t at =
                        (size_t(bx) * (kH / 16) + by) * QUV_MPEG_MB_BYTES + size_t(r) * 64 + size_t(c) * 4;
                    std::memcpy(g_pic + at, &v, 4);
                }
}

TEST(MovieDisplay, BothFieldListsDrawEveryLineOfThePictureCentredInTheWovenFrame) {
    rastReset();
    vramClear();
    dmaUnmapAll();
    quvDmaReset(0);
    makePicture();
    Display d;
    setDispEnv(&d, 720, 480, 36, 12);
    sendDispEnv(&d);
    EXPECT_EQ(d.fbp1, kLater ? 108 : 96);
    dispClear(&d, 0x80112233u);
    const int dx = (720 - kW) / 2, dy = (480 - kH) / 4;
    for (int f = 0; f < 2; f++) dispSetTags(&d, g_field[f], g_pic, f, dx, dy, kW, kH / 2, kW, kH);
    loadImage(g_field[0]); // uploads the picture and draws field 0
    // Field 1 must come second, as it draws from the picture that the first list uploaded.
    loadImage(g_field[1]);
    EXPECT_FALSE(dmaLastWalk().error);
    // The two environments differ only in the frame buffer they point at, one for each field.
    QuvRzDispEnv even = d.dispenv, odd = d.dispenv;
    even.fbp = uint32_t(d.fbp0), odd.fbp = uint32_t(d.fbp1);
    FramePicture out;
    frameOutComposeWoven(out, even, odd);
    ASSERT_EQ(out.w, 720);
    ASSERT_EQ(out.h, 480);
    int bad = 0;
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            int px = x - dx, py = y - 2 * dy;
            bool inside = px >= 0 && px < kW && py >= 0 && py < kH;
            // Only the colour is compared: the mask drops the top byte, and outside the picture
            // the clear colour must have survived.
            uint32_t want = (inside ? texel(px, py) : 0x112233u) & 0xffffff;
            // Every mismatch is counted but only the first five are printed, because bad++ runs
            // only when the pixels differ.
            if ((out.pixels[size_t(y) * out.w + x] & 0xffffff) != want && bad++ < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << " " << std::hex
                              << out.pixels[size_t(y) * out.w + x];
        }
    EXPECT_EQ(bad, 0);
}

} // namespace
