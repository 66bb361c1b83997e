// Primitive coverage, shading, per-pixel tests and blending, with expected pixels from the formulas.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Draws small primitives through register writes into a 64x64 frame and compares the pixels read
// back from video memory with values worked out by hand or by formula. The colour frame starts at
// page 0 and the depth buffer at page 64, far enough behind it that they do not overlap. Each case
// first calls setupFrame, then changes only the registers it is about, and draws by writing
// vertices; PRIM and the colour must be set before the vertex that completes a primitive.
constexpr uint32_t kZbp = 64; // depth page
constexpr int kW = 64;

// Clears memory and registers, so an untouched pixel reads 0 and a drawn one needs a nonzero
// colour to be seen. The frame is one unit of 64 pixels wide, coordinates have no offset, and the
// scissor bounds 0 and 63 are both inside.
void setupFrame() {
    rastReset();
    vramClear();
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(kZbp, 0, false));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(0, 0));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, kW - 1, 0, kW - 1));
    // The depth test is on in mode 1, which passes every depth; the depth is still written.
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
}
uint32_t px(int x, int y) {
    return vramRead(PSM_CT32, 0, 1, uint32_t(x), uint32_t(y));
}
// The register counts pages, but vramRead wants blocks, 32 to a page, so page 64 becomes block
// 2048.
uint32_t zpx(int x, int y) {
    return vramRead(PSM_Z32, kZbp * 32, 1, uint32_t(x), uint32_t(y));
}
// Writes memory directly, so the background does not depend on the drawing under test.
void fill(uint32_t c) {
    for (int y = 0; y < kW; y++)
        for (int x = 0; x < kW; x++) vramWrite(PSM_CT32, 0, 1, uint32_t(x), uint32_t(y), c);
}
// The components are not masked: each must be 0 to 255, or it spills into the next channel.
uint32_t rgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}
// Corners are in sixteenths of a pixel, so 16 is one pixel. The second vertex write completes the
// sprite and draws it.
void sprite(int x0, int y0, int x1, int y1, uint32_t z = 0) { // 12.4 corners
    rastWriteReg(RAST_XYZ2, rastXYZ(uint32_t(x0), uint32_t(y0), z));
    rastWriteReg(RAST_XYZ2, rastXYZ(uint32_t(x1), uint32_t(y1), z));
}

TEST(GsDraw, UntexturedSpriteCoversCentresInsideHalfOpenRectangle) {
    setupFrame();
    rastWriteReg(RAST_PRIM, RAST_SPRITE);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(10, 20, 30, 40));
    sprite(2 * 16 + 8, 3 * 16, 10 * 16 + 8, 7 * 16); // x 2.5..10.5, y 3..7
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 14; x++) {
            // Pixel centres are at whole coordinates; the left and top edges count, the right and
            // bottom ones do not. So x 2.5 to 10.5 gives 3 to 10, and y 3 to 7 gives 3 to 6.
            bool in = x >= 3 && x <= 10 && y >= 3 && y <= 6;
            EXPECT_EQ(px(x, y), in ? rgba(10, 20, 30, 40) : 0u) << x << "," << y;
        }
}

TEST(GsDraw, OffsetAndScissorApply) {
    setupFrame();
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(2048 * 16, 2048 * 16));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(4, 7, 0, 63));
    rastWriteReg(RAST_PRIM, RAST_SPRITE);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(255, 0, 0, 128));
    // Less the offset this is x 0 to 10 and y 0 to 2. The scissor leaves columns 4 to 7, both
    // included, and row 2 stays empty as the open bottom edge.
    sprite(2048 * 16, 2048 * 16, 2058 * 16, 2050 * 16);
    for (int x = 0; x < 12; x++) EXPECT_EQ(px(x, 1), (x >= 4 && x <= 7) ? rgba(255, 0, 0, 128) : 0u) << x;
    EXPECT_EQ(px(5, 2), 0u);
}

// Colour at a pixel centre from barycentric weights of the three vertices.
double bary(double px, double py, const double (&v)[3][2], const double (&c)[3]) {
    double x0 = v[0][0], y0 = v[0][1], x1 = v[1][0], y1 = v[1][1], x2 = v[2][0], y2 = v[2][1];
    // Twice the signed area. With the other winding the numerators below change sign too, so the
    // weights stay right; a triangle without area would divide by zero.
    double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    double w1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area;
    double w2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area;
    // The three weights add up to 1, so the first is what the other two leave.
    return c[0] * (1 - w1 - w2) + c[1] * w1 + c[2] * w2;
}

TEST(GsDraw, GouraudStripInterpolatesEachTriangle) {
    setupFrame();
    rastWriteReg(RAST_PRIM, RAST_TRISTRIP | 8); // Gouraud
    const int pos[4][2] = {{0, 0}, {0, 32}, {32, 0}, {32, 32}};
    // Red grows by 160 over 32 pixels to the right and by 80 downwards, so both triangles lie on
    // one colour plane and agree along their common edge. At (8, 16) it is 8 * 5 + 16 * 2.5 = 80.
    const uint32_t red[4] = {0, 80, 160, 240};
    for (int i = 0; i < 4; i++) {
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(red[i], 255 - red[i], 7, 128));
        // From the third vertex on, each write closes a triangle with the two before it.
        rastWriteReg(RAST_XYZ2, rastXYZ(uint32_t(pos[i][0] * 16), uint32_t(pos[i][1] * 16), 0));
    }
    int drawn = 0;
    for (int y = 0; y < 34; y++)
        for (int x = 0; x < 34; x++) {
            uint32_t c = px(x, y);
            if (x >= 32 || y >= 32) {
                EXPECT_EQ(c, 0u) << x << "," << y; // right and bottom edges are not filled
                continue;
            }
            drawn++;
            // Triangle (0,1,2) holds pixels with x + y < 32, else (1,2,3).
            int t = x + y < 32 ? 0 : 1;
            double v[3][2], r[3];
            for (int k = 0; k < 3; k++) {
                v[k][0] = pos[t + k][0], v[k][1] = pos[t + k][1];
                r[k] = red[t + k];
            }
            int expect = int(std::floor(bary(x, y, v, r) + 0.5));
            // One step of difference is allowed, because the rasterizer's rounding need not match
            // the floating-point formula.
            EXPECT_NEAR(int(c & 255), expect, 1) << x << "," << y;
            EXPECT_EQ((c >> 16) & 255, 7u);
        }
    EXPECT_EQ(drawn, 32 * 32);
}

TEST(GsDraw, FanSharesFirstVertexAndFlatUsesLastVertex) {
    setupFrame();
    rastWriteReg(RAST_PRIM, RAST_TRIFAN); // flat
    const int pos[4][2] = {{16, 16}, {32, 16}, {16, 32}, {0, 16}};
    for (int i = 0; i < 4; i++) {
        // The red value names its vertex: 100 is vertex 2 and 150 is vertex 3. Flat shading takes
        // the vertex that completes the triangle.
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(uint32_t(i * 50), 0, 0, 255));
        rastWriteReg(RAST_XYZ2, rastXYZ(uint32_t(pos[i][0] * 16), uint32_t(pos[i][1] * 16), 0));
    }
    EXPECT_EQ(px(20, 18), rgba(100, 0, 0, 255)); // first triangle, last vertex colour 2
    EXPECT_EQ(px(12, 18), rgba(150, 0, 0, 255)); // second triangle (0, 2, 3)
    EXPECT_EQ(px(20, 12), 0u);
}

TEST(GsDraw, Xyz3QueuesWithoutDrawing) {
    setupFrame();
    rastWriteReg(RAST_PRIM, RAST_TRISTRIP);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(9, 9, 9, 9));
    // XYZ3 puts a vertex in the queue without drawing. 512 is 32 pixels.
    rastWriteReg(RAST_XYZ3, rastXYZ(0, 0, 0));
    rastWriteReg(RAST_XYZ3, rastXYZ(0, 512, 0));
    rastWriteReg(RAST_XYZ3, rastXYZ(512, 0, 0)); // would close triangle 1: not drawn
    EXPECT_EQ(px(2, 2), 0u);
    rastWriteReg(RAST_XYZ2, rastXYZ(512, 512, 0)); // draws (0,32),(32,0),(32,32)
    // (2, 2) lies only in the skipped triangle and must stay empty, while (30, 30) lies in the
    // second one. The strip thus moved on although nothing was drawn.
    EXPECT_EQ(px(2, 2), 0u);
    EXPECT_EQ(px(30, 30), rgba(9, 9, 9, 9));
}

TEST(GsDraw, PointsAndLineStrip) {
    setupFrame();
    rastWriteReg(RAST_PRIM, RAST_POINT);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(1, 2, 3, 4));
    // x is 87/16 = 5.4375 and goes down to 5; y is 88/16 = 5.5 and goes up to 6.
    rastWriteReg(RAST_XYZ2, rastXYZ(5 * 16 + 7, 6 * 16 - 8, 0)); // rounds to pixel (5, 6)
    EXPECT_EQ(px(5, 6), rgba(1, 2, 3, 4));
    rastWriteReg(RAST_PRIM, RAST_LINESTRIP);
    rastWriteReg(RAST_XYZ2, rastXYZ(0, 20 * 16, 0));
    // Three vertices give two lines. The colour register still holds the point's colour.
    rastWriteReg(RAST_XYZ2, rastXYZ(10 * 16, 20 * 16, 0));
    rastWriteReg(RAST_XYZ2, rastXYZ(10 * 16, 30 * 16, 0));
    for (int x = 0; x < 10; x++) EXPECT_EQ(px(x, 20), rgba(1, 2, 3, 4)) << x;
    for (int y = 20; y < 30; y++) EXPECT_EQ(px(10, y), rgba(1, 2, 3, 4)) << y;
    // A line leaves out its last pixel. The corner (10, 20) is filled all the same, as the start
    // of the second line.
    EXPECT_EQ(px(10, 30), 0u);
}

// One value serves for red, green and blue alike; colclamp 0 wraps the sum and 1 clamps it.
struct BlendCase {
    uint32_t colclamp, src, dst, expect;
};
class GsBlend : public ::testing::TestWithParam<BlendCase> {};
TEST_P(GsBlend, AddsWithWrapOrClamp) {
    const BlendCase& c = GetParam();
    setupFrame();
    fill(rgba(c.dst, c.dst, c.dst, 0));
    rastWriteReg(RAST_COLCLAMP, c.colclamp);
    // The fixed factor 128 stands for 1.0, so the result is simply source plus destination.
    rastWriteReg(RAST_ALPHA_1, rastALPHA(0, 2, 2, 1, 128)); // (Cs - 0) * FIX / 128 + Cd
    // 0x40 is the bit in PRIM that turns blending on.
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x40);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(c.src, c.src, c.src, 0x30));
    sprite(0, 0, 32, 32);
    // Alpha is not blended: the source's 0x30 is stored as it is.
    EXPECT_EQ(px(0, 0), rgba(c.expect, c.expect, c.expect, 0x30));
}
// 8 + 248 = 256 wraps to 0 or clamps to 255, and 16 + 248 = 264 wraps to 8. The sums 255 and 120
// fit, so they show that the largest value and ordinary sums are left alone.
INSTANTIATE_TEST_SUITE_P(Cases, GsBlend,
                         ::testing::Values(BlendCase{0, 8, 248, 0}, BlendCase{1, 8, 248, 255},
                                           BlendCase{0, 16, 248, 8}, BlendCase{1, 7, 248, 255},
                                           BlendCase{0, 100, 20, 120}));

TEST(GsDraw, BlendFormulaWithSourceAlphaAndPabe) {
    setupFrame();
    fill(rgba(200, 100, 0, 0));
    rastWriteReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 0)); // (Cs - Cd) * As / 128 + Cd
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x40);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(40, 200, 90, 64));
    sprite(0, 0, 16, 16);
    // Integer form of the formula, multiplied before the shift. Red: (40 - 200) * 64 >> 7 = -80,
    // plus 200 gives 120; green becomes 150 and blue 45.
    auto mix = [](int s, int d, int a) { return uint32_t(((s - d) * a >> 7) + d); };
    EXPECT_EQ(px(0, 0), rgba(mix(40, 200, 64), mix(200, 100, 64), mix(90, 0, 64), 64));
    rastWriteReg(RAST_PABE, 1); // alpha below 128: written unblended
    // 16 units are one pixel, so this sprite covers only pixel (1, 0), beside the blended one. Its
    // alpha 64 has the top bit clear, so the source colour is stored unchanged.
    sprite(16, 0, 32, 16);
    EXPECT_EQ(px(1, 0), rgba(40, 200, 90, 64));
}

// ztst 0 never passes, 1 always, 2 when incoming is at least the stored depth, and 3 when it is
// greater. zmask stops the depth write but not the test.
struct DepthCase {
    uint32_t ztst;
    bool zmask;
    uint32_t stored, incoming;
    bool drawn;
    uint32_t zAfter;
};
class GsDepth : public ::testing::TestWithParam<DepthCase> {};
TEST_P(GsDepth, TestModesAndWriteMask) {
    const DepthCase& c = GetParam();
    setupFrame();
    // The stored depth is placed directly in memory at the pixel the point will hit.
    vramWrite(PSM_Z32, kZbp * 32, 1, 3, 3, c.stored);
    rastWriteReg(RAST_ZBUF_1, rastZBUF(kZbp, 0, c.zmask));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, c.ztst));
    rastWriteReg(RAST_PRIM, RAST_POINT);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(1, 1, 1, 1));
    rastWriteReg(RAST_XYZ2, rastXYZ(3 * 16, 3 * 16, c.incoming));
    EXPECT_EQ(px(3, 3) != 0, c.drawn);
    EXPECT_EQ(zpx(3, 3), c.zAfter);
}
// Equal depths separate mode 2 from mode 3. The incoming 0xffffffff must beat 5, so depths compare
// as unsigned; as a signed number it would be -1 and lose. In the last case the colour is drawn
// but the masked depth stays 5.
INSTANTIATE_TEST_SUITE_P(Cases, GsDepth,
                         ::testing::Values(DepthCase{0, false, 5, 9, false, 5},
                                           DepthCase{1, false, 9, 5, true, 5},
                                           DepthCase{2, false, 5, 5, true, 5},
                                           DepthCase{2, false, 6, 5, false, 6},
                                           DepthCase{3, false, 5, 5, false, 5},
                                           DepthCase{3, false, 5, 0xffffffff, true, 0xffffffff},
                                           DepthCase{2, true, 5, 9, true, 5}));

// What a fragment that fails the alpha test still writes: mode 0 nothing, 1 colour and alpha, 2
// only depth, 3 only colour without alpha.
struct AlphaCase {
    uint32_t afail;
    bool color, alphaByte, depth;
};
class GsAlphaFail : public ::testing::TestWithParam<AlphaCase> {};
TEST_P(GsAlphaFail, FailModesChooseWhatIsWritten) {
    const AlphaCase& c = GetParam();
    setupFrame();
    // The background alpha 0x11 is 17, different from the fragment's 63, so a kept alpha byte can
    // be told from a written one.
    fill(rgba(0, 0, 0, 0x11));
    rastWriteReg(RAST_TEST_1, rastTEST(true, 5, 64, c.afail, false, false, true, 1)); // alpha >= 64 passes
    rastWriteReg(RAST_PRIM, RAST_POINT);
    // 63 is the largest alpha that fails against 64; the second point below passes with exactly
    // 64.
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(50, 60, 70, 63));
    rastWriteReg(RAST_XYZ2, rastXYZ(16, 16, 1234));
    uint32_t p = px(1, 1);
    EXPECT_EQ((p & 0xffffff) == rgba(50, 60, 70, 0), c.color);
    EXPECT_EQ((p >> 24) == 63, c.alphaByte);
    EXPECT_EQ(zpx(1, 1) == 1234, c.depth);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(50, 60, 70, 64)); // passing fragment writes everything
    rastWriteReg(RAST_XYZ2, rastXYZ(32, 16, 99));
    EXPECT_EQ(px(2, 1), rgba(50, 60, 70, 64));
    EXPECT_EQ(zpx(2, 1), 99u);
}
INSTANTIATE_TEST_SUITE_P(Cases, GsAlphaFail,
                         ::testing::Values(AlphaCase{0, false, false, false}, AlphaCase{1, true, true, false},
                                           AlphaCase{2, false, false, true},
                                           AlphaCase{3, true, false, false}));

TEST(GsDraw, DestinationAlphaTestAndFba) {
    for (int datm = 0; datm < 2; datm++) {
        setupFrame();
        // The two pixels differ in the top alpha bit: 0x80 has only that bit, 0x7f all the others.
        // So the test is shown to look at nothing else.
        vramWrite(PSM_CT32, 0, 1, 0, 0, rgba(1, 1, 1, 0x80)); // alpha bit set
        vramWrite(PSM_CT32, 0, 1, 1, 0, rgba(1, 1, 1, 0x7f)); // clear
        rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, true, datm != 0, true, 1));
        rastWriteReg(RAST_FBA_1, 1);
        rastWriteReg(RAST_PRIM, RAST_SPRITE);
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(9, 8, 7, 0x10));
        sprite(0, 0, 32, 16);
        uint32_t written = rgba(9, 8, 7, 0x90); // FBA sets the alpha bit
        // With datm 1 only the pixel whose bit is set is drawn, with 0 only the one whose bit is
        // clear; the other keeps its old value.
        EXPECT_EQ(px(0, 0), datm ? written : rgba(1, 1, 1, 0x80)) << datm;
        EXPECT_EQ(px(1, 0), datm ? rgba(1, 1, 1, 0x7f) : written) << datm;
    }
}

TEST(GsDraw, FrameMaskAnd16BitFrame) {
    setupFrame();
    fill(rgba(0xaa, 0xbb, 0xcc, 0xdd));
    // Set mask bits protect the frame: here green and alpha keep 0xbb and 0xdd while red and blue
    // are written.
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32, 0xff00ff00u));
    rastWriteReg(RAST_PRIM, RAST_POINT);
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(1, 2, 3, 4));
    rastWriteReg(RAST_XYZ2, rastXYZ(0, 0, 0));
    EXPECT_EQ(px(0, 0), rgba(1, 0xbb, 3, 0xdd));
    // Written without a mask argument, so the earlier mask no longer applies and all channels are
    // stored.
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT16));
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(0xf8, 0x80, 0x08, 0x80));
    rastWriteReg(RAST_XYZ2, rastXYZ(16, 0, 0));
    // Each colour keeps its upper five bits: 0xf8 >> 3 = 31, 0x80 >> 3 = 16 and 0x08 >> 3 = 1.
    // Alpha keeps only its top bit, in bit 15.
    EXPECT_EQ(vramRead(PSM_CT16, 0, 1, 1, 0), 31u | 16u << 5 | 1u << 10 | 1u << 15);
}

TEST(GsDraw, PackedAndRegisterListForms) {
    setupFrame();
    // Packed: PRIM by the tag, RGBAQ and XYZ2 descriptors, two loops make a sprite.
    alignas(16) uint32_t pk[5][4] = {};
    // Two loops of two registers need four quadwords after the tag, which makes the five fed
    // below.
    uint64_t tag = rastTag(2, true, true, RAST_SPRITE, RAST_FLG_PACKED, 2);
    // The third word lists the registers, four bits each with the first one lowest.
    pk[0][0] = uint32_t(tag), pk[0][1] = uint32_t(tag >> 32), pk[0][2] = RAST_RGBAQ | RAST_XYZ2 << 4;
    uint32_t v[2][4] = {{0, 0, 0, 0}, {4 * 16, 4 * 16, 0, 0}};
    for (int i = 0; i < 2; i++) {
        // In packed form each colour component has a 32-bit word to itself, and so do x, y and z
        // in the vertex quadword.
        pk[1 + i * 2][0] = 11, pk[1 + i * 2][1] = 22, pk[1 + i * 2][2] = 33, pk[1 + i * 2][3] = 44;
        for (int k = 0; k < 4; k++) pk[2 + i * 2][k] = v[i][k];
    }
    rastFeed(pk, 5);
    EXPECT_EQ(px(3, 3), rgba(11, 22, 33, 44));
    EXPECT_EQ(px(4, 4), 0u);
    // Register list: PRIM, RGBAQ, XYZ2, XYZ2 as 64-bit values, two per quadword.
    alignas(16) uint64_t rl[3][2] = {};
    // This tag does not set PRIM, so the primitive comes as the first register in the list. Four
    // 64-bit values fill two quadwords behind the tag.
    rl[0][0] = rastTag(1, true, false, 0, RAST_FLG_REGLIST, 4);
    rl[0][1] = RAST_PRIM | RAST_RGBAQ << 4 | RAST_XYZ2 << 8 | RAST_XYZ2 << 12;
    rl[1][0] = RAST_SPRITE;
    rl[1][1] = rastRGBAQ(5, 6, 7, 8);
    rl[2][0] = rastXYZ(8 * 16, 8 * 16, 0);
    rl[2][1] = rastXYZ(10 * 16, 10 * 16, 0);
    // The first call ends after PRIM and the colour; both vertices come in the second. The reader
    // must therefore keep its place in an unfinished tag between calls.
    rastFeed(rl, 2); // split across calls
    rastFeed(rl[2], 1);
    EXPECT_EQ(px(9, 9), rgba(5, 6, 7, 8));
}

} // namespace
