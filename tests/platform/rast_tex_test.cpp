// Texture formats, palettes, TEXA, filtering, wrapping and perspective, from known source images.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Base pointers shared by uploads, TEX0 and the read-back of the colour bits; a test has to pass
// the same base and width on both sides or it samples other memory.
constexpr uint32_t kTex = 10240, kClut = 16000;

// Red sits in the low byte and alpha in the high one. Nothing is masked, so each component must
// already be within 0 to 255.
uint32_t texRgba(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | g << 8 | b << 16 | a << 24;
}
// Base 0, width 1 and PSM_CT32 repeat the values given to RAST_FRAME_1 in setupTexFrame; change
// them together.
uint32_t texPx(int x, int y) {
    return vramRead(PSM_CT32, 0, 1, uint32_t(x), uint32_t(y));
}

void setupTexFrame() {
    // Reset and clear come first because they would undo later register writes and uploads. For
    // the same reason the tests call this helper before upload.
    rastReset();
    vramClear();
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 1, PSM_CT32));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(64, 0, true));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(0, 0));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 63, 0, 63));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
}

// Host-to-memory transfer of w x h pixels given one value each, packed at the format's size.
void upload(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t w, uint32_t h, const std::vector<uint32_t>& v) {
    // The first three arguments describe the source, which a host transfer does not use, so they
    // stay 0; only the destination matters.
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, bp, bw, psm));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, 0, 0));
    rastWriteReg(RAST_TRXREG, rastTRXREG(w, h));
    // Writing the direction starts the transfer, so the buffer, position and size registers must
    // be set before it.
    rastWriteReg(RAST_TRXDIR, 0);
    int bits = vramBitsPerPixel(psm);
    std::vector<uint8_t> bytes;
    uint64_t acc = 0;
    int n = 0;
    for (uint32_t p : v) {
        // Pixels are packed lowest bits first: 4-bit values 3 then 10 make the byte 0xa3. The
        // 32-bit mask is a separate case because shifting 1u by 32 is undefined.
        acc |= uint64_t(p & (bits == 32 ? 0xffffffffu : ((1u << bits) - 1))) << n;
        n += bits;
        while (n >= 8) bytes.push_back(uint8_t(acc)), acc >>= 8, n -= 8;
    }
    while (bytes.size() % 16) bytes.push_back(0);
    // Two leading 64-bit words hold the tag, and the image follows from pk[2]. Padding to 16 bytes
    // keeps the size in whole quadwords: a 16 x 16 4-bit image is 128 bytes, so 18 words, fed as 9
    // quadwords.
    std::vector<uint64_t> pk(2 + bytes.size() / 8);
    pk[0] = rastTag(uint32_t(bytes.size() / 16), true, false, 0, RAST_FLG_IMAGE, 0);
    std::memcpy(&pk[2], bytes.data(), bytes.size());
    rastFeed(pk.data(), pk.size() / 2);
}

// Draws the 16 x 16 texture one texel per pixel (decal, texel coordinates at texel centres).
void drawTexture(uint64_t tex0, uint64_t tex1 = 0) {
    // This write can also load the palette, so texture and palette must be uploaded before the
    // call.
    rastWriteReg(RAST_TEX0_1, tex0);
    rastWriteReg(RAST_TEX1_1, tex1);
    // Draws that supply RAST_UV set 0x100, while those that supply RAST_ST leave it out.
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | 0x100);
    rastWriteReg(RAST_UV, rastUV(8, 8));
    rastWriteReg(RAST_XYZ2, rastXYZ(0, 0, 0));
    // Both spans are 256 sixteenths, that is 16 texels over 16 pixels. Starting at 8, half a
    // texel, puts every sample on a centre. RAST_UV goes before RAST_XYZ2 because the latter emits
    // the vertex with the current attributes.
    rastWriteReg(RAST_UV, rastUV(8 + 256, 8 + 256));
    rastWriteReg(RAST_XYZ2, rastXYZ(256, 256, 0));
}

// Each 5-bit channel is shifted up with its low three bits zero, so 31 becomes 248. The top bit
// selects ta1; otherwise alpha is ta0, or 0 for an all-zero colour when aem is set. 0x8000 is
// black too but still gets ta1.
uint32_t expand16(uint32_t v, uint32_t ta0, uint32_t ta1, bool aem) {
    uint32_t a = (v & 0x8000) ? ta1 : ((aem && (v & 0x7fff) == 0) ? 0 : ta0);
    return texRgba((v & 31) << 3, ((v >> 5) & 31) << 3, ((v >> 10) & 31) << 3, a);
}
// Red equals the index, so every entry from 0 to 255 is distinct and a wrong lookup shows which
// entry was read.
uint32_t palette(uint32_t k) {
    return texRgba(k, 255 - k, k ^ 0x55, k / 2);
}
// Swaps bits 3 and 4: 8 becomes 16, 16 becomes 8, and 24 stays 24. Applying it twice gives the
// input back, so it maps index to storage position and also the reverse.
uint32_t arranged(uint32_t p) {
    return (p & ~0x18u) | ((p & 8) << 1) | ((p & 16) >> 1);
}

enum class Kind { CT32, CT24, CT16, T8, T4, T4Clut16, T8H, T4HL, T4HH };
class GsTexFormat : public ::testing::TestWithParam<Kind> {};

// Builds an image and its expected colours together, uploads the image in the format under test,
// draws it one to one and compares all 256 pixels.
TEST_P(GsTexFormat, DrawsKnownImage) {
    Kind k = GetParam();
    setupTexFrame();
    const uint32_t ta0 = 0x40, ta1 = 0xc0;
    // ta0 and ta1 differ so that the drawn alpha tells which one was applied.
    rastWriteReg(RAST_TEXA, rastTEXA(ta0, true, ta1));
    std::vector<uint32_t> img(256);
    std::vector<uint32_t> expect(256);
    uint32_t psm = PSM_CT32, cpsm = PSM_CT32;
    bool indexed = false, four = false;
    for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 16; x++) {
            uint32_t i = y * 16 + x;
            switch (k) {
                case Kind::CT32:
                    img[i] = texRgba(x * 16, y * 16, x ^ y, (x + y) * 4), expect[i] = img[i];
                    break;
                case Kind::CT24:
                    // Only texel (0, 0) is all zero, which covers the transparent-black rule.
                    // Texel (1, 0) is 0x030010 and should draw as 0x40030010.
                    img[i] = (x + y) ? texRgba(x * 16, y * 16, 3, 0) : 0;
                    expect[i] = img[i] | ((x + y) ? ta0 : 0) << 24;
                    break;
                case Kind::CT16:
                    // The top bit alternates like a chessboard, so both alphas occur. Texel (2, 1)
                    // is 0x8c22 and expands to (16, 8, 24) with alpha ta1.
                    img[i] = (x + y) ? (x | y << 5 | (x ^ y) << 10 | ((x + y) & 1) << 15) : 0;
                    expect[i] = expand16(img[i], ta0, ta1, true);
                    break;
                case Kind::T8:
                // 7 is odd, so i * 7 modulo 256 visits every palette index exactly once; i = 100
                // gives 188.
                case Kind::T8H: img[i] = (i * 7) & 255, expect[i] = palette(img[i]); break;
                default:
                    // Every row holds all 16 indices, shifted by 3 from the row above, so swapped
                    // nibbles or rows show up.
                    img[i] = (x + 3 * y) & 15;
                    // Multiplying by 0x421 copies the index into all three 5-bit channels: index 3
                    // becomes a grey of 24 with alpha ta1.
                    expect[i] = k == Kind::T4Clut16 ? expand16(0x8000 | img[i] * 0x421, ta0, ta1, true)
                                                    : palette(img[i]);
                    break;
            }
        }
    switch (k) {
        case Kind::CT32: psm = PSM_CT32; break;
        case Kind::CT24: psm = PSM_CT24; break;
        case Kind::CT16: psm = PSM_CT16; break;
        case Kind::T8: psm = PSM_T8, indexed = true; break;
        case Kind::T8H: psm = PSM_T8H, indexed = true; break;
        case Kind::T4: psm = PSM_T4, indexed = four = true; break;
        case Kind::T4Clut16: psm = PSM_T4, indexed = four = true, cpsm = PSM_CT16; break;
        case Kind::T4HL: psm = PSM_T4HL, indexed = four = true; break;
        case Kind::T4HH: psm = PSM_T4HH, indexed = four = true; break;
    }
    if (k == Kind::T8H || k == Kind::T4HL || k == Kind::T4HH) {
        // The high-bit views share 32-bit words with colour that must not leak into the index.
        std::vector<uint32_t> base(256, 0x00abcdefu);
        // Must precede the index upload, since a 32-bit transfer rewrites whole words and would
        // erase indices already stored.
        upload(PSM_CT32, kTex, 2, 16, 16, base);
    }
    upload(psm, kTex, 2, 16, 16, img);
    if (indexed) {
        if (four) {
            std::vector<uint32_t> pal(16);
            for (uint32_t i = 0; i < 16; i++) pal[i] = cpsm == PSM_CT16 ? (0x8000 | i * 0x421) : palette(i);
            upload(cpsm, kClut, 1, 8, 2, pal);
        } else {
            std::vector<uint32_t> pal(256);
            // Position 8 stores the colour of index 16 and the other way round, so lookup by index
            // gives palette(index), as expect assumes.
            for (uint32_t p = 0; p < 256; p++) pal[p] = palette(arranged(p)); // storage order
            upload(PSM_CT32, kClut, 1, 16, 16, pal);
        }
    }
    // The last argument asks for the palette load, which only indexed formats need.
    drawTexture(rastTEX0(kTex, 2, psm, 4, 4, true, 1, kClut, cpsm, 0, 0, indexed ? 1 : 0));
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(texPx(x, y), expect[size_t(y * 16 + x)]) << x << "," << y;
    if (k == Kind::T8H || k == Kind::T4HL || k == Kind::T4HH) { // the colour bits stayed
        EXPECT_EQ(vramRead(PSM_CT24, kTex, 2, 5, 5), 0xabcdefu);
    }
}
INSTANTIATE_TEST_SUITE_P(All, GsTexFormat,
                         ::testing::Values(Kind::CT32, Kind::CT24, Kind::CT16, Kind::T8, Kind::T4,
                                           Kind::T4Clut16, Kind::T8H, Kind::T4HL, Kind::T4HH));

std::vector<uint32_t> gradient() {
    // Red / 16 and green / 16 give the texel's column and row, so a sampled colour tells where it
    // came from. Neighbours differ by 16, which keeps midpoints exact.
    std::vector<uint32_t> img(256);
    for (uint32_t y = 0; y < 16; y++)
        for (uint32_t x = 0; x < 16; x++) img[y * 16 + x] = texRgba(x * 16, y * 16, 0, 128);
    return img;
}

// One-pixel textured sprite at pixel (0, 0) sampling at texel coordinate (u, v) in 1/16 texel.
uint32_t sampleAt(uint32_t u16, uint32_t v16, uint64_t tex1, uint64_t clamp = 0) {
    rastWriteReg(RAST_CLAMP_1, clamp);
    rastWriteReg(RAST_TEX1_1, tex1);
    rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | 0x100);
    rastWriteReg(RAST_UV, rastUV(u16, v16));
    rastWriteReg(RAST_XYZ2, rastXYZ(0, 0, 0));
    // One texel further for one pixel further, so pixel (0, 0) samples exactly at the first
    // corner's coordinate.
    rastWriteReg(RAST_UV, rastUV(u16 + 16, v16 + 16));
    rastWriteReg(RAST_XYZ2, rastXYZ(16, 16, 0));
    return texPx(0, 0);
}

TEST(GsTex, BilinearAtTexelCentreIsThatTexelAndBetweenIsTheMean) {
    setupTexFrame();
    upload(PSM_CT32, kTex, 1, 16, 16, gradient());
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTex, 1, PSM_CT32, 4, 4, true, 1));
    EXPECT_EQ(sampleAt(5 * 16 + 8, 7 * 16 + 8, 0x60), texRgba(80, 112, 0, 128));
    // Coordinate 96 is the border between texels 5 and 6, so red is the mean of 80 and 96, which
    // is 88.
    EXPECT_EQ(sampleAt(6 * 16, 7 * 16 + 8, 0x60), texRgba((80 + 96) / 2, 112, 0, 128));
    EXPECT_EQ(sampleAt(6 * 16, 8 * 16, 0x60), texRgba((80 + 96) / 2, (112 + 128) / 2, 0, 128));
    EXPECT_EQ(sampleAt(6 * 16, 8 * 16, 0), texRgba(96, 128, 0, 128)); // nearest
}

// A RAST_CLAMP_1 value, a coordinate in 1/16 texel, and the column that should be sampled.
struct WrapCase {
    uint64_t clamp;
    uint32_t u16;
    uint32_t texelX;
};
class GsTexWrap : public ::testing::TestWithParam<WrapCase> {};
TEST_P(GsTexWrap, RepeatAndClamp) {
    const WrapCase& c = GetParam();
    setupTexFrame();
    upload(PSM_CT32, kTex, 1, 16, 16, gradient());
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTex, 1, PSM_CT32, 4, 4, true, 1));
    EXPECT_EQ(sampleAt(c.u16, 8, 0, c.clamp), texRgba(c.texelX * 16, 0, 0, 128));
}
// Texel 17 repeats to 1 or clamps to 15. The fourth case limits the column to 2..9, so 12 becomes
// 9; the fifth masks with 3 and then sets 8, so 6 becomes (6 & 3) | 8 = 10.
INSTANTIATE_TEST_SUITE_P(Cases, GsTexWrap,
                         ::testing::Values(WrapCase{0, 17 * 16 + 8, 1}, WrapCase{1 | 4, 17 * 16 + 8, 15},
                                           WrapCase{0, 3 * 16 + 8, 3},
                                           WrapCase{2 | uint64_t(2) << 4 | uint64_t(9) << 14, 12 * 16, 9},
                                           WrapCase{3 | uint64_t(3) << 4 | uint64_t(8) << 14, 6 * 16, 10}));

// Texture coordinates a packet can carry: NaN reads as 0, huge values saturate, so a clamped
// texture shows its edge texel, in every primitive that samples.
TEST(GsTex, NanAndHugeTextureCoordinatesSaturate) {
    const float inf = INFINITY;
    struct Coord {
        float s;
        uint32_t texelX;
    } coords[] = {{NAN, 0}, {1e30f, 15}, {inf, 15}, {-1e30f, 0}, {-inf, 0}, {0.5f, 8}};
    struct Prim {
        const char* name;
        uint32_t prim;
        std::vector<std::pair<uint32_t, uint32_t>> xy; // vertices in 1/16 pixel
    } prims[] = {{"point", RAST_POINT, {{0, 0}}},
                 {"sprite", RAST_SPRITE, {{0, 0}, {16, 16}}},
                 {"triangle", RAST_TRIANGLE, {{0, 0}, {32 * 16, 0}, {0, 32 * 16}}}};
    for (const Prim& p : prims)
        for (const Coord& c : coords) {
            // Starting afresh for each pair means a primitive that draws nothing leaves a cleared
            // pixel, not the previous pair's result.
            setupTexFrame();
            upload(PSM_CT32, kTex, 1, 16, 16, gradient());
            rastWriteReg(RAST_TEX0_1, rastTEX0(kTex, 1, PSM_CT32, 4, 4, true, 1));
            rastWriteReg(RAST_TEX1_1, 0);
            rastWriteReg(RAST_CLAMP_1, 1 | 4);
            rastWriteReg(RAST_PRIM, p.prim | 0x10);
            for (auto [x, y] : p.xy) {
                rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 128));
                // All vertices carry the same s, so the result does not depend on position. t
                // lands on the centre of row 0, hence green 0.
                rastWriteReg(RAST_ST, rastST(c.s, 0.5f / 16));
                rastWriteReg(RAST_XYZ2, rastXYZ(x, y, 0));
            }
            EXPECT_EQ(texPx(0, 0), texRgba(c.texelX * 16, 0, 0, 128)) << p.name << " s " << c.s;
        }
}

TEST(GsTex, ModulateScalesByVertexColour) {
    setupTexFrame();
    upload(PSM_CT32, kTex, 1, 16, 16, gradient());
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTex, 1, PSM_CT32, 4, 4, true, 0));
    rastWriteReg(RAST_RGBAQ, rastRGBAQ(64, 255, 128, 64));
    // Texel (10, 12) is (160, 192, 0, 128). Red gives 160 * 64 >> 7 = 80, and green gives 382,
    // which is held at 255.
    uint32_t c = sampleAt(10 * 16 + 8, 12 * 16 + 8, 0);
    EXPECT_EQ(c, texRgba(160 * 64 >> 7, 255, 0, 128 * 64 >> 7)); // 192 * 255 >> 7 saturates
}

// Draws a triangle whose q differs at each corner and compares it with the same interpolation done
// in double precision.
TEST(GsTex, PerspectiveStqDividesPerPixel) {
    setupTexFrame();
    upload(PSM_CT32, kTex, 1, 16, 16, gradient());
    rastWriteReg(RAST_TEX0_1, rastTEX0(kTex, 1, PSM_CT32, 4, 4, true, 1));
    rastWriteReg(RAST_TEX1_1, 0);
    rastWriteReg(RAST_PRIM, RAST_TRIANGLE | 0x10);
    // Vertex (x, y) in pixels, texel coordinates (u, v) and q.
    const double vx[3][5] = {{0, 0, 0.5, 0.5, 1.0}, {32, 0, 15.5, 0.5, 0.25}, {0, 32, 0.5, 15.5, 0.5}};
    for (auto& v : vx) {
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 128, float(v[4])));
        // s and t are sent already multiplied by q, so the division by the interpolated q brings
        // back the texel coordinate.
        rastWriteReg(RAST_ST, rastST(float(v[2] / 16 * v[4]), float(v[3] / 16 * v[4])));
        rastWriteReg(RAST_XYZ2, rastXYZ(uint32_t(v[0] * 16), uint32_t(v[1] * 16), 0));
    }
    int checked = 0;
    for (int y = 0; y < 32; y++)
        for (int x = 0; x < 32 - y; x++) {
            double w1 = x / 32.0, w2 = y / 32.0, w0 = 1 - w1 - w2;
            double q = w0 * vx[0][4] + w1 * vx[1][4] + w2 * vx[2][4];
            // At pixel (16, 0) q is 0.625 and u is 2.1875 / 0.625 = 3.5, so column 3.
            // Interpolating u without q would give column 8.
            double u = (w0 * vx[0][2] * vx[0][4] + w1 * vx[1][2] * vx[1][4] + w2 * vx[2][2] * vx[2][4]) / q;
            double v = (w0 * vx[0][3] * vx[0][4] + w1 * vx[1][3] * vx[1][4] + w2 * vx[2][3] * vx[2][4]) / q;
            // Close to a texel border a small rounding difference may pick the neighbour, so those
            // pixels are skipped.
            if (std::fabs(u - std::round(u)) < 0.01 || std::fabs(v - std::round(v)) < 0.01) continue;
            EXPECT_EQ(texPx(x, y),
                      texRgba(uint32_t(std::floor(u)) * 16, uint32_t(std::floor(v)) * 16, 0, 128))
                << x << "," << y;
            checked++;
        }
    // The loops visit 528 pixels; this bound stops the skip above from emptying the test.
    EXPECT_GT(checked, 300);
}

TEST(GsTex, PaletteLoadsOnlyWhenAsked) {
    setupTexFrame();
    // Every texel has the same index and every palette entry the same colour, so storage order
    // plays no part here.
    std::vector<uint32_t> idx(256, 3);
    upload(PSM_T8, kTex, 2, 16, 16, idx);
    std::vector<uint32_t> pal(256, texRgba(1, 2, 3, 4));
    upload(PSM_CT32, kClut, 1, 16, 16, pal);
    drawTexture(rastTEX0(kTex, 2, PSM_T8, 4, 4, true, 1, kClut, 0, 0, 0, 1));
    EXPECT_EQ(texPx(0, 0), texRgba(1, 2, 3, 4));
    std::vector<uint32_t> pal2(256, texRgba(9, 9, 9, 9));
    // Replaces the palette in memory at the same address, so the old colour can only come from the
    // copy loaded by the first draw.
    upload(PSM_CT32, kClut, 1, 16, 16, pal2);
    drawTexture(rastTEX0(kTex, 2, PSM_T8, 4, 4, true, 1, kClut, 0, 0, 0, 0)); // no load: old palette
    EXPECT_EQ(texPx(0, 0), texRgba(1, 2, 3, 4));
}

} // namespace
