// Fast paths (sprites, fills, triangles; at each instruction set the machine has) against the
// generic per-pixel path: the same primitives drawn both ways over the same random video memory
// must leave every byte of it equal.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Rng {
    uint64_t s;
    uint32_t next() {
        s ^= s << 13, s ^= s >> 7, s ^= s << 17;
        return uint32_t(s >> 16);
    }
    uint32_t below(uint32_t n) { return next() % n; }
    bool coin(uint32_t pctTrue = 50) { return below(100) < pctTrue; }
};

void fillRandom(Rng& r) {
    uint8_t* m = vramData();
    for (size_t i = 0; i < VRAM_BYTES; i += 8) {
        r.s ^= r.s << 13, r.s ^= r.s >> 7, r.s ^= r.s << 17;
        std::memcpy(m + i, &r.s, 8);
    }
}

struct Sprite {
    uint32_t x0, y0, x1, y1, z; // 12.4 with the offset
    uint32_t u0, v0, u1, v1;    // 10.4 texels
    float s0, t0, s1, t1, q;
    uint32_t rgba;
};

struct TriVertex {
    uint32_t x, y, z, rgba; // 12.4 with the offset
    uint32_t u = 0, v = 0;  // 10.4 texels
    float s = 0, t = 0, q = 1.0f;
};

struct Case {
    uint64_t prim, frame, zbuf, test, alpha, tex0, tex1, clamp, texa, scissor;
    uint32_t pabe, colclamp, fba;
    std::vector<Sprite> sprites;
    std::vector<TriVertex> vertices; // triangle, strip or fan kinds
    bool depthNearZ;                 // depth words close to the sprites' z (equal compares)
    bool blackTexels;                // a quarter of the texels black (24-bit alpha expansion)
};

constexpr uint32_t kOfs = 2048 - 320;
int g_workers = 0; // for the fast side; the generic side draws on the test's thread
uint64_t g_fastPixels = 0, g_genericPixels = 0; // the pixels each side of compareCase counted

void draw(const Case& c) {
    rastReset();
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(kOfs * 16, kOfs * 16));
    rastWriteReg(RAST_FRAME_1, c.frame);
    rastWriteReg(RAST_ZBUF_1, c.zbuf);
    rastWriteReg(RAST_SCISSOR_1, c.scissor);
    rastWriteReg(RAST_TEST_1, c.test);
    rastWriteReg(RAST_ALPHA_1, c.alpha);
    rastWriteReg(RAST_PABE, c.pabe);
    rastWriteReg(RAST_COLCLAMP, c.colclamp);
    rastWriteReg(RAST_FBA_1, c.fba);
    rastWriteReg(RAST_TEXA, c.texa);
    rastWriteReg(RAST_TEX0_1, c.tex0);
    rastWriteReg(RAST_TEX1_1, c.tex1);
    rastWriteReg(RAST_CLAMP_1, c.clamp);
    rastWriteReg(RAST_PRIM, c.prim);
    for (const TriVertex& v : c.vertices) {
        rastWriteReg(RAST_RGBAQ, uint64_t(v.rgba) | uint64_t(std::bit_cast<uint32_t>(v.q)) << 32);
        rastWriteReg(RAST_UV, rastUV(v.u, v.v));
        rastWriteReg(RAST_ST, rastST(v.s, v.t));
        rastWriteReg(RAST_XYZ2, rastXYZ(v.x, v.y, v.z));
    }
    for (const Sprite& s : c.sprites) {
        rastWriteReg(RAST_RGBAQ, uint64_t(s.rgba) | uint64_t(std::bit_cast<uint32_t>(s.q)) << 32);
        rastWriteReg(RAST_UV, rastUV(s.u0, s.v0));
        rastWriteReg(RAST_ST, rastST(s.s0, s.t0));
        rastWriteReg(RAST_XYZ2, rastXYZ(s.x0, s.y0, s.z));
        rastWriteReg(RAST_UV, rastUV(s.u1, s.v1));
        rastWriteReg(RAST_ST, rastST(s.s1, s.t1));
        rastWriteReg(RAST_XYZ2, rastXYZ(s.x1, s.y1, s.z));
    }
}

// Draws the case fast (at the instruction set the test runs with) and generic from the same
// memory; returns the first differing byte or -1.
long compareCase(const Case& c, uint64_t seed) {
    Rng r{seed * 0x9e3779b97f4a7c15ull + 1};
    fillRandom(r);
    if (c.depthNearZ && (!c.sprites.empty() || !c.vertices.empty())) {
        uint32_t zbp = uint32_t(c.zbuf & 0x1ff) * 32, fbw = uint32_t(c.frame >> 16) & 63;
        uint32_t z = c.sprites.empty() ? c.vertices[0].z : c.sprites[0].z;
        for (uint32_t y = 0; y < 480; y++)
            for (uint32_t x = 0; x < 640; x++) vramWrite(PSM_CT32, zbp, fbw, x, y, z + r.below(3) - 1);
    }
    if (c.blackTexels) {
        uint32_t tbp = uint32_t(c.tex0 & 0x3fff), tbw = uint32_t(c.tex0 >> 14) & 63;
        uint32_t w = 1u << ((c.tex0 >> 26) & 15), h = 1u << ((c.tex0 >> 30) & 15);
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x++)
                if (r.below(4) == 0) vramWrite(PSM_CT32, tbp, tbw, x, y, r.next() & 0xff000000u);
    }
    static std::vector<uint8_t> before(VRAM_BYTES), fast(VRAM_BYTES);
    std::memcpy(before.data(), vramData(), VRAM_BYTES);
    rastForceGenericPath(false);
    rastSetWorkers(g_workers);
    draw(c);
    g_fastPixels = rastStats().pixels;
    std::memcpy(fast.data(), vramData(), VRAM_BYTES);
    std::memcpy(vramData(), before.data(), VRAM_BYTES);
    rastSetWorkers(0);
    rastForceGenericPath(true);
    draw(c);
    g_genericPixels = rastStats().pixels;
    rastForceGenericPath(false);
    const uint8_t* g = vramData();
    if (std::memcmp(fast.data(), g, VRAM_BYTES) == 0) return -1;
    for (size_t i = 0; i < VRAM_BYTES; i++)
        if (fast[i] != g[i]) return long(i);
    return -1;
}

Sprite randomSprite(Rng& r, bool fullScreen) {
    Sprite s{};
    if (fullScreen) {
        s.x0 = kOfs * 16, s.y0 = kOfs * 16, s.x1 = (kOfs + 640) * 16, s.y1 = (kOfs + 480) * 16;
    } else {
        s.x0 = (kOfs - 8) * 16 + r.below(660 * 16), s.y0 = (kOfs - 8) * 16 + r.below(500 * 16);
        s.x1 = s.x0 + r.below(200 * 16) - 16 * 16, s.y1 = s.y0 + r.below(120 * 16) - 8 * 16;
    }
    s.z = r.coin(20) ? (r.coin() ? 0u : 0xffffffffu) : r.next() ^ r.next() << 16;
    // UV spans from minification to strong magnification, sometimes reversed, past the edges.
    s.u0 = r.below(300 * 16), s.v0 = r.below(300 * 16);
    s.u1 = r.below(1200 * 16), s.v1 = r.below(1200 * 16);
    if (r.coin(30)) s.u1 = s.u0 + r.below(32 * 16), s.v1 = s.v0 + r.below(32 * 16);
    s.s0 = float(r.below(2000)) / 500.0f - 2.0f, s.t0 = float(r.below(2000)) / 500.0f - 2.0f;
    s.s1 = float(r.below(2000)) / 500.0f - 1.0f, s.t1 = float(r.below(2000)) / 500.0f - 1.0f;
    s.q = r.coin(20) ? 0.5f + float(r.below(100)) / 50.0f : 1.0f;
    s.rgba = r.next();
    if (r.coin(30)) s.rgba = 0x80808080u;
    if (r.coin(20)) s.rgba = (s.rgba & 0x00ffffffu) | (r.coin() ? 0x80u : 0x7fu) << 24;
    return s;
}

Case randomCase(Rng& r, bool textured) {
    Case c{};
    c.prim = RAST_SPRITE | (textured ? 0x10 : 0) | (r.coin(75) ? 0x40 : 0) | (r.coin(80) ? 0x100 : 0);
    static const uint32_t fpsms[] = {PSM_CT32, PSM_CT32, PSM_CT32, PSM_CT32, PSM_CT32, PSM_CT24, PSM_CT16};
    uint32_t fpsm = fpsms[r.below(7)];
    uint32_t fbw = r.coin(80) ? 10 : 1 + r.below(12);
    c.frame = rastFRAME(0, fbw, fpsm, r.coin(10) ? r.next() & 0xff00ff00u : 0);
    static const uint32_t zpsms[] = {0, 0, 0, 0, 1, 2};
    uint32_t zpage = r.coin(5) ? 0 : 200 + r.below(40); // sometimes on the frame
    c.zbuf = rastZBUF(zpage, zpsms[r.below(6)], r.coin(25));
    c.scissor = r.coin(70) ? rastSCISSOR(0, 639, 0, 479)
                           : rastSCISSOR(r.below(40), 600 + r.below(40), r.below(40), 440 + r.below(40));
    bool ate = r.coin(15);
    uint32_t atst = r.coin(50) ? 1 : r.below(8);
    c.test = rastTEST(ate, atst, r.below(256), r.below(4), r.coin(8), r.coin(), r.coin(70), r.below(4));
    c.alpha = rastALPHA(r.below(4), r.below(4), r.below(4), r.below(4), r.below(256));
    if (r.coin(40)) c.alpha = rastALPHA(0, 1, 0, 1, 0); // the usual mix
    c.pabe = r.coin(30);
    c.colclamp = r.coin(70);
    c.fba = r.coin(25);
    static const uint32_t tpsms[] = {PSM_CT32, PSM_CT32, PSM_CT24, PSM_Z32, PSM_Z24, PSM_CT16};
    uint32_t tpsm = tpsms[r.below(6)];
    uint32_t tw = 2 + r.below(8), th = 2 + r.below(8);
    uint32_t tbw = 1 + r.below(16);
    uint32_t tbp = r.coin(8) ? r.below(4) * 32 : (5000 + r.below(6000)) & ~31u; // sometimes on the frame
    if (r.coin(5)) tbp = zpage * 32;                                            // or on the depth
    c.tex0 = rastTEX0(tbp, tbw, tpsm, tw, th, r.coin(70), r.below(4));
    c.tex1 = r.coin(60) ? 0x60 : (r.below(2) << 5 | r.below(6) << 6);
    uint32_t wms = r.below(4), wmt = r.below(4);
    uint64_t minu = r.below(512), maxu = r.below(512), minv = r.below(512), maxv = r.below(512);
    if (r.coin(40)) wms = wmt = r.below(2);
    c.clamp = uint64_t(wms) | uint64_t(wmt) << 2 | minu << 4 | maxu << 14 | minv << 24 | maxv << 34;
    c.texa = rastTEXA(r.below(256), r.coin(), r.below(256));
    c.depthNearZ = r.coin(25);
    c.blackTexels = textured && r.coin(30);
    int n = 1 + int(r.below(3));
    for (int i = 0; i < n; i++) c.sprites.push_back(randomSprite(r, r.coin(20)));
    return c;
}

// Each case list runs at every instruction set (the widest, and the narrower ones the program
// falls back to on other machines) and, at the widest this machine has, on 1, 2 and 4 workers.
struct Mode {
    RastSimd simd;
    int workers;
};
class GsFastPath : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        if (rastSetSimd(GetParam().simd) != GetParam().simd && GetParam().workers == 0)
            GTEST_SKIP() << "instruction set not on this machine";
        g_workers = GetParam().workers;
    }
    void TearDown() override {
        rastSetWorkers(0);
        rastSetSimd(RAST_SIMD_AVX512);
    }
};
std::string modeName(const ::testing::TestParamInfo<Mode>& i) {
    const char* s =
        i.param.workers > 0 ? "Widest"
        : i.param.simd == RAST_SIMD_AVX512
            ? "Avx512"
            : (i.param.simd == RAST_SIMD_AVX2 ? "Avx2"
                                              : (i.param.simd == RAST_SIMD_SSE2 ? "Sse2" : "Scalar"));
    return std::string(s) + "Workers" + std::to_string(i.param.workers);
}
INSTANTIATE_TEST_SUITE_P(Simd, GsFastPath,
                         ::testing::Values(Mode{RAST_SIMD_SCALAR, 0}, Mode{RAST_SIMD_SSE2, 0},
                                           Mode{RAST_SIMD_AVX2, 0}, Mode{RAST_SIMD_AVX512, 0},
                                           Mode{RAST_SIMD_AVX512, 1}, Mode{RAST_SIMD_AVX512, 2},
                                           Mode{RAST_SIMD_AVX512, 4}),
                         modeName);

// Small triangles anywhere (some past the scissor, some degenerate), now and then large ones and
// ones whose depth or colour planes run far out of range. Textured ones get texel coordinates
// from minification to strong magnification, past the texture's edges, and q from near 0 (or
// 0 or negative) to 3.
Case randomTriangleCase(Rng& r, bool textured = false) {
    Case c = randomCase(r, textured);
    c.sprites.clear();
    static const uint32_t kinds[] = {RAST_TRIANGLE, RAST_TRIANGLE, RAST_TRISTRIP, RAST_TRIFAN};
    c.prim = kinds[r.below(4)] | (r.coin(75) ? 0x08 : 0) | (r.coin(40) ? 0x40 : 0);
    if (textured) c.prim |= 0x10 | (r.coin(60) ? 0x100 : 0);
    if (textured && r.coin(30)) { // an indexed texture, its palette loaded with the register write
        static const uint32_t ipsms[] = {PSM_T8, PSM_T4, PSM_T8H, PSM_T4HL, PSM_T4HH};
        c.tex0 = rastTEX0(uint32_t(c.tex0 & 0x3fff), uint32_t(c.tex0 >> 14) & 63, ipsms[r.below(5)],
                          2 + r.below(7), 2 + r.below(7), r.coin(70), r.below(4), 3000 + r.below(1000),
                          r.coin() ? PSM_CT32 : PSM_CT16, 0, 0, 1);
    }
    uint32_t uvReach = textured && r.coin(50) ? 64 * 16 : 1200 * 16;
    float qLow = textured && r.coin(80) ? 0.5f : -1.0f;
    int n = 3 + int(r.below(30));
    uint32_t cx = (kOfs - 20) * 16 + r.below(680 * 16), cy = (kOfs - 20) * 16 + r.below(520 * 16);
    uint32_t reach = r.coin(80) ? 24 * 16 : (r.coin() ? 400 * 16 : 4000 * 16);
    uint32_t z = r.next();
    bool steepZ = r.coin(20);
    for (int i = 0; i < n; i++) {
        TriVertex v;
        v.x = cx + r.below(reach) - reach / 2, v.y = cy + r.below(reach) - reach / 2;
        v.z = steepZ ? r.next() : z + r.below(5000);
        v.rgba = r.next();
        if (r.coin(10)) v.x = c.vertices.empty() ? v.x : c.vertices.back().x; // slivers and flat edges
        if (textured) {
            v.u = r.below(uvReach), v.v = r.below(uvReach);
            v.s = float(r.below(3000)) / 1000.0f - 1.0f, v.t = float(r.below(3000)) / 1000.0f - 1.0f;
            v.q = r.coin(90) ? qLow + float(r.below(2500)) / 1000.0f : (r.coin() ? 0.0f : 1e-30f);
        }
        c.vertices.push_back(v);
    }
    return c;
}

TEST_P(GsFastPath, TrianglesMatchGenericPath) {
    Rng r{31337};
    for (int i = 0; i < 300; i++) {
        Case c = randomTriangleCase(r);
        long d = compareCase(c, uint64_t(i) + 9000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Untextured triangles under the states whose lane kernels are chosen with the state (a 32-bit
// frame and depth): tests and masks around the plain greater(-or-equal) test with the depth
// written, Gouraud or flat, blended or not, flat depth planes (at the ends of the range) and
// sloped ones, the depth buffer apart from the frame or over its lower rows.
TEST_P(GsFastPath, LaneStateTrianglesMatchGenericPath) {
    struct LaneState {
        uint64_t test;
        bool zmsk;
        uint32_t zpage;
    };
    static const LaneState states[] = {
        {rastTEST(false, 0, 0, 0, false, false, true, 2), false, 200},  // greater or equal, written
        {rastTEST(false, 0, 0, 0, false, false, true, 3), false, 200},  // greater
        {rastTEST(true, 1, 0, 0, false, false, true, 2), false, 200},   // an alpha test always passing
        {rastTEST(true, 5, 128, 2, false, false, true, 3), false, 200}, // an alpha test, frame only
        {rastTEST(true, 6, 100, 0, false, false, true, 2), false, 200}, // an alpha test keeping nothing
        {rastTEST(false, 0, 0, 0, false, false, true, 2), true, 200},   // depth masked
        {rastTEST(false, 0, 0, 0, false, false, true, 1), false, 200},  // always
        {rastTEST(false, 0, 0, 0, false, false, false, 0), false, 200}, // no depth test
        {rastTEST(false, 0, 0, 0, false, false, true, 2), false, 140},  // depth over the frame's lower rows
    };
    static const uint32_t flatZ[] = {0, 1, 2147483000u, 2147483001u, 0x80000000u, 0xffffffffu};
    Rng r{4711};
    for (size_t si = 0; si < std::size(states); si++)
        for (int i = 0; i < 24; i++) {
            const LaneState& st = states[si];
            Case c = randomTriangleCase(r);
            c.frame = rastFRAME(0, 10, PSM_CT32);
            c.zbuf = rastZBUF(st.zpage, 0, st.zmsk);
            c.test = st.test;
            c.prim = (c.prim & 7) | (i & 1 ? 0x08 : 0) | (i & 2 ? 0x40 : 0);
            if (i % 4 != 3) { // flat depth: one value for all the vertices
                const uint32_t z = i % 4 == 0 ? flatZ[r.below(6)] : c.vertices[0].z;
                for (TriVertex& v : c.vertices) v.z = z;
            }
            c.depthNearZ = i % 3 != 0;
            long d = compareCase(c, uint64_t(si * 100 + i) + 13000);
            ASSERT_EQ(d, -1) << "state " << si << " case " << i << " first difference at byte " << d;
            ASSERT_EQ(g_fastPixels, g_genericPixels) << "state " << si << " case " << i;
        }
}

// Textured triangles under the lane states (a greater(-or-equal) depth test with the depth
// written, a 32-bit frame and depth), with no alpha test or one of each fail mode: direct and
// indexed textures apart from frame and depth, UV and STQ, nearest and bilinear, every wrap mode,
// Gouraud or flat, blended or not, flat depth planes (at the ends of the range) and sloped ones.
TEST_P(GsFastPath, LaneStateTexturedTrianglesMatchGenericPath) {
    struct PlainTexState {
        uint64_t test;
        uint32_t tpsm;
    };
    static const PlainTexState plainTexStates[] = {
        {rastTEST(false, 0, 0, 0, false, false, true, 2), PSM_CT32}, // greater or equal
        {rastTEST(false, 0, 0, 0, false, false, true, 3), PSM_CT32}, // greater
        {rastTEST(true, 1, 0, 0, false, false, true, 2), PSM_CT24},  // an alpha test always passing
        {rastTEST(false, 0, 0, 0, false, false, true, 3), PSM_CT16},
        {rastTEST(false, 0, 0, 0, false, false, true, 2), PSM_T8},
        {rastTEST(false, 0, 0, 0, false, false, true, 3), PSM_T4HH},
        {rastTEST(true, 6, 100, 0, false, false, true, 2), PSM_CT32}, // an alpha test keeping nothing
        {rastTEST(true, 6, 120, 1, false, false, true, 2), PSM_CT32}, // frame only
        {rastTEST(true, 5, 128, 2, false, false, true, 3), PSM_CT24}, // depth only
        {rastTEST(true, 2, 90, 3, false, false, true, 2), PSM_T8},    // keeping the alpha
    };
    static const uint32_t plainTexFlatZ[] = {0, 1, 2147483000u, 2147483001u, 0x80000000u, 0xffffffffu};
    Rng r{1999};
    for (size_t si = 0; si < std::size(plainTexStates); si++)
        for (int i = 0; i < 24; i++) {
            const PlainTexState& st = plainTexStates[si];
            Case c = randomTriangleCase(r, true);
            c.frame = rastFRAME(0, 10, PSM_CT32);
            c.zbuf = rastZBUF(300 + r.below(8), 0, false);
            c.test = st.test;
            const uint32_t tbp = 6400 + r.below(8) * 32, tbw = 1 + r.below(8), tw = 2 + r.below(7),
                           th = 2 + r.below(7);
            c.tex0 = st.tpsm == PSM_T8 || st.tpsm == PSM_T4HH
                         ? rastTEX0(tbp, tbw, st.tpsm, tw, th, r.coin(70), r.below(4), 3000 + r.below(1000),
                                    r.coin() ? PSM_CT32 : PSM_CT16, 0, 0, 1)
                         : rastTEX0(tbp, tbw, st.tpsm, tw, th, r.coin(70), r.below(4));
            c.tex1 = r.coin(60) ? 0x60 : 0;
            c.prim = (c.prim & 7) | 0x10 | (i & 1 ? 0x08 : 0) | (i & 2 ? 0x40 : 0) | (i & 4 ? 0x100 : 0);
            if (i % 4 != 3) { // flat depth: one value for all the vertices
                const uint32_t z = i % 8 < 4 ? plainTexFlatZ[r.below(6)] : c.vertices[0].z;
                for (TriVertex& v : c.vertices) v.z = z;
            }
            c.depthNearZ = i % 3 != 0;
            long d = compareCase(c, uint64_t(si * 100 + i) + 29000);
            ASSERT_EQ(d, -1) << "state " << si << " case " << i << " first difference at byte " << d;
        }
}

// Narrow triangles, their boxes up to sixteen columns and some just past, at every column
// alignment, slivers with rows that cover nothing, under the lane states: the kernels that take
// a narrow box's rows a mask at a time must leave what the generic path leaves. Boxes taller than
// the rows the kernels take at once, and frame or depth buffers running past the end of video
// memory (their addresses wrap), too.
TEST_P(GsFastPath, NarrowTrianglesMatchGenericPath) {
    struct NarrowPlace {
        uint32_t framePage, depthPage, rows;
    };
    static const NarrowPlace narrowPlaces[] = {
        {0, 200, 20},   // inside video memory
        {0, 200, 90},   // tall boxes
        {450, 200, 40}, // the frame wraps to the start of memory
        {0, 430, 40},   // the depth buffer wraps over the frame's first pages
    };
    static const uint64_t narrowTests[] = {
        rastTEST(false, 0, 0, 0, false, false, true, 2),  // greater or equal, written
        rastTEST(false, 0, 0, 0, false, false, true, 3),  // greater
        rastTEST(true, 5, 128, 2, false, false, true, 3), // an alpha test, frame only
        rastTEST(true, 6, 100, 0, false, false, true, 2), // an alpha test keeping nothing
        rastTEST(true, 2, 90, 3, false, false, true, 2),  // an alpha test keeping the alpha
        rastTEST(false, 0, 0, 0, false, false, true, 1),  // always
        rastTEST(false, 0, 0, 0, false, false, false, 0), // no depth test
    };
    Rng r{8086};
    for (const NarrowPlace& place : narrowPlaces)
        for (size_t ti = 0; ti < std::size(narrowTests); ti++)
            for (int i = 0; i < (place.rows == 20 ? 12 : 4); i++) {
                Case c = randomCase(r, false);
                c.sprites.clear();
                c.frame = rastFRAME(place.framePage, 10, PSM_CT32);
                c.zbuf = rastZBUF(place.depthPage, 0, i % 6 == 5);
                c.test = narrowTests[ti];
                c.prim = RAST_TRIANGLE | (i & 1 ? 0x08 : 0) | (i & 2 ? 0x40 : 0);
                const uint32_t z = r.next();
                for (int t = 0; t < 60; t++) {
                    // up to 17 pixels wide; one in four a sliver at most two pixels wide
                    const uint32_t w = 1 + r.below(t % 4 == 0 ? 2 * 16 : 17 * 16),
                                   h = 1 + r.below(place.rows * 16);
                    const uint32_t x = (kOfs - 4) * 16 + r.below(648 * 16),
                                   y = (kOfs - 4) * 16 + r.below(488 * 16);
                    const uint32_t xs[3] = {x, x + w, x + r.below(w)}, ys[3] = {y + r.below(h), y, y + h};
                    for (int k = 0; k < 3; k++) {
                        TriVertex v;
                        v.x = xs[k], v.y = ys[k];
                        v.z = i % 4 == 3 ? z + r.below(5000) : z;
                        v.rgba = r.next();
                        c.vertices.push_back(v);
                    }
                }
                c.depthNearZ = i % 3 != 0;
                long d = compareCase(c, uint64_t(ti * 100 + i) + 17000);
                ASSERT_EQ(d, -1) << "frame page " << place.framePage << " depth page " << place.depthPage
                                 << " rows " << place.rows << " state " << ti << " case " << i
                                 << " first difference at byte " << d;
                ASSERT_EQ(g_fastPixels, g_genericPixels) << "frame page " << place.framePage << " state "
                                                         << ti << " case " << i << ": pixels counted";
            }
}

TEST_P(GsFastPath, TexturedTrianglesMatchGenericPath) {
    Rng r{2718};
    for (int i = 0; i < 300; i++) {
        Case c = randomTriangleCase(r, true);
        long d = compareCase(c, uint64_t(i) + 11000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Textured triangles of the eight-lane kernel: a 32-bit frame and depth, a direct texture apart
// from both, every wrap mode, magnified (the texels of a group from a window of block rows) and
// minified, under the tests and blends of the random cases.
TEST_P(GsFastPath, DirectTexturedTrianglesMatchGenericPath) {
    static const uint32_t directPsms[] = {PSM_CT32, PSM_CT24, PSM_Z32, PSM_Z24};
    Rng r{8128};
    for (int i = 0; i < 160; i++) {
        Case c = randomTriangleCase(r, true);
        c.frame = rastFRAME(0, 10, PSM_CT32);
        c.zbuf = rastZBUF(200 + r.below(8), 0, r.coin(20));
        c.tex0 = rastTEX0(6400 + r.below(8) * 32, 1 + r.below(8), directPsms[i % 4], 2 + r.below(7),
                          2 + r.below(7), r.coin(70), r.below(4));
        const uint64_t wms = uint64_t(i / 4 % 4), wmt = uint64_t(i / 16 % 4);
        c.clamp = wms | wmt << 2 | uint64_t(r.below(64)) << 4 | uint64_t(r.below(64)) << 14 |
                  uint64_t(r.below(64)) << 24 | uint64_t(r.below(64)) << 34;
        if (i % 2 == 0) // magnified: a few texels over the whole triangle
            for (TriVertex& v : c.vertices) {
                v.u = r.below(8 * 16), v.v = r.below(8 * 16);
                v.s = float(r.below(100)) / 1000.0f, v.t = float(r.below(100)) / 1000.0f;
            }
        long d = compareCase(c, uint64_t(i) + 17000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Direct textures whose texels the triangles read inside the texture, where the wraps keep them:
// from a third of a texel to two texels a pixel, q changing across the triangle (rows change
// inside a block row of pixels), corners on and just past the first and last texels, every wrap
// mode (regions around the texels read, or narrower), nearest and bilinear, UV and STQ; a third
// of them one colour at every vertex (Gouraud planes without slopes), a quarter under the rooms'
// usual state (bilinear, modulated with the texture's alpha, an alpha test writing the frame alone
// where it fails, greater-or-equal depth written).
TEST_P(GsFastPath, InsideTextureTrianglesMatchGenericPath) {
    static const uint32_t directPsms[] = {PSM_CT32, PSM_CT32, PSM_CT24, PSM_Z32};
    Rng r{2718};
    for (int i = 0; i < 160; i++) {
        Case c = randomTriangleCase(r, true);
        c.frame = rastFRAME(0, 10, PSM_CT32);
        c.zbuf = rastZBUF(300 + r.below(8), 0, r.coin(20)); // apart from the texture
        if (r.coin(50)) // an alpha test (every kind, the reference near the texels' alphas)
            c.test = rastTEST(true, r.below(8), 96 + r.below(64), r.below(4), false, false, r.coin(80),
                              r.below(4));
        const uint32_t tw = 5 + r.below(4), th = 5 + r.below(4), w = 1u << tw, h = 1u << th;
        const bool usual = i % 4 == 1;
        c.tex0 = rastTEX0(6400 + r.below(8) * 32, w / 64 + r.below(3), directPsms[i % 4], tw, th,
                          usual || r.coin(70), usual ? 0 : r.below(4));
        c.tex1 = r.coin(75) ? 0x60 : 0;
        c.prim = RAST_TRIANGLE | 0x10 | (r.coin(75) ? 0x08 : 0) | (r.coin(30) ? 0x40 : 0) |
                 (r.coin(30) ? 0x100 : 0);
        if (usual) {
            c.test = rastTEST(true, r.coin() ? 6 : r.below(8), 96 + r.below(64), 1, false, false, true, 2);
            c.tex1 = 0x60, c.prim &= ~uint64_t(0x140);
        }
        const uint32_t wms = uint32_t(i / 4 % 4), wmt = uint32_t(i / 16 % 4);
        const uint32_t inset = r.coin() ? 0 : r.below(4); // a region as wide as the texture, or narrower
        c.clamp = uint64_t(wms) | uint64_t(wmt) << 2 | uint64_t(inset) << 4 | uint64_t(w - 1 - inset) << 14 |
                  uint64_t(inset) << 24 | uint64_t(h - 1 - inset) << 34;
        if (wms == 3) c.clamp = (c.clamp & ~(uint64_t(0xfffff) << 4)) | uint64_t(w - 1) << 4;
        if (wmt == 3) c.clamp = (c.clamp & ~(uint64_t(0xfffff) << 24)) | uint64_t(h - 1) << 24;
        const double scale = 0.33 + double(r.below(170)) / 100.0; // texels a pixel
        const double legs = 8.0 + double(r.below(40));
        auto start = [&r](uint32_t size) { // on an edge of the texture, or anywhere in it
            return r.coin(30) ? double(r.coin() ? 0 : size) : double(r.below(size * 16)) / 16.0;
        };
        const double u0 = start(w), v0 = start(h);
        const uint32_t x0 = (kOfs + 20 + r.below(500)) * 16, y0 = (kOfs + 20 + r.below(400)) * 16;
        const double corner[3][2] = {
            {0, 0}, {1, double(r.below(30)) / 100.0}, {double(r.below(30)) / 100.0, 1}};
        const double du = r.coin() ? -scale : scale, dv = r.coin() ? -scale : scale;
        const uint32_t oneColour = i % 3 == 0 ? r.next() : 0;
        c.vertices.clear();
        for (const auto& k : corner) {
            TriVertex v;
            v.x = x0 + uint32_t(k[0] * legs * 16), v.y = y0 + uint32_t(k[1] * legs * 16);
            v.z = 1000 + r.below(100), v.rgba = i % 3 == 0 ? oneColour : r.next();
            // texels spread by the scale from (u0, v0), kept inside [-0.5, size + 0.5]
            double tu = u0 + k[0] * legs * du, tv = v0 + k[1] * legs * dv;
            tu = std::clamp(tu, -0.5, double(w) + 0.5), tv = std::clamp(tv, -0.5, double(h) + 0.5);
            v.u = uint32_t(std::max(tu, 0.0) * 16), v.v = uint32_t(std::max(tv, 0.0) * 16);
            v.q = 0.6f + float(r.below(140)) / 100.0f;
            v.s = float(tu / w) * v.q, v.t = float(tv / h) * v.q;
            c.vertices.push_back(v);
        }
        long d = compareCase(c, uint64_t(i) + 23000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Textured triangles of the eight-lane kernel whose rows' covered runs start and end at every
// column alignment and sub-pixel place: flat tops and bottoms (an edge with no slope across the
// row), upright left and right edges, slivers whose rows cover one pixel or none, and leaning
// shapes whose runs move in either direction.
TEST_P(GsFastPath, TexturedTriangleRunsMatchGenericPath) {
    struct RunShape {
        int32_t p[3][2]; // 1/16 pixel from the triangle's place
    };
    static const RunShape runShapes[] = {
        {{{0, 0}, {400, 0}, {150, 300}}},    // flat top
        {{{150, 0}, {0, 300}, {420, 300}}},  // flat bottom
        {{{0, 0}, {0, 520}, {260, 200}}},    // upright left edge
        {{{300, 0}, {300, 480}, {10, 330}}}, // upright right edge
        {{{0, 0}, {9, 600}, {20, 610}}},     // a sliver: rows of one pixel or none
        {{{0, 0}, {700, 90}, {710, 105}}},   // a flat sliver
        {{{40, 0}, {560, 470}, {0, 250}}},   // leaning: runs moving right
        {{{600, 0}, {0, 380}, {330, 560}}},  // leaning: runs moving left
    };
    Rng r{1618};
    for (size_t si = 0; si < std::size(runShapes); si++)
        for (int place = 0; place < 12; place++) {
            Case c = randomTriangleCase(r, true);
            c.frame = rastFRAME(0, 10, PSM_CT32);
            c.zbuf = rastZBUF(300 + r.below(8), 0, false);
            c.tex0 = rastTEX0(6400, 1, PSM_CT32, 6, 6, true, 0);
            c.clamp = 0;
            c.tex1 = place % 2 ? 0x60 : 0;
            c.prim = RAST_TRIANGLE | 0x10 | (place % 2 ? 0 : 0x100) | (place % 3 ? 0x08 : 0); // UV or STQ
            if (place % 4 == 1) // the rooms' usual state
                c.test = rastTEST(true, 6, 96 + r.below(64), 1, false, false, true, 2), c.tex1 = 0x60,
                c.prim &= ~uint64_t(0x08);
            // the place: every column alignment of a block row, every sub-pixel step over the lot
            const uint32_t x0 = (kOfs + 40 + 8 * r.below(40) + uint32_t(place % 8)) * 16 +
                                uint32_t(place * 5 % 16),
                           y0 = (kOfs + 40 + r.below(300)) * 16 + uint32_t(place * 7 % 16);
            c.vertices.clear();
            for (const auto& k : runShapes[si].p) {
                TriVertex v;
                v.x = x0 + uint32_t(k[0]), v.y = y0 + uint32_t(k[1]);
                v.z = 1000 + r.below(100), v.rgba = r.next();
                v.u = uint32_t(k[0]) / 2 + r.below(64), v.v = uint32_t(k[1]) / 2 + r.below(64);
                v.q = 0.7f + float(r.below(100)) / 100.0f;
                v.s = float(v.u) / 1024.0f * v.q, v.t = float(v.v) / 1024.0f * v.q;
                c.vertices.push_back(v);
            }
            long d = compareCase(c, uint64_t(si * 100 + uint64_t(place)) + 29000);
            ASSERT_EQ(d, -1) << "shape " << si << " place " << place << " first difference at byte " << d;
        }
}

TEST_P(GsFastPath, TexturedSpritesMatchGenericPath) {
    Rng r{12345};
    for (int i = 0; i < 250; i++) {
        Case c = randomCase(r, true);
        long d = compareCase(c, uint64_t(i));
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Index views of 32-bit words (bits 24-31, 24-27, 28-31) through a palette loaded with TEX0:
// random state, then state the lane paths take (32-bit frame, no alpha or destination-alpha
// test, no mask, 32-bit depth or none), nearest and bilinear, the depth-fog pass's state among it.
TEST_P(GsFastPath, PaletteViewSpritesMatchGenericPath) {
    Rng r{4242};
    static const uint32_t views[] = {PSM_T8H, PSM_T4HL, PSM_T4HH};
    for (int i = 0; i < 240; i++) {
        Case c = randomCase(r, true);
        const bool lanes = i >= 120;
        if (lanes) {
            c.frame = rastFRAME(0, uint32_t(c.frame >> 16) & 63, PSM_CT32);
            c.zbuf = rastZBUF(200 + r.below(40), 0, r.coin(60));
            c.test = rastTEST(r.coin(20), 1, 0, 0, false, false, r.coin(70), r.below(4));
            if (r.coin(30)) { // the fog pass: the usual mix, depth greater or equal and masked
                c.alpha = rastALPHA(0, 1, 0, 1, 128);
                c.test = rastTEST(false, 0, 0, 0, false, false, true, 2);
                c.zbuf = rastZBUF(200 + r.below(40), 0, true);
                c.prim = RAST_SPRITE | 0x10 | 0x40 | 0x100;
                c.sprites[0] = randomSprite(r, true);
                const uint32_t o = r.coin() ? 8 : 0; // texel centres, or bilinear's second texels on them
                c.sprites[0].u0 = o, c.sprites[0].v0 = o, c.sprites[0].u1 = o + 16 * 640,
                c.sprites[0].v1 = o + 16 * 480;
            }
            c.tex1 = r.coin() ? 0 : 0x60;
        }
        const uint64_t t0 = c.tex0;
        const uint32_t cpsm = r.coin(75) ? PSM_CT32 : PSM_CT16;
        c.tex0 = rastTEX0(uint32_t(t0 & 0x3fff), uint32_t(t0 >> 14) & 63, views[r.below(3)],
                          uint32_t(t0 >> 26) & 15, uint32_t(t0 >> 30) & 15, (t0 >> 34) & 1,
                          uint32_t(t0 >> 35) & 3, 16000 + r.below(64), cpsm, 0, 0, 1);
        long d = compareCase(c, uint64_t(i) + 5000);
        ASSERT_EQ(d, -1) << "case " << i << (lanes ? " (lane state)" : "") << " first difference at byte "
                         << d;
    }
}

// Bilinear sprites under region repeat: the two texture rows a pixel row reads jump about and
// swap order from row to row (direct textures and index views).
TEST_P(GsFastPath, RegionRepeatBilinearSpritesMatchGenericPath) {
    Rng r{8086};
    static const uint32_t psms[] = {PSM_CT32, PSM_CT24, PSM_T8H, PSM_T4HH};
    for (int i = 0; i < 60; i++) {
        Case c = randomCase(r, true);
        c.prim = RAST_SPRITE | 0x10 | (r.coin() ? 0x40 : 0) | 0x100;
        c.frame = rastFRAME(0, 10, PSM_CT32);
        c.zbuf = rastZBUF(224, 0, r.coin());
        c.test = rastTEST(false, 1, 0, 0, false, false, r.coin(), 1 + r.below(3));
        c.tex0 = rastTEX0(5280, 2, psms[r.below(4)], 4 + r.below(4), 4 + r.below(4), r.coin(), r.below(4),
                          16000, PSM_CT32, 0, 0, 1);
        c.tex1 = 0x60;
        c.clamp = uint64_t(3) | uint64_t(3) << 2 | uint64_t(r.below(512)) << 4 |
                  uint64_t(r.below(512)) << 14 | uint64_t(r.below(512)) << 24 | uint64_t(r.below(512)) << 34;
        for (Sprite& sp : c.sprites) sp.v1 = sp.v0 + r.below(11000); // from magnified to minified rows
        long d = compareCase(c, uint64_t(i) + 7000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// The post-processing chain's fixed ratios (the same size half a texel over, halved, doubled, four
// and eight times), bilinear, modulated by 128 or by any colour, from aligned and unaligned columns.
TEST_P(GsFastPath, FixedRatioCompositesMatchGenericPath) {
    struct Ratio {
        uint32_t texels16, pixels; // the span in 1/16 texel over this many pixels
        uint32_t u0;               // start, 1/16 texel
    };
    const Ratio ratios[] = {{256 * 16, 256, 8}, {512 * 16, 256, 0}, {128 * 16, 256, 0},
                            {64 * 16, 256, 8},  {32 * 16, 256, 0},  {100 * 16, 300, 3}};
    Rng r{4242};
    int i = 0;
    for (const Ratio& ra : ratios)
        for (uint32_t x : {0u, 3u, 13u}) {
            Case c = randomCase(r, true);
            c.prim = RAST_SPRITE | 0x10 | (i % 2 ? 0x40 : 0) | 0x100;
            c.frame = rastFRAME(0, 10, PSM_CT32);
            c.zbuf = rastZBUF(224, 0, true);
            c.test = rastTEST(false, 1, 0, 0, false, false, true, 1);
            c.tex0 = rastTEX0(5280, 8, PSM_CT32, 9, 9, true, 0);
            c.tex1 = 0x60;
            c.clamp = 1 | 1 << 2;
            Sprite sp{};
            sp.x0 = (kOfs + x) * 16, sp.y0 = (kOfs + x) * 16;
            sp.x1 = sp.x0 + ra.pixels * 16, sp.y1 = sp.y0 + 64 * 16;
            sp.u0 = ra.u0, sp.v0 = ra.u0, sp.u1 = ra.u0 + ra.texels16, sp.v1 = ra.u0 + ra.texels16 / 4;
            sp.rgba = i % 3 ? 0x80808080u : r.next();
            c.sprites = {sp};
            long d = compareCase(c, uint64_t(i) + 9000);
            ASSERT_EQ(d, -1) << "ratio " << ra.texels16 << "/" << ra.pixels << " at " << x << ": byte " << d;
            i++;
        }
}

// Bilinear sprites under the usual mix (Cs - Cd) * C + Cd, C the source alpha or a fixed value
// below, at and above 128, sums saturating: repeated and clamped textures, magnified, one to one and
// minified, from odd and even rows and columns. Rows a quarter texel to two texels apart (some
// steps not whole over two rows), so that two frame rows read the same two, one or no texture
// rows, some past the texture's last row; no test, the destination-alpha test or a written depth
// test.
TEST_P(GsFastPath, BilinearMixedSpritesMatchGenericPath) {
    struct MixSprite {
        uint32_t x, y, w, h;       // pixels from the corner
        uint32_t u0, texels16, v0; // start and span of u (1/16 texel), start of v
        uint32_t vStep16;          // v per row, 1/16 texel
    };
    const MixSprite shapes[] = {{3, 5, 203, 37, 1500, 100 * 16, 40, 20},
                                {8, 8, 96, 24, 8, 96 * 16, 1900, 6},
                                {13, 2, 80, 31, 1000, 250 * 16, 300, 32},
                                {5, 9, 120, 29, 200, 60 * 16, 1950, 4},
                                {0, 0, 64, 16, 0, 64 * 16, 0, 16}};
    const uint32_t mixes[][2] = {{0, 0}, {2, 40}, {2, 128}, {2, 255}}; // C selector, fixed value
    const uint64_t tests[] = {rastTEST(false, 1, 0, 0, false, false, true, 1),
                              rastTEST(false, 1, 0, 0, true, true, true, 1),
                              rastTEST(false, 1, 0, 0, false, false, true, 2)};
    Rng r{31337};
    int i = 0;
    for (const auto& mix : mixes)
        for (uint32_t wrapMode : {0u, 1u})
            for (const MixSprite& sh : shapes) {
                Case c{};
                c.prim = RAST_SPRITE | 0x10 | 0x40 | 0x100;
                c.frame = rastFRAME(0, 10, PSM_CT32, 0);
                c.zbuf = rastZBUF(224, 0, i % 3 != 2);
                c.scissor = rastSCISSOR(0, 639, 0, 479);
                c.test = tests[i % 3];
                c.alpha = rastALPHA(0, 1, mix[0], 1, mix[1]);
                c.colclamp = 1;
                c.fba = uint32_t(i & 1);
                c.tex0 = rastTEX0(5280, 2, PSM_CT32, 7, 7, true, 0);
                c.tex1 = 0x60;
                c.clamp = wrapMode | wrapMode << 2;
                Sprite sp{};
                sp.x0 = (kOfs + sh.x) * 16, sp.y0 = (kOfs + sh.y) * 16;
                sp.x1 = sp.x0 + sh.w * 16, sp.y1 = sp.y0 + sh.h * 16;
                sp.z = 0x80000000u;
                sp.u0 = sh.u0, sp.u1 = sh.u0 + sh.texels16, sp.v0 = sh.v0, sp.v1 = sh.v0 + sh.h * sh.vStep16;
                sp.rgba = i % 3 ? 0x80808080u : r.next();
                c.sprites = {sp};
                long d = compareCase(c, uint64_t(i) + 13000);
                ASSERT_EQ(d, -1) << "C " << mix[0] << " fix " << mix[1] << " wrap " << wrapMode << " test "
                                 << i % 3 << " sprite at " << sh.x << "," << sh.y << ": byte " << d;
                i++;
            }
}

// Sprites taking turns at a few column sets (as a pass's composites do band after band), then
// more sets than a thread keeps, then the first ones again: kept column tables stay right.
TEST_P(GsFastPath, InterleavedColumnSetsMatchGenericPath) {
    Rng r{2718};
    for (int i = 0; i < 6; i++) {
        Case c = randomCase(r, true);
        c.prim = RAST_SPRITE | 0x10 | (i % 2 ? 0x40 : 0) | (i % 3 ? 0x100 : 0);
        c.frame = rastFRAME(0, 10, PSM_CT32);
        c.zbuf = rastZBUF(224, 0, true);
        c.test = rastTEST(false, 1, 0, 0, false, false, true, 1);
        c.tex0 = rastTEX0(5280, 8, i % 3 ? PSM_CT32 : PSM_T8H, 9, 9, true, 0, 16000, PSM_CT32, 0, 0, 1);
        c.sprites.clear();
        auto columnSet = [&](uint32_t k, uint32_t row) {
            Sprite sp{};
            sp.x0 = (kOfs + k * 3) * 16, sp.x1 = sp.x0 + (64u << (k % 4)) * 16;
            sp.y0 = (kOfs + row) * 16, sp.y1 = sp.y0 + 96 * 16;
            sp.u0 = k * 8, sp.u1 = sp.u0 + (32u << (k % 5)) * 16;
            sp.v0 = row * 4, sp.v1 = sp.v0 + 80 * 16;
            sp.rgba = k % 2 ? 0x80808080u : r.next();
            c.sprites.push_back(sp);
        };
        for (uint32_t turn = 0; turn < 3; turn++)
            for (uint32_t k = 0; k < 5; k++) columnSet(k, turn * 40);
        for (uint32_t k = 5; k < 25; k++) columnSet(k, 100);
        for (uint32_t k = 0; k < 5; k++) columnSet(k, 200);
        long d = compareCase(c, uint64_t(i) + 11000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

TEST_P(GsFastPath, UntexturedSpritesMatchGenericPath) {
    Rng r{777};
    for (int i = 0; i < 250; i++) {
        Case c = randomCase(r, false);
        long d = compareCase(c, uint64_t(i) + 1000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
    }
}

// Opaque untextured sprites under a depth test: greater-or-equal at the largest 32-bit depth with
// the depth written passes everywhere (a fill); the depths, tests and formats beside it do not.
TEST_P(GsFastPath, DepthTestedFillsMatchGenericPath) {
    struct FillCase {
        uint32_t zpsm, ztst, z;
        bool zmsk;
    };
    const FillCase cases[] = {
        {0, 2, 0xffffffffu, false}, {0, 2, 0xffffffffu, true},  {0, 2, 0xfffffffeu, false},
        {0, 3, 0xffffffffu, false}, {1, 2, 0xffffffffu, false}, {2, 2, 0xffffffffu, false},
        {0, 2, 0, false},
    };
    Rng r{9191};
    int i = 0;
    for (const FillCase& f : cases) {
        Case c = randomCase(r, false);
        c.prim = RAST_SPRITE;
        c.frame = rastFRAME(0, 10, PSM_CT32);
        c.zbuf = rastZBUF(220, f.zpsm, f.zmsk);
        c.test = rastTEST(false, 0, 0, 0, false, false, true, f.ztst);
        c.sprites.push_back(randomSprite(r, true));
        for (Sprite& s : c.sprites) s.z = f.z;
        long d = compareCase(c, uint64_t(i) + 5000);
        ASSERT_EQ(d, -1) << "case " << i << " first difference at byte " << d;
        i++;
    }
}

// A fixed table of the setups the program draws most, each blend selector combination among them.
TEST_P(GsFastPath, BlendSelectorTableMatchesGenericPath) {
    Rng r{4242};
    int i = 0;
    for (uint32_t a = 0; a < 4; a++)
        for (uint32_t b = 0; b < 4; b++)
            for (uint32_t cc = 0; cc < 4; cc++)
                for (uint32_t d = 0; d < 4; d++) {
                    for (int tex = 0; tex < 2; tex++) {
                        Case c{};
                        c.prim = RAST_SPRITE | 0x40 | 0x100 | (tex ? 0x10 : 0);
                        c.frame = rastFRAME(0, 10, PSM_CT32);
                        c.zbuf = rastZBUF(224, 0, r.coin(25));
                        c.scissor = rastSCISSOR(0, 639, 0, 479);
                        c.test = rastTEST(false, 0, 0, 0, false, false, r.coin(), 1 + r.below(3));
                        c.alpha = rastALPHA(a, b, cc, d, r.below(256));
                        c.pabe = r.coin();
                        c.colclamp = r.coin();
                        c.fba = r.coin();
                        c.tex0 = rastTEX0(6144, 4, r.coin() ? PSM_CT24 : PSM_CT32, 8, 8, r.coin(), 0);
                        c.tex1 = r.coin() ? 0x60 : 0;
                        c.clamp = r.below(2) * 5;
                        c.texa = rastTEXA(0x80, r.coin(), 0x40);
                        c.blackTexels = tex && r.coin();
                        c.sprites.push_back(randomSprite(r, (i & 7) == 0));
                        c.sprites.push_back(randomSprite(r, false));
                        long diff = compareCase(c, uint64_t(i) + 5000);
                        ASSERT_EQ(diff, -1) << "alpha " << a << b << cc << d << " tex " << tex
                                            << " first difference at byte " << diff;
                        i++;
                    }
                }
}

// Textured sprites under the destination-alpha test (either mode), as the shadow composite and
// other full-screen passes draw them: every depth mode, with and without blending, filtering,
// 24-bit expansion and the alpha bit forced on write.
TEST_P(GsFastPath, DestinationAlphaTestMatchesGenericPath) {
    Rng r{2718};
    int i = 0;
    for (int datm = 0; datm < 2; datm++)
        for (uint32_t ztst = 0; ztst < 4; ztst++)
            for (int zmsk = 0; zmsk < 2; zmsk++)
                for (int blend = 0; blend < 2; blend++)
                    for (int linear = 0; linear < 2; linear++) {
                        Case c{};
                        c.prim = RAST_SPRITE | 0x10 | 0x100 | (blend ? 0x40 : 0);
                        c.frame = rastFRAME(0, 10, PSM_CT32);
                        c.zbuf = rastZBUF(224, 0, zmsk);
                        c.scissor = rastSCISSOR(0, 639, 0, 479);
                        c.test = rastTEST(false, 0, 0, 0, true, datm, r.coin(85), ztst);
                        c.alpha = r.coin(70) ? rastALPHA(0, 1, 0, 1, 0) : rastALPHA(0, 2, 2, 1, 0x80);
                        c.pabe = r.coin(20);
                        c.colclamp = r.coin(80);
                        c.fba = r.coin(20);
                        c.tex0 = rastTEX0(6144, 4, r.coin() ? PSM_CT24 : PSM_CT32, 8, 8, true, 0);
                        c.tex1 = linear ? 0x60 : 0;
                        c.clamp = r.below(2) * 5;
                        c.texa = rastTEXA(0x80, true, 0x80);
                        c.blackTexels = r.coin();
                        c.depthNearZ = r.coin(30);
                        c.sprites.push_back(randomSprite(r, true));
                        c.sprites.push_back(randomSprite(r, false));
                        long diff = compareCase(c, uint64_t(i) + 7000);
                        ASSERT_EQ(diff, -1)
                            << "datm " << datm << " ztst " << ztst << " zmsk " << zmsk << " blend " << blend
                            << " linear " << linear << " first difference at byte " << diff;
                        i++;
                    }
}

} // namespace
