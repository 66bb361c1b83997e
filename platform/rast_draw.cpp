// Rasteriser primitives, texture sampling and the per-pixel tests, blending and writes.
#include "platform/rast.hpp"

#include "platform/vram.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#define RAST_SSE2 1
#else
#define RAST_SSE2 0
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#if !defined(__clang__) // GCC 12 takes the AVX-512 intrinsics' undefined start values for uninitialised ones
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#define RAST_AVX2_CODE 1
#else
#define RAST_AVX2_CODE 0
#endif

using namespace rasti;

#define RAST_INLINE inline __attribute__((always_inline))

namespace {

struct Tex {
    uint32_t tbp, tbw, psm;
    int w, h;
    bool tcc;
    uint32_t tfx;
    uint32_t wms, wmt;
    int minu, maxu, minv, maxv;
    uint32_t ta0, ta1;
    bool aem;
    uint32_t cpsm;
    bool magLinear, minLinear;
    const uint32_t* clut; // the palette in force when the state was decoded
};

struct Setup;
struct TriSpan;
using TriKernel = uint64_t (*)(const Setup&, const TriSpan&);

struct Setup {
    uint32_t prim;
    uint32_t fbp, fbw, fpsm, fbmsk;
    bool f16;
    uint32_t zbp, zpsm, zmax;
    bool z16, zmsk;
    int sx0, sx1, sy0, sy1;
    bool ate;
    uint32_t atst, aref, afail;
    bool date, datm, zte;
    uint32_t ztst;
    bool abe;
    uint32_t ba, bb, bc, bd, fix;
    bool pabe, clamp, fba;
    int p1, p2, q1, q2;
    bool tme, fst, iip;
    int by0, by1; // rows this call draws (a worker's band); the values come from the whole primitive
    // Untextured triangles in lanes, chosen with the state: the kernels for a general, a small and
    // a flat depth plane, null where the state needs the per-pixel path.
    TriKernel triLanes[3];
    bool zfApart;  // frame and depth footprints apart over the whole scissor rectangle
    bool fzInside; // frame and depth over the scissor rectangle end inside video memory
    Tex tex;
};
void chooseTriLanes(Setup& su);

uint8_t* const g_mem = vramData();
bool g_forceGeneric = false;

// Copies of the palette (State::clut): a load while queued primitives may still read the one in
// force takes the next slot; a slot is taken again once what was queued while it was in force is
// drawn.
constexpr int kPalettes = 16;
struct Palettes {
    uint32_t slot[kPalettes][256];
    size_t until[kPalettes]; // queue position where each stopped being in force
    int cur;
};
Palettes g_palettes;

RastSimd bestSimd() {
#if RAST_AVX2_CODE
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512dq"))
        return RAST_SIMD_AVX512;
    if (__builtin_cpu_supports("avx2")) return RAST_SIMD_AVX2;
#endif
    return RAST_SSE2 ? RAST_SIMD_SSE2 : RAST_SIMD_SCALAR;
}
RastSimd g_simd = bestSimd();
#if RAST_AVX2_CODE
const bool g_fma = __builtin_cpu_supports("fma"); // the AVX2 untextured triangles' adds use it
#endif

// Pixels drawn: a worker counts into its own slot, summed when the rasteriser is finished.
thread_local uint64_t* t_pixelSink = nullptr;
uint64_t& pixelCount() {
    return t_pixelSink ? *t_pixelSink : S().stats.pixels;
}

RAST_INLINE uint32_t ld32(uint32_t off) {
    uint32_t v;
    std::memcpy(&v, g_mem + off, 4);
    return v;
}
RAST_INLINE void st32(uint32_t off, uint32_t v) {
    std::memcpy(g_mem + off, &v, 4);
}
RAST_INLINE uint32_t ld16(uint32_t off) {
    return g_mem[off] | g_mem[off + 1] << 8;
}
RAST_INLINE void st16(uint32_t off, uint32_t v) {
    g_mem[off] = uint8_t(v);
    g_mem[off + 1] = uint8_t(v >> 8);
}

bool isIndexed(uint32_t psm) {
    return psm == PSM_T8 || psm == PSM_T8H || psm == PSM_T4 || psm == PSM_T4HL || psm == PSM_T4HH;
}

RAST_INLINE uint32_t expand16(uint32_t v, const Tex& t) {
    uint32_t r = (v & 31) << 3, g = ((v >> 5) & 31) << 3, b = ((v >> 10) & 31) << 3;
    uint32_t a = (v & 0x8000) ? t.ta1 : ((t.aem && (v & 0x7fff) == 0) ? 0 : t.ta0);
    return r | g << 8 | b << 16 | a << 24;
}

RAST_INLINE uint32_t clutEntry(const Tex& t, uint32_t idx) {
    uint32_t e = t.clut[idx];
    return t.cpsm == PSM_CT32 ? e : expand16(e, t);
}

// One texel as r | g << 8 | b << 16 | a << 24.
RAST_INLINE uint32_t texel(const Tex& t, int u, int v) {
    uint32_t x = uint32_t(u) & 2047, y = uint32_t(v) & 2047;
    switch (t.psm) {
        case PSM_CT32:
        case PSM_Z32: return ld32(vramOffset32(t.tbp, t.tbw, x, y));
        case PSM_CT24:
        case PSM_Z24: {
            uint32_t c = ld32(vramOffset32(t.tbp, t.tbw, x, y)) & 0xffffff;
            return c | ((t.aem && c == 0) ? 0 : t.ta0) << 24;
        }
        case PSM_CT16:
        case PSM_CT16S:
        case PSM_Z16:
        case PSM_Z16S: return expand16(ld16(vramOffset16(t.tbp, t.tbw, x, y)), t);
        case PSM_T8: return clutEntry(t, g_mem[vramOffset8(t.tbp, t.tbw, x, y)]);
        case PSM_T8H: return clutEntry(t, ld32(vramOffset32(t.tbp, t.tbw, x, y)) >> 24);
        case PSM_T4HL: return clutEntry(t, (ld32(vramOffset32(t.tbp, t.tbw, x, y)) >> 24) & 15);
        case PSM_T4HH: return clutEntry(t, ld32(vramOffset32(t.tbp, t.tbw, x, y)) >> 28);
        case PSM_T4: {
            uint32_t n = vramNibble4(t.tbp, t.tbw, x, y);
            return clutEntry(t, (g_mem[n >> 1] >> ((n & 1) * 4)) & 15);
        }
        default: return 0;
    }
}

RAST_INLINE int wrap(uint32_t mode, int c, int size, int mn, int mx) {
    switch (mode) {
        case 0: return c & (size - 1);
        case 1: return c < 0 ? 0 : (c >= size ? size - 1 : c);
        case 2: return c < mn ? mn : (c > mx ? mx : c);
        default: return (c & mn) | mx;
    }
}

RAST_INLINE uint32_t lerp32(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t m = 0x00ff00ffu;
    uint32_t g = 256 - f;
    uint32_t lo = ((((a & m) * g + (b & m) * f) >> 8) & m);
    uint32_t hi = ((((a >> 8) & m) * g + ((b >> 8) & m) * f) & ~m);
    return lo | hi;
}

// Texture coordinates from packets can be any float. Conversions saturate (NaN gives 0), as
// the maths code's do, inside ranges whose steps and sums below cannot overflow: 2^22 texels
// for a coordinate, 2^10 texels for a sprite's step per pixel.
constexpr double kTexelLimit8 = double(1 << 30);           // in 1/256 texel
constexpr double kTexelLimit24 = double(int64_t(1) << 46); // in 1/2^24 texel
constexpr double kStepLimit24 = double(int64_t(1) << 34);
RAST_INLINE double satDouble(double f, double limit) {
    return !(f == f) ? 0.0 : f < -limit ? -limit : f > limit ? limit : f;
}
RAST_INLINE int64_t satCoord(double f, double limit) {
    return int64_t(satDouble(f, limit));
}
RAST_INLINE int32_t texel8(double f) {
    return int32_t(satCoord(f, kTexelLimit8));
}
// A vertex's coordinate (1/256 texel) before it is interpolated.
RAST_INLINE double vertexTexel(double f) {
    return satDouble(f, kTexelLimit8);
}

// u8, v8: texel coordinates in 1/256 texel.
RAST_INLINE uint32_t sample(const Tex& t, int32_t u8, int32_t v8, bool linear) {
    if (!linear) {
        return texel(t, wrap(t.wms, u8 >> 8, t.w, t.minu, t.maxu), wrap(t.wmt, v8 >> 8, t.h, t.minv, t.maxv));
    }
    int32_t uu = u8 - 128, vv = v8 - 128;
    int u0 = uu >> 8, v0 = vv >> 8;
    uint32_t fu = uint32_t(uu & 255), fv = uint32_t(vv & 255);
    int ua = wrap(t.wms, u0, t.w, t.minu, t.maxu), ub = wrap(t.wms, u0 + 1, t.w, t.minu, t.maxu);
    int va = wrap(t.wmt, v0, t.h, t.minv, t.maxv), vb = wrap(t.wmt, v0 + 1, t.h, t.minv, t.maxv);
    uint32_t c0 = lerp32(texel(t, ua, va), texel(t, ub, va), fu);
    uint32_t c1 = lerp32(texel(t, ua, vb), texel(t, ub, vb), fu);
    return lerp32(c0, c1, fv);
}

RAST_INLINE uint32_t sat(uint32_t v) {
    return v > 255 ? 255 : v;
}

// Texture function: texel t and fragment colour f (both r | g << 8 | b << 16 | a << 24).
RAST_INLINE uint32_t texFunction(const Tex& tx, uint32_t t, uint32_t f) {
    uint32_t tr = t & 255, tg = (t >> 8) & 255, tb = (t >> 16) & 255, ta = t >> 24;
    uint32_t fr = f & 255, fg = (f >> 8) & 255, fb = (f >> 16) & 255, fa = f >> 24;
    uint32_t r, g, b, a;
    switch (tx.tfx) {
        case 0: // modulate
            r = sat((tr * fr) >> 7), g = sat((tg * fg) >> 7), b = sat((tb * fb) >> 7);
            a = tx.tcc ? sat((ta * fa) >> 7) : fa;
            break;
        case 1: // decal
            r = tr, g = tg, b = tb, a = tx.tcc ? ta : fa;
            break;
        case 2: // highlight
            r = sat(((tr * fr) >> 7) + fa), g = sat(((tg * fg) >> 7) + fa), b = sat(((tb * fb) >> 7) + fa);
            a = tx.tcc ? sat(ta + fa) : fa;
            break;
        default: // highlight 2
            r = sat(((tr * fr) >> 7) + fa), g = sat(((tg * fg) >> 7) + fa), b = sat(((tb * fb) >> 7) + fa);
            a = tx.tcc ? ta : fa;
            break;
    }
    return r | g << 8 | b << 16 | a << 24;
}

// (A - B) * C / 128 + D with A, B, D chosen from Cs, Cd, 0: precomputed as
// ((Cs * p1 + Cd * p2) * C >> 7) + Cs * q1 + Cd * q2.
RAST_INLINE int blendChannel(const Setup& su, int cs, int cd, int as, int ad) {
    int c = su.bc == 0 ? as : (su.bc == 1 ? ad : int(su.fix));
    int v = ((cs * su.p1 + cd * su.p2) * c >> 7) + cs * su.q1 + cd * su.q2;
    if (su.clamp) return v < 0 ? 0 : (v > 255 ? 255 : v);
    return v & 255;
}

// One fragment with its frame and depth byte offsets. c = r | g << 8 | b << 16 | a << 24.
RAST_INLINE void fragmentAt(const Setup& su, uint32_t fo, uint32_t zo, uint32_t z, uint32_t c) {
    uint32_t a = c >> 24;
    bool writeFb = true, writeZ = !su.zmsk, writeA = true;
    if (su.ate) {
        bool pass;
        switch (su.atst) {
            case 0: pass = false; break;
            case 1: pass = true; break;
            case 2: pass = a < su.aref; break;
            case 3: pass = a <= su.aref; break;
            case 4: pass = a == su.aref; break;
            case 5: pass = a >= su.aref; break;
            case 6: pass = a > su.aref; break;
            default: pass = a != su.aref; break;
        }
        if (!pass) {
            switch (su.afail) {
                case 0: return;
                case 1: writeZ = false; break;
                case 2: writeFb = false; break;
                default: writeZ = false, writeA = false; break;
            }
        }
    }
    if (su.date && su.fpsm != PSM_CT24) {
        uint32_t bit = su.f16 ? (ld16(fo) >> 15) & 1 : ld32(fo) >> 31;
        if (bit != uint32_t(su.datm)) return;
    }
    if (z > su.zmax) z = su.zmax;
    if (su.zte) {
        uint32_t zd = su.z16 ? ld16(zo) : (su.zpsm == PSM_Z24 ? ld32(zo) & 0xffffff : ld32(zo));
        switch (su.ztst) {
            case 0: return;
            case 1: break;
            case 2:
                if (z < zd) return;
                break;
            default:
                if (z <= zd) return;
                break;
        }
        if (writeZ) {
            if (su.z16)
                st16(zo, z);
            else if (su.zpsm == PSM_Z24)
                st32(zo, (ld32(zo) & 0xff000000u) | z);
            else
                st32(zo, z);
        }
    }
    if (!writeFb) return;
    uint32_t r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255;
    uint32_t dst = 0;
    bool needDst = su.abe || su.fbmsk || !writeA || su.fpsm == PSM_CT24;
    if (needDst) {
        if (su.f16) {
            uint32_t d = ld16(fo);
            dst = ((d & 31) << 3) | (((d >> 5) & 31) << 11) | (((d >> 10) & 31) << 19) |
                  ((d & 0x8000) ? 0x80u << 24 : 0);
        } else {
            dst = ld32(fo);
        }
    }
    if (su.abe && !(su.pabe && a < 128)) {
        int ad = su.fpsm == PSM_CT24 ? 128 : int(dst >> 24);
        r = uint32_t(blendChannel(su, int(r), int(dst & 255), int(a), ad));
        g = uint32_t(blendChannel(su, int(g), int((dst >> 8) & 255), int(a), ad));
        b = uint32_t(blendChannel(su, int(b), int((dst >> 16) & 255), int(a), ad));
    }
    uint32_t ao = su.fba ? (a | 0x80) : a;
    if (su.f16) {
        uint32_t v = (r >> 3) | (g >> 3) << 5 | (b >> 3) << 10 | (ao >> 7) << 15;
        uint32_t d = ld16(fo);
        uint32_t m = ((su.fbmsk >> 3) & 31) | ((su.fbmsk >> 11) & 31) << 5 | ((su.fbmsk >> 19) & 31) << 10 |
                     ((su.fbmsk >> 31) & 1) << 15;
        if (!writeA) m |= 0x8000;
        st16(fo, (v & ~m) | (d & m));
    } else {
        uint32_t v = r | g << 8 | b << 16 | ao << 24;
        uint32_t m = su.fbmsk;
        if (!writeA || su.fpsm == PSM_CT24) m |= 0xff000000u;
        st32(fo, m ? ((v & ~m) | (dst & m)) : v);
    }
}

// One fragment at window pixel (x, y).
RAST_INLINE void fragment(const Setup& su, int x, int y, uint32_t z, uint32_t c) {
    uint32_t fo = su.f16 ? vramOffset16(su.fbp, su.fbw, uint32_t(x), uint32_t(y))
                         : vramOffset32(su.fbp, su.fbw, uint32_t(x), uint32_t(y));
    uint32_t zo = 0;
    if (su.zte)
        zo = su.z16 ? vramOffset16(su.zbp, su.fbw, uint32_t(x), uint32_t(y))
                    : vramOffset32(su.zbp, su.fbw, uint32_t(x), uint32_t(y));
    fragmentAt(su, fo, zo, z, c);
}

// The 32-bit layout splits into a column part and a row part that add up to the byte offset.
RAST_INLINE constexpr uint32_t col32(uint32_t x) {
    uint32_t bx = (x >> 3) & 7;
    return ((x >> 6) * VRAM_PAGE_BLOCKS + ((bx & 1) | (bx & 2) << 1 | (bx & 4) << 2)) * VRAM_BLOCK_BYTES +
           (x & 7) * 4;
}
RAST_INLINE uint32_t row32(uint32_t bp, uint32_t bw, uint32_t y) {
    uint32_t by = (y >> 3) & 3;
    return (bp + (y >> 5) * (bw ? bw : 1) * VRAM_PAGE_BLOCKS + ((by & 1) << 1 | (by & 2) << 2)) *
               VRAM_BLOCK_BYTES +
           (y & 7) * 32;
}
// The frame and depth row offsets of row y of a triangle starting at row y0: computed at the start
// and at each block row, else stepped (the rows of a block row are 32 bytes apart).
RAST_INLINE void rowOffsets32(const Setup& su, int y, int y0, uint32_t& fy32, uint32_t& zy32) {
    if (y == y0 || (y & 7) == 0)
        fy32 = row32(su.fbp, su.fbw, uint32_t(y)), zy32 = row32(su.zbp, su.fbw, uint32_t(y));
    else
        fy32 += 32, zy32 += 32;
}
constexpr uint32_t kMask = VRAM_BYTES - 1;

void makeSetup(Setup& su) {
    State& s = S();
    uint32_t prim = uint32_t(s.reg[RAST_PRIM]);
    uint32_t attr = (s.reg[RAST_PRMODECONT] & 1) ? prim : uint32_t(s.reg[RAST_PRMODE]);
    su.prim = prim & 7;
    su.by0 = 0, su.by1 = 2047;
    su.iip = (attr >> 3) & 1;
    su.tme = (attr >> 4) & 1;
    su.abe = (attr >> 6) & 1;
    su.fst = (attr >> 8) & 1;
    int ctx = (attr >> 9) & 1;
    uint64_t frame = s.reg[RAST_FRAME_1 + ctx], zbuf = s.reg[RAST_ZBUF_1 + ctx];
    su.fbp = uint32_t(frame & 0x1ff) * 32;
    su.fbw = uint32_t(frame >> 16) & 63;
    su.fpsm = uint32_t(frame >> 24) & 63;
    su.fbmsk = uint32_t(frame >> 32);
    su.f16 = vramBitsPerPixel(su.fpsm) == 16;
    su.zbp = uint32_t(zbuf & 0x1ff) * 32;
    su.zpsm = (uint32_t(zbuf >> 24) & 15) | 0x30;
    su.zmsk = (zbuf >> 32) & 1;
    su.z16 = su.zpsm == PSM_Z16 || su.zpsm == PSM_Z16S;
    su.zmax = su.z16 ? 0xffff : (su.zpsm == PSM_Z24 ? 0xffffff : 0xffffffffu);
    uint64_t sc = s.reg[RAST_SCISSOR_1 + ctx];
    su.sx0 = int(sc & 0x7ff), su.sx1 = int((sc >> 16) & 0x7ff);
    su.sy0 = int((sc >> 32) & 0x7ff), su.sy1 = int((sc >> 48) & 0x7ff);
    uint64_t test = s.reg[RAST_TEST_1 + ctx];
    su.ate = test & 1;
    su.atst = uint32_t(test >> 1) & 7;
    su.aref = uint32_t(test >> 4) & 255;
    su.afail = uint32_t(test >> 12) & 3;
    su.date = (test >> 14) & 1;
    su.datm = (test >> 15) & 1;
    su.zte = (test >> 16) & 1;
    su.ztst = uint32_t(test >> 17) & 3;
    uint64_t al = s.reg[RAST_ALPHA_1 + ctx];
    su.ba = al & 3, su.bb = (al >> 2) & 3, su.bc = (al >> 4) & 3, su.bd = (al >> 6) & 3;
    su.fix = uint32_t(al >> 32) & 255;
    su.p1 = (su.ba == 0) - (su.bb == 0), su.p2 = (su.ba == 1) - (su.bb == 1);
    su.q1 = su.bd == 0, su.q2 = su.bd == 1;
    su.pabe = s.reg[RAST_PABE] & 1;
    su.clamp = s.reg[RAST_COLCLAMP] & 1;
    su.fba = s.reg[RAST_FBA_1 + ctx] & 1;
    if (su.tme) {
        Tex& t = su.tex;
        uint64_t t0 = s.reg[RAST_TEX0_1 + ctx], t1 = s.reg[RAST_TEX1_1 + ctx], cl = s.reg[RAST_CLAMP_1 + ctx];
        uint64_t ta = s.reg[RAST_TEXA];
        t.tbp = uint32_t(t0 & 0x3fff);
        t.tbw = uint32_t(t0 >> 14) & 63;
        t.psm = uint32_t(t0 >> 20) & 63;
        uint32_t tw = uint32_t(t0 >> 26) & 15, th = uint32_t(t0 >> 30) & 15;
        t.w = 1 << (tw > 10 ? 10 : tw);
        t.h = 1 << (th > 10 ? 10 : th);
        t.tcc = (t0 >> 34) & 1;
        t.tfx = uint32_t(t0 >> 35) & 3;
        t.cpsm = uint32_t(t0 >> 51) & 15;
        t.clut = g_palettes.slot[g_palettes.cur];
        t.wms = uint32_t(cl & 3), t.wmt = uint32_t(cl >> 2) & 3;
        t.minu = int(cl >> 4) & 0x3ff, t.maxu = int(cl >> 14) & 0x3ff;
        t.minv = int(cl >> 24) & 0x3ff, t.maxv = int(cl >> 34) & 0x3ff;
        t.ta0 = uint32_t(ta) & 255, t.ta1 = uint32_t(ta >> 32) & 255;
        t.aem = (ta >> 15) & 1;
        t.magLinear = (t1 >> 5) & 1;
        uint32_t mmin = uint32_t(t1 >> 6) & 7;
        t.minLinear = mmin == 1 || mmin == 4 || mmin == 5;
        if (!vramKnownFormat(t.psm)) su.tme = false;
    }
    chooseTriLanes(su);
}

RAST_INLINE uint32_t packRGBA(const Vertex& v) {
    return v.r | v.g << 8 | v.b << 16 | uint32_t(v.a) << 24;
}

// Texel coordinates (1/256 texel) of a vertex.
void vertexUV(const Setup& su, const Vertex& v, double& u, double& w) {
    if (su.fst) {
        u = v.u * 16.0;
        w = v.v * 16.0;
    } else {
        float q = v.q != 0.0f ? v.q : 1.0f;
        u = vertexTexel(double(v.s / q) * su.tex.w * 256.0);
        w = vertexTexel(double(v.t / q) * su.tex.h * 256.0);
    }
}

RAST_INLINE bool inScissor(const Setup& su, int x, int y) {
    return x >= su.sx0 && x <= su.sx1 && y >= su.sy0 && y <= su.sy1 && y >= su.by0 && y <= su.by1;
}

void drawPoint(const Setup& su, const Vertex& v) {
    int x = (v.x + 8) >> 4, y = (v.y + 8) >> 4;
    if (!inScissor(su, x, y)) return;
    uint32_t c = packRGBA(v);
    if (su.tme) {
        double u, w;
        vertexUV(su, v, u, w);
        c = texFunction(su.tex, sample(su.tex, texel8(u), texel8(w), su.tex.magLinear), c);
    }
    fragment(su, x, y, v.z, c);
    pixelCount()++;
}

void drawLine(const Setup& su, const Vertex& a, const Vertex& b) {
    int x0 = (a.x + 8) >> 4, y0 = (a.y + 8) >> 4, x1 = (b.x + 8) >> 4, y1 = (b.y + 8) >> 4;
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    if (n == 0) return;
    double ua = 0, va = 0, ub = 0, vb = 0;
    if (su.tme) {
        vertexUV(su, a, ua, va);
        vertexUV(su, b, ub, vb);
    }
    for (int i = 0; i < n; i++) { // the end pixel belongs to the next segment
        double t = double(i) / n;
        int x = x0 + int(std::lround((x1 - x0) * t)), y = y0 + int(std::lround((y1 - y0) * t));
        if (!inScissor(su, x, y)) continue;
        uint32_t c;
        if (su.iip) {
            auto mix = [t](int p, int q) { return uint32_t(std::lround(p + (q - p) * t)); };
            c = mix(a.r, b.r) | mix(a.g, b.g) << 8 | mix(a.b, b.b) << 16 | mix(a.a, b.a) << 24;
        } else {
            c = packRGBA(b);
        }
        uint32_t z = uint32_t(std::llround(double(a.z) + (double(b.z) - double(a.z)) * t));
        if (su.tme)
            c = texFunction(
                su.tex,
                sample(su.tex, texel8(ua + (ub - ua) * t), texel8(va + (vb - va) * t), su.tex.magLinear), c);
        fragment(su, x, y, z, c);
        pixelCount()++;
    }
}

RAST_INLINE uint32_t direct32(const Tex& t, uint32_t v) {
    if (t.psm == PSM_CT24 || t.psm == PSM_Z24) {
        v &= 0xffffff;
        return v | ((t.aem && v == 0) ? 0 : t.ta0) << 24;
    }
    if (t.psm == PSM_T8H) return clutEntry(t, v >> 24);
    if (t.psm == PSM_T4HL) return clutEntry(t, (v >> 24) & 15);
    if (t.psm == PSM_T4HH) return clutEntry(t, v >> 28);
    return v;
}

bool isView32(uint32_t psm) {
    return psm == PSM_T8H || psm == PSM_T4HL || psm == PSM_T4HH;
}

// The colour of each index of an index view (bits 24-31 of a texel), after the texture function
// with fragment colour c when post is set. A 4-bit view has 16 colours, each computed once.
void viewTable(const Tex& t, uint32_t c, bool post, uint32_t* tbl) {
    auto colour = [&](uint32_t idx) {
        uint32_t e = clutEntry(t, idx);
        return post ? texFunction(t, e, c) : e;
    };
    if (t.psm == PSM_T8H) {
        for (uint32_t k = 0; k < 256; k++) tbl[k] = colour(k);
        return;
    }
    uint32_t sixteen[16];
    for (uint32_t k = 0; k < 16; k++) sixteen[k] = colour(k);
    const bool high = t.psm == PSM_T4HH;
    for (uint32_t k = 0; k < 256; k++) tbl[k] = sixteen[high ? k >> 4 : k & 15];
}

// Per-thread tables of spriteFast, shared by all its forms.
// Per-thread scratch tables, allocated zero-filled on a thread's first use: thread storage of
// static size would be cleared for every thread when it is created.
template <class T> T& threadTables() {
    thread_local std::unique_ptr<T> p;
    if (!p) p.reset(new T());
    return *p;
}

struct SpriteFastTables {
    uint32_t tca[2048];
    uint32_t tcb[2048];
    uint32_t tfu[2048];
    uint32_t tfx[2048];
    uint32_t pal[256];
};

// Textured sprite from a 32-bit-class texture (direct colour, or an index view through the
// palette) into a 32-bit frame: the texel, frame and depth offsets are precomputed per column
// and per row.
template <bool Linear, bool Simple, bool Blend>
void spriteFast(const Setup& su, int px0, int px1, int py0, int py1, int64_t u0, int64_t du, int64_t v,
                int64_t dv, uint32_t z, uint32_t c) {
    SpriteFastTables& t_spriteFast = threadTables<SpriteFastTables>();
    const Tex& t = su.tex;
    auto& tca = t_spriteFast.tca;
    auto& tcb = t_spriteFast.tcb;
    auto& tfu = t_spriteFast.tfu;
    auto& tfx = t_spriteFast.tfx;
    uint32_t *ca = tca, *cb = tcb, *fu = tfu, *fx = tfx, *zx = tfx;
    int n = px1 - px0 + 1;
    int64_t u = u0;
    for (int i = 0; i < n; i++, u += du) {
        int32_t u8 = int32_t(u >> 16);
        if (Linear) {
            int32_t uu = u8 - 128;
            ca[i] = col32(uint32_t(wrap(t.wms, uu >> 8, t.w, t.minu, t.maxu)) & 2047);
            cb[i] = col32(uint32_t(wrap(t.wms, (uu >> 8) + 1, t.w, t.minu, t.maxu)) & 2047);
            fu[i] = uint32_t(uu & 255);
        } else {
            ca[i] = col32(uint32_t(wrap(t.wms, u8 >> 8, t.w, t.minu, t.maxu)) & 2047);
        }
        fx[i] = col32(uint32_t(px0 + i));
    }
    const bool view = !Linear && isView32(t.psm);
    auto& pal = t_spriteFast.pal;
    if (view) viewTable(t, c, true, pal);
    for (int y = py0; y <= py1; y++, v += dv) {
        int32_t v8 = int32_t(v >> 16);
        uint32_t ra, rb = 0, fv = 0;
        if (Linear) {
            int32_t vv = v8 - 128;
            ra = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, vv >> 8, t.h, t.minv, t.maxv)) & 2047);
            rb = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, (vv >> 8) + 1, t.h, t.minv, t.maxv)) & 2047);
            fv = uint32_t(vv & 255);
        } else {
            ra = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, v8 >> 8, t.h, t.minv, t.maxv)) & 2047);
        }
        uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)), zy = row32(su.zbp, su.fbw, uint32_t(y));
        for (int i = 0; i < n; i++) {
            uint32_t tex;
            if (Linear) {
                uint32_t c00 = direct32(t, ld32((ca[i] + ra) & kMask)),
                         c10 = direct32(t, ld32((cb[i] + ra) & kMask));
                uint32_t c01 = direct32(t, ld32((ca[i] + rb) & kMask)),
                         c11 = direct32(t, ld32((cb[i] + rb) & kMask));
                tex = lerp32(lerp32(c00, c10, fu[i]), lerp32(c01, c11, fu[i]), fv);
            } else if (view) {
                tex = ld32((ca[i] + ra) & kMask) >> 24;
            } else {
                tex = direct32(t, ld32((ca[i] + ra) & kMask));
            }
            uint32_t col = view ? pal[tex] : texFunction(t, tex, c);
            uint32_t fo = (fx[i] + fy) & kMask, zo = (zx[i] + zy) & kMask;
            if (!Simple) {
                fragmentAt(su, fo, zo, z, col);
                continue;
            }
            if (su.zte) {
                if (su.ztst != 1) {
                    uint32_t zd = ld32(zo);
                    if (su.ztst == 0 || (su.ztst == 2 && z < zd) || (su.ztst == 3 && z <= zd)) continue;
                }
                if (!su.zmsk) st32(zo, z);
            }
            uint32_t a = col >> 24;
            if (Blend && !(su.pabe && a < 128)) {
                uint32_t dst = ld32(fo);
                int ad = int(dst >> 24);
                uint32_t r = uint32_t(blendChannel(su, int(col & 255), int(dst & 255), int(a), ad));
                uint32_t g =
                    uint32_t(blendChannel(su, int((col >> 8) & 255), int((dst >> 8) & 255), int(a), ad));
                uint32_t b =
                    uint32_t(blendChannel(su, int((col >> 16) & 255), int((dst >> 16) & 255), int(a), ad));
                col = r | g << 8 | b << 16 | (col & 0xff000000u);
            }
            st32(fo, su.fba ? col | 0x80000000u : col);
        }
    }
}

// [lo, hi) byte ranges of two footprints, unmasked; a range past the end of memory counts as
// overlapping everything.
RAST_INLINE bool apart(uint64_t alo, uint64_t ahi, uint64_t blo, uint64_t bhi) {
    if (ahi > VRAM_BYTES || bhi > VRAM_BYTES) return false;
    return ahi <= blo || bhi <= alo;
}

// Footprint of the frame (or depth) rows py0..py1 at columns whose offsets are in [cmin, cmax].
RAST_INLINE void rowsSpan(uint32_t bp, uint32_t fbw, int py0, int py1, uint32_t cmin, uint32_t cmax,
                          uint64_t& lo, uint64_t& hi) {
    uint32_t rmin = ~0u, rmax = 0;
    for (int y = py0; y <= py1; y++) {
        uint32_t r = row32(bp, fbw, uint32_t(y));
        rmin = std::min(rmin, r), rmax = std::max(rmax, r);
    }
    lo = uint64_t(rmin) + cmin, hi = uint64_t(rmax) + cmax + 4;
}

// Frame (and depth) column offsets from the aligned group start; returns their range over
// px0..px1.
RAST_INLINE void frameColumns(uint32_t* fx, int px0, int px1, uint32_t& cmin, uint32_t& cmax) {
    int xg = px0 & ~3, nj = ((px1 - xg) | 3) + 1;
    cmin = ~0u, cmax = 0;
    for (int j = 0; j < nj; j++) {
        int x = xg + j;
        fx[j] = (x >= px0 && x <= px1) ? col32(uint32_t(x)) : 0;
        if (x >= px0 && x <= px1) cmin = std::min(cmin, fx[j]), cmax = std::max(cmax, fx[j]);
    }
}

#if RAST_SSE2

RAST_INLINE __m128i select128(__m128i m, __m128i a, __m128i b) { // m ? a : b
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
}
// direct32 of four texels.
RAST_INLINE __m128i direct32x4(const Tex& t, bool t24, __m128i v) {
    if (!t24) return v;
    v = _mm_and_si128(v, _mm_set1_epi32(0xffffff));
    __m128i a = _mm_set1_epi32(int32_t(t.ta0 << 24));
    if (t.aem) a = _mm_andnot_si128(_mm_cmpeq_epi32(v, _mm_setzero_si128()), a);
    return _mm_or_si128(v, a);
}

// Alpha lane of each of the two 16-bit-lane pixels copied to all four lanes.
RAST_INLINE __m128i alpha16(__m128i x) {
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xff), 0xff);
}

// Per-sprite constants of the blend ((A - B) * C >> 7) + D and the frame write.
struct BlendK {
    __m128i p1, p2, q1, q2, fix, amask, low8;
    uint32_t bc;
    bool clamp, pabe;
    explicit BlendK(const Setup& su) {
        p1 = _mm_set1_epi16(int16_t(su.p1)), p2 = _mm_set1_epi16(int16_t(su.p2));
        q1 = _mm_set1_epi16(su.q1 ? -1 : 0), q2 = _mm_set1_epi16(su.q2 ? -1 : 0);
        fix = _mm_set1_epi16(int16_t(su.fix));
        amask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
        low8 = _mm_set1_epi16(255);
        bc = su.bc, clamp = su.clamp, pabe = su.pabe;
    }
};

// Two pixels in 16-bit lanes (source cs 0..255, destination cd); the result keeps the source
// alpha, and lanes outside 0..255 are clamped by the final pack.
RAST_INLINE __m128i blend16(const BlendK& k, __m128i cs, __m128i cd) {
    __m128i as = alpha16(cs);
    __m128i c = k.bc == 0 ? as : (k.bc == 1 ? alpha16(cd) : k.fix);
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(cs, k.p1), _mm_mullo_epi16(cd, k.p2));
    // |x| <= 255 and c <= 255: (x << 7) * (c << 2) >> 16 is x * c >> 7 in one multiply
    __m128i v = _mm_mulhi_epi16(_mm_slli_epi16(x, 7), _mm_slli_epi16(c, 2));
    v = _mm_add_epi16(v, _mm_add_epi16(_mm_and_si128(cs, k.q1), _mm_and_si128(cd, k.q2)));
    if (!k.clamp) v = _mm_and_si128(v, k.low8);
    if (k.pabe) v = select128(_mm_cmpgt_epi16(as, _mm_set1_epi16(127)), v, cs);
    return select128(k.amask, cs, v);
}

// Destination-alpha test, depth test and frame/depth write of four pixels; col is the new
// colour, dst the frame, zd the depth (read only when the test or a masked write needs it).
struct ZK {
    bool zte, zmsk, needDst, zread, date;
    uint32_t ztst;
    __m128i zs, zr, fba, datm;
    // dateOn: the destination-alpha test of su applies (the textured sprites); otherwise the
    // caller has ruled it out.
    ZK(const Setup& su, uint32_t z, bool blend, bool dateOn = false) {
        zte = su.zte, zmsk = su.zmsk, ztst = su.ztst;
        date = dateOn && su.date;
        zs = _mm_set1_epi32(int32_t(z ^ 0x80000000u)), zr = _mm_set1_epi32(int32_t(z));
        fba = _mm_set1_epi32(su.fba ? int32_t(0x80000000u) : 0);
        datm = _mm_set1_epi32(su.datm ? -1 : 0);
        needDst = blend || date || (zte && ztst != 1);
        // an always-passing test needs no depth read, unless some lanes keep their depth
        zread = zte && (ztst >= 2 || (date && ztst == 1 && !zmsk));
    }
    // No test and no depth write: apply only sets the frame alpha bit.
    bool bare() const { return !date && (!zte || (ztst == 1 && zmsk)); }
    // Returns the frame value to store; zd is replaced by the depth value to store.
    RAST_INLINE __m128i apply(__m128i col, __m128i dst, __m128i& zd) const {
        col = _mm_or_si128(col, fba);
        // lanes whose stored alpha bit matches the test's mode
        __m128i pass = date ? _mm_cmpeq_epi32(_mm_srai_epi32(dst, 31), datm) : _mm_set1_epi32(-1);
        if (!zte || ztst == 1) {
            if (zte && !zmsk) zd = date ? select128(pass, zr, zd) : zr;
            return date ? select128(pass, col, dst) : col;
        }
        __m128i zds = _mm_xor_si128(zd, _mm_set1_epi32(int32_t(0x80000000u)));
        __m128i zpass = ztst == 2 ? _mm_xor_si128(_mm_cmpgt_epi32(zds, zs), _mm_set1_epi32(-1))
                                  : _mm_cmpgt_epi32(zs, zds);
        pass = _mm_and_si128(pass, zpass);
        if (!zmsk) zd = select128(pass, zr, zd);
        return select128(pass, col, dst);
    }
};

// Loads or stores the lanes of a group of four pixels at x0..x0+3 that lie in [px0, px1].
struct Group {
    uint32_t fo[4], zo[4];
    int lo, hi;
    RAST_INLINE __m128i load(const uint32_t* off) const {
        alignas(16) uint32_t v[4] = {0, 0, 0, 0};
        for (int k = lo; k < hi; k++) std::memcpy(&v[k], g_mem + off[k], 4);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(v));
    }
    RAST_INLINE void store(const uint32_t* off, __m128i x) const {
        alignas(16) uint32_t v[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(v), x);
        for (int k = lo; k < hi; k++) std::memcpy(g_mem + off[k], &v[k], 4);
    }
};

RAST_INLINE __m128i loadu(uint32_t off) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(g_mem + off));
}
RAST_INLINE void storeu(uint32_t off, __m128i x) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(g_mem + off), x);
}

// Runs f(colour-of-four(dst), x) over the rows in groups of four aligned columns: whole groups
// with vector loads, the edges lane by lane. bare: zk.bare() holds.
template <typename Colour>
RAST_INLINE void spanRows(const Setup& su, const uint32_t* fx, int px0, int px1, int y, const ZK& zk,
                          bool bare, Colour&& colour) {
    int xg = px0 & ~3;
    uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)), zy = row32(su.zbp, su.fbw, uint32_t(y));
    int skip0 = px1 + 1, skip1 = px1 + 1; // [skip0, skip1): the whole groups drawn apart
    if (bare) {
        skip0 = (px0 + 3) & ~3, skip1 = std::max(skip0, (px1 + 1) & ~3);
        // The tiled rows defeat the hardware's prefetch: the line pair after this one is fetched
        // while this one is drawn.
        const bool ahead = !(y & 1);
        const uint32_t fnext = row32(su.fbp, su.fbw, uint32_t(y + 2));
        for (int x = skip0; x < skip1; x += 4) {
            const uint32_t fo = fx[x - xg] + fy;
            if (ahead)
                _mm_prefetch(reinterpret_cast<const char*>(g_mem + ((fx[x - xg] + fnext) & kMask)),
                             _MM_HINT_T0);
            storeu(fo, _mm_or_si128(colour(zk.needDst ? loadu(fo) : _mm_setzero_si128(), x - xg), zk.fba));
        }
    }
    for (int x = xg == skip0 ? skip1 : xg; x <= px1; x = x + 4 == skip0 ? skip1 : x + 4) {
        int j = x - xg;
        if (x >= px0 && x + 3 <= px1) {
            uint32_t fo = fx[j] + fy, zo = fx[j] + zy;
            __m128i dst = zk.needDst ? loadu(fo) : _mm_setzero_si128();
            __m128i zd = zk.zread ? loadu(zo) : _mm_setzero_si128();
            __m128i out = zk.apply(colour(dst, j), dst, zd);
            if (zk.zte && !zk.zmsk) storeu(zo, zd);
            storeu(fo, out);
        } else {
            Group g;
            g.lo = std::max(px0 - x, 0), g.hi = std::min(px1 - x + 1, 4);
            for (int k = 0; k < 4; k++) g.fo[k] = fx[j + k] + fy, g.zo[k] = fx[j + k] + zy;
            __m128i dst = zk.needDst ? g.load(g.fo) : _mm_setzero_si128();
            __m128i zd = zk.zread ? g.load(g.zo) : _mm_setzero_si128();
            __m128i out = zk.apply(colour(dst, j), dst, zd);
            if (zk.zte && !zk.zmsk) g.store(g.zo, zd);
            g.store(g.fo, out);
        }
    }
}

// Texture function on two texels in 16-bit lanes with the fragment colour f (16-bit lanes),
// its alpha fa in all lanes; lanes end in 0..255.
RAST_INLINE __m128i texFunction16(const Tex& tx, __m128i t, __m128i f, __m128i fa, __m128i amask) {
    if (tx.tfx == 1 && tx.tcc) return t; // decal: the texel as it is
    __m128i ff = _mm_set1_epi16(255);
    __m128i p = _mm_srli_epi16(_mm_mullo_epi16(t, f), 7), rgb, a;
    switch (tx.tfx) {
        case 0: rgb = p, a = tx.tcc ? p : f; break;
        case 1: rgb = t, a = tx.tcc ? t : f; break;
        case 2: rgb = _mm_add_epi16(p, fa), a = tx.tcc ? _mm_add_epi16(t, fa) : f; break;
        default: rgb = _mm_add_epi16(p, fa), a = tx.tcc ? t : f; break;
    }
    return _mm_min_epi16(select128(amask, a, rgb), ff);
}

// Untextured sprite into a 32-bit frame without alpha, destination-alpha or mask: a constant
// colour, blended or not, behind the depth test.
void spriteFlatSimd(const Setup& su, const uint32_t* fx, int px0, int px1, int py0, int py1, uint32_t z,
                    uint32_t c) {
    BlendK k(su);
    bool blend = su.abe;
    ZK zk(su, z, blend);
    __m128i zero = _mm_setzero_si128();
    __m128i cs = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(c)), zero);
    __m128i solid = _mm_set1_epi32(int32_t(c));
    for (int y = py0; y <= py1; y++) {
        if (blend)
            spanRows(su, fx, px0, px1, y, zk, false, [&](__m128i dst, int) {
                __m128i lo = blend16(k, cs, _mm_unpacklo_epi8(dst, zero));
                __m128i hi = blend16(k, cs, _mm_unpackhi_epi8(dst, zero));
                return _mm_packus_epi16(lo, hi);
            });
        else
            spanRows(su, fx, px0, px1, y, zk, false, [&](__m128i, int) { return solid; });
    }
}

// The blend of a constant source on four pixels, its products with the selectors made once.
// Mix: the usual (Cs - Cd) * C + Cd with C not the destination alpha, sums saturating. The
// alpha lanes are the source's (and the frame's alpha bit), set after the pack.
struct FlatK4 {
    __m128i x0, q0, c4, rgb, alpha;
    int p2;
    bool destAlpha, q2, clamp;
    FlatK4(const Setup& su, uint32_t c) {
        const __m128i cs = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(c)), _mm_setzero_si128());
        x0 = _mm_mullo_epi16(cs, _mm_set1_epi16(int16_t(su.p1)));
        q0 = su.q1 ? cs : _mm_setzero_si128();
        c4 = _mm_slli_epi16(su.bc == 0 ? alpha16(cs) : _mm_set1_epi16(int16_t(su.fix)), 2);
        rgb = _mm_set1_epi32(0xffffff);
        alpha = _mm_set1_epi32(int32_t((c & 0xff000000u) | (su.fba ? 0x80000000u : 0)));
        p2 = su.p2, destAlpha = su.bc == 1, q2 = su.q2, clamp = su.clamp;
    }
    template <bool Mix> RAST_INLINE __m128i half(__m128i cd) const {
        if (Mix) return _mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(x0, cd), 7), c4), cd);
        __m128i x = p2 > 0 ? _mm_add_epi16(x0, cd) : (p2 < 0 ? _mm_sub_epi16(x0, cd) : x0);
        __m128i c = destAlpha ? _mm_slli_epi16(alpha16(cd), 2) : c4;
        __m128i v = _mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(x, 7), c), q0);
        if (q2) v = _mm_add_epi16(v, cd);
        if (!clamp) v = _mm_and_si128(v, _mm_set1_epi16(255));
        return v;
    }
    // Mix with C <= 128: (Cs * C + Cd * (128 - C)) >> 7, the same value without a sign, in the
    // 16-bit lanes of the even and the odd bytes; the alpha lane's factor is 0 and its constant
    // the source alpha (and the frame's alpha bit) times 128.
    __m128i kEven, kOdd, mEven, mOdd;
    RAST_INLINE void toLow(const Setup& su, uint32_t c) {
        const uint32_t cc = su.bc == 0 ? c >> 24 : su.fix;
        auto prod = [&](uint32_t ch) { return int32_t(((c >> (8 * ch)) & 255) * cc); };
        const int32_t a = int32_t((c >> 24) | (su.fba ? 0x80u : 0));
        kEven = _mm_set1_epi32(prod(0) | prod(2) << 16), kOdd = _mm_set1_epi32(prod(1) | a << 23);
        mEven = _mm_set1_epi16(int16_t(128 - cc)), mOdd = _mm_set1_epi32(int32_t(128 - cc));
    }
    RAST_INLINE __m128i colourLow(__m128i dst) const {
        const __m128i even = _mm_srli_epi16(
            _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(dst, _mm_set1_epi16(255)), mEven), kEven), 7);
        const __m128i odd = _mm_add_epi16(_mm_mullo_epi16(_mm_srli_epi16(dst, 8), mOdd), kOdd);
        return _mm_or_si128(even, _mm_and_si128(_mm_slli_epi16(odd, 1), _mm_set1_epi16(int16_t(0xff00))));
    }
    template <int Form> RAST_INLINE __m128i colour(__m128i dst) const {
        if (Form == 2) return colourLow(dst);
        constexpr bool Mix = Form == 1;
        const __m128i zero = _mm_setzero_si128();
        const __m128i v = _mm_packus_epi16(half<Mix>(_mm_unpacklo_epi8(dst, zero)),
                                           half<Mix>(_mm_unpackhi_epi8(dst, zero)));
        return _mm_or_si128(_mm_and_si128(v, rgb), alpha);
    }
};

// The untextured blended sprite without depth work: block rows (32 aligned bytes) in place, the
// two rows of a group that share a cache line together, the edges lane by lane.
template <int Form> void spriteFlatBlend128(const Setup& su, int px0, int px1, int py0, int py1, uint32_t c) {
    FlatK4 k(su, c);
    if (Form == 2) k.toLow(su, c);
    const int xa = (px0 + 7) & ~7, xb = (px1 + 1) & ~7; // whole block rows in [xa, xb)
    for (int y = py0; y <= py1; y++) {
        const uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y));
        const int rows = !(y & 1) && y < py1 ? 2 : 1;
        const bool ahead = !(y & 1) && y + 2 <= py1; // the tiled rows defeat the hardware's prefetch
        const uint32_t fnext = ahead ? row32(su.fbp, su.fbw, uint32_t(y + 2)) : 0;
        auto lanes = [&](int x0, int x1) { // x0..x1 inside one block row
            Group g;
            const int xg = x0 & ~3;
            for (int x = xg; x <= x1; x += 4) {
                g.lo = std::max(x0 - x, 0), g.hi = std::min(x1 - x + 1, 4);
                const uint32_t off = col32(uint32_t(x)) + fy;
                for (int r = 0; r < rows; r++) {
                    for (int l = 0; l < 4; l++) g.fo[l] = off + uint32_t(r * 32 + l * 4);
                    g.store(g.fo, k.colour<Form>(g.load(g.fo)));
                }
            }
        };
        if (xa > xb) { // inside one block row
            lanes(px0, px1);
        } else {
            if (px0 < xa) lanes(px0, xa - 1);
            for (int x = xa; x < xb; x += 8) {
                const uint32_t cx = col32(uint32_t(x));
                if (ahead) _mm_prefetch(reinterpret_cast<const char*>(g_mem + cx + fnext), _MM_HINT_T0);
                __m128i* p = reinterpret_cast<__m128i*>(g_mem + cx + fy);
                const __m128i a0 = _mm_load_si128(p), a1 = _mm_load_si128(p + 1);
                if (rows == 2) {
                    const __m128i b0 = _mm_load_si128(p + 2), b1 = _mm_load_si128(p + 3);
                    _mm_store_si128(p + 2, k.colour<Form>(b0)), _mm_store_si128(p + 3, k.colour<Form>(b1));
                }
                _mm_store_si128(p, k.colour<Form>(a0)), _mm_store_si128(p + 1, k.colour<Form>(a1));
            }
            if (xb <= px1) lanes(xb, px1);
        }
        y += rows - 1;
    }
}

// Takes the sprite when it blends and has no depth to read or write.
bool spriteFlatBlendSse2(const Setup& su, int px0, int px1, int py0, int py1, uint32_t c) {
    if (!su.abe || (su.pabe && (c >> 24) < 128)) return false;
    if (su.zte && (su.ztst >= 2 || !su.zmsk)) return false;
    if (su.p1 == 1 && su.p2 == -1 && !su.q1 && su.q2 && su.bc != 1 && su.clamp)
        (su.bc == 0 ? c >> 24 : su.fix) <= 128 ? spriteFlatBlend128<2>(su, px0, px1, py0, py1, c)
                                               : spriteFlatBlend128<1>(su, px0, px1, py0, py1, c);
    else
        spriteFlatBlend128<0>(su, px0, px1, py0, py1, c);
    return true;
}

#endif // RAST_SSE2

#if RAST_AVX2_CODE

// ---- AVX2: eight pixels, one block row of the 32-bit layout (32 contiguous bytes), at a time ----
#define AVX2_INLINE __attribute__((target("avx2"), always_inline)) inline
#define AVX2_FN __attribute__((target("avx2")))

AVX2_INLINE __m256i sel8(__m256i m, __m256i a, __m256i b) { // m ? a : b
    return _mm256_blendv_epi8(b, a, m);
}
AVX2_INLINE __m256i alpha8(__m256i x) {
    return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(x, 0xff), 0xff);
}

// The blend of blend16, on four pixels in 16-bit lanes.
struct Blend8 {
    __m256i p1, p2, q1, q2, fix, amask, low8;
    uint32_t bc;
    bool clamp, pabe;
};
AVX2_INLINE Blend8 blend8Of(const Setup& su) {
    Blend8 k;
    k.p1 = _mm256_set1_epi16(int16_t(su.p1)), k.p2 = _mm256_set1_epi16(int16_t(su.p2));
    k.q1 = _mm256_set1_epi16(su.q1 ? -1 : 0), k.q2 = _mm256_set1_epi16(su.q2 ? -1 : 0);
    k.fix = _mm256_set1_epi16(int16_t(su.fix));
    k.amask = _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
    k.low8 = _mm256_set1_epi16(255);
    k.bc = su.bc, k.clamp = su.clamp, k.pabe = su.pabe;
    return k;
}
AVX2_INLINE __m256i blend8(const Blend8& k, __m256i cs, __m256i cd) {
    __m256i as = alpha8(cs);
    __m256i c = k.bc == 0 ? as : (k.bc == 1 ? alpha8(cd) : k.fix);
    __m256i x = _mm256_add_epi16(_mm256_mullo_epi16(cs, k.p1), _mm256_mullo_epi16(cd, k.p2));
    __m256i v = _mm256_mulhi_epi16(_mm256_slli_epi16(x, 7), _mm256_slli_epi16(c, 2));
    v = _mm256_add_epi16(v, _mm256_add_epi16(_mm256_and_si256(cs, k.q1), _mm256_and_si256(cd, k.q2)));
    if (!k.clamp) v = _mm256_and_si256(v, k.low8);
    if (k.pabe) v = sel8(_mm256_cmpgt_epi16(as, _mm256_set1_epi16(127)), v, cs);
    return sel8(k.amask, cs, v);
}

AVX2_INLINE __m256i texFunction8(const Tex& tx, __m256i t, __m256i f, __m256i fa, __m256i amask,
                                 __m256i c255 = _mm256_set1_epi16(255)) {
    __m256i p = _mm256_srli_epi16(_mm256_mullo_epi16(t, f), 7), rgb, a;
    switch (tx.tfx) {
        case 0: rgb = p, a = tx.tcc ? p : f; break;
        case 1: rgb = t, a = tx.tcc ? t : f; break;
        case 2: rgb = _mm256_add_epi16(p, fa), a = tx.tcc ? _mm256_add_epi16(t, fa) : f; break;
        default: rgb = _mm256_add_epi16(p, fa), a = tx.tcc ? t : f; break;
    }
    return _mm256_min_epi16(sel8(amask, a, rgb), c255);
}

AVX2_INLINE __m256i direct32x8(const Tex& t, bool t24, __m256i v) {
    if (!t24) return v;
    v = _mm256_and_si256(v, _mm256_set1_epi32(0xffffff));
    __m256i a = _mm256_set1_epi32(int32_t(t.ta0 << 24));
    if (t.aem) a = _mm256_andnot_si256(_mm256_cmpeq_epi32(v, _mm256_setzero_si256()), a);
    return _mm256_or_si256(v, a);
}

// Depth test and write of eight pixels at a constant or per-pixel depth.
// date: the destination-alpha test applies (set by the textured sprites only).
struct Depth8 {
    bool zte, zmsk, test, date;
    uint32_t ztst;
    __m256i fba, datm;
};
AVX2_INLINE Depth8 depth8Of(const Setup& su, bool dateOn = false) {
    Depth8 d;
    d.zte = su.zte, d.zmsk = su.zmsk, d.ztst = su.ztst;
    d.test = su.zte && su.ztst >= 2; // an always-passing test reads no depth
    d.date = dateOn && su.date;
    d.fba = _mm256_set1_epi32(su.fba ? int32_t(0x80000000u) : 0);
    d.datm = _mm256_set1_epi32(su.datm ? -1 : 0);
    return d;
}
// Lanes that pass the test (z and zd as unsigned 32-bit).
AVX2_INLINE __m256i depthPass8(const Depth8& d, __m256i z, __m256i zd) {
    const __m256i sign = _mm256_set1_epi32(int32_t(0x80000000u));
    __m256i zs = _mm256_xor_si256(z, sign), zds = _mm256_xor_si256(zd, sign);
    return d.ztst == 2 ? _mm256_xor_si256(_mm256_cmpgt_epi32(zds, zs), _mm256_set1_epi32(-1))
                       : _mm256_cmpgt_epi32(zs, zds);
}
// Lanes x..x+7 inside [lo, hi].
AVX2_INLINE __m256i laneMask8(int x, int lo, int hi) {
    __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(x), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_andnot_si256(
        _mm256_cmpgt_epi32(_mm256_set1_epi32(lo), xs),
        _mm256_xor_si256(_mm256_cmpgt_epi32(xs, _mm256_set1_epi32(hi)), _mm256_set1_epi32(-1)));
}
AVX2_INLINE __m256i load8(uint32_t off, bool full, __m256i m) {
    const void* p = g_mem + off;
    return full ? _mm256_load_si256(static_cast<const __m256i*>(p))
                : _mm256_maskload_epi32(static_cast<const int*>(p), m);
}
AVX2_INLINE void store8(uint32_t off, bool full, __m256i m, __m256i v) {
    void* p = g_mem + off;
    if (full)
        _mm256_store_si256(static_cast<__m256i*>(p), v);
    else
        _mm256_maskstore_epi32(static_cast<int*>(p), m, v);
}

// The tests and writes of a group of eight pixels whose source colour is col (dst: the frame's
// pixels, read when the blend or a test needs them).
AVX2_INLINE void write8(const Depth8& d, uint32_t fo, uint32_t zo, bool full, __m256i m, __m256i z,
                        __m256i dst, __m256i col) {
    col = _mm256_or_si256(col, d.fba);
    if (d.date) {
        // lanes whose stored alpha bit matches the test's mode; the others keep frame and depth
        __m256i pass = _mm256_cmpeq_epi32(_mm256_srai_epi32(dst, 31), d.datm);
        if (d.test || (d.zte && !d.zmsk)) {
            __m256i zd = load8(zo, full, m);
            if (d.test) pass = _mm256_and_si256(pass, depthPass8(d, z, zd));
            if (!d.zmsk) store8(zo, full, m, sel8(pass, z, zd));
        }
        col = sel8(pass, col, dst);
    } else if (d.test) {
        __m256i zd = load8(zo, full, m);
        __m256i pass = depthPass8(d, z, zd);
        col = sel8(pass, col, dst);
        if (!d.zmsk) store8(zo, full, m, sel8(pass, z, zd));
    } else if (d.zte && !d.zmsk) {
        store8(zo, full, m, z);
    }
    store8(fo, full, m, col);
}
// One group of eight pixels of a sprite row: the source colours come from src(j, dst).
template <bool NeedDst, typename Src>
AVX2_INLINE void group8(const Depth8& d, uint32_t fo, uint32_t zo, bool full, __m256i m, __m256i z, int j,
                        Src& src) {
    __m256i dst = NeedDst || d.test || d.date ? load8(fo, full, m) : _mm256_setzero_si256();
    write8(d, fo, zo, full, m, z, dst, src.colour(j, dst));
}
// The group at j of an even row and of the row below it (32 bytes on), coloured together by src.
template <bool NeedDst, typename Src>
AVX2_INLINE void groupPair8(const Depth8& d, uint32_t fo, uint32_t zo, bool full, __m256i m, __m256i z, int j,
                            Src& src) {
    const bool read = NeedDst || d.test || d.date;
    __m256i dst0 = read ? load8(fo, full, m) : _mm256_setzero_si256();
    __m256i dst1 = read ? load8(fo + 32, full, m) : _mm256_setzero_si256();
    __m256i col0, col1;
    src.colourPair(j, dst0, dst1, col0, col1);
    write8(d, fo, zo, full, m, z, dst0, col0);
    write8(d, fo + 32, zo + 32, full, m, z, dst1, col1);
}
// A row's group at j, or the group of a row pair (a source with kRowPairs, set up for the pair).
template <bool NeedDst, typename Src>
AVX2_INLINE void groupAt8(const Depth8& d, uint32_t fo, uint32_t zo, bool full, __m256i m, __m256i z, int j,
                          Src& src, bool rowPair) {
    if constexpr (Src::kRowPairs)
        if (rowPair) return groupPair8<NeedDst>(d, fo, zo, full, m, z, j, src);
    group8<NeedDst>(d, fo, zo, full, m, z, j, src);
}

template <bool NeedDst, typename Src>
AVX2_INLINE void spriteRows8(const Setup& su, int px0, int px1, int py0, int py1, uint32_t z, Src& src,
                             bool dateOn = false) {
    Depth8 d = depth8Of(su, dateOn);
    __m256i zv = _mm256_set1_epi32(int32_t(z));
    int xg = px0 & ~7;
    for (int y = py0; y <= py1; y++) {
        // A source that colours two rows at once takes an even row with the one below it.
        const bool rowPair = Src::kRowPairs && !(y & 1) && y < py1;
        if constexpr (Src::kRowPairs)
            if (rowPair) src.rowPair(y);
        if (!rowPair) src.row(y);
        uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)), zy = row32(su.zbp, su.fbw, uint32_t(y));
        // A partial group at each end (one when both ends share it), whole groups between.
        int xr = px1 & ~7;
        bool left = px0 & 7, right = (px1 + 1) & 7;
        if (left) {
            uint32_t cx = col32(uint32_t(xg));
            groupAt8<NeedDst>(d, cx + fy, cx + zy, false, laneMask8(xg, px0, px1), zv, 0, src, rowPair);
        }
        // Two rows of a group share a cache line: a source the same on every row draws both.
        const bool pair = Src::kSameRows && !(y & 1) && y < py1;
        // The tiled rows defeat the hardware's prefetch: the line pair after this one is fetched
        // while this one is drawn.
        const bool ahead = NeedDst && !(y & 1) && y + 2 <= py1;
        const bool aheadZ = (d.test || (d.date && d.zte && !d.zmsk)) && !(y & 1) && y + 2 <= py1;
        const uint32_t fnext = ahead ? row32(su.fbp, su.fbw, uint32_t(y + 2)) : 0;
        const uint32_t znext = aheadZ ? row32(su.zbp, su.fbw, uint32_t(y + 2)) : 0;
        for (int x = left ? xg + 8 : xg; x < (right ? xr : px1 + 1); x += 8) {
            uint32_t cx = col32(uint32_t(x));
            if (ahead) _mm_prefetch(reinterpret_cast<const char*>(g_mem + cx + fnext), _MM_HINT_T0);
            if (aheadZ) _mm_prefetch(reinterpret_cast<const char*>(g_mem + cx + znext), _MM_HINT_T0);
            groupAt8<NeedDst>(d, cx + fy, cx + zy, true, _mm256_set1_epi32(-1), zv, x - xg, src, rowPair);
            if (pair)
                group8<NeedDst>(d, cx + fy + 32, cx + zy + 32, true, _mm256_set1_epi32(-1), zv, x - xg, src);
        }
        if (right && !(left && xr == xg)) {
            uint32_t cx = col32(uint32_t(xr));
            groupAt8<NeedDst>(d, cx + fy, cx + zy, false, laneMask8(xr, px0, px1), zv, xr - xg, src, rowPair);
        }
        if (rowPair) y++;
        if (pair) {
            y++;
            if (left) {
                uint32_t cx = col32(uint32_t(xg));
                group8<NeedDst>(d, cx + fy + 32, cx + zy + 32, false, laneMask8(xg, px0, px1), zv, 0, src);
            }
            if (right && !(left && xr == xg)) {
                uint32_t cx = col32(uint32_t(xr));
                group8<NeedDst>(d, cx + fy + 32, cx + zy + 32, false, laneMask8(xr, px0, px1), zv, xr - xg,
                                src);
            }
        }
    }
}

// A constant source: its products with the selectors are made once. Mix: the usual
// (Cs - Cd) * C + Cd with C not the destination alpha, sums saturating.
template <bool Mix> struct FlatSrc8 {
    static constexpr bool kSameRows = true, kRowPairs = false;
    __m256i x0, q0, c4, cs;
    int p2;
    bool destAlpha, q2, clamp;
    AVX2_INLINE void row(int) {}
    AVX2_INLINE __m256i half(__m256i cd) const {
        if (Mix)
            return _mm256_blend_epi16(
                _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(x0, cd), 7), c4), cd),
                cs, 0x88);
        __m256i x = p2 > 0 ? _mm256_add_epi16(x0, cd) : (p2 < 0 ? _mm256_sub_epi16(x0, cd) : x0);
        __m256i c = destAlpha ? _mm256_slli_epi16(alpha8(cd), 2) : c4;
        __m256i v = _mm256_add_epi16(_mm256_mulhi_epi16(_mm256_slli_epi16(x, 7), c), q0);
        if (q2) v = _mm256_add_epi16(v, cd);
        if (!clamp) v = _mm256_and_si256(v, _mm256_set1_epi16(255));
        return _mm256_blend_epi16(v, cs, 0x88); // the source alpha
    }
    AVX2_INLINE __m256i colour(int, __m256i dst) const {
        __m256i zero = _mm256_setzero_si256();
        return _mm256_packus_epi16(half(_mm256_unpacklo_epi8(dst, zero)),
                                   half(_mm256_unpackhi_epi8(dst, zero)));
    }
};
template <bool Mix> AVX2_INLINE FlatSrc8<Mix> flatSrc8(const Setup& su, uint32_t c) {
    FlatSrc8<Mix> src;
    src.cs = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(c)), _mm256_setzero_si256());
    src.x0 = _mm256_mullo_epi16(src.cs, _mm256_set1_epi16(int16_t(su.p1)));
    src.q0 = su.q1 ? src.cs : _mm256_setzero_si256();
    src.c4 = _mm256_slli_epi16(su.bc == 0 ? alpha8(src.cs) : _mm256_set1_epi16(int16_t(su.fix)), 2);
    src.p2 = su.p2, src.destAlpha = su.bc == 1, src.q2 = su.q2, src.clamp = su.clamp;
    return src;
}
struct SolidSrc8 {
    static constexpr bool kSameRows = true, kRowPairs = false;
    __m256i solid;
    AVX2_INLINE void row(int) {}
    AVX2_INLINE __m256i colour(int, __m256i) const { return solid; }
};

AVX2_FN void spriteFlatAvx2(const Setup& su, int px0, int px1, int py0, int py1, uint32_t z, uint32_t c) {
    uint32_t a = c >> 24;
    if (!su.abe || (su.pabe && a < 128)) {
        SolidSrc8 src{_mm256_set1_epi32(int32_t(c))};
        spriteRows8<false>(su, px0, px1, py0, py1, z, src);
        return;
    }
    if (su.p1 == 1 && su.p2 == -1 && !su.q1 && su.q2 && su.bc != 1 && su.clamp) {
        FlatSrc8<true> src = flatSrc8<true>(su, c);
        spriteRows8<true>(su, px0, px1, py0, py1, z, src);
    } else {
        FlatSrc8<false> src = flatSrc8<false>(su, c);
        spriteRows8<true>(su, px0, px1, py0, py1, z, src);
    }
}

// A group's texels (tca and tcb) inside two block rows of a texture row: two loads and lane
// permutes in place of gathers. idx: per lane 0-7 in the block row at a, 8-15 in the one at b.
struct alignas(32) TexWindow8 {
    int32_t idx[2][8];
    uint32_t a, b;
    bool ok;
};
AVX2_INLINE __m256i windowPick(__m256i ra, __m256i rb, const int32_t* idx) {
    const __m256i i = _mm256_load_si256(reinterpret_cast<const __m256i*>(idx));
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(ra, i)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(rb, i)),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(i, 28))));
}
// The window of the group of eight at j (lanes outside [lo, hi] read anything); false when its
// texels need more than two block rows.
inline bool texWindow8(const uint32_t* tca, const uint32_t* tcb, bool two, int lo, int hi, TexWindow8& w) {
    const uint32_t* cols[2] = {tca, tcb};
    bool haveA = false, haveB = false;
    for (int k = 0; k < (two ? 2 : 1); k++)
        for (int l = 0; l < 8; l++) {
            if (l < lo || l > hi) {
                w.idx[k][l] = 0;
                continue;
            }
            const uint32_t o = cols[k][l], row = o & ~31u;
            if (!haveA) w.a = row, haveA = true;
            if (row != w.a && !haveB) w.b = row, haveB = true;
            if (row != w.a && row != w.b) return false;
            w.idx[k][l] = int32_t((o - row) / 4 + (row == w.a ? 0 : 8));
        }
    if (!haveA) w.a = 0;
    if (!haveB) w.b = w.a;
    if (!two)
        for (int l = 0; l < 8; l++) w.idx[1][l] = 0;
    return true;
}

// How a textured sprite's texel becomes its source colour: as it is, modulated in every channel
// (texture function 0 taking the texture's alpha), or by the texture function the state names.
enum TexFn8 { TEXFN8_PLAIN, TEXFN8_MODULATE, TEXFN8_ANY };
// How it meets the frame: not blended, the usual mix (Cs - Cd) * C + Cd with C the source alpha or
// the fixed value (sums saturating), or any blend.
enum TexBlend8 { TEXBLEND8_NONE, TEXBLEND8_MIX_ALPHA, TEXBLEND8_MIX_FIX, TEXBLEND8_ANY };

// Textured sprite from a 32-bit-class direct texture. Column tables per pixel from the group
// start (tca, tcb texel column offsets; fu the horizontal weight). Bilinear rows take frame rows
// in pairs: a pair's texture rows are stepped across once each, in registers (minified rows, each
// read by one pair) or through a cache of stepped rows (magnified rows, read by several).
// The state of a textured sprite's source, the same for all its forms.
struct TexSrc8State {
    static constexpr int kCacheRows = 4; // a row pair's texture rows at most
    const Tex* t;
    bool t24;
    Blend8 k;
    __m256i f16, fa, fix4;
    const uint32_t *tca, *tcb;
    const uint16_t* w; // per group: weights fu (lo, hi), then 256 - fu (lo, hi), 16-bit lanes
    uint16_t* h;       // cached rows of horizontal steps, per group lo and hi
    uint32_t hkey[kCacheRows];
    uint64_t hused[kCacheRows], hclock;
    int nj;
    int64_t v, dv;
    bool direct;                         // rows stepped in registers, the cache unused (see Direct)
    const uint16_t *ha, *hb, *ha1, *hb1; // cached steps of the row (pair)
    const int *rowA, *rowB, *rowA1, *rowB1;
    const uint8_t *nextA,
        *nextA1;   // the next pair's first texture rows (direct), the row after next (nearest)
    int lastRow;   // the sprite's
    int pairRows;  // a pair's distinct texture rows: 2 (the same two), 3 (the second's first is the
                   // first's second) or 4
    bool pairSame; // cached: the pair's rows read the same two steps
    const uint8_t* ra;
    __m256i fv, gv, fv1, gv1;
    const uint32_t* view;       // an index view's colour per index (after the texture function when nearest)
    const uint8_t *runa, *runb; // per group: its texels (tca, tcb) are one block row in order
    const TexWindow8* win;      // per group
    bool plainTexel;            // the texture function leaves the texel as it is
};
template <bool Linear, int Fn, int Bl, bool Direct> struct TexSrc8 : TexSrc8State {
    static constexpr bool kSameRows = false, kRowPairs = Linear;

    AVX2_INLINE __m256i convert(__m256i x) const {
        if (view)
            return _mm256_i32gather_epi32(reinterpret_cast<const int*>(view), _mm256_srli_epi32(x, 24), 4);
        return direct32x8(*t, t24, x);
    }
    // Texels of the group at cols; run: they are the eight words of one block row.
    AVX2_INLINE __m256i texels(const int* row, const uint32_t* cols, bool run) const {
        __m256i x =
            run ? _mm256_loadu_si256(
                      reinterpret_cast<const __m256i*>(reinterpret_cast<const uint8_t*>(row) + cols[0]))
                : _mm256_i32gather_epi32(row, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(cols)), 1);
        return convert(x);
    }
    // The group's texels of tca (k 0) and tcb (k 1) through its window.
    AVX2_INLINE void windowRows(const int* row, const TexWindow8& w, __m256i& ra, __m256i& rb) const {
        const uint8_t* r = reinterpret_cast<const uint8_t*>(row);
        ra = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + w.a));
        rb = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r + w.b));
    }

    // The horizontal step of the group at j of a texture row: pixels 0 1 4 5 (lo), 2 3 6 7 (hi).
    AVX2_INLINE void hstep(const int* row, int j, __m256i& lo, __m256i& hi) const {
        const __m256i zero = _mm256_setzero_si256();
        const TexWindow8& wj = win[j >> 3];
        __m256i a, b;
        if (wj.ok && !(runa[j >> 3] && runb[j >> 3])) {
            __m256i ra, rb;
            windowRows(row, wj, ra, rb);
            a = convert(windowPick(ra, rb, wj.idx[0])), b = convert(windowPick(ra, rb, wj.idx[1]));
        } else {
            a = texels(row, tca + j, runa[j >> 3]), b = texels(row, tcb + j, runb[j >> 3]);
        }
        const __m256i* wg = reinterpret_cast<const __m256i*>(w + size_t(j) * 8);
        lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), wg[2]),
                                                _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), wg[0])),
                               8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), wg[3]),
                                                _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), wg[1])),
                               8);
    }
    // The cached horizontal steps of the texture row at r, the least recently used row giving way.
    AVX2_INLINE const uint16_t* horizontal(uint32_t r) {
        int s = 0;
        for (int i = 0; i < kCacheRows; i++) {
            if (hkey[i] == r) {
                hused[i] = ++hclock;
                return h + size_t(i) * (2048 + 16) * 4;
            }
            if (hused[i] < hused[s]) s = i;
        }
        hkey[s] = r, hused[s] = ++hclock;
        uint16_t* out = h + size_t(s) * (2048 + 16) * 4;
        const int* row = reinterpret_cast<const int*>(g_mem + r);
        for (int j = 0; j < nj; j += 8) {
            __m256i lo, hi;
            hstep(row, j, lo, hi);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + size_t(j) * 4), lo);
            _mm256_store_si256(reinterpret_cast<__m256i*>(out + size_t(j) * 4) + 1, hi);
        }
        return out;
    }
    // The texture rows (offsets) of the frame row at v and its vertical weight; v steps on.
    AVX2_INLINE void rowsAt(uint32_t& a, uint32_t& b, int& f) {
        int32_t ww = int32_t(v >> 16) - 128;
        v += dv;
        a = row32(t->tbp, t->tbw, uint32_t(wrap(t->wmt, ww >> 8, t->h, t->minv, t->maxv)) & 2047);
        b = row32(t->tbp, t->tbw, uint32_t(wrap(t->wmt, (ww >> 8) + 1, t->h, t->minv, t->maxv)) & 2047);
        f = ww & 255;
    }
    AVX2_INLINE void row(int y) {
        if (Linear) {
            uint32_t a, b;
            int f;
            rowsAt(a, b, f);
            if (Direct)
                rowA = reinterpret_cast<const int*>(g_mem + a),
                rowB = reinterpret_cast<const int*>(g_mem + b);
            else
                ha = horizontal(a), hb = horizontal(b);
            fv = _mm256_set1_epi16(int16_t(f)), gv = _mm256_set1_epi16(int16_t(256 - f));
        } else {
            auto rowAt = [&](int64_t vv) {
                int32_t v8 = int32_t(vv >> 16);
                return g_mem +
                       row32(t->tbp, t->tbw, uint32_t(wrap(t->wmt, v8 >> 8, t->h, t->minv, t->maxv)) & 2047);
            };
            ra = rowAt(v);
            v += dv;
            nextA = y + 2 <= lastRow ? rowAt(v + dv) : ra; // fetched ahead, as the frame's rows
        }
    }
    AVX2_INLINE void rowPair(int y) {
        uint32_t a0, b0, a1, b1;
        int f0, f1;
        rowsAt(a0, b0, f0);
        rowsAt(a1, b1, f1);
        if (Direct) {
            // The tiled rows defeat the hardware's prefetch: the next pair's rows are fetched
            // while this pair is drawn.
            auto nextRow = [&](int64_t vv) {
                int32_t ww = int32_t(vv >> 16) - 128;
                return g_mem +
                       row32(t->tbp, t->tbw, uint32_t(wrap(t->wmt, ww >> 8, t->h, t->minv, t->maxv)) & 2047);
            };
            nextA = y + 2 <= lastRow ? nextRow(v) : g_mem + a0;
            nextA1 = y + 3 <= lastRow ? nextRow(v + dv) : nextA;
            pairRows = a1 == a0 && b1 == b0 ? 2 : (a1 == b0 ? 3 : 4);
            rowA = reinterpret_cast<const int*>(g_mem + a0), rowB = reinterpret_cast<const int*>(g_mem + b0);
            rowA1 = reinterpret_cast<const int*>(g_mem + a1),
            rowB1 = reinterpret_cast<const int*>(g_mem + b1);
        } else {
            ha = horizontal(a0), hb = horizontal(b0), ha1 = horizontal(a1), hb1 = horizontal(b1);
            pairSame = ha1 == ha && hb1 == hb;
        }
        fv = _mm256_set1_epi16(int16_t(f0)), gv = _mm256_set1_epi16(int16_t(256 - f0));
        fv1 = _mm256_set1_epi16(int16_t(f1)), gv1 = _mm256_set1_epi16(int16_t(256 - f1));
    }

    AVX2_INLINE __m256i texel16(__m256i x) const {
        if (Fn == TEXFN8_PLAIN) return x;
        if (Fn == TEXFN8_MODULATE)
            return _mm256_min_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(x, f16), 7), _mm256_set1_epi16(255));
        return plainTexel ? x : texFunction8(*t, x, f16, fa, k.amask);
    }
    AVX2_INLINE __m256i blend16(__m256i cs, __m256i cd) const {
        if (Bl == TEXBLEND8_NONE) return cs;
        if (Bl == TEXBLEND8_ANY) return blend8(k, cs, cd);
        const __m256i c4 = Bl == TEXBLEND8_MIX_FIX ? fix4 : _mm256_slli_epi16(alpha8(cs), 2);
        const __m256i x = _mm256_slli_epi16(_mm256_sub_epi16(cs, cd), 7);
        return _mm256_blend_epi16(_mm256_add_epi16(_mm256_mulhi_epi16(x, c4), cd), cs, 0x88);
    }
    // Texels (16-bit lanes, pixels 0 1 4 5 and 2 3 6 7) to the group's colours over dst.
    AVX2_INLINE __m256i finish(__m256i lo, __m256i hi, __m256i dst) const {
        const __m256i zero = _mm256_setzero_si256();
        if (Linear || !view) lo = texel16(lo), hi = texel16(hi);
        if (Bl != TEXBLEND8_NONE) {
            lo = blend16(lo, _mm256_unpacklo_epi8(dst, zero));
            hi = blend16(hi, _mm256_unpackhi_epi8(dst, zero));
        }
        return _mm256_packus_epi16(lo, hi);
    }
    AVX2_INLINE static __m256i vstep(__m256i a, __m256i b, __m256i g, __m256i f) {
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, g), _mm256_mullo_epi16(b, f)), 8);
    }
    AVX2_INLINE static void cached(const uint16_t* r, int j, __m256i& lo, __m256i& hi) {
        const __m256i* p = reinterpret_cast<const __m256i*>(r + size_t(j) * 4);
        lo = _mm256_load_si256(p), hi = _mm256_load_si256(p + 1);
    }
    AVX2_INLINE __m256i colour(int j, __m256i dst) {
        __m256i lo, hi;
        if (Linear) {
            __m256i al, ah, bl, bh;
            if (Direct)
                hstep(rowA, j, al, ah), hstep(rowB, j, bl, bh);
            else
                cached(ha, j, al, ah), cached(hb, j, bl, bh);
            lo = vstep(al, bl, gv, fv), hi = vstep(ah, bh, gv, fv);
        } else {
            const TexWindow8& wj = win[j >> 3];
            _mm_prefetch(reinterpret_cast<const char*>(nextA + tca[j]), _MM_HINT_T0);
            __m256i x;
            if (wj.ok && !runa[j >> 3]) {
                __m256i wa, wb;
                windowRows(reinterpret_cast<const int*>(ra), wj, wa, wb);
                x = convert(windowPick(wa, wb, wj.idx[0]));
            } else {
                x = texels(reinterpret_cast<const int*>(ra), tca + j, runa[j >> 3]);
            }
            const __m256i zero = _mm256_setzero_si256();
            lo = _mm256_unpacklo_epi8(x, zero), hi = _mm256_unpackhi_epi8(x, zero);
        }
        return finish(lo, hi, dst);
    }
    AVX2_INLINE void colourPair(int j, __m256i dst0, __m256i dst1, __m256i& col0, __m256i& col1) {
        __m256i al, ah, bl, bh, cl, ch, dl, dh; // the first row's two steps, then the second's
        if (Direct) {
            const TexWindow8& wj = win[j >> 3];
            _mm_prefetch(reinterpret_cast<const char*>(nextA + wj.a), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(nextA + wj.b), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(nextA1 + wj.a), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(nextA1 + wj.b), _MM_HINT_T0);
            hstep(rowA, j, al, ah), hstep(rowB, j, bl, bh);
            if (pairRows == 2)
                cl = al, ch = ah, dl = bl, dh = bh;
            else if (pairRows == 3)
                cl = bl, ch = bh, hstep(rowB1, j, dl, dh);
            else
                hstep(rowA1, j, cl, ch), hstep(rowB1, j, dl, dh);
        } else {
            cached(ha, j, al, ah), cached(hb, j, bl, bh);
            if (pairSame)
                cl = al, ch = ah, dl = bl, dh = bh;
            else
                cached(ha1, j, cl, ch), cached(hb1, j, dl, dh);
        }
        col0 = finish(vstep(al, bl, gv, fv), vstep(ah, bh, gv, fv), dst0);
        col1 = finish(vstep(cl, dl, gv1, fv1), vstep(ch, dh, gv1, fv1), dst1);
    }
};

// Per-thread scratch of spriteTexAvx2, shared by all its forms.
struct SpriteTexAvx2Tables {
    alignas(32) uint16_t hrows[TexSrc8State::kCacheRows * (2048 + 16) * 4];
};
// spriteTexAvx2's column tables, kept with spriteSimd's columns.
struct TexAvx2Columns {
    alignas(32) uint16_t wts[(2048 + 16) * 8];
    uint8_t runs[2][(2048 + 16) / 8];
    TexWindow8 win[(2048 + 16) / 8];
};

template <bool Linear, int Fn, int Bl>
AVX2_FN void spriteTexRowsAvx2(const Setup& su, const TexSrc8State& state, int px0, int px1, int py0, int py1,
                               uint32_t z) {
    if (Linear && state.direct) {
        TexSrc8<Linear, Fn, Bl, true> src;
        static_cast<TexSrc8State&>(src) = state;
        spriteRows8<Bl != TEXBLEND8_NONE>(su, px0, px1, py0, py1, z, src, true);
    } else {
        TexSrc8<Linear, Fn, Bl, false> src;
        static_cast<TexSrc8State&>(src) = state;
        spriteRows8<Bl != TEXBLEND8_NONE>(su, px0, px1, py0, py1, z, src, true);
    }
}

// tca, tcb: texel column offsets per pixel from px0 & ~7; fu: horizontal weights (Linear); view:
// an index view's table (see viewTable) or null; sameCols: cols already holds the tables of these
// columns.
template <bool Linear, bool Blend>
AVX2_FN void spriteTexAvx2(const Setup& su, const Tex& t, int px0, int px1, int py0, int py1,
                           const uint32_t* tca, const uint32_t* tcb, const uint64_t* fu, const uint32_t* view,
                           int64_t v, int64_t dv, uint32_t z, uint32_t c, TexAvx2Columns& cols,
                           bool sameCols) {
    auto& wts = cols.wts;
    auto& hrows = threadTables<SpriteTexAvx2Tables>().hrows;
    auto& runs = cols.runs;
    TexSrc8State src;
    int xg = px0 & ~7;
    src.nj = ((px1 - xg) | 7) + 1;
    for (int j = 0; j < (sameCols ? 0 : src.nj); j += 8) {
        auto run = [&](const uint32_t* c) {
            bool in = c[0] % 32 == 0;
            for (int l = 1; l < 8; l++) in = in && c[l] == c[0] + 4 * uint32_t(l);
            return uint8_t(in);
        };
        runs[0][j >> 3] = run(tca + j), runs[1][j >> 3] = Linear ? run(tcb + j) : 0;
        TexWindow8& w = cols.win[j >> 3];
        w.ok = texWindow8(tca + j, tcb + j, Linear, px0 - (xg + j), px1 - (xg + j), w);
    }
    src.runa = runs[0], src.runb = runs[1];
    src.win = cols.win;
    src.t = &t;
    src.t24 = t.psm == PSM_CT24 || t.psm == PSM_Z24;
    src.k = blend8Of(su);
    // Modulating by 128 in every channel, or decal, both taking the texture's alpha.
    src.plainTexel = t.tcc && (t.tfx == 1 || (t.tfx == 0 && c == 0x80808080u));
    src.f16 = _mm256_unpacklo_epi8(_mm256_set1_epi32(int32_t(c)), _mm256_setzero_si256());
    src.fa = _mm256_set1_epi16(int16_t(c >> 24));
    src.fix4 = _mm256_set1_epi16(int16_t(su.fix << 2));
    src.tca = tca, src.tcb = tcb;
    src.view = view;
    src.h = hrows, src.hclock = 0;
    for (int i = 0; i < src.kCacheRows; i++) src.hkey[i] = ~0u, src.hused[i] = 0;
    src.v = v, src.dv = dv, src.lastRow = py1;
    // More than a texel a row: a texture row serves one frame row pair at most.
    src.direct = dv > (int64_t(256) << 16) || dv < -(int64_t(256) << 16);
    if (Linear) {
        // per group of eight: lanes of pixels 0 1 4 5 (lo) and 2 3 6 7 (hi), as the unpacks order them
        for (int j = 0; j < (sameCols ? 0 : src.nj); j += 8)
            for (int k = 0; k < 8; k++) {
                uint16_t f = uint16_t(fu[j + k]);
                int half = (k & 2) ? 1 : 0, pos = (k >> 2) * 2 + (k & 1);
                for (int l = 0; l < 4; l++) {
                    wts[size_t(j) * 8 + size_t(half) * 16 + size_t(pos) * 4 + size_t(l)] = f;
                    wts[size_t(j) * 8 + 32 + size_t(half) * 16 + size_t(pos) * 4 + size_t(l)] =
                        uint16_t(256 - f);
                }
            }
        src.w = wts;
    }
    const bool mix = su.p1 == 1 && su.p2 == -1 && !su.q1 && su.q2 && su.bc != 1 && su.clamp && !su.pabe;
    // Nearest: the view's table or the runtime choice makes the texel.
    const int fn = !Linear || !src.plainTexel ? (Linear && t.tfx == 0 && t.tcc ? TEXFN8_MODULATE : TEXFN8_ANY)
                                              : TEXFN8_PLAIN;
    constexpr int kPlain = Linear ? TEXFN8_PLAIN : TEXFN8_ANY,
                  kModulate = Linear ? TEXFN8_MODULATE : TEXFN8_ANY;

    if (!Blend && fn == TEXFN8_PLAIN)
        spriteTexRowsAvx2<Linear, kPlain, TEXBLEND8_NONE>(su, src, px0, px1, py0, py1, z);
    else if (!Blend && fn == TEXFN8_MODULATE)
        spriteTexRowsAvx2<Linear, kModulate, TEXBLEND8_NONE>(su, src, px0, px1, py0, py1, z);
    else if (!Blend)
        spriteTexRowsAvx2<Linear, TEXFN8_ANY, TEXBLEND8_NONE>(su, src, px0, px1, py0, py1, z);
    else if (mix && su.bc == 2 && fn == TEXFN8_PLAIN)
        spriteTexRowsAvx2<Linear, kPlain, TEXBLEND8_MIX_FIX>(su, src, px0, px1, py0, py1, z);
    else if (mix && su.bc == 2 && fn == TEXFN8_MODULATE)
        spriteTexRowsAvx2<Linear, kModulate, TEXBLEND8_MIX_FIX>(su, src, px0, px1, py0, py1, z);
    else if (mix && su.bc == 0 && fn == TEXFN8_PLAIN)
        spriteTexRowsAvx2<Linear, kPlain, TEXBLEND8_MIX_ALPHA>(su, src, px0, px1, py0, py1, z);
    else if (mix && su.bc == 0 && fn != TEXFN8_ANY)
        spriteTexRowsAvx2<Linear, kModulate, TEXBLEND8_MIX_ALPHA>(su, src, px0, px1, py0, py1, z);
    else
        spriteTexRowsAvx2<Linear, TEXFN8_ANY, TEXBLEND8_ANY>(su, src, px0, px1, py0, py1, z);
}

// Triangles: integer edge functions in lanes, the attribute planes evaluated as the generic
// path does (the column part a0 + dx * fx kept per column, dy * fy added per row).
struct TriSpan {
    int px0, px1, py0, py1;
    int64_t ex[3], ey[3], e0[3], bias[3]; // e0 at (px0, py0), steps per 1/16 pixel
    double a0[8], dx[8], dy[8];           // z, r, g, b, a, u, v, q
    int32_t vx, vy;                       // first vertex
    bool iip, zSmall, linear;
    uint32_t flat;
    int32_t box[4]; // texel columns box[0] .. box[1], rows box[2] .. box[3] the pixels sample
};

// How a triangle's pixels are shaded: untextured; textured and written four at a time (simple
// state, texture apart from frame and depth); textured, each pixel through the per-pixel tests.
enum TriShade { TRI_FLAT, TRI_TEX_SIMPLE, TRI_TEX_TESTS };

// Texel coordinate (1/256 texel) of four lanes as texel8(floor(f)): NaN gives 0, saturated.
AVX2_INLINE __m128i texel8x4(__m256d f) {
    const __m256d lim = _mm256_set1_pd(kTexelLimit8);
    f = _mm256_floor_pd(f);
    f = _mm256_and_pd(f, _mm256_cmp_pd(f, f, _CMP_ORD_Q));
    f = _mm256_min_pd(_mm256_max_pd(f, _mm256_sub_pd(_mm256_setzero_pd(), lim)), lim);
    return _mm256_cvttpd_epi32(f);
}

// Alpha test of four fragments (alpha in the top byte): lanes that pass.
RAST_INLINE __m128i alphaPass4(uint32_t atst, uint32_t aref, __m128i col) {
    const __m128i a = _mm_srli_epi32(col, 24), r = _mm_set1_epi32(int32_t(aref)), ones = _mm_set1_epi32(-1);
    switch (atst) {
        case 0: return _mm_setzero_si128();
        case 1: return ones;
        case 2: return _mm_cmpgt_epi32(r, a);
        case 3: return _mm_xor_si128(_mm_cmpgt_epi32(a, r), ones);
        case 4: return _mm_cmpeq_epi32(a, r);
        case 5: return _mm_xor_si128(_mm_cmpgt_epi32(r, a), ones);
        case 6: return _mm_cmpgt_epi32(a, r);
        default: return _mm_xor_si128(_mm_cmpeq_epi32(a, r), ones);
    }
}

// ---- eight lanes of the textured triangle: texel addresses, samples and tests of a block row ----
// The texture's wraps and layout as constants: every wrap() mode as min((c & a) | o, h), or l
// where (c & a) | o < l (a, o, h, l per mode: repeat, clamp, region clamp, region repeat).
// Where the wraps keep a coordinate: [lo, hi] (empty: lo > hi); rows: row32 of each texel row
// there and the next; the constants of the bilinear window and mix.
struct TexAddr8 {
    __m256i a[2], o[2], h[2], l[2]; // u, v
    __m256i bp, rowStep, colOrder, rowOrder, seven, m2047;
    __m256i hi[2], hi1[2]; // hi, hi - 1
    __m256i half, one, big, blockOf, span, low, weightLo, weightHi;
    int32_t lo[2];
    const uint32_t* rows;
    // the triangle's texels (texBox8) from column boxX and row boxY, rows boxStride apart;
    // boxW and boxH: the columns and rows there less 2
    const uint32_t* box;
    __m256i boxX, boxY, boxW, boxH;
    __m128i boxShift;
    int boxStride;
};
// v where the compiler cannot see its value: kept in a register or reloaded, not rebuilt in loops.
AVX2_INLINE __m256i opaque8(__m256i v) {
    __asm__("" : "+x"(v));
    return v;
}
AVX2_INLINE TexAddr8 texAddr8Of(const Tex& t) {
    TexAddr8 k;
    const uint32_t modes[2] = {t.wms, t.wmt};
    const int sizes[2] = {t.w, t.h}, mns[2] = {t.minu, t.minv}, mxs[2] = {t.maxu, t.maxv};
    for (int i = 0; i < 2; i++) {
        int32_t a = -1, o = 0, h = INT32_MAX, l = INT32_MIN;
        switch (modes[i]) {
            case 0: a = sizes[i] - 1; break;
            case 1: h = sizes[i] - 1, l = 0; break;
            case 2: h = mxs[i], l = mns[i]; break;
            default: a = mns[i], o = mxs[i]; break;
        }
        k.a[i] = _mm256_set1_epi32(a), k.o[i] = _mm256_set1_epi32(o);
        k.h[i] = _mm256_set1_epi32(h), k.l[i] = _mm256_set1_epi32(l);
        int32_t lo = 1 << 30, hi = -1;
        if (modes[i] < 2)
            lo = 0, hi = sizes[i] - 1;
        else if (modes[i] == 2 && mns[i] <= mxs[i])
            lo = mns[i], hi = mxs[i];
        hi = std::min(hi, 2047);
        k.lo[i] = lo, k.hi[i] = _mm256_set1_epi32(hi), k.hi1[i] = _mm256_set1_epi32(hi - 1);
    }
    k.rows = nullptr;
    k.box = nullptr;
    k.bp = _mm256_set1_epi32(int32_t(t.tbp));
    k.rowStep = _mm256_set1_epi32(int32_t((t.tbw ? t.tbw : 1) * VRAM_PAGE_BLOCKS));
    // a block's place in its page from its column (0-7) and row (0-3) there, as col32 and row32
    k.colOrder = _mm256_setr_epi8(0, 1, 4, 5, 16, 17, 20, 21, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 5, 16, 17, 20,
                                  21, 0, 0, 0, 0, 0, 0, 0, 0);
    k.rowOrder = _mm256_setr_epi8(0, 2, 8, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 8, 10, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0);
    k.seven = _mm256_set1_epi32(7), k.m2047 = _mm256_set1_epi32(2047);
    k.half = opaque8(_mm256_set1_epi32(128)), k.one = opaque8(_mm256_set1_epi32(1));
    k.big = opaque8(_mm256_set1_epi32(INT32_MAX)), k.blockOf = opaque8(_mm256_set1_epi32(~7));
    k.span = opaque8(_mm256_set1_epi32(14)), k.low = opaque8(_mm256_set1_epi32(255));
    // a weight (bits 0-8 of a lane) to the four channel lanes of pixels 0, 1 (lo) or 2, 3 (hi)
    k.weightLo = opaque8(_mm256_setr_epi8(0, 1, 0, 1, 0, 1, 0, 1, 4, 5, 4, 5, 4, 5, 4, 5, 0, 1, 0, 1, 0, 1, 0,
                                          1, 4, 5, 4, 5, 4, 5, 4, 5));
    k.weightHi = opaque8(_mm256_setr_epi8(8, 9, 8, 9, 8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13, 8, 9, 8, 9,
                                          8, 9, 8, 9, 12, 13, 12, 13, 12, 13, 12, 13));
    return k;
}
AVX2_INLINE __m256i wrap8(const TexAddr8& k, int i, __m256i c) { // wrap() of eight, inside 0..2047
    const __m256i r = _mm256_or_si256(_mm256_and_si256(c, k.a[i]), k.o[i]);
    return _mm256_and_si256(
        _mm256_blendv_epi8(_mm256_min_epi32(r, k.h[i]), k.l[i], _mm256_cmpgt_epi32(k.l[i], r)), k.m2047);
}
AVX2_INLINE __m256i col32x8(const TexAddr8& k, __m256i x) { // col32 of eight
    const __m256i order = _mm256_shuffle_epi8(k.colOrder, _mm256_and_si256(_mm256_srli_epi32(x, 3), k.seven));
    const __m256i block = _mm256_add_epi32(_mm256_slli_epi32(_mm256_srli_epi32(x, 6), 5), order);
    return _mm256_add_epi32(_mm256_slli_epi32(block, 8), _mm256_slli_epi32(_mm256_and_si256(x, k.seven), 2));
}
AVX2_INLINE __m256i row32x8(const TexAddr8& k, __m256i y) { // row32 of eight
    const __m256i order =
        _mm256_shuffle_epi8(k.rowOrder, _mm256_and_si256(_mm256_srli_epi32(y, 3), _mm256_set1_epi32(3)));
    const __m256i block = _mm256_add_epi32(
        _mm256_add_epi32(k.bp, _mm256_mullo_epi32(_mm256_srli_epi32(y, 5), k.rowStep)), order);
    return _mm256_add_epi32(_mm256_slli_epi32(block, 8), _mm256_slli_epi32(_mm256_and_si256(y, k.seven), 5));
}
AVX2_INLINE __m256i texels8(const Tex& t, bool t24, __m256i off) {
    off = _mm256_and_si256(off, _mm256_set1_epi32(int32_t(kMask)));
    return direct32x8(t, t24, _mm256_i32gather_epi32(reinterpret_cast<const int*>(g_mem), off, 1));
}
// The bilinear mix of sample() in 16-bit lanes: a0 a1 the upper texels, b0 b1 the lower, f2 and
// h2 twice the weights of the right and lower ones. (a * (256 - f) + b * f) >> 8 is
// a + (((b - a) * f) >> 8), the high half of (b - a) * 128 by f * 2.
AVX2_INLINE __m256i mix16(__m256i a, __m256i b, __m256i f2) {
    return _mm256_add_epi16(a, _mm256_mulhi_epi16(_mm256_slli_epi16(_mm256_sub_epi16(b, a), 7), f2));
}
AVX2_INLINE __m256i lerp16(__m256i a0, __m256i a1, __m256i b0, __m256i b1, __m256i f2, __m256i h2) {
    return mix16(mix16(a0, a1, f2), mix16(b0, b1, f2), h2);
}
// The four texels of a bilinear group at texel columns xa, xb and rows ya, yb from four block
// rows: where every covered lane has the same rows and its columns lie in two blocks (the first
// covered lane's left one, the last's right one), two loads per row and lane permutes.
AVX2_INLINE __m256i windowPick8(__m256i x, __m256i y, __m256i i) { // lanes of x (i 0-7) or y (8-15)
    return _mm256_castps_si256(_mm256_blendv_ps(_mm256_castsi256_ps(_mm256_permutevar8x32_epi32(x, i)),
                                                _mm256_castsi256_ps(_mm256_permutevar8x32_epi32(y, i)),
                                                _mm256_castsi256_ps(_mm256_slli_epi32(i, 28))));
}
AVX2_INLINE __m256i blockRow8(uint32_t off) {
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(g_mem + (off & kMask)));
}
AVX2_INLINE bool window8(const Tex& t, __m256i xa, __m256i xb, __m256i ya, __m256i yb, __m256i cover,
                         __m256i& c00, __m256i& c10, __m256i& c01, __m256i& c11) {
    const unsigned cm = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(cover)));
    const __m256i first = _mm256_set1_epi32(__builtin_ctz(cm)),
                  last = _mm256_set1_epi32(31 - __builtin_clz(cm));
    const __m256i ka = _mm256_srli_epi32(xa, 3), kb = _mm256_srli_epi32(xb, 3);
    const __m256i k0 = _mm256_permutevar8x32_epi32(ka, first), k1 = _mm256_permutevar8x32_epi32(kb, last);
    const __m256i ya0 = _mm256_permutevar8x32_epi32(ya, first), yb0 = _mm256_permutevar8x32_epi32(yb, first);
    const __m256i a0 = _mm256_cmpeq_epi32(ka, k0), b0 = _mm256_cmpeq_epi32(kb, k0);
    const __m256i ok =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi32(ya, ya0), _mm256_cmpeq_epi32(yb, yb0)),
                         _mm256_and_si256(_mm256_or_si256(a0, _mm256_cmpeq_epi32(ka, k1)),
                                          _mm256_or_si256(b0, _mm256_cmpeq_epi32(kb, k1))));
    if (!_mm256_testc_si256(ok, cover)) return false;
    const uint32_t o0 = col32(uint32_t(_mm256_cvtsi256_si32(k0)) * 8),
                   o1 = col32(uint32_t(_mm256_cvtsi256_si32(k1)) * 8);
    const uint32_t r0 = row32(t.tbp, t.tbw, uint32_t(_mm256_cvtsi256_si32(ya0))),
                   r1 = row32(t.tbp, t.tbw, uint32_t(_mm256_cvtsi256_si32(yb0)));
    const __m256i l00 = blockRow8(o0 + r0), l01 = blockRow8(o1 + r0), l10 = blockRow8(o0 + r1),
                  l11 = blockRow8(o1 + r1);
    const __m256i eight = _mm256_set1_epi32(8), seven = _mm256_set1_epi32(7);
    const __m256i ia = _mm256_or_si256(_mm256_and_si256(xa, seven), _mm256_andnot_si256(a0, eight));
    const __m256i ib = _mm256_or_si256(_mm256_and_si256(xb, seven), _mm256_andnot_si256(b0, eight));
    c00 = windowPick8(l00, l01, ia), c10 = windowPick8(l00, l01, ib);
    c01 = windowPick8(l10, l11, ia), c11 = windowPick8(l10, l11, ib);
    return true;
}
// col32 of each block column.
const std::array<uint32_t, 2048 / 8 + 2> kCol32Blocks = [] {
    std::array<uint32_t, 2048 / 8 + 2> t{};
    for (uint32_t k = 0; k < t.size(); k++) t[k] = col32(k * 8);
    return t;
}();
AVX2_INLINE __m256i laneMin8(__m256i x) { // the least lane, in every lane
    x = _mm256_min_epi32(x, _mm256_shuffle_epi32(x, 0xb1));
    x = _mm256_min_epi32(x, _mm256_shuffle_epi32(x, 0x4e));
    return _mm256_min_epi32(x, _mm256_permute2x128_si256(x, x, 1));
}
// The bilinear texels of eight pixels at columns x, x + 1 and rows y, y + 1 where every covered
// lane's lie where the wraps keep them, in the two blocks' columns from the leftmost covered one
// and the three rows from the topmost: six block rows loaded, the texels picked by lane permutes.
// False when they do not lie so.
// A window row's texels at lanes ia and ib of its two blocks l and h (ha, hb: from h).
AVX2_INLINE void windowRow8(const uint8_t* l8, const uint8_t* h8, __m256i ia, __m256i ib, __m256i ha,
                            __m256i hb, __m256i& a, __m256i& b) {
    const __m256i l = _mm256_load_si256(reinterpret_cast<const __m256i*>(l8)),
                  h = _mm256_load_si256(reinterpret_cast<const __m256i*>(h8));
    a = sel8(ha, _mm256_permutevar8x32_epi32(h, ia), _mm256_permutevar8x32_epi32(l, ia));
    b = sel8(hb, _mm256_permutevar8x32_epi32(h, ib), _mm256_permutevar8x32_epi32(l, ib));
}
// windowNear8's texels where the columns lie in three blocks from the leftmost covered one: nine
// block rows loaded. False when they do not lie so.
AVX2_INLINE void windowRow3x8(const uint8_t* row, const uint32_t* o, __m256i ia, __m256i ib, const __m256i* m,
                              __m256i& a, __m256i& b) {
    __m256i l[3];
    for (int i = 0; i < 3; i++) l[i] = _mm256_load_si256(reinterpret_cast<const __m256i*>(row + o[i]));
    a = sel8(m[1], _mm256_permutevar8x32_epi32(l[2], ia),
             sel8(m[0], _mm256_permutevar8x32_epi32(l[1], ia), _mm256_permutevar8x32_epi32(l[0], ia)));
    b = sel8(m[3], _mm256_permutevar8x32_epi32(l[2], ib),
             sel8(m[2], _mm256_permutevar8x32_epi32(l[1], ib), _mm256_permutevar8x32_epi32(l[0], ib)));
}
AVX2_INLINE bool windowWide8(const TexAddr8& k, __m256i x, __m256i y, __m256i cover, __m256i bx, __m256i my,
                             __m256i yout, __m256i& c00, __m256i& c10, __m256i& c01, __m256i& c11) {
    const __m256i xl = _mm256_min_epi32(_mm256_add_epi32(bx, _mm256_set1_epi32(22)), k.hi1[0]);
    if (!_mm256_testz_si256(_mm256_or_si256(_mm256_cmpgt_epi32(x, xl), yout), cover)) return false;
    // the third block no lane needs may lie past the texture's last: then the last's stands for it
    const uint32_t b0 = uint32_t(_mm256_cvtsi256_si32(bx)) >> 3,
                   last = uint32_t(_mm256_cvtsi256_si32(k.hi[0])) >> 3;
    const uint32_t o[3] = {kCol32Blocks[b0], kCol32Blocks[b0 + 1], kCol32Blocks[std::min(b0 + 2, last)]};
    const uint32_t* r = k.rows + _mm256_cvtsi256_si32(my);
    const __m256i ia = _mm256_sub_epi32(x, bx), ib = _mm256_add_epi32(ia, k.one),
                  fifteen = _mm256_set1_epi32(15);
    const __m256i m[4] = {_mm256_cmpgt_epi32(ia, k.seven), _mm256_cmpgt_epi32(ia, fifteen),
                          _mm256_cmpgt_epi32(ib, k.seven), _mm256_cmpgt_epi32(ib, fifteen)};
    // the third row, where no lane is a row down, may lie past the texture's last: then the last's
    const int32_t y0 = _mm256_cvtsi256_si32(my), dn = std::min(2, _mm256_cvtsi256_si32(k.hi[1]) - y0);
    __m256i p[3][2];
    for (int i = 0; i < 3; i++) windowRow3x8(g_mem + r[std::min(i, dn)], o, ia, ib, m, p[i][0], p[i][1]);
    const __m256i down = _mm256_cmpgt_epi32(y, my); // lanes a row below the topmost
    c00 = sel8(down, p[1][0], p[0][0]), c10 = sel8(down, p[1][1], p[0][1]);
    c01 = sel8(down, p[2][0], p[1][0]), c11 = sel8(down, p[2][1], p[1][1]);
    return true;
}
AVX2_INLINE bool windowNear8(const TexAddr8& k, __m256i x, __m256i y, __m256i cover, __m256i& c00,
                             __m256i& c10, __m256i& c01, __m256i& c11) {
    const __m256i mx = laneMin8(_mm256_blendv_epi8(k.big, x, cover)),
                  my = laneMin8(_mm256_blendv_epi8(k.big, y, cover));
    const __m256i bx = _mm256_and_si256(mx, k.blockOf);
    const __m256i xl = _mm256_min_epi32(_mm256_add_epi32(bx, k.span), k.hi1[0]);
    const __m256i yl = _mm256_min_epi32(_mm256_add_epi32(my, k.one), k.hi1[1]);
    const __m256i yout = _mm256_cmpgt_epi32(y, yl);
    const __m256i out = _mm256_or_si256(_mm256_cmpgt_epi32(x, xl), yout);
    const int32_t x0 = _mm256_cvtsi256_si32(mx), y0 = _mm256_cvtsi256_si32(my);
    if (x0 < k.lo[0] || y0 < k.lo[1]) return false;
    if (!_mm256_testz_si256(out, cover)) return windowWide8(k, x, y, cover, bx, my, yout, c00, c10, c01, c11);
    // the window lies inside the memory (texRows8), so its offsets need no wrap; a right block
    // no lane needs may lie past the texture's last: then the last's stands for it
    const uint32_t b0 = uint32_t(x0) >> 3, bl = uint32_t(_mm256_cvtsi256_si32(k.hi[0])) >> 3;
    const uint32_t o0 = kCol32Blocks[b0], o1 = kCol32Blocks[std::min(b0 + 1, bl)];
    const uint32_t* r = k.rows + y0;
    const __m256i ia = _mm256_sub_epi32(x, bx), ib = _mm256_add_epi32(ia, k.one);
    const __m256i ha = _mm256_cmpgt_epi32(ia, k.seven), hb = _mm256_cmpgt_epi32(ib, k.seven); // right block
    const __m256i down = _mm256_cmpgt_epi32(y, my); // lanes a row below the topmost
    if (_mm256_testz_si256(down, cover)) {          // the covered lanes in one row: two rows read
        windowRow8(g_mem + r[0] + o0, g_mem + r[0] + o1, ia, ib, ha, hb, c00, c10);
        windowRow8(g_mem + r[1] + o0, g_mem + r[1] + o1, ia, ib, ha, hb, c01, c11);
        return true;
    }
    __m256i p[3][2];
    for (int i = 0; i < 3; i++)
        windowRow8(g_mem + r[i] + o0, g_mem + r[i] + o1, ia, ib, ha, hb, p[i][0], p[i][1]);
    c00 = sel8(down, p[1][0], p[0][0]), c10 = sel8(down, p[1][1], p[0][1]);
    c01 = sel8(down, p[2][0], p[1][0]), c11 = sel8(down, p[2][1], p[1][1]);
    return true;
}
// The bilinear texels of eight pixels from the triangle's copy of its texels (texBox8): a
// pixel's two columns in one 8-byte load per row. False when a covered lane's lie outside it.
AVX2_INLINE __m128i boxTwo8(const uint32_t* p, int32_t a, int32_t b) { // the pairs at a and b
    const __m128d lo = _mm_castsi128_pd(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + a)));
    return _mm_castpd_si128(_mm_loadh_pd(lo, reinterpret_cast<const double*>(p + b)));
}
template <int M> AVX2_INLINE __m256i boxPick8(__m256i a, __m256i b) { // left (0x88) or right (0xdd) texels
    return _mm256_castps_si256(_mm256_shuffle_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), M));
}
AVX2_INLINE bool boxPairs8(const TexAddr8& k, __m256i x, __m256i y, __m256i cover, __m256i& c00, __m256i& c10,
                           __m256i& c01, __m256i& c11) {
    if (!k.box) return false;
    const __m256i cx = _mm256_sub_epi32(x, k.boxX), cy = _mm256_sub_epi32(y, k.boxY);
    const __m256i in = _mm256_and_si256(_mm256_cmpeq_epi32(_mm256_max_epu32(cx, k.boxW), k.boxW),
                                        _mm256_cmpeq_epi32(_mm256_max_epu32(cy, k.boxH), k.boxH));
    if (!_mm256_testc_si256(in, cover)) return false;
    alignas(32) int32_t at[8]; // uncovered lanes at 0
    _mm256_store_si256(reinterpret_cast<__m256i*>(at),
                       _mm256_and_si256(cover, _mm256_add_epi32(_mm256_sll_epi32(cy, k.boxShift), cx)));
    const uint32_t *t0 = k.box, *t1 = k.box + k.boxStride;
    // pixels 0, 1, 4, 5 and 2, 3, 6, 7, each its left and right texel
    const __m256i a0 = _mm256_inserti128_si256(_mm256_castsi128_si256(boxTwo8(t0, at[0], at[1])),
                                               boxTwo8(t0, at[4], at[5]), 1),
                  a1 = _mm256_inserti128_si256(_mm256_castsi128_si256(boxTwo8(t0, at[2], at[3])),
                                               boxTwo8(t0, at[6], at[7]), 1),
                  b0 = _mm256_inserti128_si256(_mm256_castsi128_si256(boxTwo8(t1, at[0], at[1])),
                                               boxTwo8(t1, at[4], at[5]), 1),
                  b1 = _mm256_inserti128_si256(_mm256_castsi128_si256(boxTwo8(t1, at[2], at[3])),
                                               boxTwo8(t1, at[6], at[7]), 1);
    c00 = boxPick8<0x88>(a0, a1), c10 = boxPick8<0xdd>(a0, a1);
    c01 = boxPick8<0x88>(b0, b1), c11 = boxPick8<0xdd>(b0, b1);
    return true;
}
// The bilinear mix of four texel groups by the fractions of uu and vv (1/256 texel), lo and hi
// as sample8's.
AVX2_INLINE void lerp8(const TexAddr8& k, __m256i c00, __m256i c10, __m256i c01, __m256i c11, __m256i uu,
                       __m256i vv, __m256i& lo, __m256i& hi) {
    const __m256i zero = _mm256_setzero_si256();
    // each pixel's weight, twice, in its four channels' 16-bit lanes
    __m256i fu = _mm256_and_si256(uu, k.low), fv = _mm256_and_si256(vv, k.low);
    fu = _mm256_add_epi32(fu, fu), fv = _mm256_add_epi32(fv, fv);
    const __m256i ful = _mm256_shuffle_epi8(fu, k.weightLo), fuh = _mm256_shuffle_epi8(fu, k.weightHi);
    const __m256i fvl = _mm256_shuffle_epi8(fv, k.weightLo), fvh = _mm256_shuffle_epi8(fv, k.weightHi);
    lo = lerp16(_mm256_unpacklo_epi8(c00, zero), _mm256_unpacklo_epi8(c10, zero),
                _mm256_unpacklo_epi8(c01, zero), _mm256_unpacklo_epi8(c11, zero), ful, fvl);
    hi = lerp16(_mm256_unpackhi_epi8(c00, zero), _mm256_unpackhi_epi8(c10, zero),
                _mm256_unpackhi_epi8(c01, zero), _mm256_unpackhi_epi8(c11, zero), fuh, fvh);
}
// sample() of eight pixels from a 32-bit-class direct texture, in 16-bit lanes: lo holds the
// pixels 0, 1, 4, 5 and hi 2, 3, 6, 7 (the order of unpacking bytes; packing restores it).
AVX2_INLINE void sample8(const Tex& t, const TexAddr8& ka, bool t24, __m256i u8, __m256i v8, bool linear,
                         __m256i cover, __m256i& lo, __m256i& hi) {
    const __m256i zero = _mm256_setzero_si256();
    if (!linear) {
        const __m256i x = wrap8(ka, 0, _mm256_srai_epi32(u8, 8)), y = wrap8(ka, 1, _mm256_srai_epi32(v8, 8));
        const __m256i c = texels8(t, t24, _mm256_add_epi32(col32x8(ka, x), row32x8(ka, y)));
        lo = _mm256_unpacklo_epi8(c, zero), hi = _mm256_unpackhi_epi8(c, zero);
        return;
    }
    const __m256i one = ka.one;
    const __m256i uu = _mm256_sub_epi32(u8, ka.half), vv = _mm256_sub_epi32(v8, ka.half);
    const __m256i u0 = _mm256_srai_epi32(uu, 8), v0 = _mm256_srai_epi32(vv, 8);
    __m256i c00, c10, c01, c11;
    if (!boxPairs8(ka, u0, v0, cover, c00, c10, c01, c11) &&
        !windowNear8(ka, u0, v0, cover, c00, c10, c01, c11)) {
        const __m256i xa = wrap8(ka, 0, u0), xb = wrap8(ka, 0, _mm256_add_epi32(u0, one));
        const __m256i ya = wrap8(ka, 1, v0), yb = wrap8(ka, 1, _mm256_add_epi32(v0, one));
        if (!window8(t, xa, xb, ya, yb, cover, c00, c10, c01, c11)) {
            const __m256i ca = col32x8(ka, xa), cb = col32x8(ka, xb), ra = row32x8(ka, ya),
                          rb = row32x8(ka, yb);
            c00 = texels8(t, t24, _mm256_add_epi32(ca, ra)), c10 = texels8(t, t24, _mm256_add_epi32(cb, ra));
            c01 = texels8(t, t24, _mm256_add_epi32(ca, rb)), c11 = texels8(t, t24, _mm256_add_epi32(cb, rb));
            lerp8(ka, c00, c10, c01, c11, uu, vv, lo, hi);
            return;
        }
    }
    c00 = direct32x8(t, t24, c00), c10 = direct32x8(t, t24, c10);
    c01 = direct32x8(t, t24, c01), c11 = direct32x8(t, t24, c11);
    lerp8(ka, c00, c10, c01, c11, uu, vv, lo, hi);
}
// alphaPass4 of eight fragments: every test as an alpha inside (above, below) or, for NOTEQUAL,
// outside a range.
struct Alpha8 {
    __m256i above, below, outside;
};
AVX2_INLINE Alpha8 alpha8Of(uint32_t atst, uint32_t aref) {
    const int32_t r = int32_t(aref);
    int32_t above = -1, below = 256; // ALWAYS
    switch (atst) {
        case 0: above = 255, below = 0; break;
        case 1: break;
        case 2: below = r; break;
        case 3: below = r + 1; break;
        case 5: above = r - 1; break;
        case 6: above = r; break;
        default: above = r - 1, below = r + 1; break; // EQUAL, NOTEQUAL
    }
    return {opaque8(_mm256_set1_epi32(above)), opaque8(_mm256_set1_epi32(below)),
            _mm256_set1_epi32(atst == 7 ? -1 : 0)};
}
AVX2_INLINE __m256i alphaPass8(const Alpha8& t, __m256i col) {
    const __m256i a = _mm256_srli_epi32(col, 24);
    return _mm256_xor_si256(_mm256_and_si256(_mm256_cmpgt_epi32(a, t.above), _mm256_cmpgt_epi32(t.below, a)),
                            t.outside);
}
// Four 8-lane colour channels (0..255 where the plane is in range) as r g b a bytes.
AVX2_INLINE __m256i rgba8(const __m256i* q) {
    // per 128-bit half: r0-3 g0-3 b0-3 a0-3 to r0 g0 b0 a0 r1 ...
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12,
                                           1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(
        _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3])), order);
}

// The planes of eight pixels in two halves of four doubles, as triangleAvx2 evaluates them.
namespace tex8avx2 {
AVX2_INLINE __m256d at(const double* c, double r, int h) {
    return _mm256_add_pd(_mm256_load_pd(c + 4 * h), _mm256_set1_pd(r));
}
AVX2_INLINE __m256i join(__m128i lo, __m128i hi) {
    return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
}
template <bool ZSmall> AVX2_INLINE __m256i depth(const double* c, double r) {
    __m128i z[2];
    for (int h = 0; h < 2; h++) {
        const __m256d zf = _mm256_add_pd(at(c, r, h), _mm256_set1_pd(0.5));
        if constexpr (ZSmall) {
            z[h] = _mm256_cvttpd_epi32(zf);
        } else {
            const __m256d zt = _mm256_min_pd(_mm256_max_pd(_mm256_floor_pd(zf), _mm256_setzero_pd()),
                                             _mm256_set1_pd(4294967295.0));
            z[h] = _mm_xor_si128(_mm256_cvttpd_epi32(_mm256_sub_pd(zt, _mm256_set1_pd(2147483648.0))),
                                 _mm_set1_epi32(int32_t(0x80000000u)));
        }
    }
    return join(z[0], z[1]);
}
AVX2_INLINE __m256i channel(const double* c, double r) {
    return join(_mm256_cvttpd_epi32(_mm256_add_pd(at(c, r, 0), _mm256_set1_pd(0.5))),
                _mm256_cvttpd_epi32(_mm256_add_pd(at(c, r, 1), _mm256_set1_pd(0.5))));
}
// texel8x4 of the coordinates, by floor and conversion alone where every covered lane's lies
// inside the limits (a q of 0 gives infinities or NaN, outside them).
template <bool Fst>
AVX2_INLINE void coords(const double* cu, const double* cv, const double* cq, const double* r, __m256i cover,
                        __m256i& u8, __m256i& v8) {
    __m128i uu[2], vv[2];
    for (int h = 0; h < 2; h++) {
        __m256d u = at(cu, r[0], h), w = at(cv, r[1], h);
        if constexpr (!Fst) {
            const __m256d q = at(cq, r[2], h);
            u = _mm256_div_pd(u, q), w = _mm256_div_pd(w, q);
        }
        uu[h] = _mm256_cvttpd_epi32(_mm256_floor_pd(u)), vv[h] = _mm256_cvttpd_epi32(_mm256_floor_pd(w));
    }
    u8 = join(uu[0], uu[1]), v8 = join(vv[0], vv[1]);
    // inside [-lim, lim) where u8 + lim and v8 + lim keep their sign bits clear (a NaN or an
    // overflow converts to INT32_MIN, outside)
    const __m256i lim = _mm256_set1_epi32(int32_t(kTexelLimit8));
    const __m256i m = _mm256_or_si256(_mm256_add_epi32(u8, lim), _mm256_add_epi32(v8, lim));
    if (_mm256_testz_ps(_mm256_castsi256_ps(m), _mm256_castsi256_ps(cover))) return;
    for (int h = 0; h < 2; h++) {
        __m256d u = at(cu, r[0], h), w = at(cv, r[1], h);
        if constexpr (!Fst) { // u / q, w / q where q is not 0
            __m256d q = at(cq, r[2], h);
            q = _mm256_blendv_pd(q, _mm256_set1_pd(1.0), _mm256_cmp_pd(q, _mm256_setzero_pd(), _CMP_EQ_OQ));
            u = _mm256_div_pd(u, q), w = _mm256_div_pd(w, q);
        }
        uu[h] = texel8x4(u), vv[h] = texel8x4(w);
    }
    u8 = join(uu[0], uu[1]), v8 = join(vv[0], vv[1]);
}
} // namespace tex8avx2

// Per-thread tables of triangleAvx2, shared by all its forms.
struct TriangleAvx2Tables {
    alignas(32) double colp[8][2048 + 16];
    alignas(16) int32_t colIn[2048 + 16]; // lanes inside [px0, px1]
    uint32_t colOff[(2048 + 16) / 4];     // a step's offset in its row
};

// Four pixels (half a block row) per step: small triangles waste fewer lanes, and the planes
// are evaluated four doubles at a time anyway. A row's coverage is one run of pixels, so the
// steps before it are skipped and the row ends at the first empty step after it.
template <bool Blend, bool Iip, bool ZSmall, TriShade Shade = TRI_FLAT, bool Fst = false>
AVX2_FN uint64_t triangleAvx2(const Setup& su, const TriSpan& ts) {
    TriangleAvx2Tables& t_triangleAvx2 = threadTables<TriangleAvx2Tables>();
    auto& colp = t_triangleAvx2.colp;
    auto& colIn = t_triangleAvx2.colIn;
    auto& colOff = t_triangleAvx2.colOff;
    constexpr bool textured = Shade != TRI_FLAT;
    const Tex tex = su.tex; // a copy: the pixel stores cannot alias it
    int xg = ts.px0 & ~3, nj = ((ts.px1 - xg) | 3) + 1;
    auto used = [](int p) {
        return p == 0 || (Iip && p < 5) || (textured && (p == 5 || p == 6 || (p == 7 && !Fst)));
    };
    for (int j = 0; j < nj; j += 4) {
        __m256d fx = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_add_epi32(
                                                     _mm_set1_epi32(xg + j), _mm_setr_epi32(0, 1, 2, 3))),
                                                 _mm256_set1_pd(16.0)),
                                   _mm256_set1_pd(double(ts.vx)));
        for (int p = 0; p < 8; p++)
            if (used(p))
                _mm256_store_pd(&colp[p][j], _mm256_add_pd(_mm256_set1_pd(ts.a0[p]),
                                                           _mm256_mul_pd(_mm256_set1_pd(ts.dx[p]), fx)));
        for (int l = 0; l < 4; l++) colIn[j + l] = xg + j + l >= ts.px0 && xg + j + l <= ts.px1 ? -1 : 0;
        colOff[j >> 2] = col32(uint32_t(xg + j));
    }
    const Depth8 d = depth8Of(su);
    const Blend8 k = blend8Of(su);
    const bool test = d.test, zwrite = d.zte && !d.zmsk, gequal = d.ztst == 2;
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3);
    __m128i step[3], ex4[3];
    int32_t rowStart[3];
    for (int i = 0; i < 3; i++) {
        step[i] = _mm_mullo_epi32(lanes, _mm_set1_epi32(int32_t(ts.ex[i] * 16)));
        ex4[i] = _mm_set1_epi32(int32_t(ts.ex[i] * 16 * 4));
        rowStart[i] = int32_t(ts.e0[i] + ts.bias[i] + ts.ex[i] * 16 * (xg - ts.px0));
    }
    const __m256d half = _mm256_set1_pd(0.5), zmax = _mm256_set1_pd(4294967295.0),
                  zeroD = _mm256_setzero_pd(), bias31 = _mm256_set1_pd(2147483648.0),
                  oneD = _mm256_set1_pd(1.0);
    const __m128i sign = _mm_set1_epi32(int32_t(0x80000000u)), ones = _mm_set1_epi32(-1);
    const __m128i flat = _mm_set1_epi32(int32_t(ts.flat)), fba = _mm256_castsi256_si128(d.fba);
    // r0-3 g0-3 b0-3 a0-3 to r0 g0 b0 a0 r1 ...
    const __m128i rgbaOrder = _mm_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    const bool ate = su.ate && su.atst != 1;
    const bool zAnyAlpha = !ate || su.afail == 0 || su.afail == 2; // depth written where the alpha test fails
    const bool frameOnlyPass = ate && su.afail == 2;
    const bool keepAlphaOnFail = ate && su.afail == 3;
    uint64_t count = 0;
    for (int y = ts.py0; y <= ts.py1; y++) {
        double fy = y * 16.0 - ts.vy;
        __m256d rowp[8];
        for (int p = 0; p < 8; p++) rowp[p] = used(p) ? _mm256_set1_pd(ts.dy[p] * fy) : zeroD;
        __m128i e[3];
        for (int i = 0; i < 3; i++) {
            e[i] = _mm_add_epi32(_mm_set1_epi32(rowStart[i]), step[i]);
            rowStart[i] += int32_t(ts.ey[i] * 16);
        }
        const uint32_t fy32 = row32(su.fbp, su.fbw, uint32_t(y)), zy32 = row32(su.zbp, su.fbw, uint32_t(y));
        bool seen = false;
        for (int x = xg; x <= ts.px1; x += 4) {
            const int j = x - xg;
            __m128i out = _mm_or_si128(_mm_or_si128(e[0], e[1]), e[2]); // a sign bit: outside
            for (int i = 0; i < 3; i++) e[i] = _mm_add_epi32(e[i], ex4[i]);
            __m128i cover = _mm_andnot_si128(_mm_srai_epi32(out, 31),
                                             _mm_load_si128(reinterpret_cast<const __m128i*>(&colIn[j])));
            const unsigned cm = unsigned(_mm_movemask_ps(_mm_castsi128_ps(cover)));
            if (cm == 0) {
                if (seen) break;
                continue;
            }
            seen = true;
            count += uint64_t(__builtin_popcount(cm));
            __m256d zf = _mm256_add_pd(_mm256_load_pd(&colp[0][j]), rowp[0]);
            __m128i z;
            if constexpr (ZSmall) { // 0 <= z < 2^31 over the box: truncation is the rounding
                z = _mm256_cvttpd_epi32(_mm256_add_pd(zf, half));
            } else {
                __m256d zt =
                    _mm256_min_pd(_mm256_max_pd(_mm256_floor_pd(_mm256_add_pd(zf, half)), zeroD), zmax);
                z = _mm_xor_si128(_mm256_cvttpd_epi32(_mm256_sub_pd(zt, bias31)), sign);
            }
            __m128i col = flat;
            if constexpr (Iip) {
                // The planes stay inside 32 bits over the box (checked at set-up), so truncating
                // first and saturating in the packs clamps as the generic path does.
                __m128i q[4];
                for (int ch = 0; ch < 4; ch++)
                    q[ch] = _mm256_cvttpd_epi32(
                        _mm256_add_pd(_mm256_add_pd(_mm256_load_pd(&colp[ch + 1][j]), rowp[ch + 1]), half));
                __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
                col = _mm_shuffle_epi8(bytes, rgbaOrder);
            }
            if constexpr (textured) {
                __m256d u = _mm256_add_pd(_mm256_load_pd(&colp[5][j]), rowp[5]);
                __m256d w = _mm256_add_pd(_mm256_load_pd(&colp[6][j]), rowp[6]);
                if constexpr (!Fst) { // u / q, w / q where q is not 0 (a division by 1 is exact)
                    __m256d q = _mm256_add_pd(_mm256_load_pd(&colp[7][j]), rowp[7]);
                    q = _mm256_blendv_pd(q, oneD, _mm256_cmp_pd(q, zeroD, _CMP_EQ_OQ));
                    u = _mm256_div_pd(u, q), w = _mm256_div_pd(w, q);
                }
                alignas(16) int32_t uu[4], vv[4];
                _mm_store_si128(reinterpret_cast<__m128i*>(uu), texel8x4(u));
                _mm_store_si128(reinterpret_cast<__m128i*>(vv), texel8x4(w));
                if constexpr (Shade == TRI_TEX_TESTS) {
                    alignas(16) uint32_t cc[4], zz[4];
                    _mm_store_si128(reinterpret_cast<__m128i*>(cc), col);
                    _mm_store_si128(reinterpret_cast<__m128i*>(zz), z);
                    for (unsigned m = cm; m; m &= m - 1) {
                        const int l = __builtin_ctz(m);
                        fragment(su, x + l, y, zz[l],
                                 texFunction(tex, sample(tex, uu[l], vv[l], ts.linear), cc[l]));
                    }
                    continue;
                }
                // other formats (a direct texture under simple state draws eight lanes a step)
                alignas(16) uint32_t tt[4] = {0, 0, 0, 0};
                for (unsigned m = cm; m; m &= m - 1) {
                    const int l = __builtin_ctz(m);
                    tt[l] = sample(tex, uu[l], vv[l], ts.linear);
                }
                const __m128i texel = _mm_load_si128(reinterpret_cast<const __m128i*>(tt));
                __m256i f = _mm256_cvtepu8_epi16(col);
                __m256i tf = texFunction8(tex, _mm256_cvtepu8_epi16(texel), f, alpha8(f), k.amask);
                col = _mm_packus_epi16(_mm256_castsi256_si128(tf), _mm256_extracti128_si256(tf, 1));
            }
            __m128i apass = ones;
            if (ate) {
                apass = alphaPass4(su.atst, su.aref, col);
                if (su.afail == 0) {
                    cover = _mm_and_si128(cover, apass);
                    if (_mm_testz_si128(cover, cover)) continue;
                }
            }
            // Whole half rows of a block are read and written back: lanes outside keep their values.
            const uint32_t cx = colOff[j >> 2];
            __m128i* fp = reinterpret_cast<__m128i*>(g_mem + ((cx + fy32) & kMask));
            __m128i* zp = reinterpret_cast<__m128i*>(g_mem + ((cx + zy32) & kMask));
            __m128i dst = _mm_load_si128(fp);
            if constexpr (Blend) {
                __m256i cs = _mm256_cvtepu8_epi16(col), cd = _mm256_cvtepu8_epi16(dst);
                __m256i b = blend8(k, cs, cd);
                col = _mm_packus_epi16(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
            }
            col = _mm_or_si128(col, fba);
            __m128i write = cover, zmaskW, fmaskW;
            if (test) {
                __m128i zd = _mm_load_si128(zp);
                __m128i zs = _mm_xor_si128(z, sign), zds = _mm_xor_si128(zd, sign);
                __m128i pass =
                    gequal ? _mm_xor_si128(_mm_cmpgt_epi32(zds, zs), ones) : _mm_cmpgt_epi32(zs, zds);
                write = _mm_and_si128(write, pass);
                zmaskW = zAnyAlpha ? write : _mm_and_si128(write, apass);
                if (zwrite) _mm_store_si128(zp, _mm_blendv_epi8(zd, z, zmaskW));
            } else if (zwrite) {
                zmaskW = zAnyAlpha ? write : _mm_and_si128(write, apass);
                _mm_store_si128(zp, _mm_blendv_epi8(_mm_load_si128(zp), z, zmaskW));
            }
            // A failed alpha test keeps the frame (ZB_ONLY) or its alpha (RGB_ONLY).
            fmaskW = frameOnlyPass ? _mm_and_si128(write, apass) : write;
            if (keepAlphaOnFail) {
                const __m128i rgb = _mm_set1_epi32(0xffffff);
                col = _mm_blendv_epi8(_mm_or_si128(_mm_and_si128(col, rgb), _mm_andnot_si128(rgb, dst)), col,
                                      apass);
            }
            _mm_store_si128(fp, _mm_blendv_epi8(dst, col, fmaskW));
        }
    }
    return count;
}

// An edge function's bound on a row's columns c: e + k * c >= 0 where c >= -q (k > 0), c <= q
// (k < 0) or, k = 0, every c where q >= 0; q = floor(e / |k|) stepped exactly from row to row.
struct RowBound8 {
    int32_t m, q, r, qs, rs; // inside 31 bits where the lanes hold the edges
    int side;
    void step() {
        q += qs, r += rs;
        const int32_t carry = r >= m;
        q += carry, r -= carry * m;
    }
};
RAST_INLINE RowBound8 rowBound8(int64_t e, int64_t k, int64_t ky) {
    auto floorDiv = [](int64_t a, int64_t m) { return a / m - (a % m < 0); };
    const int64_t m = k < 0 ? -k : k ? k : 1, q = floorDiv(e, m), qs = floorDiv(ky, m);
    return {int32_t(m),  int32_t(q),           int32_t(e - q * m),
            int32_t(qs), int32_t(ky - qs * m), k > 0 ? 1 : k < 0 ? -1 : 0};
}

// Per-thread tables of the eight-lane textured kernels: the column planes, then the covered
// groups of a batch of rows: depth, colour, texel coordinates and memory offsets.
struct alignas(32) TexGroup8 {
    __m256i cover, z, col, u8, v8;
    uint32_t fo, zo; // its frame's and depth's block row in memory
};
constexpr int kTexGroups8 = 512;
constexpr int kBoxTexels8 = 1 << 15;
struct TexTri8Tables : TriangleAvx2Tables {
    TexGroup8 groups[kTexGroups8];
    alignas(32) uint32_t box[kBoxTexels8]; // a triangle's texels (texBox8)
    uint32_t boxCol[1024];                 // col32 of its wrapped columns
    bool boxKept[1024 / 8];                // its blocks of eight columns the wrap keeps in place
    alignas(32) uint32_t rows[2048 + 16];  // row32 of a texture's rows 0 .. rowsFilled - 1
    uint32_t rowsTbp = 0, rowsTbw = 0;
    int rowsFilled = 0;
};
// The row table of TexAddr8 (rows 0 .. hi + 1 of v), kept while the texture's base and width stay.
AVX2_INLINE void texRows8(TexTri8Tables& tb, const Tex& t, TexAddr8& k) {
    if (tb.rowsTbp != t.tbp || tb.rowsTbw != t.tbw) tb.rowsTbp = t.tbp, tb.rowsTbw = t.tbw, tb.rowsFilled = 0;
    const int hu = _mm256_cvtsi256_si32(k.hi[0]), hv = _mm256_cvtsi256_si32(k.hi[1]);
    for (; tb.rowsFilled < hv + 2; tb.rowsFilled += 8)
        _mm256_store_si256(reinterpret_cast<__m256i*>(&tb.rows[tb.rowsFilled]),
                           row32x8(k, _mm256_add_epi32(_mm256_set1_epi32(tb.rowsFilled),
                                                       _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7))));
    // offsets grow with the row and the column: the window's last block row ends inside the memory
    if (hu >= 1 && hv >= 1 && uint64_t(tb.rows[hv + 1]) + kCol32Blocks[((hu - 1) >> 3) + 1] + 32 > VRAM_BYTES)
        k.lo[0] = k.lo[1] = 1 << 30;
    k.rows = tb.rows;
}
// A copy of the texels a triangle samples (ts.box, wrapped as sample() wraps them) in rows of a
// power of two, where it has no more texels than the span's box has pixels.
AVX2_INLINE void texBox8(TexTri8Tables& tb, const Tex& t, const TriSpan& ts, TexAddr8& k) {
    if (ts.box[0] > ts.box[1] || ts.box[2] > ts.box[3]) return;
    const int x0 = ts.box[0] & ~7, y0 = ts.box[2];
    const int64_t w = ((int64_t(ts.box[1]) - x0) | 7) + 1, h = int64_t(ts.box[3]) - y0 + 1;
    int shift = 3;
    while (shift < 10 && (int64_t(1) << shift) < w) shift++;
    if (w > (int64_t(1) << shift) || h << shift > kBoxTexels8 ||
        w * h > int64_t(ts.px1 - ts.px0 + 1) * (ts.py1 - ts.py0 + 1))
        return;
    int kl = 1 << 30, kh = -1; // columns the wrap keeps in place
    if (t.wms < 2)
        kl = 0, kh = t.w - 1;
    else if (t.wms == 2)
        kl = t.minu, kh = t.maxu;
    kh = std::min(kh, 2047);
    for (int c = 0; c < w; c += 8) {
        const bool kept = x0 + c >= kl && x0 + c + 7 <= kh;
        tb.boxKept[c >> 3] = kept;
        for (int l = c; l < c + 8; l++)
            tb.boxCol[l] = col32(uint32_t(wrap(t.wms, x0 + l, t.w, t.minu, t.maxu)) & 2047);
    }
    for (int r = 0; r < h; r++) {
        const uint32_t rb = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, y0 + r, t.h, t.minv, t.maxv)) & 2047);
        uint32_t* d = tb.box + (size_t(r) << shift);
        for (int c = 0; c < w; c += 8)
            if (tb.boxKept[c >> 3])
                _mm256_store_si256(reinterpret_cast<__m256i*>(d + c), blockRow8(rb + tb.boxCol[c]));
            else
                for (int l = c; l < c + 8; l++) d[l] = ld32((rb + tb.boxCol[l]) & kMask);
    }
    k.box = tb.box, k.boxStride = 1 << shift, k.boxShift = _mm_cvtsi32_si128(shift);
    k.boxX = _mm256_set1_epi32(x0), k.boxY = _mm256_set1_epi32(y0);
    k.boxW = _mm256_set1_epi32(int32_t(w - 2)), k.boxH = _mm256_set1_epi32(int32_t(h - 2));
}
#define TT_FN AVX2_FN
#define TT_NAME triangleTex8Avx2
#define TT_NS tex8avx2
#include "platform/rast_textri8.inc"
#undef TT_FN
#undef TT_NAME
#undef TT_NS

// ---- AVX-512: the untextured triangle eight pixels (a block row) per step, its planes in
// eight doubles, lanes chosen by mask registers ----
#define AVX512_FN __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq")))

// Per-thread tables of triangleAvx512, shared by all its forms.
struct TriangleAvx512Tables {
    alignas(64) double colp[5][2048 + 16];
    uint8_t colIn[(2048 + 16) / 8];   // lanes of a step inside [px0, px1]
    uint32_t colOff[(2048 + 16) / 8]; // a step's offset in its row
};

// ZM: the depth plane in general, small (0 <= z < 2^31 over the box) or flat (z is the first
// vertex's everywhere). Ztst 2 or 3 (plain state): no alpha test, that depth test (greater or
// equal, greater) with the depth written; 0: any state.
template <bool Blend, bool Iip, int ZM, int Ztst>
AVX512_FN uint64_t triangleAvx512(const Setup& su, const TriSpan& ts) {
    TriangleAvx512Tables& t_triangleAvx512 = threadTables<TriangleAvx512Tables>();
    constexpr bool Plain = Ztst != 0;
    auto& colp = t_triangleAvx512.colp;
    auto& colIn = t_triangleAvx512.colIn;
    auto& colOff = t_triangleAvx512.colOff;
    constexpr int np = Iip ? 5 : 1;
    const int xg = ts.px0 & ~7, nj = ((ts.px1 - xg) | 7) + 1;
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int j = 0; j < nj; j += 8) {
        __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(xg + j), lanes);
        __m512d fx = _mm512_sub_pd(_mm512_mul_pd(_mm512_cvtepi32_pd(xs), _mm512_set1_pd(16.0)),
                                   _mm512_set1_pd(double(ts.vx)));
        for (int p = ZM == 2; p < np; p++)
            _mm512_store_pd(&colp[p][j], _mm512_add_pd(_mm512_set1_pd(ts.a0[p]),
                                                       _mm512_mul_pd(_mm512_set1_pd(ts.dx[p]), fx)));
        colIn[j >> 3] = uint8_t(_mm256_cmpge_epi32_mask(xs, _mm256_set1_epi32(ts.px0)) &
                                _mm256_cmple_epi32_mask(xs, _mm256_set1_epi32(ts.px1)));
        colOff[j >> 3] = col32(uint32_t(xg + j));
    }
    const Depth8 d = depth8Of(su);
    const Blend8 k = blend8Of(su);
    const bool test = Plain || d.test, zwrite = Plain || (d.zte && !d.zmsk);
    const bool gequal = Plain ? Ztst == 2 : d.ztst == 2;
    const bool ate = !Plain && su.ate && su.atst != 1;
    const bool zAnyAlpha = !ate || su.afail == 0 || su.afail == 2;
    const bool frameOnlyPass = ate && su.afail == 2;
    const bool keepAlphaOnFail = ate && su.afail == 3;
    __m256i step[3], ex8[3];
    int32_t rowStart[3];
    for (int i = 0; i < 3; i++) {
        step[i] = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(int32_t(ts.ex[i] * 16)));
        ex8[i] = _mm256_set1_epi32(int32_t(ts.ex[i] * 16 * 8));
        rowStart[i] = int32_t(ts.e0[i] + ts.bias[i] + ts.ex[i] * 16 * (xg - ts.px0));
    }
    const __m512d half = _mm512_set1_pd(0.5), zmax = _mm512_set1_pd(4294967295.0),
                  zeroD = _mm512_setzero_pd();
    const __m256i flat = _mm256_set1_epi32(int32_t(ts.flat)), rgb = _mm256_set1_epi32(0xffffff);
    const __m256i zFlat = _mm256_set1_epi32(int32_t(uint32_t(ts.a0[0])));
    const __m256i aref = _mm256_set1_epi32(int32_t(su.aref));
    // per 128-bit half: r0-3 g0-3 b0-3 a0-3 to r0 g0 b0 a0 r1 ...
    const __m256i rgbaOrder = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8,
                                               12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    uint64_t count = 0;
    uint32_t fy32 = 0, zy32 = 0;
    for (int y = ts.py0; y <= ts.py1; y++) {
        const double fy = y * 16.0 - ts.vy;
        __m512d rowp[np];
        for (int p = ZM == 2; p < np; p++) rowp[p] = _mm512_set1_pd(ts.dy[p] * fy);
        __m256i e[3];
        for (int i = 0; i < 3; i++) {
            e[i] = _mm256_add_epi32(_mm256_set1_epi32(rowStart[i]), step[i]);
            rowStart[i] += int32_t(ts.ey[i] * 16);
        }
        rowOffsets32(su, y, ts.py0, fy32, zy32);
        bool seen = false;
        for (int x = xg; x <= ts.px1; x += 8) {
            const int j = x - xg;
            const __m256i out = _mm256_or_si256(_mm256_or_si256(e[0], e[1]), e[2]); // a sign bit: outside
            for (int i = 0; i < 3; i++) e[i] = _mm256_add_epi32(e[i], ex8[i]);
            __mmask8 cover = __mmask8(~_mm256_movepi32_mask(out) & colIn[j >> 3]);
            if (cover == 0) {
                if (seen) break;
                continue;
            }
            seen = true;
            count += uint64_t(__builtin_popcount(cover));
            __m256i z;
            if constexpr (ZM == 2) { // a0 + (+-0) + (+-0) is a0, a whole number: the rounding keeps it
                z = zFlat;
            } else {
                const __m512d zf = _mm512_add_pd(_mm512_load_pd(&colp[0][j]), rowp[0]);
                if constexpr (ZM == 1) // truncation is the rounding
                    z = _mm512_cvttpd_epi32(_mm512_add_pd(zf, half));
                else
                    z = _mm512_cvttpd_epu32(
                        _mm512_min_pd(_mm512_max_pd(_mm512_floor_pd(_mm512_add_pd(zf, half)), zeroD), zmax));
            }
            __m256i col = flat;
            if constexpr (Iip) { // inside 32 bits over the box: the packs saturate as the generic path clamps
                __m256i q[4];
                for (int ch = 0; ch < 4; ch++)
                    q[ch] = _mm512_cvttpd_epi32(
                        _mm512_add_pd(_mm512_add_pd(_mm512_load_pd(&colp[ch + 1][j]), rowp[ch + 1]), half));
                const __m256i bytes =
                    _mm256_packus_epi16(_mm256_packs_epi32(q[0], q[1]), _mm256_packs_epi32(q[2], q[3]));
                col = _mm256_shuffle_epi8(bytes, rgbaOrder);
            }
            __mmask8 apass = 0xff;
            if (ate) {
                const __m256i a = _mm256_srli_epi32(col, 24);
                switch (su.atst) {
                    case 0: apass = 0; break;
                    case 2: apass = _mm256_cmplt_epi32_mask(a, aref); break;
                    case 3: apass = _mm256_cmple_epi32_mask(a, aref); break;
                    case 4: apass = _mm256_cmpeq_epi32_mask(a, aref); break;
                    case 5: apass = _mm256_cmpge_epi32_mask(a, aref); break;
                    case 6: apass = _mm256_cmpgt_epi32_mask(a, aref); break;
                    default: apass = _mm256_cmpneq_epi32_mask(a, aref); break;
                }
                if (su.afail == 0 && (cover &= apass) == 0) continue;
            }
            const uint32_t cx = colOff[j >> 3];
            __m256i* fp = reinterpret_cast<__m256i*>(g_mem + ((cx + fy32) & kMask));
            __m256i* zp = reinterpret_cast<__m256i*>(g_mem + ((cx + zy32) & kMask));
            const __m256i dst = _mm256_load_si256(fp);
            if constexpr (Blend) {
                __m256i lo = blend8(k, _mm256_cvtepu8_epi16(_mm256_castsi256_si128(col)),
                                    _mm256_cvtepu8_epi16(_mm256_castsi256_si128(dst)));
                __m256i hi = blend8(k, _mm256_cvtepu8_epi16(_mm256_extracti128_si256(col, 1)),
                                    _mm256_cvtepu8_epi16(_mm256_extracti128_si256(dst, 1)));
                col = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xd8);
            }
            col = _mm256_or_si256(col, d.fba);
            __mmask8 write = cover;
            if (test) {
                const __m256i zd = _mm256_load_si256(zp);
                write &= gequal ? _mm256_cmpge_epu32_mask(z, zd) : _mm256_cmpgt_epu32_mask(z, zd);
            }
            if (zwrite) _mm256_mask_store_epi32(zp, zAnyAlpha ? write : __mmask8(write & apass), z);
            // A failed alpha test keeps the frame (ZB_ONLY) or its alpha (RGB_ONLY).
            if (keepAlphaOnFail)
                col = _mm256_mask_blend_epi32(apass, _mm256_ternarylogic_epi32(rgb, col, dst, 0xca), col);
            _mm256_mask_store_epi32(fp, frameOnlyPass ? __mmask8(write & apass) : write, col);
        }
    }
    return count;
}

// The planes of the eight-lane textured triangle in one register of eight doubles.
namespace tex8avx512 {
AVX512_FN RAST_INLINE __m512d at(const double* c, double r) {
    return _mm512_add_pd(_mm512_loadu_pd(c), _mm512_set1_pd(r));
}
template <bool ZSmall> AVX512_FN RAST_INLINE __m256i depth(const double* c, double r) {
    const __m512d zf = _mm512_add_pd(at(c, r), _mm512_set1_pd(0.5));
    if constexpr (ZSmall) return _mm512_cvttpd_epi32(zf);
    return _mm512_cvttpd_epu32(
        _mm512_min_pd(_mm512_max_pd(_mm512_floor_pd(zf), _mm512_setzero_pd()), _mm512_set1_pd(4294967295.0)));
}
AVX512_FN RAST_INLINE __m256i channel(const double* c, double r) {
    return _mm512_cvttpd_epi32(_mm512_add_pd(at(c, r), _mm512_set1_pd(0.5)));
}
AVX512_FN RAST_INLINE __m256i texel8(__m512d f) { // texel8x4's
    const __m512d lim = _mm512_set1_pd(kTexelLimit8);
    f = _mm512_floor_pd(f);
    f = _mm512_maskz_mov_pd(_mm512_cmp_pd_mask(f, f, _CMP_ORD_Q), f);
    return _mm512_cvttpd_epi32(_mm512_min_pd(_mm512_max_pd(f, _mm512_sub_pd(_mm512_setzero_pd(), lim)), lim));
}
template <bool Fst>
AVX512_FN RAST_INLINE void coords(const double* cu, const double* cv, const double* cq, const double* r,
                                  __m256i, __m256i& u8, __m256i& v8) {
    __m512d u = at(cu, r[0]), w = at(cv, r[1]);
    if constexpr (!Fst) { // u / q, w / q where q is not 0
        __m512d q = at(cq, r[2]);
        q = _mm512_mask_mov_pd(q, _mm512_cmp_pd_mask(q, _mm512_setzero_pd(), _CMP_EQ_OQ),
                               _mm512_set1_pd(1.0));
        u = _mm512_div_pd(u, q), w = _mm512_div_pd(w, q);
    }
    u8 = texel8(u), v8 = texel8(w);
}
} // namespace tex8avx512
#define TT_FN AVX512_FN
#define TT_NAME triangleTex8Avx512
#define TT_NS tex8avx512
#include "platform/rast_textri8.inc"
#undef TT_FN
#undef TT_NAME
#undef TT_NS

AVX2_FN void fillAvx2(uint8_t* p, size_t bytes, uint32_t value) {
    __m256i v = _mm256_set1_epi32(int32_t(value));
    for (size_t i = 0; i < bytes; i += 128) {
        __m256i* q = reinterpret_cast<__m256i*>(p + i);
        _mm256_store_si256(q, v), _mm256_store_si256(q + 1, v), _mm256_store_si256(q + 2, v),
            _mm256_store_si256(q + 3, v);
    }
}

// ---- AVX-512: the untextured blended sprite without depth work, the two rows of a group that
// share a cache line in one step of sixteen pixels; the blend of FlatSrc8 in 32 lanes ----
#define AVX512_INLINE __attribute__((target("avx2,avx512f,avx512vl,avx512bw,avx512dq"), always_inline)) inline

struct Flat512 {
    __m512i x0, q0, c4, cs;
    int p2;
    bool destAlpha, q2, clamp;
};
template <bool Mix> AVX512_INLINE __m512i flatHalf512(const Flat512& k, __m512i cd) {
    constexpr __mmask32 kAlpha = 0x88888888u; // the alpha lanes take the source's
    if (Mix)
        return _mm512_mask_blend_epi16(
            kAlpha,
            _mm512_add_epi16(_mm512_mulhi_epi16(_mm512_slli_epi16(_mm512_sub_epi16(k.x0, cd), 7), k.c4), cd),
            k.cs);
    __m512i x = k.p2 > 0 ? _mm512_add_epi16(k.x0, cd) : (k.p2 < 0 ? _mm512_sub_epi16(k.x0, cd) : k.x0);
    __m512i c = k.destAlpha
                    ? _mm512_slli_epi16(_mm512_shufflehi_epi16(_mm512_shufflelo_epi16(cd, 0xff), 0xff), 2)
                    : k.c4;
    __m512i v = _mm512_add_epi16(_mm512_mulhi_epi16(_mm512_slli_epi16(x, 7), c), k.q0);
    if (k.q2) v = _mm512_add_epi16(v, cd);
    if (!k.clamp) v = _mm512_and_si512(v, _mm512_set1_epi16(255));
    return _mm512_mask_blend_epi16(kAlpha, v, k.cs);
}

template <bool Mix>
AVX512_FN void spriteFlatBlend512(const Setup& su, int px0, int px1, int py0, int py1, uint32_t c) {
    const __m512i zero = _mm512_setzero_si512();
    Flat512 k;
    k.cs = _mm512_unpacklo_epi8(_mm512_set1_epi32(int32_t(c)), zero);
    k.x0 = _mm512_mullo_epi16(k.cs, _mm512_set1_epi16(int16_t(su.p1)));
    k.q0 = su.q1 ? k.cs : zero;
    k.c4 = _mm512_slli_epi16(su.bc == 0 ? _mm512_shufflehi_epi16(_mm512_shufflelo_epi16(k.cs, 0xff), 0xff)
                                        : _mm512_set1_epi16(int16_t(su.fix)),
                             2);
    k.p2 = su.p2, k.destAlpha = su.bc == 1, k.q2 = su.q2, k.clamp = su.clamp;
    const __m512i fba = _mm512_set1_epi32(su.fba ? int32_t(0x80000000u) : 0);
    const int xg = px0 & ~7;
    for (int y = py0 & ~1; y <= py1; y += 2) {
        const uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)); // row y + 1 follows 32 bytes on
        const uint32_t rows = (y >= py0 ? 0x00ffu : 0u) | (y < py1 ? 0xff00u : 0u);
        for (int x = xg; x <= px1; x += 8) {
            uint32_t lanes = 0xffu;
            if (x < px0) lanes &= 0xffu << (px0 - x);
            if (x + 7 > px1) lanes &= 0xffu >> (x + 7 - px1);
            const __mmask16 m = __mmask16(rows & (lanes | lanes << 8));
            void* p = g_mem + col32(uint32_t(x)) + fy;
            const bool full = m == 0xffff;
            const __m512i dst = full ? _mm512_load_si512(p) : _mm512_maskz_loadu_epi32(m, p);
            const __m512i col =
                _mm512_or_si512(_mm512_packus_epi16(flatHalf512<Mix>(k, _mm512_unpacklo_epi8(dst, zero)),
                                                    flatHalf512<Mix>(k, _mm512_unpackhi_epi8(dst, zero))),
                                fba);
            if (full)
                _mm512_store_si512(p, col);
            else
                _mm512_mask_storeu_epi32(p, m, col);
        }
    }
}

// Takes the sprite when it blends and has no depth to read or write.
bool spriteFlatWide(const Setup& su, int px0, int px1, int py0, int py1, uint32_t c) {
    if (!su.abe || (su.pabe && (c >> 24) < 128)) return false;
    if (su.zte && (su.ztst >= 2 || !su.zmsk)) return false;
    if (su.p1 == 1 && su.p2 == -1 && !su.q1 && su.q2 && su.bc != 1 && su.clamp)
        spriteFlatBlend512<true>(su, px0, px1, py0, py1, c);
    else
        spriteFlatBlend512<false>(su, px0, px1, py0, py1, c);
    return true;
}

#endif // RAST_AVX2_CODE

// Byte range [lo, hi) holding the 32-bit-layout rectangle: from its first page to the end of
// its last; a range that wraps past the end of memory is reported past it (overlapping all).
RAST_INLINE void pagesSpan32(uint32_t bp, uint32_t bw, int x0, int x1, int y0, int y1, uint64_t& lo,
                             uint64_t& hi) {
    uint64_t pages = bw ? bw : 1;
    uint64_t first = uint64_t(y0 >> 5) * pages + uint64_t(x0 >> 6),
             last = uint64_t(y1 >> 5) * pages + uint64_t(x1 >> 6);
    lo = (bp + first * VRAM_PAGE_BLOCKS) * VRAM_BLOCK_BYTES;
    hi = (bp + (last + 1) * VRAM_PAGE_BLOCKS) * VRAM_BLOCK_BYTES;
}

RAST_INLINE void storeRun(uint8_t* p, size_t bytes, uint32_t value) {
#if RAST_AVX2_CODE
    if (g_simd >= RAST_SIMD_AVX2) {
        fillAvx2(p, bytes, value);
        return;
    }
#endif
#if RAST_SSE2
#if defined(__x86_64__) && defined(__GNUC__)
    if (bytes >= VRAM_PAGE_BLOCKS * VRAM_BLOCK_BYTES) { // string stores write whole lines unread
        uint64_t v2 = uint64_t(value) << 32 | value;
        size_t words = bytes / 8;
        __asm__ volatile("rep stosq" : "+D"(p), "+c"(words) : "a"(v2) : "memory");
        return;
    }
#endif
    __m128i v = _mm_set1_epi32(int32_t(value));
    for (size_t i = 0; i < bytes; i += 128) { // runs are whole blocks
        __m128i* q = reinterpret_cast<__m128i*>(p + i);
        _mm_store_si128(q, v), _mm_store_si128(q + 1, v), _mm_store_si128(q + 2, v),
            _mm_store_si128(q + 3, v);
        _mm_store_si128(q + 4, v), _mm_store_si128(q + 5, v), _mm_store_si128(q + 6, v),
            _mm_store_si128(q + 7, v);
    }
#else
    for (size_t i = 0; i < bytes; i += 4) std::memcpy(p + i, &value, 4);
#endif
}

// Stores one 32-bit value over a rectangle: runs of whole pages (8 KiB contiguous, neighbours
// in a page row adjacent) and whole blocks (256 bytes) with wide stores, the edges a block row
// (32 contiguous bytes) at a time.
void fillRect32(uint32_t bp, uint32_t bw, int x0, int x1, int y0, int y1, uint32_t value) {
    uint32_t pages = bw ? bw : 1;
    uint8_t* run = nullptr;
    size_t runBytes = 0;
    auto flush = [&] {
        if (runBytes) storeRun(run, runBytes, value);
        runBytes = 0;
    };
    for (int py = y0 >> 5; py <= y1 >> 5; py++) {
        int ry0 = std::max(y0, py * 32), ry1 = std::min(y1, py * 32 + 31);
        for (int px = x0 >> 6; px <= x1 >> 6; px++) {
            int rx0 = std::max(x0, px * 64), rx1 = std::min(x1, px * 64 + 63);
            uint32_t block =
                (bp + (uint32_t(py) * pages + uint32_t(px)) * VRAM_PAGE_BLOCKS) & (VRAM_BLOCKS - 1);
            bool whole = rx0 == px * 64 && rx1 == px * 64 + 63 && ry0 == py * 32 && ry1 == py * 32 + 31;
            if (whole && block % VRAM_PAGE_BLOCKS == 0) {
                uint8_t* p = g_mem + size_t(block) * VRAM_BLOCK_BYTES;
                if (run && p == run + runBytes) {
                    runBytes += VRAM_PAGE_BLOCKS * VRAM_BLOCK_BYTES;
                } else {
                    flush();
                    run = p, runBytes = VRAM_PAGE_BLOCKS * VRAM_BLOCK_BYTES;
                }
                continue;
            }
            flush();
            for (int by = ry0 >> 3; by <= ry1 >> 3; by++) {
                int r0 = std::max(ry0 - by * 8, 0), r1 = std::min(ry1 - by * 8, 7);
                for (int bx = rx0 >> 3; bx <= rx1 >> 3; bx++) {
                    int c0 = std::max(rx0 - bx * 8, 0), c1 = std::min(rx1 - bx * 8, 7);
                    uint8_t* p = g_mem + vramOffset32(bp, bw, uint32_t(bx * 8), uint32_t(by * 8));
                    if (c0 == 0 && c1 == 7 && r0 == 0 && r1 == 7) {
                        storeRun(p, VRAM_BLOCK_BYTES, value);
                        continue;
                    }
                    for (int r = r0; r <= r1; r++)
                        for (int c = c0; c <= c1; c++) std::memcpy(p + r * 32 + c * 4, &value, 4);
                }
            }
        }
    }
    flush();
}

// An opaque untextured sprite into a 32-bit frame with nothing to read back: its frame (and a
// 32-bit depth under a test that passes everywhere: always, or greater-or-equal at the largest
// 32-bit depth) are fills. False when it is not that case.
bool spriteFill(const Setup& su, int px0, int px1, int py0, int py1, uint32_t z, uint32_t c) {
    bool noAlphaTest = !su.ate || su.atst == 1;
    if (su.abe || su.fpsm != PSM_CT32 || su.fbmsk || !noAlphaTest || su.date) return false;
    bool writeZ = su.zte && !su.zmsk;
    bool passes = su.ztst == 1 || (su.ztst == 2 && su.zpsm == PSM_Z32 && z == 0xffffffffu);
    if (su.zte && !passes) return false;
    if (writeZ && su.zpsm != PSM_Z32) return false;
    if (writeZ) { // the per-pixel order decides where frame and depth overlap
        uint64_t flo, fhi, zlo, zhi;
        pagesSpan32(su.fbp, su.fbw, px0, px1, py0, py1, flo, fhi);
        pagesSpan32(su.zbp, su.fbw, px0, px1, py0, py1, zlo, zhi);
        if (!apart(flo, fhi, zlo, zhi)) return false;
        fillRect32(su.zbp, su.fbw, px0, px1, py0, py1, z);
    }
    fillRect32(su.fbp, su.fbw, px0, px1, py0, py1, su.fba ? c | 0x80000000u : c);
    return true;
}

// Untextured sprite, the common case: 32-bit frame, no alpha or destination-alpha test, no
// frame mask, depth 32-bit or its test off.
void spriteFlat(const Setup& su, int px0, int px1, int py0, int py1, uint32_t z, uint32_t c) {
    if (su.zte && su.ztst == 0) return;
    static thread_local uint32_t tfx[2048 + 8];
    uint32_t cmin, cmax;
    frameColumns(tfx, px0, px1, cmin, cmax);
#if RAST_SSE2
    uint64_t flo, fhi, zlo = 0, zhi = 0;
    rowsSpan(su.fbp, su.fbw, py0, py1, cmin, cmax, flo, fhi);
    bool ok = fhi <= VRAM_BYTES;
    if (ok && su.zte) {
        rowsSpan(su.zbp, su.fbw, py0, py1, cmin, cmax, zlo, zhi);
        ok = apart(flo, fhi, zlo, zhi);
    }
#if RAST_AVX2_CODE
    if (ok && g_simd >= RAST_SIMD_AVX512 && spriteFlatWide(su, px0, px1, py0, py1, c)) return;
    if (ok && g_simd >= RAST_SIMD_AVX2) {
        spriteFlatAvx2(su, px0, px1, py0, py1, z, c);
        return;
    }
#endif
    if (ok && g_simd >= RAST_SIMD_SSE2 && spriteFlatBlendSse2(su, px0, px1, py0, py1, c)) return;
    if (ok && g_simd >= RAST_SIMD_SSE2) {
        spriteFlatSimd(su, tfx, px0, px1, py0, py1, z, c);
        return;
    }
#endif
    int xg = px0 & ~3;
    for (int y = py0; y <= py1; y++) {
        uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)), zy = row32(su.zbp, su.fbw, uint32_t(y));
        for (int x = px0; x <= px1; x++) {
            uint32_t cx = tfx[x - xg];
            fragmentAt(su, (cx + fy) & kMask, (cx + zy) & kMask, z, c);
        }
    }
}

#if RAST_SSE2

// Per-thread tables of spriteSimd, shared by all its forms. The column tables (and
// spriteTexAvx2's) of the last few column sets are kept: a band draws each sprite of a pass in
// turn, then the next band the same sprites again; and sprites stack at the same columns.
struct SpriteSimdTables {
    struct Columns {
        int px0, px1;
        int64_t u0, du;
        uint32_t wms;
        int w, minu, maxu;
        bool linear;
        int simd;
        bool operator==(const Columns&) const = default;
    };
    struct Slot {
        Columns cols{};
        bool valid = false; // the tables hold cols
        uint64_t used = 0;  // when last taken
        uint32_t tmin, tmax;
        uint32_t tca8[2048 + 16];
        uint32_t tcb8[2048 + 16];
        alignas(16) uint64_t tfu8[2048 + 16];
        alignas(16) uint64_t tf28[2048 + 16]; // see TexColsSse2
        uint32_t tla8[2048 + 16];
        uint16_t fix8[(2048 + 16) / 2];
        int nfix, linLo, linCols;
#if RAST_AVX2_CODE
        TexAvx2Columns avx2;
#endif
    };
    // A frame's post-processing passes draw about a dozen column sets: all of them stay.
    static constexpr int kSlots = 16;
    std::unique_ptr<Slot> slot[kSlots]; // allocated when first taken
    uint64_t clock = 0;
    uint32_t tfx[2048 + 8];
    alignas(32) uint32_t viewTbl[256];
    alignas(16) uint16_t hrow[2][(2048 + 8) * 4];
    alignas(16) int16_t pairs[2][(2048 + 8) * 8];
    alignas(16) uint32_t lin[2048 + 8];

    // The slot holding c (same), else the least recently taken one, now for c but not valid.
    Slot& take(const Columns& c, bool& same) {
        std::unique_ptr<Slot>* old = &slot[0];
        auto age = [](const std::unique_ptr<Slot>& s) { return s && s->valid ? s->used : 0; };
        for (std::unique_ptr<Slot>& s : slot) {
            if (!s) {
                old = &s;
                break;
            }
            if (s->valid && s->cols == c) {
                s->used = ++clock, same = true;
                return *s;
            }
            if (age(s) < age(*old)) old = &s;
        }
        if (!*old) old->reset(new Slot());
        Slot& s = **old;
        s.cols = c, s.valid = false, s.used = ++clock, same = false;
        return s;
    }
};

// Columns of a bilinear spriteTexSse2 from px0 & ~3: texel column offsets tca, tcb. Where a
// pixel's second texel is the column after its first, tla gives the first's byte offset in a
// copy of the row's columns from linLo on (linCols of them, 0: no copy), else 0; fix: the even
// columns with a pixel that is not so, counted from fixBase. tf2: the horizontal weight f << 1 in
// four lanes.
struct TexColsSse2 {
    const uint32_t *tca, *tcb, *tla;
    const uint64_t* tf2;
    const uint16_t* fix;
    int nfix, fixBase, nj, linLo, linCols;
};

// The horizontal step of texture row `row` into out (two columns a vector, 16-bit lanes):
// a + ((b - a) * f >> 8), as a + mulhi((b - a) << 7, f << 1), is (a * (256 - f) + b * f) >> 8.
// view: the index view's colours, or null; lin: scratch for the row's columns. Pair: also the row
// pair of `above` (the step of the row before) and this one into pairOut (see BilinearRowsSse2).
template <bool View, bool T24, bool Pair>
__attribute__((noinline)) void hstepSse2(const uint8_t* row, const TexColsSse2& c, const uint32_t* view,
                                         const Tex& t, uint32_t* lin, uint16_t* out, const uint16_t* above,
                                         int16_t* pairOut) {
    const __m128i zero = _mm_setzero_si128();
    const uint32_t *tca = c.tca, *tcb = c.tcb, *tla = c.tla;
    const uint64_t* tf2 = c.tf2;
    const int nj = c.nj;
    auto word = [&](uint32_t o) {
        uint32_t x;
        std::memcpy(&x, row + o, 4);
        return _mm_cvtsi32_si128(int32_t(View ? view[x >> 24] : x));
    };
    auto pair = [](const void* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    // A pixel's two texels, by one load where they lie side by side in a block row.
    auto texels = [&](int j) {
        if (!View && tcb[j] == tca[j] + 4) return pair(row + tca[j]);
        return _mm_unpacklo_epi32(word(tca[j]), word(tcb[j]));
    };
    auto put = [&](int j, __m128i q) { // q: the texels a, a of j + 1, b, b of j + 1
        q = direct32x4(t, T24, q);
        const __m128i a = _mm_unpacklo_epi8(q, zero), b = _mm_unpackhi_epi8(q, zero);
        const __m128i f2 = _mm_load_si128(reinterpret_cast<const __m128i*>(tf2 + j));
        const __m128i h = _mm_add_epi16(a, _mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(b, a), 7), f2));
        _mm_store_si128(reinterpret_cast<__m128i*>(out + j * 4), h);
        if (Pair) {
            const __m128i top = _mm_load_si128(reinterpret_cast<const __m128i*>(above + j * 4));
            _mm_store_si128(reinterpret_cast<__m128i*>(pairOut + j * 8), top);
            _mm_store_si128(reinterpret_cast<__m128i*>(pairOut + j * 8 + 8),
                            _mm_slli_epi16(_mm_sub_epi16(h, top), 7));
        }
    };
    if (View || c.linCols == 0) {
        for (int j = 0; j < nj; j += 2) put(j, _mm_unpacklo_epi32(texels(j), texels(j + 1)));
        return;
    }
    for (int k = 0; k < c.linCols; k += 8) { // block rows of eight columns
        const __m128i* p = reinterpret_cast<const __m128i*>(row + col32(uint32_t(c.linLo + k)));
        __m128i* q = reinterpret_cast<__m128i*>(lin + k);
        _mm_store_si128(q, _mm_loadu_si128(p)), _mm_store_si128(q + 1, _mm_loadu_si128(p + 1));
    }
    const uint8_t* l = reinterpret_cast<const uint8_t*>(lin);
    for (int j = 0; j < nj; j += 2) put(j, _mm_unpacklo_epi32(pair(l + tla[j]), pair(l + tla[j + 1])));
    for (int i = 0; i < c.nfix; i++) {
        const int j = c.fix[i] - c.fixBase;
        put(j, _mm_unpacklo_epi32(texels(j), texels(j + 1)));
    }
}

// The rows of a bilinear spriteTexSse2: the horizontal steps of the last two texture rows, and of
// the last two row pairs the first row's step and the difference to the second's, shifted for the
// vertical step (see hstepSse2), interleaved per two columns.
struct BilinearRowsSse2 {
    const uint8_t* mem;
    TexColsSse2 cols;
    const uint32_t* view;
    const Tex* t;
    bool t24;
    uint16_t (*hrow)[(2048 + 8) * 4];
    int16_t (*pairs)[(2048 + 8) * 8];
    uint32_t* lin;
    uint32_t hkey[2] = {~0u, ~0u};
    uint64_t pkey[2] = {~0ull, ~0ull};
    int hnext = 0, pnext = 0;

    // Of two slots, the one keyed k (hit), else the next to fill; a hit makes the other go next.
    template <typename Key> static RAST_INLINE int slotOf(const Key* keys, Key k, int& next, bool& hit) {
        for (int s = 0; s < 2; s++)
            if (keys[s] == k) {
                next = s ^ 1, hit = true;
                return s;
            }
        const int s = next;
        next ^= 1, hit = false;
        return s;
    }
    template <bool Pair> void step(uint32_t r, uint16_t* out, const uint16_t* above, int16_t* pairOut) {
        if (view)
            hstepSse2<true, false, Pair>(mem + r, cols, view, *t, lin, out, above, pairOut);
        else if (t24)
            hstepSse2<false, true, Pair>(mem + r, cols, view, *t, lin, out, above, pairOut);
        else
            hstepSse2<false, false, Pair>(mem + r, cols, view, *t, lin, out, above, pairOut);
    }
    RAST_INLINE const uint16_t* horizontal(uint32_t r) {
        bool hit;
        const int s = slotOf(hkey, r, hnext, hit);
        if (!hit) hkey[s] = r, step<false>(r, hrow[s], nullptr, nullptr);
        return hrow[s];
    }
    // The pair of texture rows ra (weight 256 - f) and rb (weight f).
    RAST_INLINE const int16_t* pair(uint32_t ra, uint32_t rb) {
        bool hit;
        const uint64_t key = uint64_t(ra) << 32 | rb;
        const int s = slotOf(pkey, key, pnext, hit);
        if (hit) return pairs[s];
        pkey[s] = key;
        const uint16_t* ha = horizontal(ra);
        int16_t* out = pairs[s];
        const int sb = slotOf(hkey, rb, hnext, hit); // the other slot: ha stays
        if (!hit) {
            hkey[sb] = rb, step<true>(rb, hrow[sb], ha, out);
            return out;
        }
        const uint16_t* hb = hrow[sb];
        for (int j = 0; j < cols.nj; j += 2) {
            const __m128i a = _mm_load_si128(reinterpret_cast<const __m128i*>(ha + j * 4));
            const __m128i b = _mm_load_si128(reinterpret_cast<const __m128i*>(hb + j * 4));
            _mm_store_si128(reinterpret_cast<__m128i*>(out + j * 8), a);
            _mm_store_si128(reinterpret_cast<__m128i*>(out + j * 8 + 8),
                            _mm_slli_epi16(_mm_sub_epi16(b, a), 7));
        }
        return out;
    }
    // Row pair and vertical weight (f << 1 in every lane) of the output row at v.
    RAST_INLINE const int16_t* rowAt(int64_t v, __m128i& f2) {
        const int32_t w = int32_t(v >> 16) - 128;
        const Tex& tx = *t;
        f2 = _mm_set1_epi16(int16_t((w & 255) << 1));
        return pair(
            row32(tx.tbp, tx.tbw, uint32_t(wrap(tx.wmt, w >> 8, tx.h, tx.minv, tx.maxv)) & 2047),
            row32(tx.tbp, tx.tbw, uint32_t(wrap(tx.wmt, (w >> 8) + 1, tx.h, tx.minv, tx.maxv)) & 2047));
    }
};

// Two pixels j, j + 1 of a row pair of BilinearRowsSse2 at vertical weight f2, 16-bit lanes.
RAST_INLINE __m128i vstepSse2(const int16_t* p, int j, __m128i f2) {
    const __m128i* q = reinterpret_cast<const __m128i*>(p + j * 8);
    return _mm_add_epi16(_mm_load_si128(q), _mm_mulhi_epi16(_mm_load_si128(q + 1), f2));
}

// The usual mix (Cs - Cd) * C + Cd with C not the destination alpha, sums saturating, without
// pixel-alpha blending: blend16 in one multiply, the alpha lanes' factor 128 keeping the source alpha.
RAST_INLINE bool mixBlend(const Setup& su) {
    return su.p1 == 1 && su.p2 == -1 && !su.q1 && su.q2 && su.bc != 1 && su.clamp && !su.pabe;
}
struct MixK {
    __m128i c4, scale, alpha; // C << 2 as C * scale + alpha
    bool fromAlpha;
    explicit MixK(const Setup& su) {
        fromAlpha = su.bc == 0;
        scale = _mm_set_epi16(0, 4, 4, 4, 0, 4, 4, 4), alpha = _mm_set_epi16(512, 0, 0, 0, 512, 0, 0, 0);
        c4 = _mm_add_epi16(_mm_mullo_epi16(_mm_set1_epi16(int16_t(su.fix)), scale), alpha);
    }
    RAST_INLINE __m128i mix(__m128i cs, __m128i cd) const {
        const __m128i c = fromAlpha ? _mm_add_epi16(_mm_mullo_epi16(alpha16(cs), scale), alpha) : c4;
        return _mm_add_epi16(_mm_mulhi_epi16(_mm_slli_epi16(_mm_sub_epi16(cs, cd), 7), c), cd);
    }
};

// Rows y and y + 1 (y even: one cache line per group) of a sprite with zk.bare(): whole groups
// with vector loads, the edges lane by lane; colour(r, dst, j) gives row y + r's four pixels.
template <typename Colour>
RAST_INLINE void spanRowPair(const Setup& su, const uint32_t* fx, int px0, int px1, int y, const ZK& zk,
                             Colour&& colour) {
    const int xg = px0 & ~3;
    const uint32_t fy = row32(su.fbp, su.fbw, uint32_t(y)), fnext = row32(su.fbp, su.fbw, uint32_t(y + 2));
    const int xa = (px0 + 3) & ~3, xb = std::max(xa, (px1 + 1) & ~3); // whole groups in [xa, xb)
    const __m128i zero = _mm_setzero_si128();
    for (int x = xa; x < xb; x += 4) {
        const uint32_t fo = fx[x - xg] + fy;
        // the tiled rows defeat the hardware's prefetch: the next line pair is fetched ahead
        _mm_prefetch(reinterpret_cast<const char*>(g_mem + ((fx[x - xg] + fnext) & kMask)), _MM_HINT_T0);
        const __m128i d0 = zk.needDst ? loadu(fo) : zero, d1 = zk.needDst ? loadu(fo + 32) : zero;
        storeu(fo, _mm_or_si128(colour(0, d0, x - xg), zk.fba));
        storeu(fo + 32, _mm_or_si128(colour(1, d1, x - xg), zk.fba));
    }
    for (int x = xg == xa ? xb : xg; x <= px1; x = x + 4 == xa ? xb : x + 4) {
        Group g;
        g.lo = std::max(px0 - x, 0), g.hi = std::min(px1 - x + 1, 4);
        for (int r = 0; r < 2; r++) {
            for (int l = 0; l < 4; l++) g.fo[l] = fx[x - xg + l] + fy + uint32_t(r * 32);
            const __m128i dst = zk.needDst ? g.load(g.fo) : zero;
            g.store(g.fo, _mm_or_si128(colour(r, dst, x - xg), zk.fba));
        }
    }
}

// The four-pixel form of spriteSimd: column tables from px0 & ~7 as there; tables: the thread's
// scratch (frame columns, the view's colours, the bilinear rows); cols: the column tables.
template <bool Linear, bool Blend, bool Mix>
__attribute__((noinline)) void
spriteTexSse2(const Setup& su, const Tex& t, SpriteSimdTables& tables, const SpriteSimdTables::Slot& cols,
              int px0, int px1, int py0, int py1, bool view, int64_t v, int64_t dv, uint32_t z, uint32_t c) {
    const uint32_t* tfx = tables.tfx;
    const uint32_t* viewTbl = tables.viewTbl;
    int xg = px0 & ~7, nj = ((px1 - xg) | 7) + 1;
    int x4 = (px0 & ~3) - xg;
    const uint32_t* tca = cols.tca8 + x4;
    nj -= x4;

    BlendK k(su);
    const MixK mk(su);
    ZK zk(su, z, Blend, true);
    const bool bare = zk.bare();
    // Modulating by 128 in every channel, or decal, both taking the texture's alpha.
    const bool plainTexel = t.tcc && (t.tfx == 1 || (t.tfx == 0 && c == 0x80808080u));
    bool t24 = t.psm == PSM_CT24 || t.psm == PSM_Z24;
    __m128i zero = _mm_setzero_si128();
    __m128i f16 = _mm_unpacklo_epi8(_mm_set1_epi32(int32_t(c)), zero);
    __m128i fa = _mm_set1_epi16(int16_t(c >> 24));
    // Two pixels after the texture function, then four after the blend.
    auto texel = [&](__m128i tx) { return plainTexel ? tx : texFunction16(t, tx, f16, fa, k.amask); };
    auto blend = [&](__m128i lo, __m128i hi, __m128i dst) {
        if (Blend && Mix)
            lo = mk.mix(lo, _mm_unpacklo_epi8(dst, zero)), hi = mk.mix(hi, _mm_unpackhi_epi8(dst, zero));
        else if (Blend)
            lo = blend16(k, lo, _mm_unpacklo_epi8(dst, zero)),
            hi = blend16(k, hi, _mm_unpackhi_epi8(dst, zero));
        return _mm_packus_epi16(lo, hi);
    };
    if (Linear) {
        const TexColsSse2 tc{tca, cols.tcb8 + x4, cols.tla8 + x4, cols.tf28 + x4, cols.fix8, cols.nfix, x4,
                             nj,  cols.linLo,     cols.linCols};
        BilinearRowsSse2 rows{g_mem,        tc,        view ? viewTbl : nullptr, &t, t24, tables.hrow,
                              tables.pairs, tables.lin};
        for (int y = py0; y <= py1;) {
            __m128i f0, f1 = zero;
            const int16_t* p0 = rows.rowAt(v, f0);
            if (bare && !(y & 1) && y < py1) {
                const int16_t* p1 = rows.rowAt(v + dv, f1);
                spanRowPair(su, tfx, px0, px1, y, zk, [&](int r, __m128i dst, int j) {
                    const int16_t* p = r ? p1 : p0;
                    const __m128i f = r ? f1 : f0;
                    return blend(texel(vstepSse2(p, j, f)), texel(vstepSse2(p, j + 2, f)), dst);
                });
                y += 2, v += 2 * dv;
                continue;
            }
            spanRows(su, tfx, px0, px1, y, zk, bare, [&](__m128i dst, int j) {
                return blend(texel(vstepSse2(p0, j, f0)), texel(vstepSse2(p0, j + 2, f0)), dst);
            });
            y++, v += dv;
        }
        return;
    }
    const uint8_t* m = g_mem;
    auto ld = [&](const uint8_t* p) {
        uint32_t x;
        std::memcpy(&x, p, 4);
        return int32_t(view ? viewTbl[x >> 24] : x);
    };
    for (int y = py0; y <= py1; y++, v += dv) {
        int32_t v8 = int32_t(v >> 16);
        const uint8_t* ra =
            m + row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, v8 >> 8, t.h, t.minv, t.maxv)) & 2047);
        // Two pixels j, j+1 after the texture function, in 16-bit lanes.
        auto pair = [&](int j) {
            __m128i a = direct32x4(t, t24, _mm_set_epi32(0, 0, ld(ra + tca[j + 1]), ld(ra + tca[j])));
            __m128i tx = _mm_unpacklo_epi8(a, zero);
            return view ? tx : texel(tx); // the view's table holds the texture function's result
        };
        spanRows(su, tfx, px0, px1, y, zk, bare,
                 [&](__m128i dst, int j) { return blend(pair(j), pair(j + 2), dst); });
    }
}

// Textured sprite from a 32-bit-class direct texture, simple per-pixel state (see drawSprite),
// four pixels at a time. Falls back to spriteFast where the texture, frame and depth overlap.
template <bool Linear, bool Blend>
void spriteSimd(const Setup& su, int px0, int px1, int py0, int py1, int64_t u0, int64_t du, int64_t v,
                int64_t dv, uint32_t z, uint32_t c) {
    SpriteSimdTables& t_spriteSimd = threadTables<SpriteSimdTables>();
    const Tex t = su.tex; // a copy: the pixel stores cannot alias it
    if (su.zte && su.ztst == 0) return;
    const SpriteSimdTables::Columns cols{px0, px1, u0, du, t.wms, t.w, t.minu, t.maxu, Linear, int(g_simd)};
    bool sameCols;
    SpriteSimdTables::Slot& slot = t_spriteSimd.take(cols, sameCols);
    auto& tca8 = slot.tca8;
    auto& tcb8 = slot.tcb8;
    auto& tfx = t_spriteSimd.tfx;
    auto& tfu8 = slot.tfu8;
    auto& tf28 = slot.tf28;
    uint32_t cmin, cmax;
    frameColumns(tfx, px0, px1, cmin, cmax);
    // Column tables from px0 & ~7 (groups of eight); the four-pixel loop starts at px0 & ~3.
    int xg = px0 & ~7, nj = ((px1 - xg) | 7) + 1;
    uint32_t *tca = tca8, *tcb = tcb8;
    uint64_t *tfu = tfu8, *tf2 = tf28;
    uint32_t tmin = ~0u, tmax = 0;
    for (int j = 0; j < (sameCols ? 0 : nj); j++) {
        int x = xg + j;
        if (x < px0 || x > px1) {
            tca[j] = tcb[j] = 0, tfu[j] = 0, tf2[j] = 0, slot.tla8[j] = ~0u;
            continue;
        }
        int64_t u = u0 + int64_t(x - px0) * du;
        int32_t u8 = int32_t(u >> 16);
        if (Linear) {
            int32_t uu = u8 - 128;
            const uint32_t ca = uint32_t(wrap(t.wms, uu >> 8, t.w, t.minu, t.maxu)) & 2047,
                           cb = uint32_t(wrap(t.wms, (uu >> 8) + 1, t.w, t.minu, t.maxu)) & 2047;
            tca[j] = col32(ca), tcb[j] = col32(cb), slot.tla8[j] = cb == ca + 1 ? ca : ~0u;
            uint64_t f = uint64_t(uu & 255);
            tfu[j] = f * 0x0001000100010001ull, tf2[j] = (f << 1) * 0x0001000100010001ull;
            tmin = std::min({tmin, tca[j], tcb[j]}), tmax = std::max({tmax, tca[j], tcb[j]});
        } else {
            tca[j] = col32(uint32_t(wrap(t.wms, u8 >> 8, t.w, t.minu, t.maxu)) & 2047);
            tmin = std::min(tmin, tca[j]), tmax = std::max(tmax, tca[j]);
        }
    }
    if (sameCols)
        tmin = slot.tmin, tmax = slot.tmax;
    else
        slot.tmin = tmin, slot.tmax = tmax; // valid once spriteTexAvx2's tables follow them (below)
    if (Linear && !sameCols) {              // spriteTexSse2's (see TexColsSse2)
        int lo = 2048, hi = -1;
        auto& tla = slot.tla8;
        for (int j = 0; j < nj; j++)
            if (tla[j] != ~0u) lo = std::min(lo, int(tla[j]) & ~7), hi = std::max(hi, int(tla[j]) + 1);
        slot.nfix = 0, slot.linLo = lo,
        slot.linCols = hi < lo || hi - lo >= 2 * nj + 16 ? 0 : (hi - lo + 8) & ~7;
        for (int j = 0; j < nj; j++) {
            const bool follows = tla[j] != ~0u, in = xg + j >= px0 && xg + j <= px1;
            tla[j] = follows ? (tla[j] - uint32_t(lo)) * 4 : 0;
            if (in && !follows && (slot.nfix == 0 || slot.fix8[slot.nfix - 1] != (j & ~1)))
                slot.fix8[slot.nfix++] = uint16_t(j & ~1);
        }
    }
    // Footprints: texture rows, frame, depth.
    uint32_t rmin = ~0u, rmax = 0;
    {
        int64_t vv = v;
        for (int y = py0; y <= py1; y++, vv += dv) {
            int32_t v8 = int32_t(vv >> 16);
            uint32_t ra, rb;
            if (Linear) {
                int32_t w = v8 - 128;
                ra = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, w >> 8, t.h, t.minv, t.maxv)) & 2047);
                rb = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, (w >> 8) + 1, t.h, t.minv, t.maxv)) & 2047);
            } else {
                ra = rb = row32(t.tbp, t.tbw, uint32_t(wrap(t.wmt, v8 >> 8, t.h, t.minv, t.maxv)) & 2047);
            }
            rmin = std::min({rmin, ra, rb}), rmax = std::max({rmax, ra, rb});
        }
    }
    uint64_t tlo = uint64_t(rmin) + tmin, thi = uint64_t(rmax) + tmax + 4;
    uint64_t flo, fhi, zlo, zhi;
    rowsSpan(su.fbp, su.fbw, py0, py1, cmin, cmax, flo, fhi);
    bool ok = thi <= VRAM_BYTES && apart(tlo, thi, flo, fhi);
    if (ok && su.zte) {
        rowsSpan(su.zbp, su.fbw, py0, py1, cmin, cmax, zlo, zhi);
        ok = apart(tlo, thi, zlo, zhi) && apart(flo, fhi, zlo, zhi);
    }
    if (!ok) {
        if (su.date) // the per-pixel tests
            spriteFast<Linear, false, false>(su, px0, px1, py0, py1, u0, du, v, dv, z, c);
        else
            spriteFast<Linear, true, Blend>(su, px0, px1, py0, py1, u0, du, v, dv, z, c);
        return;
    }
    const bool view = isView32(t.psm);
    auto& viewTbl = t_spriteSimd.viewTbl;
    if (view) viewTable(t, c, !Linear, viewTbl);
#if RAST_AVX2_CODE
    if (g_simd >= RAST_SIMD_AVX2) {
        spriteTexAvx2<Linear, Blend>(su, t, px0, px1, py0, py1, tca, tcb, tfu, view ? viewTbl : nullptr, v,
                                     dv, z, c, slot.avx2, sameCols);
        slot.valid = true;
        return;
    }
#endif
    slot.valid = true;
    if (Blend && mixBlend(su))
        spriteTexSse2<Linear, Blend, true>(su, t, t_spriteSimd, slot, px0, px1, py0, py1, view, v, dv, z, c);
    else
        spriteTexSse2<Linear, Blend, false>(su, t, t_spriteSimd, slot, px0, px1, py0, py1, view, v, dv, z, c);
}

#endif // RAST_SSE2

void drawSprite(const Setup& su, const Vertex& a, const Vertex& b) {
    int32_t x0 = a.x, x1 = b.x, y0 = a.y, y1 = b.y;
    double ua = 0, va = 0, ub = 0, vb = 0;
    if (su.tme) {
        vertexUV(su, a, ua, va);
        vertexUV(su, b, ub, vb);
    }
    if (x0 > x1) std::swap(x0, x1), std::swap(ua, ub);
    if (y0 > y1) std::swap(y0, y1), std::swap(va, vb);
    if (x0 == x1 || y0 == y1) return;
    int px0 = (x0 + 15) >> 4, px1 = ((x1 + 15) >> 4) - 1; // centres in [x0, x1)
    int py0 = (y0 + 15) >> 4, py1 = ((y1 + 15) >> 4) - 1;
    px0 = std::max(px0, su.sx0), px1 = std::min(px1, su.sx1);
    py0 = std::max(py0, su.sy0), py1 = std::min(py1, su.sy1);
    if (px0 > px1 || py0 > py1) return;
    int ry0 = std::max(py0, su.by0), ry1 = std::min(py1, su.by1);
    if (ry0 > ry1) return;
    uint32_t c = packRGBA(b);
    uint32_t z = b.z;
    pixelCount() += uint64_t(px1 - px0 + 1) * uint64_t(ry1 - ry0 + 1);
    bool noAlphaTest = !su.ate || su.atst == 1;
    bool depthOk = !su.zte || su.zpsm == PSM_Z32;
    if (!su.tme) {
        py0 = ry0, py1 = ry1;
        if (!g_forceGeneric && spriteFill(su, px0, px1, py0, py1, z, c)) return;
        if (!g_forceGeneric && su.fpsm == PSM_CT32 && noAlphaTest && !su.date && su.fbmsk == 0 && depthOk) {
            spriteFlat(su, px0, px1, py0, py1, z, c);
            return;
        }
        for (int y = py0; y <= py1; y++)
            for (int x = px0; x <= px1; x++) fragment(su, x, y, z, c);
        return;
    }
    // Texel coordinates in 1/256 texel, stepped in 1/65536 of that.
    double dudx = (ub - ua) / (x1 - x0) * 16.0, dvdy = (vb - va) / (y1 - y0) * 16.0;
    bool linear = (std::fabs(dudx) > 256.0 || std::fabs(dvdy) > 256.0) ? su.tex.minLinear : su.tex.magLinear;
    // Half the coordinate range for the start, so that start + 2,048 steps stays inside it.
    int64_t u0 =
        satCoord(std::floor((ua + (ub - ua) * (px0 * 16.0 - x0) / (x1 - x0)) * 65536.0), kTexelLimit24 / 2);
    int64_t du = satCoord(std::floor(dudx * 65536.0), kStepLimit24);
    int64_t v =
        satCoord(std::floor((va + (vb - va) * (py0 * 16.0 - y0) / (y1 - y0)) * 65536.0), kTexelLimit24 / 2);
    int64_t dv = satCoord(std::floor(dvdy * 65536.0), kStepLimit24);
    v += dv * (ry0 - py0); // a band starts where the rows above would have stepped it
    py0 = ry0, py1 = ry1;
    const Tex& t = su.tex;
    bool view32 = isView32(t.psm);
    bool direct = t.psm == PSM_CT32 || t.psm == PSM_CT24 || t.psm == PSM_Z32 || t.psm == PSM_Z24 || view32;
    bool frame32 = su.fpsm == PSM_CT32 && (!su.zte || !su.z16) && px1 - px0 < 2048;
    if (direct && frame32 && !g_forceGeneric) {
        bool simple = noAlphaTest && !su.date && su.fbmsk == 0 && depthOk;
#if RAST_SSE2
        // The vector paths also take the destination-alpha test and the index views.
        if (noAlphaTest && su.fbmsk == 0 && depthOk && g_simd >= RAST_SIMD_SSE2) {
            if (linear)
                su.abe ? spriteSimd<true, true>(su, px0, px1, py0, py1, u0, du, v, dv, z, c)
                       : spriteSimd<true, false>(su, px0, px1, py0, py1, u0, du, v, dv, z, c);
            else
                su.abe ? spriteSimd<false, true>(su, px0, px1, py0, py1, u0, du, v, dv, z, c)
                       : spriteSimd<false, false>(su, px0, px1, py0, py1, u0, du, v, dv, z, c);
            return;
        }
#endif
        auto run = [&](auto lin, auto simp, auto blend) {
            spriteFast<decltype(lin)::value, decltype(simp)::value, decltype(blend)::value>(
                su, px0, px1, py0, py1, u0, du, v, dv, z, c);
        };
        using T = std::true_type;
        using F = std::false_type;
        if (linear) {
            if (simple)
                su.abe ? run(T{}, T{}, T{}) : run(T{}, T{}, F{});
            else
                run(T{}, F{}, F{});
        } else {
            if (simple)
                su.abe ? run(F{}, T{}, T{}) : run(F{}, T{}, F{});
            else
                run(F{}, F{}, F{});
        }
        return;
    }
    for (int y = py0; y <= py1; y++, v += dv) {
        int64_t u = u0;
        int32_t v8 = int32_t(v >> 16);
        for (int x = px0; x <= px1; x++, u += du)
            fragment(su, x, y, z, texFunction(t, sample(t, int32_t(u >> 16), v8, linear), c));
    }
}

struct Plane {
    double a0, dx, dy;
    RAST_INLINE double at(double x, double y) const { return a0 + dx * x + dy * y; }
};

void layoutSpan(uint32_t bp, uint32_t bw, uint32_t psm, int x0, int x1, int y0, int y1, uint64_t& lo,
                uint64_t& hi);

#if RAST_AVX2_CODE
// The edge functions and (Gouraud) the colour planes fit 32 bits over the bounding box.
AVX2_INLINE bool lanesFitIn(const TriSpan& ts) {
    int64_t cols = ts.px1 - ts.px0 + 16, rows = ts.py1 - ts.py0 + 1;
    for (int i = 0; i < 3; i++) {
        int64_t reach =
            std::abs(ts.e0[i]) + 1 + std::abs(ts.ex[i]) * 16 * cols + std::abs(ts.ey[i]) * 16 * rows;
        if (reach >= (int64_t(1) << 30)) return false;
    }
    if (!ts.iip) return true;
    // |a0| + |dx| * 16 * (cols + 16) + |dy| * 16 * (rows + 16) + 1 of the four colour planes
    const __m256d sign = _mm256_set1_pd(-0.0), k16 = _mm256_set1_pd(16.0);
    const __m256d a0 = _mm256_andnot_pd(sign, _mm256_loadu_pd(&ts.a0[1])),
                  dx = _mm256_andnot_pd(sign, _mm256_loadu_pd(&ts.dx[1])),
                  dy = _mm256_andnot_pd(sign, _mm256_loadu_pd(&ts.dy[1]));
    __m256d reach =
        _mm256_add_pd(a0, _mm256_mul_pd(_mm256_mul_pd(dx, k16), _mm256_set1_pd(double(cols + 16))));
    reach = _mm256_add_pd(reach, _mm256_mul_pd(_mm256_mul_pd(dy, k16), _mm256_set1_pd(double(rows + 16))));
    reach = _mm256_add_pd(reach, _mm256_set1_pd(1.0));
    return _mm256_movemask_pd(_mm256_cmp_pd(reach, _mm256_set1_pd(1073741824.0), _CMP_GE_OQ)) == 0;
}

AVX2_FN bool lanesFit(const TriSpan& ts) {
    return lanesFitIn(ts);
}

// The r, g, b, a planes as the generic path computes them, four at once.
AVX2_INLINE __m256d rgbaOf(const Vertex& v) {
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(int(packRGBA(v)))));
}
AVX2_INLINE void colourPlanes(const Vertex& v0, const Vertex& v1, const Vertex& v2, double x1, double y1,
                              double x2, double y2, double inv, TriSpan& ts) {
    const __m256d a0 = rgbaOf(v0), d1 = _mm256_sub_pd(rgbaOf(v1), a0), d2 = _mm256_sub_pd(rgbaOf(v2), a0);
    const __m256d dx = _mm256_mul_pd(
        _mm256_sub_pd(_mm256_mul_pd(d1, _mm256_set1_pd(y2)), _mm256_mul_pd(d2, _mm256_set1_pd(y1))),
        _mm256_set1_pd(inv));
    const __m256d dy = _mm256_mul_pd(
        _mm256_sub_pd(_mm256_mul_pd(d2, _mm256_set1_pd(x1)), _mm256_mul_pd(d1, _mm256_set1_pd(x2))),
        _mm256_set1_pd(inv));
    _mm256_storeu_pd(&ts.a0[1], a0), _mm256_storeu_pd(&ts.dx[1], dx), _mm256_storeu_pd(&ts.dy[1], dy);
}

// Small triangles land anywhere on the screen: fetch their frame and depth lines while the
// spans are set up.
RAST_INLINE void prefetchBox(const Setup& su, const TriSpan& ts) {
    if (ts.py1 - ts.py0 >= 32 || ts.px1 - ts.px0 >= 32) return;
    const uint32_t c0 = col32(uint32_t(ts.px0)), c1 = col32(uint32_t(ts.px1));
    for (int y = ts.py0 & ~1; y <= ts.py1; y += 2) { // two rows share a line
        const uint32_t fr = row32(su.fbp, su.fbw, uint32_t(y)), zr = row32(su.zbp, su.fbw, uint32_t(y));
        __builtin_prefetch(g_mem + ((c0 + fr) & kMask), 1),
            __builtin_prefetch(g_mem + ((c1 + fr) & kMask), 1);
        if (su.zte) {
            __builtin_prefetch(g_mem + ((c0 + zr) & kMask), 1);
            __builtin_prefetch(g_mem + ((c1 + zr) & kMask), 1);
        }
    }
}

// 1 <= z <= 2147483000 at the corners of the box widened to groups of four columns (the plane
// as the generic path evaluates it, four corners at once).
AVX2_FN bool zSmallOver(const TriSpan& ts) {
    const int xg = ts.px0 & ~3, xe = xg + (((ts.px1 - xg) | 3) + 1) - 1;
    const __m256d fx =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(xg, xg, xe, xe)), _mm256_set1_pd(16.0)),
                      _mm256_set1_pd(double(ts.vx)));
    const __m256d fy =
        _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(_mm_setr_epi32(ts.py0, ts.py1, ts.py0, ts.py1)),
                                    _mm256_set1_pd(16.0)),
                      _mm256_set1_pd(double(ts.vy)));
    const __m256d zc =
        _mm256_add_pd(_mm256_add_pd(_mm256_set1_pd(ts.a0[0]), _mm256_mul_pd(_mm256_set1_pd(ts.dx[0]), fx)),
                      _mm256_mul_pd(_mm256_set1_pd(ts.dy[0]), fy));
    const __m256d in = _mm256_and_pd(_mm256_cmp_pd(zc, _mm256_set1_pd(1.0), _CMP_GE_OQ),
                                     _mm256_cmp_pd(zc, _mm256_set1_pd(2147483000.0), _CMP_LE_OQ));
    return _mm256_movemask_pd(in) == 15;
}

// The row offsets of every fourth column.
struct ColOffsets4 {
    uint32_t off[2048 / 4 + 4]; // and a box's steps past the last column
    constexpr ColOffsets4() : off() {
        for (uint32_t i = 0; i < 2048 / 4 + 4; i++) off[i] = col32(i * 4);
    }
};
constexpr ColOffsets4 kColOffsets4;
// m ? a : b of four lanes whose masks are whole
AVX2_INLINE __m128i lanePick4(__m128i m, __m128i a, __m128i b) {
    return _mm_castps_si128(_mm_blendv_ps(_mm_castsi128_ps(b), _mm_castsi128_ps(a), _mm_castsi128_ps(m)));
}
// A triangle's edge functions over its box four columns a step, from column xg (a multiple of 4).
struct Edges4 {
    int32_t e1[3], rowStart[3];
    __m128i step[3], ex4[3];
    RAST_INLINE Edges4(const TriSpan& ts, int xg) {
        for (int i = 0; i < 3; i++) {
            e1[i] = int32_t(ts.ex[i] * 16);
            step[i] = _mm_setr_epi32(0, e1[i], 2 * e1[i], 3 * e1[i]);
            ex4[i] = _mm_set1_epi32(4 * e1[i]);
            rowStart[i] = int32_t(ts.e0[i] + ts.bias[i] + ts.ex[i] * 16 * (xg - ts.px0));
        }
    }
    // The row's first step into e; the start moves a row down.
    RAST_INLINE void row(const TriSpan& ts, __m128i* e) {
        for (int i = 0; i < 3; i++) {
            e[i] = _mm_add_epi32(_mm_set1_epi32(rowStart[i]), step[i]);
            rowStart[i] += int32_t(ts.ey[i] * 16);
        }
    }
    // The lanes of step e inside the triangle and in the box's columns (in); e moves a step on.
    RAST_INLINE __m128i cover(__m128i* e, const int32_t* in) const {
        const __m128i out = _mm_or_si128(_mm_or_si128(e[0], e[1]), e[2]); // a sign bit: outside
        for (int i = 0; i < 3; i++) e[i] = _mm_add_epi32(e[i], ex4[i]);
        return _mm_andnot_si128(_mm_srai_epi32(out, 31),
                                _mm_load_si128(reinterpret_cast<const __m128i*>(in)));
    }
};

#define AVX2_FMA_FN __attribute__((target("avx2,fma")))
// Per-thread tables of triangleFlatAvx2, shared by all its forms.
struct TriangleFlatTables {
    alignas(32) double colp[5][2048 + 16];
    alignas(32) double rgba[2048 + 16][4]; // the colour planes' column terms, a column's together
    alignas(16) int32_t colIn[2048 + 16];  // lanes inside [px0, px1]
    uint32_t colOff[(2048 + 16) / 4];      // a step's offset in its row
};

// The untextured triangle four pixels (half a block row) per step, in the forms of
// triangleAvx512 (ZM, Ztst). The rounding adds of 0.5 are a * 1 + 0.5 by fused multiply-adds,
// which round as the adds do: the multiply pipes take them off the add pipes. A box of at most
// 16 columns takes a chunk of rows' masks at once, then draws only the steps they cover.
template <bool Blend, bool Iip, int ZM, int Ztst>
AVX2_FMA_FN uint64_t triangleFlatAvx2(const Setup& su, const TriSpan& ts) {
    TriangleFlatTables& tables = threadTables<TriangleFlatTables>();
    constexpr bool Plain = Ztst != 0;
    auto& colz = tables.colp[0];
    auto& colc = tables.rgba;
    auto& colIn = tables.colIn;
    const int xg = ts.px0 & ~3, nj = ((ts.px1 - xg) | 3) + 1;
    const uint32_t* const colOff = kColOffsets4.off + (xg >> 2);
    const __m256d k16 = _mm256_set1_pd(16.0);
    {
        // the planes' column terms: z four columns a store, the colour one column's r, g, b, a
        const __m256d z0 = _mm256_set1_pd(ts.a0[0]), zdx = _mm256_set1_pd(ts.dx[0]);
        const __m256d c0 = Iip ? _mm256_loadu_pd(&ts.a0[1]) : _mm256_setzero_pd(),
                      cdx = Iip ? _mm256_loadu_pd(&ts.dx[1]) : _mm256_setzero_pd();
        const __m256d vx = _mm256_set1_pd(double(ts.vx));
        const __m128i lo = _mm_set1_epi32(ts.px0), hi = _mm_set1_epi32(ts.px1);
        for (int j = 0; j < nj; j += 4) {
            const __m128i xs = _mm_add_epi32(_mm_set1_epi32(xg + j), _mm_setr_epi32(0, 1, 2, 3));
            const __m256d fx = _mm256_sub_pd(_mm256_mul_pd(_mm256_cvtepi32_pd(xs), k16), vx);
            if constexpr (ZM != 2) _mm256_store_pd(&colz[j], _mm256_add_pd(z0, _mm256_mul_pd(zdx, fx)));
            if constexpr (Iip) {
                const __m256d f01 = _mm256_permute2f128_pd(fx, fx, 0x00),
                              f23 = _mm256_permute2f128_pd(fx, fx, 0x11);
                const __m256d f[4] = {_mm256_permute_pd(f01, 0), _mm256_permute_pd(f01, 15),
                                      _mm256_permute_pd(f23, 0), _mm256_permute_pd(f23, 15)};
                for (int i = 0; i < 4; i++)
                    _mm256_store_pd(colc[j + i], _mm256_add_pd(c0, _mm256_mul_pd(cdx, f[i])));
            }
            if (nj > 16) // the narrow form takes its columns' lanes in registers
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(&colIn[j]),
                    _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi32(lo, xs), _mm_cmpgt_epi32(xs, hi)),
                                     _mm_set1_epi32(-1)));
        }
    }
    const Depth8 d = depth8Of(su);
    const Blend8 k = blend8Of(su);
    const bool test = Plain || d.test, zwrite = Plain || (d.zte && !d.zmsk);
    const bool gequal = Plain ? Ztst == 2 : d.ztst == 2;
    const bool ate = !Plain && su.ate && su.atst != 1;
    const bool zAnyAlpha = !ate || su.afail == 0 || su.afail == 2; // depth written where the alpha test fails
    const bool frameOnlyPass = ate && su.afail == 2;
    const bool keepAlphaOnFail = ate && su.afail == 3;
    Edges4 edges(ts, xg);
    const __m256d half = _mm256_set1_pd(0.5), zmax = _mm256_set1_pd(4294967295.0),
                  zeroD = _mm256_setzero_pd(), bias31 = _mm256_set1_pd(2147483648.0),
                  one = _mm256_set1_pd(1.0);
    const __m128i sign = _mm_set1_epi32(int32_t(0x80000000u)), ones = _mm_set1_epi32(-1);
    const __m128i fba = _mm256_castsi256_si128(d.fba);
    const __m128i zFlat = _mm_set1_epi32(int32_t(uint32_t(ts.a0[0])));
    const __m256d dyc = Iip ? _mm256_loadu_pd(&ts.dy[1]) : zeroD;
    uint8_t* const mem = g_mem;
    // depth beside frame: both rows' offsets are linear in their buffer's block
    const ptrdiff_t zDelta = (ptrdiff_t(su.zbp) - ptrdiff_t(su.fbp)) * ptrdiff_t(VRAM_BLOCK_BYTES);
    uint64_t count = 0;
    uint32_t fy32 = 0, zy32 = 0;
    __m256d rowz = zeroD, rowc = zeroD; // the row terms of z and of r, g, b, a
    // The four pixels at column offset j of the current row at fp and zp, of which cover are inside.
    auto step4 = [&](__m128i * fp, __m128i * zp, size_t j, __m128i cover)
        __attribute__((target("avx2,fma"), always_inline)) {
        __m128i z = zFlat;
        if constexpr (ZM != 2) {
            const __m256d zf = _mm256_add_pd(_mm256_load_pd(&colz[j]), rowz);
            if constexpr (ZM == 1) { // 0 <= z < 2^31 over the box: truncation is the rounding
                z = _mm256_cvttpd_epi32(_mm256_fmadd_pd(zf, one, half));
            } else {
                const __m256d zt = _mm256_min_pd(
                    _mm256_max_pd(_mm256_floor_pd(_mm256_fmadd_pd(zf, one, half)), zeroD), zmax);
                z = _mm_xor_si128(_mm256_cvttpd_epi32(_mm256_sub_pd(zt, bias31)), sign);
            }
        }
        __m128i col = _mm_set1_epi32(int32_t(ts.flat));
        if constexpr (Iip) { // inside 32 bits over the box: the packs saturate as the generic path clamps
            __m128i q[4];
            for (int i = 0; i < 4; i++)
                q[i] = _mm256_cvttpd_epi32(
                    _mm256_fmadd_pd(_mm256_add_pd(_mm256_load_pd(colc[j + i]), rowc), one, half));
            col = _mm_packus_epi16(_mm_packs_epi32(q[0], q[1]), _mm_packs_epi32(q[2], q[3]));
        }
        __m128i apass = ones;
        if (ate) {
            apass = alphaPass4(su.atst, su.aref, col);
            if (su.afail == 0) {
                cover = _mm_and_si128(cover, apass);
                if (_mm_testz_si128(cover, cover)) return;
            }
        }
        const __m128i dst = _mm_load_si128(fp);
        if constexpr (Blend) {
            const __m256i b = blend8(k, _mm256_cvtepu8_epi16(col), _mm256_cvtepu8_epi16(dst));
            col = _mm_packus_epi16(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
        }
        col = _mm_or_si128(col, fba);
        __m128i write = cover;
        if (test) { // z >= zd: max(z, zd) is z; z > zd: max(z, zd) is not zd
            const __m128i zd = _mm_load_si128(zp);
            write = gequal ? _mm_and_si128(write, _mm_cmpeq_epi32(_mm_max_epu32(z, zd), z))
                           : _mm_andnot_si128(_mm_cmpeq_epi32(_mm_max_epu32(z, zd), zd), write);
            if (zwrite)
                _mm_store_si128(zp, lanePick4(zAnyAlpha ? write : _mm_and_si128(write, apass), z, zd));
        } else if (zwrite) {
            _mm_store_si128(
                zp, lanePick4(zAnyAlpha ? write : _mm_and_si128(write, apass), z, _mm_load_si128(zp)));
        }
        // A failed alpha test keeps the frame (ZB_ONLY) or its alpha (RGB_ONLY).
        if (keepAlphaOnFail) {
            const __m128i rgb = _mm_set1_epi32(0xffffff);
            col = _mm_blendv_epi8(_mm_or_si128(_mm_and_si128(col, rgb), _mm_andnot_si128(rgb, dst)), col,
                                  apass);
        }
        _mm_store_si128(fp, lanePick4(frameOnlyPass ? _mm_and_si128(write, apass) : write, col, dst));
    };
    if (nj <= 16) {
        // the edge functions of the row's sixteen columns, two registers of eight
        const __m256i lanes8 = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
        const __m256i xs = _mm256_add_epi32(_mm256_set1_epi32(xg), lanes8),
                      x8 = _mm256_add_epi32(xs, _mm256_set1_epi32(8));
        const __m256i in0 = _mm256_andnot_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(ts.px0), xs),
                                                _mm256_cmpgt_epi32(_mm256_set1_epi32(ts.px1 + 1), xs)),
                      in1 = _mm256_cmpgt_epi32(_mm256_set1_epi32(ts.px1 + 1), x8);
        __m256i e[3][2], ey[3];
        for (int i = 0; i < 3; i++) {
            e[i][0] = _mm256_add_epi32(_mm256_set1_epi32(edges.rowStart[i]),
                                       _mm256_mullo_epi32(lanes8, _mm256_set1_epi32(edges.e1[i])));
            e[i][1] = _mm256_add_epi32(e[i][0], _mm256_set1_epi32(8 * edges.e1[i]));
            ey[i] = _mm256_set1_epi32(int32_t(ts.ey[i] * 16));
        }
        // Chunks of two block rows. A chunk's rows first: their covered lanes, the steps with any
        // (a bit each, four a row) and the planes' row terms; then the covered steps, in any order.
        constexpr int kChunk = 16;
        alignas(32) int32_t rowLanes[kChunk][16];
        alignas(32) double rowTerm[kChunk][4];       // r, g, b, a
        alignas(32) uint32_t stepOff[2][kChunk * 4]; // frame, depth offsets of the steps, four a row
        double rowZ[kChunk];
        // two rows' steps: the columns' offsets, the second row's 32 bytes on
        const __m256i rowPair = _mm256_add_epi32(
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(colOff))),
            _mm256_setr_epi32(0, 0, 0, 0, 32, 32, 32, 32));
        __m256d fyc = _mm256_set1_pd(ts.py0 * 16.0 - ts.vy); // whole numbers
        __m256i covered = _mm256_setzero_si256();            // lanes, negated
        auto rowsOf = [&](auto inside) __attribute__((target("avx2,fma"), always_inline)) {
            for (int yc = ts.py0 & ~7; yc <= ts.py1; yc += kChunk) {
                for (int b = 0; b < 2 - inside; b++)
                    for (int h = 0; h < 2; h++) { // the chunk's block rows
                        const __m256i at =
                            _mm256_add_epi32(_mm256_set1_epi32(int32_t(
                                                 row32(b ? su.zbp : su.fbp, su.fbw, uint32_t(yc + 8 * h)))),
                                             rowPair);
                        for (int k = 0; k < 4; k++)
                            _mm256_store_si256(reinterpret_cast<__m256i*>(&stepOff[b][32 * h + 8 * k]),
                                               _mm256_add_epi32(at, _mm256_set1_epi32(64 * k)));
                    }
                const int r0 = std::max(ts.py0 - yc, 0), r1 = std::min(kChunk, ts.py1 - yc + 1);
                uint64_t steps = 0;
                for (int r = r0; r < r1; r++) {
                    // a sign bit: outside
                    const __m256i out0 = _mm256_or_si256(_mm256_or_si256(e[0][0], e[1][0]), e[2][0]),
                                  out1 = _mm256_or_si256(_mm256_or_si256(e[0][1], e[1][1]), e[2][1]);
                    const __m256i l0 = _mm256_srai_epi32(_mm256_andnot_si256(out0, in0), 31),
                                  l1 = _mm256_srai_epi32(_mm256_andnot_si256(out1, in1), 31);
                    _mm256_store_si256(reinterpret_cast<__m256i*>(&rowLanes[r][0]), l0);
                    _mm256_store_si256(reinterpret_cast<__m256i*>(&rowLanes[r][8]), l1);
                    covered = _mm256_add_epi32(covered, _mm256_add_epi32(l0, l1));
                    // the four steps' halves of a row as 64-bit lanes: steps 0, 2, 1, 3 packed
                    const __m256i four = _mm256_permute4x64_epi64(_mm256_packs_epi32(l0, l1), 0xd8);
                    const unsigned empty = unsigned(_mm256_movemask_pd(
                        _mm256_castsi256_pd(_mm256_cmpeq_epi64(four, _mm256_setzero_si256()))));
                    steps |= uint64_t(empty ^ 15) << (4 * r);
                    for (int i = 0; i < 3; i++)
                        e[i][0] = _mm256_add_epi32(e[i][0], ey[i]),
                        e[i][1] = _mm256_add_epi32(e[i][1], ey[i]);
                    if constexpr (ZM != 2) rowZ[r] = ts.dy[0] * _mm256_cvtsd_f64(fyc);
                    if constexpr (Iip) _mm256_store_pd(rowTerm[r], _mm256_mul_pd(dyc, fyc));
                    fyc = _mm256_add_pd(fyc, k16);
                }
                while (steps) {
                    const size_t at = size_t(__builtin_ctzll(steps)), r = at >> 2;
                    steps &= steps - 1;
                    if constexpr (ZM != 2) rowz = _mm256_broadcast_sd(&rowZ[r]);
                    if constexpr (Iip) rowc = _mm256_load_pd(rowTerm[r]);
                    uint8_t* fp = mem + (inside ? stepOff[0][at] : stepOff[0][at] & kMask);
                    uint8_t* zp = inside ? fp + zDelta : mem + (stepOff[1][at] & kMask);
                    step4(reinterpret_cast<__m128i*>(fp), reinterpret_cast<__m128i*>(zp), (at & 3) * 4,
                          _mm_load_si128(reinterpret_cast<const __m128i*>(&rowLanes[0][0]) + at));
                }
            }
        };
        su.fzInside ? rowsOf(std::true_type{}) : rowsOf(std::false_type{});
        const __m128i c4 =
            _mm_add_epi32(_mm256_castsi256_si128(covered), _mm256_extracti128_si256(covered, 1));
        const __m128i c2 = _mm_add_epi32(c4, _mm_shuffle_epi32(c4, 0x4e));
        return uint64_t(-int64_t(_mm_cvtsi128_si32(_mm_add_epi32(c2, _mm_shuffle_epi32(c2, 0xb1)))));
    }
    for (int y = ts.py0; y <= ts.py1; y++) {
        const double fy = y * 16.0 - ts.vy;
        if constexpr (ZM != 2) rowz = _mm256_set1_pd(ts.dy[0] * fy);
        if constexpr (Iip) rowc = _mm256_mul_pd(dyc, _mm256_set1_pd(fy));
        __m128i e[3];
        edges.row(ts, e);
        rowOffsets32(su, y, ts.py0, fy32, zy32);
        bool seen = false;
        for (int x = xg; x <= ts.px1; x += 4) {
            const int j = x - xg;
            const __m128i cover = edges.cover(e, &colIn[j]);
            const unsigned cm = unsigned(_mm_movemask_ps(_mm_castsi128_ps(cover)));
            if (cm == 0) {
                if (seen) break;
                continue;
            }
            seen = true;
            count += uint64_t(__builtin_popcount(cm));
            step4(reinterpret_cast<__m128i*>(mem + ((colOff[j >> 2] + fy32) & kMask)),
                  reinterpret_cast<__m128i*>(mem + ((colOff[j >> 2] + zy32) & kMask)), j, cover);
        }
    }
    return count;
}

// Per-thread tables of triangleSse2: a column's depth term, its r, g, b, a terms and its u, v, q
// terms (each pixel's side by side), its lanes inside the box and its step's offset in a row.
struct TriangleSse2Tables {
    alignas(16) double colz[2048 + 16];
    alignas(16) double colc[2048 + 16][4];
    alignas(16) double colt[2048 + 16][4]; // u, v, q, q
    alignas(16) int32_t colIn[2048 + 16];
    uint32_t colOff[(2048 + 16) / 4];
};

// texel8(floor(f)) of two lanes, in the low two 32-bit lanes: NaN gives 0, saturated.
RAST_INLINE __m128i texel8x2(__m128d f) {
    const __m128d lim = _mm_set1_pd(kTexelLimit8);
    f = _mm_and_pd(f, _mm_cmpord_pd(f, f));
    f = _mm_min_pd(_mm_max_pd(f, _mm_sub_pd(_mm_setzero_pd(), lim)), lim);
    const __m128i t = _mm_cvttpd_epi32(f); // rounded towards zero: one less where that went up
    const __m128i up = _mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), f));
    return _mm_add_epi32(t, _mm_shuffle_epi32(up, _MM_SHUFFLE(3, 3, 2, 0)));
}

// The triangle at SSE2, four pixels per step, under the plain state (no alpha test, a
// greater(-or-equal) depth test with the depth written; Ztst 0: the state's) and a small (ZM 1)
// or flat (ZM 2) depth plane; the others take the per-pixel path. Textured: each covered pixel
// sampled as the per-pixel path samples it, from a texture apart from frame and depth, under any
// alpha test.
template <bool Blend, bool Iip, int ZM, int Ztst, bool Textured = false>
uint64_t triangleSse2(const Setup& su, const TriSpan& ts) {
    TriangleSse2Tables& tables = threadTables<TriangleSse2Tables>();
    auto& colz = tables.colz;
    auto& colc = tables.colc;
    auto& colt = tables.colt;
    auto& colIn = tables.colIn;
    auto& colOff = tables.colOff;
    const int xg = ts.px0 & ~3, nj = ((ts.px1 - xg) | 3) + 1;
    // a pixel's r, g (0) and b, a (1) terms, its u, v (0) and q (1)
    auto terms = [](const double* p, bool used, bool pair) { // the planes' terms at p, p + 1 or p, p
        return !used ? _mm_setzero_pd() : pair ? _mm_loadu_pd(p) : _mm_set1_pd(*p);
    };
    const __m128d cdx[2] = {terms(&ts.dx[1], Iip, true), terms(&ts.dx[3], Iip, true)},
                  cdy[2] = {terms(&ts.dy[1], Iip, true), terms(&ts.dy[3], Iip, true)};
    const __m128d tdx[2] = {terms(&ts.dx[5], Textured, true), terms(&ts.dx[7], Textured && !su.fst, false)},
                  tdy[2] = {terms(&ts.dy[5], Textured, true), terms(&ts.dy[7], Textured && !su.fst, false)};
    {
        const __m128d za = _mm_set1_pd(ts.a0[0]), zdx = _mm_set1_pd(ts.dx[0]);
        const __m128d ca[2] = {terms(&ts.a0[1], Iip, true), terms(&ts.a0[3], Iip, true)};
        const __m128d ta[2] = {terms(&ts.a0[5], Textured, true),
                               terms(&ts.a0[7], Textured && !su.fst, false)};
        const __m128i lo = _mm_set1_epi32(ts.px0), hi = _mm_set1_epi32(ts.px1);
        for (int j = 0; j < nj; j += 2) {
            const __m128d fx = _mm_setr_pd((xg + j) * 16.0 - ts.vx, (xg + j + 1) * 16.0 - ts.vx);
            if constexpr (ZM != 2) _mm_store_pd(&colz[j], _mm_add_pd(za, _mm_mul_pd(zdx, fx)));
            for (int l = 0; l < 2; l++) {
                const __m128d f = l ? _mm_unpackhi_pd(fx, fx) : _mm_unpacklo_pd(fx, fx);
                for (int h = 0; h < 2; h++) {
                    if constexpr (Iip)
                        _mm_store_pd(&colc[j + l][2 * h], _mm_add_pd(ca[h], _mm_mul_pd(cdx[h], f)));
                    if constexpr (Textured)
                        _mm_store_pd(&colt[j + l][2 * h], _mm_add_pd(ta[h], _mm_mul_pd(tdx[h], f)));
                }
            }
            if (!(j & 3)) {
                const __m128i xs = _mm_add_epi32(_mm_set1_epi32(xg + j), _mm_setr_epi32(0, 1, 2, 3));
                _mm_store_si128(
                    reinterpret_cast<__m128i*>(&colIn[j]),
                    _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi32(lo, xs), _mm_cmpgt_epi32(xs, hi)),
                                     _mm_set1_epi32(-1)));
                colOff[j >> 2] = col32(uint32_t(xg + j));
            }
        }
    }
    const BlendK k(su);
    const Tex tex = su.tex; // a copy: the pixel stores cannot alias it
    const bool fst = su.fst;
    const bool gequal = Ztst ? Ztst == 2 : su.ztst == 2;
    const bool ate = Textured && su.ate && su.atst != 1;
    const bool zAnyAlpha = !ate || su.afail == 0 || su.afail == 2; // depth written where the alpha test fails
    const bool frameOnlyPass = ate && su.afail == 2;
    const bool keepAlphaOnFail = ate && su.afail == 3;
    Edges4 edges(ts, xg);
    const __m128d half = _mm_set1_pd(0.5), oneD = _mm_set1_pd(1.0);
    const __m128i sign = _mm_set1_epi32(int32_t(0x80000000u)), ones = _mm_set1_epi32(-1),
                  zero = _mm_setzero_si128();
    const __m128i fba = _mm_set1_epi32(su.fba ? int32_t(0x80000000u) : 0);
    const __m128i zFlat = _mm_set1_epi32(int32_t(uint32_t(ts.a0[0])));
    uint8_t* const mem = g_mem;
    uint64_t count = 0;
    uint32_t fy32 = 0, zy32 = 0;
    auto rowsOf = [&](auto inside) {
        for (int y = ts.py0; y <= ts.py1; y++) {
            const double fy = y * 16.0 - ts.vy;
            const __m128d fyv = _mm_set1_pd(fy);
            const __m128d rowz = _mm_set1_pd(ts.dy[0] * fy);
            const __m128d rowc0 = _mm_mul_pd(cdy[0], fyv), rowc1 = _mm_mul_pd(cdy[1], fyv);
            const __m128d rowt0 = _mm_mul_pd(tdy[0], fyv), rowt1 = _mm_mul_pd(tdy[1], fyv);
            __m128i e[3];
            edges.row(ts, e);
            rowOffsets32(su, y, ts.py0, fy32, zy32);
            bool seen = false;
            for (int x = xg; x <= ts.px1; x += 4) {
                const int j = x - xg;
                const __m128i cover = edges.cover(e, &colIn[j]);
                const unsigned cm = unsigned(_mm_movemask_ps(_mm_castsi128_ps(cover)));
                if (cm == 0) {
                    if (seen) break;
                    continue;
                }
                seen = true;
                count += 0x4332322132212110ull >> (cm * 4) & 15; // the bits of cm
                __m128i z = zFlat;
                if constexpr (ZM != 2) // ZM 1: truncation is the rounding
                    z = _mm_unpacklo_epi64(
                        _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(_mm_load_pd(&colz[j]), rowz), half)),
                        _mm_cvttpd_epi32(_mm_add_pd(_mm_add_pd(_mm_load_pd(&colz[j + 2]), rowz), half)));
                __m128i col = _mm_set1_epi32(int32_t(ts.flat));
                if constexpr (Iip) { // a pixel's r g b a from two pairs; the packs saturate as the
                                     // per-pixel path clamps
                    __m128i px[4];
                    for (int l = 0; l < 4; l++)
                        px[l] = _mm_unpacklo_epi64(
                            _mm_cvttpd_epi32(
                                _mm_add_pd(_mm_add_pd(_mm_load_pd(&colc[j + l][0]), rowc0), half)),
                            _mm_cvttpd_epi32(
                                _mm_add_pd(_mm_add_pd(_mm_load_pd(&colc[j + l][2]), rowc1), half)));
                    col = _mm_packus_epi16(_mm_packs_epi32(px[0], px[1]), _mm_packs_epi32(px[2], px[3]));
                }
                if constexpr (Textured) {
                    alignas(16) uint32_t tt[4] = {0, 0, 0, 0};
                    for (unsigned m = cm; m; m &= m - 1) {
                        const int l = __builtin_ctz(m);
                        __m128d uv = _mm_add_pd(_mm_load_pd(&colt[j + l][0]), rowt0);
                        if (!fst) { // u / q, v / q where q is not 0 (a division by 1 is exact)
                            __m128d q = _mm_add_pd(_mm_load_pd(&colt[j + l][2]), rowt1);
                            const __m128d q0 = _mm_cmpeq_pd(q, _mm_setzero_pd());
                            q = _mm_or_pd(_mm_and_pd(q0, oneD), _mm_andnot_pd(q0, q));
                            uv = _mm_div_pd(uv, q);
                        }
                        const __m128i c8 = texel8x2(uv);
                        tt[l] = sample(tex, _mm_cvtsi128_si32(c8), _mm_cvtsi128_si32(_mm_srli_si128(c8, 4)),
                                       ts.linear);
                    }
                    const __m128i t = _mm_load_si128(reinterpret_cast<const __m128i*>(tt));
                    const __m128i flo = _mm_unpacklo_epi8(col, zero), fhi = _mm_unpackhi_epi8(col, zero);
                    col = _mm_packus_epi16(
                        texFunction16(tex, _mm_unpacklo_epi8(t, zero), flo, alpha16(flo), k.amask),
                        texFunction16(tex, _mm_unpackhi_epi8(t, zero), fhi, alpha16(fhi), k.amask));
                }
                const uint32_t cx = colOff[j >> 2];
                __m128i* fp =
                    reinterpret_cast<__m128i*>(inside ? mem + fy32 + cx : mem + ((cx + fy32) & kMask));
                __m128i* zp =
                    reinterpret_cast<__m128i*>(inside ? mem + zy32 + cx : mem + ((cx + zy32) & kMask));
                __m128i apass = ones, live = cover;
                if (ate) {
                    apass = alphaPass4(su.atst, su.aref, col);
                    if (su.afail == 0) { // nothing of a failing pixel is written
                        live = _mm_and_si128(cover, apass);
                        if (_mm_movemask_ps(_mm_castsi128_ps(live)) == 0) continue;
                    }
                }
                const __m128i zd = _mm_load_si128(zp), dst = _mm_load_si128(fp); // both before a store
                const __m128i zs = _mm_xor_si128(z, sign), zds = _mm_xor_si128(zd, sign);
                const __m128i write = _mm_and_si128(
                    live, gequal ? _mm_xor_si128(_mm_cmpgt_epi32(zds, zs), ones) : _mm_cmpgt_epi32(zs, zds));
                _mm_store_si128(zp, select128(zAnyAlpha ? write : _mm_and_si128(write, apass), z, zd));
                if constexpr (Blend)
                    col = _mm_packus_epi16(
                        blend16(k, _mm_unpacklo_epi8(col, zero), _mm_unpacklo_epi8(dst, zero)),
                        blend16(k, _mm_unpackhi_epi8(col, zero), _mm_unpackhi_epi8(dst, zero)));
                col = _mm_or_si128(col, fba);
                if (keepAlphaOnFail) { // a failed alpha test keeps the frame's alpha
                    const __m128i rgb = _mm_set1_epi32(0xffffff);
                    col = select128(apass, col,
                                    _mm_or_si128(_mm_and_si128(col, rgb), _mm_andnot_si128(rgb, dst)));
                }
                _mm_store_si128(fp, select128(frameOnlyPass ? _mm_and_si128(write, apass) : write, col, dst));
            }
        }
    };
    su.fzInside ? rowsOf(std::true_type{}) : rowsOf(std::false_type{});
    return count;
}
template <bool B, bool I> void kernelsSse2Of(Setup& su) {
    su.triLanes[0] = nullptr;
    if (su.tme)
        su.triLanes[1] = triangleSse2<B, I, 1, 0, true>, su.triLanes[2] = triangleSse2<B, I, 2, 0, true>;
    else if (su.ztst == 2)
        su.triLanes[1] = triangleSse2<B, I, 1, 2>, su.triLanes[2] = triangleSse2<B, I, 2, 2>;
    else
        su.triLanes[1] = triangleSse2<B, I, 1, 3>, su.triLanes[2] = triangleSse2<B, I, 2, 3>;
}

// triangleLanes at SSE2: the same checks without wider instructions; the planes come from the
// per-pixel path's set-up.
bool triangleLanesSse2(const Setup& su, const TriSpan& ts) {
    if (ts.px1 - ts.px0 >= 2048) return false;
    int64_t cols = ts.px1 - ts.px0 + 16, rows = ts.py1 - ts.py0 + 1;
    for (int i = 0; i < 3; i++)
        if (std::abs(ts.e0[i]) + 1 + std::abs(ts.ex[i]) * 16 * cols + std::abs(ts.ey[i]) * 16 * rows >=
            (int64_t(1) << 30))
            return false;
    for (int p = 1; p < (ts.iip ? 5 : 1); p++)
        if (!(std::fabs(ts.a0[p]) + std::fabs(ts.dx[p]) * 16 * double(cols + 16) +
                  std::fabs(ts.dy[p]) * 16 * double(rows + 16) + 1.0 <
              1073741824.0))
            return false;
    if (!su.zfApart || su.tme) {
        uint64_t flo, fhi, zlo, zhi;
        pagesSpan32(su.fbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, flo, fhi);
        pagesSpan32(su.zbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, zlo, zhi);
        if (!su.zfApart && !apart(flo, fhi, zlo, zhi)) return false;
        if (su.tme) { // texels are read for four pixels before they are written
            const Tex& t = su.tex;
            const int mu = t.wms >= 2 ? 1023 : t.w - 1, mv = t.wmt >= 2 ? 1023 : t.h - 1;
            uint64_t tlo, thi;
            layoutSpan(t.tbp, t.tbw, t.psm, 0, std::max(mu, t.w - 1), 0, std::max(mv, t.h - 1), tlo, thi);
            if (!apart(tlo, thi, flo, fhi) || !apart(tlo, thi, zlo, zhi)) return false;
        }
    }
    int zm = 2;
    if (ts.dx[0] != 0 || ts.dy[0] != 0) { // zSmallOver's corners
        const int xe = (ts.px0 & ~3) + (((ts.px1 - (ts.px0 & ~3)) | 3) + 1) - 1;
        for (int c = 0; c < 4 && zm; c++) {
            const double fx = (c < 2 ? ts.px0 & ~3 : xe) * 16.0 - ts.vx,
                         fy = (c & 1 ? ts.py1 : ts.py0) * 16.0 - ts.vy;
            const double zc = ts.a0[0] + ts.dx[0] * fx + ts.dy[0] * fy;
            if (!(zc >= 1.0 && zc <= 2147483000.0)) zm = 0;
        }
        zm = zm ? 1 : 0;
    }
    if (!su.triLanes[zm]) return false;
    pixelCount() += su.triLanes[zm](su, ts);
    return true;
}

template <bool B, bool I, int Ztst> void kernelsAvx2Of(Setup& su) {
    su.triLanes[0] = triangleFlatAvx2<B, I, 0, Ztst>;
    su.triLanes[1] = triangleFlatAvx2<B, I, 1, Ztst>;
    su.triLanes[2] = triangleFlatAvx2<B, I, 2, Ztst>;
}
template <bool B, bool I, int Ztst> void kernels512Of(Setup& su) {
    su.triLanes[0] = triangleAvx512<B, I, 0, Ztst>;
    su.triLanes[1] = triangleAvx512<B, I, 1, Ztst>;
    su.triLanes[2] = triangleAvx512<B, I, 2, Ztst>;
}
template <bool B, bool I> void kernelsOf(Setup& su, bool plain) {
    if (g_simd >= RAST_SIMD_AVX512) {
        !plain ? kernels512Of<B, I, 0>(su)
               : (su.ztst == 2 ? kernels512Of<B, I, 2>(su) : kernels512Of<B, I, 3>(su));
    } else if (!plain) {
        kernelsAvx2Of<B, I, 0>(su);
    } else {
        su.ztst == 2 ? kernelsAvx2Of<B, I, 2>(su) : kernelsAvx2Of<B, I, 3>(su);
    }
}

void chooseTriLanes(Setup& su) {
    su.triLanes[0] = su.triLanes[1] = su.triLanes[2] = nullptr;
    su.zfApart = su.fzInside = false;
    if (g_forceGeneric || g_simd < RAST_SIMD_SSE2 || (su.tme && g_simd >= RAST_SIMD_AVX2)) return;
    if (su.fpsm != PSM_CT32 || su.fbmsk || su.date || (su.zte && su.zpsm != PSM_Z32)) return;
    const bool plain = (!su.ate || su.atst == 1) && su.zte && su.ztst >= 2 && !su.zmsk;
    const bool avx2Forms = g_simd >= RAST_SIMD_AVX512 || (g_simd >= RAST_SIMD_AVX2 && g_fma);
    const bool plainTex = su.zte && su.ztst >= 2 && !su.zmsk; // the SSE2 textured form: any alpha test
    if (!avx2Forms && !(su.tme ? plainTex : plain)) return;
    if (!avx2Forms)
        su.abe ? (su.iip ? kernelsSse2Of<true, true>(su) : kernelsSse2Of<true, false>(su))
               : (su.iip ? kernelsSse2Of<false, true>(su) : kernelsSse2Of<false, false>(su));
    else if (su.abe)
        su.iip ? kernelsOf<true, true>(su, plain) : kernelsOf<true, false>(su, plain);
    else
        su.iip ? kernelsOf<false, true>(su, plain) : kernelsOf<false, false>(su, plain);
    // A triangle's box lies in the scissor rectangle, so its footprints lie in these.
    if (su.sx0 <= su.sx1 && su.sy0 <= su.sy1) {
        uint64_t flo, fhi, zlo, zhi;
        pagesSpan32(su.fbp, su.fbw, su.sx0, su.sx1, su.sy0, su.sy1, flo, fhi);
        pagesSpan32(su.zbp, su.fbw, su.sx0, su.sx1, su.sy0, su.sy1, zlo, zhi);
        su.fzInside = fhi <= VRAM_BYTES && zhi <= VRAM_BYTES;
    }
    if (!su.zte || su.zmsk) {
        su.zfApart = true;
    } else if (su.sx0 <= su.sx1 && su.sy0 <= su.sy1) {
        uint64_t flo, fhi, zlo, zhi;
        pagesSpan32(su.fbp, su.fbw, su.sx0, su.sx1, su.sy0, su.sy1, flo, fhi);
        pagesSpan32(su.zbp, su.fbw, su.sx0, su.sx1, su.sy0, su.sy1, zlo, zhi);
        su.zfApart = apart(flo, fhi, zlo, zhi);
    }
}

// The untextured triangle in lanes (the state chose its kernels), its colour planes from the
// vertices; false when it does not fit.
AVX2_FN bool triangleLanes(const Setup& su, TriSpan& ts, const Vertex& v0, const Vertex& v1, const Vertex& v2,
                           double x1, double y1, double x2, double y2, double inv) {
    if (ts.px1 - ts.px0 >= 2048) return false;
    if (su.zte && su.ztst == 0) return true;
    if (ts.iip) colourPlanes(v0, v1, v2, x1, y1, x2, y2, inv, ts);
    if (!lanesFitIn(ts)) return false;
    if (!su.zfApart) { // the per-pixel order decides where frame and depth overlap
        uint64_t flo, fhi, zlo, zhi;
        pagesSpan32(su.fbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, flo, fhi);
        pagesSpan32(su.zbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, zlo, zhi);
        if (!apart(flo, fhi, zlo, zhi)) return false;
    }
    const int zm = ts.dx[0] == 0 && ts.dy[0] == 0 ? 2 : int(zSmallOver(ts));
    pixelCount() += su.triLanes[zm](su, ts);
    return true;
}

// The eight-lane textured kernel of a direct texture under simple state.
template <bool B, bool I, bool Z, bool F, bool U = false> TriKernel texKernel8Of() {
    return g_simd >= RAST_SIMD_AVX512 ? triangleTex8Avx512<B, I, Z, F, U> : triangleTex8Avx2<B, I, Z, F, U>;
}
// The state of the kernels' Usual form.
bool usualTex8(const Setup& su, const TriSpan& ts) {
    const Tex& t = su.tex;
    return !su.abe && !su.fst && ts.linear && (t.psm == PSM_CT32 || t.psm == PSM_Z32) && t.tfx == 0 &&
           t.tcc && su.ate && su.atst != 1 && su.afail == 1 && su.zte && su.ztst == 2 && !su.zmsk;
}
template <bool B, bool I> TriKernel texKernel8Of(bool z, bool f) {
    return z ? (f ? texKernel8Of<B, I, true, true>() : texKernel8Of<B, I, true, false>())
             : (f ? texKernel8Of<B, I, false, true>() : texKernel8Of<B, I, false, false>());
}
TriKernel texKernel8(const Setup& su, const TriSpan& ts) {
    if (usualTex8(su, ts))
        return ts.iip ? (ts.zSmall ? texKernel8Of<false, true, true, false, true>()
                                   : texKernel8Of<false, true, false, false, true>())
                      : (ts.zSmall ? texKernel8Of<false, false, true, false, true>()
                                   : texKernel8Of<false, false, false, false, true>());
    if (su.abe)
        return ts.iip ? texKernel8Of<true, true>(ts.zSmall, su.fst)
                      : texKernel8Of<true, false>(ts.zSmall, su.fst);
    return ts.iip ? texKernel8Of<false, true>(ts.zSmall, su.fst)
                  : texKernel8Of<false, false>(ts.zSmall, su.fst);
}

// Gouraud colour planes without slopes as the flat colour they evaluate to everywhere.
void flatColour8(TriSpan& ts) {
    if (!ts.iip) return;
    uint32_t c = 0;
    for (int p = 1; p < 5; p++) {
        if (ts.dx[p] != 0 || ts.dy[p] != 0 || !(ts.a0[p] > -1.0 && ts.a0[p] + 0.5 < 256.0)) return;
        c |= uint32_t(int32_t(ts.a0[p] + 0.5)) << (8 * (p - 1)); // as the kernels round and pack it
    }
    ts.iip = false, ts.flat = c;
}
// The textured triangle in lanes where its edge functions and colour planes fit 32 bits over
// the bounding box: under simple state with the texture apart from frame and depth, or else
// with the per-pixel tests. False when it is not that case.
bool triangleFast(const Setup& su, TriSpan& ts) {
    bool simple = su.fpsm == PSM_CT32 && !su.fbmsk && !su.date && (!su.zte || su.zpsm == PSM_Z32);
    if (ts.px1 - ts.px0 >= 2048) return false;
    if (su.zte && su.ztst == 0) return true;
    if (!lanesFit(ts)) return false;
    if (simple) {
        uint64_t flo, fhi, zlo = 0, zhi = 0;
        pagesSpan32(su.fbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, flo, fhi);
        if (su.zte) pagesSpan32(su.zbp, su.fbw, ts.px0, ts.px1, ts.py0, ts.py1, zlo, zhi);
        // the per-pixel order decides where frame and depth overlap
        if (su.zte && !su.zmsk && !apart(flo, fhi, zlo, zhi)) simple = false;
        if (simple) { // texels are read for four pixels before they are written
            const Tex& t = su.tex;
            int mu = t.wms >= 2 ? 1023 : t.w - 1, mv = t.wmt >= 2 ? 1023 : t.h - 1;
            uint64_t tlo, thi;
            layoutSpan(t.tbp, t.tbw, t.psm, 0, std::max(mu, t.w - 1), 0, std::max(mv, t.h - 1), tlo, thi);
            simple = apart(tlo, thi, flo, fhi) && (!su.zte || apart(tlo, thi, zlo, zhi));
        }
    }
    prefetchBox(su, ts);
    ts.zSmall = zSmallOver(ts);
    using T = std::true_type;
    using F = std::false_type;
    auto pick = [&](auto shade, auto fst, auto blend) {
        auto run = [&](auto iip, auto zs) {
            constexpr bool B = decltype(blend)::value, I = decltype(iip)::value, Z = decltype(zs)::value;
            pixelCount() += triangleAvx2<B, I, Z, decltype(shade)::value, decltype(fst)::value>(su, ts);
        };
        ts.iip ? (ts.zSmall ? run(T{}, T{}) : run(T{}, F{})) : (ts.zSmall ? run(F{}, T{}) : run(F{}, F{}));
    };
    using TexSimple = std::integral_constant<TriShade, TRI_TEX_SIMPLE>;
    using TexTests = std::integral_constant<TriShade, TRI_TEX_TESTS>;
    const uint32_t tpsm = su.tex.psm;
    if (simple && (tpsm == PSM_CT32 || tpsm == PSM_CT24 || tpsm == PSM_Z32 || tpsm == PSM_Z24)) {
        flatColour8(ts);
        pixelCount() += texKernel8(su, ts)(su, ts);
        return true;
    }
    if (!simple)
        su.fst ? pick(TexTests{}, T{}, F{}) : pick(TexTests{}, F{}, F{});
    else if (su.fst)
        su.abe ? pick(TexSimple{}, T{}, T{}) : pick(TexSimple{}, T{}, F{});
    else
        su.abe ? pick(TexSimple{}, F{}, T{}) : pick(TexSimple{}, F{}, F{});
    return true;
}
#else
void chooseTriLanes(Setup& su) {
    su.triLanes[0] = su.triLanes[1] = su.triLanes[2] = nullptr;
    su.zfApart = su.fzInside = false;
}
#endif

// Whether the texel steps (in 1/16 texel a pixel) minify: the longer of the x and y steps is
// more than a texel. By squares; hypot where a square is not a number, as its maximum then decides.
RAST_INLINE bool minifies(double ux, double vx, double uy, double vy) {
    double sx = ux * ux + vx * vx, sy = uy * uy + vy * vy;
    if (std::isnan(sx) || std::isnan(sy))
        return std::max(std::hypot(ux, vx), std::hypot(uy, vy)) * 16.0 > 256.0;
    return std::max(sx, sy) > 256.0;
}

#if RAST_AVX2_CODE
// The texel columns and rows (unwrapped) a textured triangle's pixels sample, nearest or
// bilinear: its vertices' coordinates with a texel's margin for the rounding of the planes.
// Empty where q is not of one sign at the vertices or the coordinates are far out.
void texelBox(const Setup& su, const Vertex* const v[3], TriSpan& ts) {
    ts.box[0] = 1, ts.box[1] = 0;
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    const double sw = su.tex.w * 256.0, th = su.tex.h * 256.0, q0 = su.fst ? 1.0 : double(v[0]->q);
    for (int i = 0; i < 3; i++) {
        double c[2];
        if (su.fst) {
            c[0] = v[i]->u * 16.0, c[1] = v[i]->v * 16.0;
        } else {
            const double q = v[i]->q;
            if (!(q * q0 > 0)) return;
            c[0] = vertexTexel(v[i]->s * sw) / q, c[1] = vertexTexel(v[i]->t * th) / q;
        }
        for (int k = 0; k < 2; k++) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    for (int k = 0; k < 2; k++) {
        if (!(lo[k] > -double(1 << 28) && hi[k] < double(1 << 28))) return;
        ts.box[2 * k] = int32_t(std::floor((lo[k] - 128.0) / 256.0)) - 1;
        ts.box[2 * k + 1] = int32_t(std::floor(hi[k] / 256.0)) + 2;
    }
}
#endif

void drawTriangle(const Setup& su, const Vertex& w0, const Vertex& w1, const Vertex& w2) {
    int64_t area = int64_t(w1.x - w0.x) * (w2.y - w0.y) - int64_t(w2.x - w0.x) * (w1.y - w0.y);
    if (area == 0) return;
    const uint32_t flat = packRGBA(w2);
    const Vertex& v0 = w0;
    const Vertex& v1 = area < 0 ? w2 : w1;
    const Vertex& v2 = area < 0 ? w1 : w2;
    area = std::abs(area);
    const Vertex* v[3] = {&v0, &v1, &v2};
    int minx = std::min({v0.x, v1.x, v2.x}), maxx = std::max({v0.x, v1.x, v2.x});
    int miny = std::min({v0.y, v1.y, v2.y}), maxy = std::max({v0.y, v1.y, v2.y});
    int px0 = std::max((minx + 15) >> 4, su.sx0), px1 = std::min(maxx >> 4, su.sx1);
    int py0 = std::max((miny + 15) >> 4, su.sy0), py1 = std::min(maxy >> 4, su.sy1);
    if (px0 > px1 || py0 > py1) return;
    int ry0 = std::max(py0, su.by0), ry1 = std::min(py1, su.by1);
    if (ry0 > ry1) return;
    py0 = ry0, py1 = ry1; // the edge functions are evaluated at each row directly
    // Edge i runs from v[i] to v[(i+1)%3]; inside is E >= 0 (E > 0 on edges that are not top-left).
    TriSpan ts;
    ts.px0 = px0, ts.px1 = px1, ts.py0 = py0, ts.py1 = py1;
    int64_t *ex = ts.ex, *ey = ts.ey, *e0 = ts.e0, *bias = ts.bias;
    for (int i = 0; i < 3; i++) {
        const Vertex& a = *v[i];
        const Vertex& b = *v[(i + 1) % 3];
        ex[i] = -(int64_t(b.y) - a.y); // dE/dx per 1/16 pixel
        ey[i] = int64_t(b.x) - a.x;    // dE/dy
        // E(x, y) = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x)
        e0[i] = ey[i] * (int64_t(py0) * 16 - a.y) + ex[i] * (int64_t(px0) * 16 - a.x);
        bool top = a.y == b.y && b.x > a.x;
        bool left = b.y < a.y;
        bias[i] = (top || left) ? 0 : -1;
    }
    // Attribute planes over (x - v0.x, y - v0.y) in 1/16 pixel.
    double x1 = v1.x - v0.x, y1 = v1.y - v0.y, x2 = v2.x - v0.x, y2 = v2.y - v0.y;
    double inv = 1.0 / double(area);
    auto plane = [&](double a0, double a1, double a2) {
        Plane p;
        p.a0 = a0;
        p.dx = ((a1 - a0) * y2 - (a2 - a0) * y1) * inv;
        p.dy = ((a2 - a0) * x1 - (a1 - a0) * x2) * inv;
        return p;
    };
    Plane pz = plane(v0.z, v1.z, v2.z);
#if RAST_AVX2_CODE
    ts.vx = v0.x, ts.vy = v0.y;
    ts.iip = su.iip;
    ts.flat = flat;
    if (su.triLanes[1] && !su.triLanes[0]) { // the SSE2 forms
        const Plane pl[5] = {pz, plane(v0.r, v1.r, v2.r), plane(v0.g, v1.g, v2.g), plane(v0.b, v1.b, v2.b),
                             plane(v0.a, v1.a, v2.a)};
        for (int p = 0; p < (su.iip ? 5 : 1); p++)
            ts.a0[p] = pl[p].a0, ts.dx[p] = pl[p].dx, ts.dy[p] = pl[p].dy;
        if (!su.tme && triangleLanesSse2(su, ts)) return;
    } else if (su.triLanes[0]) {
        ts.a0[0] = pz.a0, ts.dx[0] = pz.dx, ts.dy[0] = pz.dy;
        if (triangleLanes(su, ts, v0, v1, v2, x1, y1, x2, y2, inv)) return;
    }
#endif
    Plane pr{}, pg{}, pb{}, pa{};
    if (su.iip) {
        pr = plane(v0.r, v1.r, v2.r), pg = plane(v0.g, v1.g, v2.g);
        pb = plane(v0.b, v1.b, v2.b), pa = plane(v0.a, v1.a, v2.a);
    }
#if RAST_AVX2_CODE
    const bool lanes = su.tme && g_simd >= RAST_SIMD_AVX2 && !g_forceGeneric;
    if (lanes) {
        const Plane* const pl[5] = {&pz, &pr, &pg, &pb, &pa};
        for (int p = 0; p < 5; p++) ts.a0[p] = pl[p]->a0, ts.dx[p] = pl[p]->dx, ts.dy[p] = pl[p]->dy;
    }
#endif
    Plane pu{}, pv{}, pq{};
    bool linear = false;
    if (su.tme) {
        if (su.fst) {
            pu = plane(v0.u * 16.0, v1.u * 16.0, v2.u * 16.0);
            pv = plane(v0.v * 16.0, v1.v * 16.0, v2.v * 16.0);
            linear = minifies(pu.dx, pv.dx, pu.dy, pv.dy) ? su.tex.minLinear : su.tex.magLinear;
        } else {
            double sw = su.tex.w * 256.0, th = su.tex.h * 256.0;
            pu = plane(vertexTexel(v0.s * sw), vertexTexel(v1.s * sw), vertexTexel(v2.s * sw));
            pv = plane(vertexTexel(v0.t * th), vertexTexel(v1.t * th), vertexTexel(v2.t * th));
            pq = plane(v0.q, v1.q, v2.q);
            double cx = (x1 + x2) / 3.0, cy = (y1 + y2) / 3.0, q = pq.at(cx, cy);
            if (q == 0) q = 1;
            double u = pu.at(cx, cy), w = pv.at(cx, cy);
            double dudx = (pu.dx * q - u * pq.dx) / (q * q), dvdx = (pv.dx * q - w * pq.dx) / (q * q);
            double dudy = (pu.dy * q - u * pq.dy) / (q * q), dvdy = (pv.dy * q - w * pq.dy) / (q * q);
            linear = minifies(dudx, dvdx, dudy, dvdy) ? su.tex.minLinear : su.tex.magLinear;
        }
    }
#if RAST_AVX2_CODE
    if (lanes) {
        const Plane* const pt[3] = {&pu, &pv, &pq};
        for (int p = 5; p < 8; p++)
            ts.a0[p] = pt[p - 5]->a0, ts.dx[p] = pt[p - 5]->dx, ts.dy[p] = pt[p - 5]->dy;
        ts.linear = linear;
        texelBox(su, v, ts);
        if (triangleFast(su, ts)) return;
    }
    if (su.tme && su.triLanes[1] && g_simd < RAST_SIMD_AVX2) {
        const Plane* const pt[3] = {&pu, &pv, &pq};
        for (int p = 5; p < 8; p++)
            ts.a0[p] = pt[p - 5]->a0, ts.dx[p] = pt[p - 5]->dx, ts.dy[p] = pt[p - 5]->dy;
        ts.linear = linear;
        if (triangleLanesSse2(su, ts)) return;
    }
#endif
    uint64_t count = 0;
    for (int y = py0; y <= py1; y++) {
        int64_t e[3];
        for (int i = 0; i < 3; i++) e[i] = e0[i] + ey[i] * 16 * (y - py0);
        double fy = y * 16.0 - v0.y;
        for (int x = px0; x <= px1; x++) {
            if (e[0] + bias[0] >= 0 && e[1] + bias[1] >= 0 && e[2] + bias[2] >= 0) {
                double fx = x * 16.0 - v0.x;
                double zf = pz.at(fx, fy);
                uint32_t z = zf <= 0 ? 0 : (zf >= 4294967295.0 ? 0xffffffffu : uint32_t(zf + 0.5));
                uint32_t c = flat;
                if (su.iip) {
                    auto ch = [&](const Plane& p) {
                        double t = p.at(fx, fy) + 0.5;
                        return t <= 0 ? 0u : (t >= 255 ? 255u : uint32_t(t));
                    };
                    c = ch(pr) | ch(pg) << 8 | ch(pb) << 16 | ch(pa) << 24;
                }
                if (su.tme) {
                    double u = pu.at(fx, fy), w = pv.at(fx, fy);
                    if (!su.fst) {
                        double q = pq.at(fx, fy);
                        if (q != 0) u /= q, w /= q;
                    }
                    c = texFunction(su.tex,
                                    sample(su.tex, texel8(std::floor(u)), texel8(std::floor(w)), linear), c);
                }
                fragment(su, x, y, z, c);
                count++;
            }
            for (int i = 0; i < 3; i++) e[i] += ex[i] * 16;
        }
    }
    pixelCount() += count;
}

void drawCommand(const Setup& su, uint32_t kind, const Vertex* v) {
    switch (kind) {
        case RAST_POINT: drawPoint(su, v[0]); break;
        case RAST_LINE: drawLine(su, v[0], v[1]); break;
        case RAST_TRIANGLE: drawTriangle(su, v[0], v[1], v[2]); break;
        default: drawSprite(su, v[0], v[1]); break;
    }
}

// ---- rasterising beside the game ----
// Primitives are queued and drawn in bands of 16 rows. Inside one batch every primitive has the
// same frame and depth buffers, so a pixel's addresses belong to one band; a band is drawn by one
// thread at a time (whoever holds it: a worker or, finishing the queue, the game's thread), in
// queue order, so the pictures do not depend on the threads. Frame, depth and texture footprints
// are kept apart within a batch. A new buffer or a texture over what the batch draws starts the
// next batch behind a barrier: no band draws past it before every band has reached it, so the
// game's thread goes on queueing while the workers draw. Read-backs and transfers finish the
// queue first.
// Queue positions only grow; a command's slot is its position modulo the queue, which holds at
// most a queue's worth not yet drawn. A worker with nothing to draw spins a while, then sleeps;
// the game's thread wakes the sleepers only for enough work.
constexpr int kBandRows = 16;
constexpr int kBands = 2048 / kBandRows;
constexpr int kPageRows = 32; // rows of a kMoveRows page row, a whole number of bands
constexpr size_t kQueue = 8192;
constexpr size_t kBarriers = 512;
constexpr int kMaxWorkers = 16;
constexpr int kSpins = 256;          // pause steps before a waiting thread also yields
constexpr int64_t kSpinNs = 200000;  // a worker waits this long for work before it sleeps
constexpr uint64_t kWakeArea = 8192; // queued pixels (bounding boxes) worth waking the workers for

constexpr size_t kFlight = 96;          // footprints kept of the batches in flight
constexpr size_t kPublishCount = 8;     // commands, or
constexpr uint64_t kPublishArea = 4096; // pixels, worth showing the workers

// Commands of ours: page rows moved inside video memory, each by its first band; bytes of an
// image transfer written, by the first band; a 4-bit lane moved in place, each block row by its
// band.
constexpr uint32_t kMoveRows = 8;
constexpr uint32_t kWrites = 9;
constexpr uint32_t kLane = 10;
constexpr uint32_t kLaneBatch = ~1u; // the open batch's frame when it holds lane moves
constexpr int kLaneBuffers = 8;      // buffers of one batch of lane moves

struct Command {
    Setup su;
    Vertex v[3];
    uint32_t kind;
    uint32_t moveTo, moveFrom, moveRow; // kMoveRows: byte offsets and a row's bytes
    const uint8_t* writes;              // kWrites: entries of offset (4 bytes), count (2), bytes
    size_t writesSize;
    uint32_t lane[4]; // kLane: buffer, width, source and destination columns
};
struct Rows {
    int16_t y0, y1; // rows a command can touch, apart from it so that a band's scan stays dense
};

struct Span {
    uint64_t lo = 0, hi = 0; // empty when lo == hi
    void add(uint64_t l, uint64_t h) {
        if (lo == hi)
            lo = l, hi = h;
        else
            lo = std::min(lo, l), hi = std::max(hi, h);
    }
    bool meets(uint64_t l, uint64_t h) const { return lo != hi && !apart(lo, hi, l, h); }
};

RAST_INLINE void cpuRelax() {
#if RAST_SSE2
    _mm_pause();
#endif
}

struct Pool {
    std::vector<std::thread> threads;
    std::unique_ptr<Command[]> cmds{new Command[kQueue]};
    std::unique_ptr<Rows[]> rows{new Rows[kQueue]};
    size_t count = 0;                             // queued (game thread only)
    size_t drained = 0;                           // everything before it is drawn (game thread only)
    uint64_t unwoken = 0;                         // pixels queued since the workers were last woken
    uint64_t unpublished = 0;                     // pixels queued since the last publish
    alignas(64) std::atomic<size_t> published{0}; // visible to the workers
    std::atomic<int> bands{0};                    // bands the published commands reach
    std::atomic<size_t> barriers{0};              // batch starts pushed (game thread writes)
    std::atomic<size_t> barrier[kBarriers];       // their positions, by number modulo kBarriers
    std::atomic<int> reach[kBarriers];            // bands the batch before each reaches
    std::atomic<int> openReach{0};                // bands the open batch reaches
    alignas(64) std::atomic<size_t> passed{0};    // barriers every band has reached
    alignas(64) std::atomic<uint32_t> wake{0};    // bumped to wake sleeping workers
    std::atomic<int> sleepers{0};
    std::atomic<bool> stop{false};
    struct alignas(64) Band {
        std::atomic<size_t> done{0}; // drawn up to here
        std::atomic<bool> held{false};
    } band[kBands];
    struct alignas(64) Pixels {
        uint64_t n = 0;
    } pixels[kMaxWorkers];
    int nw = 0; // workers started
    // image bytes kept (rastStageBytes) and the queued ones, freed when drawn
    std::vector<uint8_t> staged;
    size_t stagedLast = 0; // the last entry's offset in staged
    uint64_t stagedLo = 0, stagedHi = 0;
    std::vector<std::vector<uint8_t>> writes;
    // the batch
    bool open = false;
    uint32_t fbp, fbw, fpsm, zbp, zpsm;
    Span frame, depth, tex;
    struct Flight {
        Span sp;
        size_t barrier; // the one that ends its batch: drawn once every band has passed it
    };
    std::vector<Flight> flight; // footprints of the batches before it not yet known drawn
    struct LaneBuffer {
        uint32_t bp, bw;
        Span sp;
    } laneBuf[kLaneBuffers]; // the lane batch's buffers and their footprints
    int laneBufs = 0;

    ~Pool() { stopThreads(); }
    void wakeWorkers() {
        unwoken = 0;
        std::atomic_thread_fence(std::memory_order_seq_cst); // the publish before the sleepers' count
        wakeSleepers();
    }
    void wakeSleepers() {
        if (sleepers.load() > 0) {
            wake.fetch_add(1);
            wake.notify_all();
        }
    }
    // Moves whenever there may be more to draw.
    size_t progress() const { return published.load() + passed.load(); }
    void stopThreads() {
        stop.store(true);
        wake.fetch_add(1);
        wake.notify_all();
        for (std::thread& th : threads) th.join();
        threads.clear();
        stop.store(false);
    }
};
Pool g_pool;
bool g_drawing = true; // off: primitives are decoded and counted, no pixel is filled

// One 8-pixel lane of 4-bit blocks onto another of the same blocks, block rows y0..y1 (whole
// blocks): byte lane sx / 8 % 4 of every word over byte lane dx / 8 % 4.
void moveLane(uint32_t bp, uint32_t bw, uint32_t sx, uint32_t dx, uint32_t y0, uint32_t y1) {
    const uint32_t ss = sx / 8 % 4 * 8, ds = dx / 8 % 4 * 8;
    for (uint32_t y = y0; y <= y1; y += 16) {
        const uint32_t at = (vramNibble4(bp, bw, dx, y & 2047) >> 1) & ~3u;
        uint32_t b[64];
        std::memcpy(b, g_mem + at, sizeof b);
        for (uint32_t& x : b) x = (x & ~(0xffu << ds)) | ((x >> ss) & 0xffu) << ds;
        std::memcpy(g_mem + at, b, sizeof b);
    }
}

// Draws what is published, up to the first barrier not passed, of the bands not held by another
// thread; passes the barrier when every band has reached it. False when there was nothing to take.
// `self`: the worker (-1: the game's thread); `seen`: the progress it looked at.
// Each worker owns an even share of the batch's bands, the same part of the picture at any buffer
// height, so that a pass mostly reads and writes what the same worker drew in the pass before; it
// takes the others' bands, last first, when its own are done.
bool drawBands(int self, size_t& seen) {
    Pool& p = g_pool;
    size_t to = p.published.load(std::memory_order_acquire);
    const int nb = p.bands.load(std::memory_order_relaxed);
    const size_t pass = p.passed.load();
    seen = to + pass;
    const bool barred = pass < p.barriers.load(std::memory_order_acquire);
    int reach = (barred ? p.reach[pass % kBarriers] : p.openReach).load(std::memory_order_relaxed);
    if (barred) {
        to = std::min(to, p.barrier[pass % kBarriers].load());
        if (p.passed.load() != pass) return true; // its slot may have been taken again: look again
    }
    if (reach < 1 || reach > nb) reach = nb;
    bool did = false;
    for (int k = 0; k < 2 * nb; k++) {
        const int b = k < nb ? k : 2 * nb - 1 - k;
        if ((self >= 0 && std::min(p.nw - 1, b * p.nw / reach) == self) != (k < nb)) continue;
        Pool::Band& band = p.band[b];
        if (band.done.load(std::memory_order_relaxed) >= to || band.held.load(std::memory_order_relaxed) ||
            band.held.exchange(true, std::memory_order_acquire))
            continue;
        size_t from = band.done.load(std::memory_order_relaxed);
        if (from >= to) { // another thread drew it further meanwhile
            band.held.store(false, std::memory_order_release);
            continue;
        }
        int y0 = b * kBandRows, y1 = y0 + kBandRows - 1;
        for (size_t i = from; i < to; i++) {
            const Rows r = p.rows[i % kQueue];
            if (r.y1 < y0 || r.y0 > y1) continue;
            const Command& c = p.cmds[i % kQueue];
            if (c.kind == kMoveRows) {
                if (b * kBandRows % kPageRows) continue; // the page row's first band moves it
                const size_t off = size_t(b * kBandRows / kPageRows) * c.moveRow;
                std::memmove(g_mem + c.moveTo + off, g_mem + c.moveFrom + off, c.moveRow);
                continue;
            }
            if (c.kind == kLane) {
                moveLane(c.lane[0], c.lane[1], c.lane[2], c.lane[3], uint32_t(std::max(y0, int(r.y0))),
                         uint32_t(std::min(y1, int(r.y1))));
                continue;
            }
            if (c.kind == kWrites) {
                for (const uint8_t *w = c.writes, *end = w + c.writesSize; w < end;) {
                    uint32_t off;
                    uint16_t n;
                    std::memcpy(&off, w, 4), std::memcpy(&n, w + 4, 2);
                    std::memcpy(g_mem + off, w + 6, n);
                    w += 6 + n;
                }
                continue;
            }
            Setup su = c.su;
            su.by0 = y0, su.by1 = y1;
            drawCommand(su, c.kind, c.v);
        }
        band.done.store(to, std::memory_order_release);
        band.held.store(false, std::memory_order_release);
        did = true;
    }
    if (barred && to == p.barrier[pass % kBarriers].load()) {
        bool all = true;
        for (int b = 0; b < nb && all; b++) all = p.band[b].done.load(std::memory_order_acquire) >= to;
        size_t expect = pass;
        if (all && p.passed.compare_exchange_strong(expect, pass + 1)) {
            p.wakeSleepers();
            did = true;
        }
    }
    return did;
}

// Spins, then spins and yields, until the published position moves from seen (true) or
// kSpinNs pass (false).
bool waitPublished(size_t seen) {
    Pool& p = g_pool;
    auto moved = [&] { return p.progress() != seen || p.stop.load(std::memory_order_relaxed); };
    for (int i = 0; i < kSpins; i++) {
        if (moved()) return true;
        cpuRelax();
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::nanoseconds(kSpinNs);
    do {
        std::this_thread::yield();
        for (int i = 0; i < 32; i++) {
            if (moved()) return true;
            cpuRelax();
        }
    } while (std::chrono::steady_clock::now() < end);
    return moved();
}

void workerMain(int w) {
    Pool& p = g_pool;
    t_pixelSink = &p.pixels[w].n;
    for (;;) {
        size_t seen;
        if (drawBands(w, seen)) continue;
        if (p.stop.load()) return;
        // The next pass usually comes within a band's drawing time: wait for it awake, giving the
        // processor to any other ready thread, so that no wake-up is needed.
        if (waitPublished(seen)) continue;
        uint32_t e = p.wake.load();
        p.sleepers.fetch_add(1);
        if (p.progress() == seen && !p.stop.load()) p.wake.wait(e);
        p.sleepers.fetch_sub(1);
    }
}

// Shows the queued commands to the workers; a store the workers watch costs, so small commands
// are shown a few at a time (finishAll shows the rest).
void publish(bool now) {
    Pool& p = g_pool;
    const size_t shown = p.published.load(std::memory_order_relaxed);
    if (!now && p.count - shown < kPublishCount && p.unpublished < kPublishArea) return;
    p.unpublished = 0;
    p.published.store(p.count, std::memory_order_release);
    if (p.unwoken >= kWakeArea) p.wakeWorkers();
}

void flushStaged();

void finishAll() {
    Pool& p = g_pool;
    flushStaged();
    p.open = false;
    if (p.count == p.drained) return;
    publish(true);
    // Help, then wait for the bands still held.
    int nb = p.bands.load(std::memory_order_relaxed);
    for (int spins = 0;;) {
        size_t seen;
        if (drawBands(-1, seen)) continue;
        bool all = true;
        for (int b = 0; b < nb && all; b++)
            all = !p.band[b].held.load(std::memory_order_acquire) &&
                  p.band[b].done.load(std::memory_order_acquire) == p.count;
        if (all) break;
        if (++spins < kSpins)
            cpuRelax();
        else
            std::this_thread::yield();
    }
    std::atomic_thread_fence(std::memory_order_acquire);
    p.drained = p.count;
    p.flight.clear();
    p.writes.clear();
    p.passed.store(p.barriers.load());
    p.bands.store(0, std::memory_order_relaxed);
    p.openReach.store(0, std::memory_order_relaxed);
    for (int b = nb; b < kBands; b++) p.band[b].done.store(p.count, std::memory_order_relaxed);
    for (int w = 0; w < p.nw; w++) {
        S().stats.pixels += p.pixels[w].n;
        p.pixels[w].n = 0;
    }
}

// Byte range holding the rectangle of a buffer in its layout: from its first page to the end of
// its last (past the end of memory when it wraps, which overlaps everything).
void layoutSpan(uint32_t bp, uint32_t bw, uint32_t psm, int x0, int x1, int y0, int y1, uint64_t& lo,
                uint64_t& hi) {
    int cls = vramLayoutClass(psm);
    int pw = cls >= 16 ? 64 : 128, ph = cls == 32 ? 32 : (cls == 4 ? 128 : 64);
    uint64_t pages = cls >= 16 ? (bw ? bw : 1) : (bw > 1 ? (bw + 1) / 2 : 1);
    uint64_t first = uint64_t(y0 / ph) * pages + uint64_t(x0 / pw),
             last = uint64_t(y1 / ph) * pages + uint64_t(x1 / pw);
    lo = (bp + first * VRAM_PAGE_BLOCKS) * VRAM_BLOCK_BYTES;
    hi = (bp + (last + 1) * VRAM_PAGE_BLOCKS) * VRAM_BLOCK_BYTES;
}

// layoutSpan to the block when the rectangle lies in one page (small textures and uploads).
void footSpan(uint32_t bp, uint32_t bw, uint32_t psm, int x0, int x1, int y0, int y1, uint64_t& lo,
              uint64_t& hi) {
    const int cls = vramLayoutClass(psm);
    const int pw = cls >= 16 ? 64 : 128, ph = cls == 32 ? 32 : (cls == 4 ? 128 : 64);
    if (x0 < 0 || y0 < 0 || x0 / pw != x1 / pw || y0 / ph != y1 / ph) {
        layoutSpan(bp, bw, psm, x0, x1, y0, y1, lo, hi);
        return;
    }
    const int bx = cls == 4 ? 32 : cls == 32 ? 8 : 16, by = cls <= 8 ? 16 : 8;
    uint32_t first = VRAM_BLOCKS, last = 0;
    for (int y = y0 - y0 % by; y <= y1; y += by)
        for (int x = x0 - x0 % bx; x <= x1; x += bx) {
            const uint32_t ux = uint32_t(x), uy = uint32_t(y);
            const uint32_t byte = cls == 4    ? vramNibble4(bp, bw, ux, uy) >> 1
                                  : cls == 8  ? vramOffset8(bp, bw, ux, uy)
                                  : cls == 16 ? vramOffset16(bp, bw, ux, uy)
                                              : vramOffset32(bp, bw, ux, uy);
            first = std::min(first, byte / VRAM_BLOCK_BYTES), last = std::max(last, byte / VRAM_BLOCK_BYTES);
        }
    lo = uint64_t(first) * VRAM_BLOCK_BYTES, hi = (uint64_t(last) + 1) * VRAM_BLOCK_BYTES;
}

// Queue position before which everything is drawn.
size_t drawnTo() {
    Pool& p = g_pool;
    const size_t passed = p.passed.load();
    return passed ? std::max(p.drained, p.barrier[(passed - 1) % kBarriers].load()) : p.drained;
}

// Forgets the footprints of the batches every band has drawn.
void dropDrawn() {
    Pool& p = g_pool;
    const size_t passed = p.passed.load();
    std::erase_if(p.flight, [passed](const Pool::Flight& f) { return f.barrier < passed; });
}

// Starts the next batch behind a barrier (or after finishing the queue).
void nextBatch() {
    Pool& p = g_pool;
    if (p.count == p.drained) return;
    size_t n = p.barriers.load(std::memory_order_relaxed);
    if (p.flight.size() + 3 > kFlight) dropDrawn();
    if (n - p.passed.load() == kBarriers || p.flight.size() + 3 > kFlight) {
        finishAll();
        return;
    }
    p.barrier[n % kBarriers].store(p.count);
    p.reach[n % kBarriers].store(p.openReach.load(std::memory_order_relaxed), std::memory_order_relaxed);
    p.openReach.store(0, std::memory_order_relaxed);
    p.barriers.store(n + 1, std::memory_order_release);
    for (const Span& sp : {p.frame, p.depth, p.tex})
        if (sp.lo != sp.hi) p.flight.push_back(Pool::Flight{sp, n});
}

// Starts a batch of commands of ours (frame: ~0u, none joins it; kLaneBatch: lane moves) with the
// footprints they write and read.
void startOurs(uint32_t frame, const Span& writes, const Span& reads) {
    Pool& p = g_pool;
    if (p.count - p.drained == kQueue) finishAll();
    nextBatch();
    p.open = true;
    p.fbp = frame;
    p.frame = writes, p.tex = reads, p.depth = Span{};
}

// Queues a command of ours in the open batch over rows y0..y1, worth `work` pixels.
Command& queueOurs(uint32_t kind, int y0, int y1, uint64_t work) {
    Pool& p = g_pool;
    Command& c = p.cmds[p.count++ % kQueue];
    c.kind = kind;
    p.rows[(p.count - 1) % kQueue] = Rows{int16_t(y0), int16_t(y1)};
    const int nb = y1 / kBandRows + 1;
    if (nb > p.bands.load(std::memory_order_relaxed)) p.bands.store(nb, std::memory_order_relaxed);
    if (nb > p.openReach.load(std::memory_order_relaxed)) p.openReach.store(nb, std::memory_order_relaxed);
    p.unwoken += work, p.unpublished += work;
    return c;
}

// Queues the kept image bytes as a batch of their own.
void flushStaged() {
    Pool& p = g_pool;
    if (p.staged.empty()) return;
    std::vector<uint8_t> log;
    log.swap(p.staged);
    startOurs(~0u, Span{p.stagedLo, p.stagedHi}, Span{});
    p.writes.push_back(std::move(log));
    Command& c = queueOurs(kWrites, 0, kBandRows - 1, p.writes.back().size() / 4);
    c.writes = p.writes.back().data(), c.writesSize = p.writes.back().size();
    publish(true);
}

// Draws now or queues for the workers.
void submit(const Setup& su, uint32_t kind, const Vertex* v) {
    Pool& p = g_pool;
    flushStaged();
    if (p.threads.empty()) {
        drawCommand(su, kind, v);
        return;
    }
    int nv = kind == RAST_POINT ? 1 : (kind == RAST_TRIANGLE ? 3 : 2);
    int minx = v[0].x, maxx = v[0].x, miny = v[0].y, maxy = v[0].y;
    for (int i = 1; i < nv; i++)
        minx = std::min(minx, v[i].x), maxx = std::max(maxx, v[i].x), miny = std::min(miny, v[i].y),
        maxy = std::max(maxy, v[i].y);
    int x0 = std::max(minx >> 4, su.sx0), x1 = std::min((maxx >> 4) + 1, su.sx1);
    int y0 = std::max(miny >> 4, su.sy0), y1 = std::min((maxy >> 4) + 1, su.sy1);
    if (x0 > x1 || y0 > y1) return; // nothing to draw
    // Footprints; a frame wider than its buffer reaches other rows' addresses.
    bool ok = vramKnownFormat(su.fpsm) && x1 < int(std::max(su.fbw, 1u)) * 64;
    uint64_t flo, fhi, zlo = 0, zhi = 0, tlo = 0, thi = 0;
    layoutSpan(su.fbp, su.fbw, su.fpsm, x0, x1, y0, y1, flo, fhi);
    if (su.zte) {
        layoutSpan(su.zbp, su.fbw, su.zpsm, x0, x1, y0, y1, zlo, zhi);
        ok = ok && apart(flo, fhi, zlo, zhi);
    }
    if (su.tme) {
        const Tex& t = su.tex;
        int mu = t.wms >= 2 ? 1023 : t.w - 1, mv = t.wmt >= 2 ? 1023 : t.h - 1;
        footSpan(t.tbp, t.tbw, t.psm, 0, std::max(mu, t.w - 1), 0, std::max(mv, t.h - 1), tlo, thi);
        ok = ok && apart(tlo, thi, flo, fhi) && (!su.zte || apart(tlo, thi, zlo, zhi));
    }
    if (!ok) { // this one in order, alone
        finishAll();
        drawCommand(su, kind, v);
        return;
    }
    if (p.count - p.drained == kQueue) finishAll();
    bool same = p.open && p.fbp == su.fbp && p.fbw == su.fbw && p.fpsm == su.fpsm && p.zbp == su.zbp &&
                p.zpsm == su.zpsm;
    bool conflict = p.tex.meets(flo, fhi) || (su.zte && p.tex.meets(zlo, zhi)) || p.depth.meets(flo, fhi) ||
                    (su.zte && p.frame.meets(zlo, zhi)) ||
                    (su.tme && (p.frame.meets(tlo, thi) || p.depth.meets(tlo, thi)));
    if (!same || conflict) {
        nextBatch();
        p.open = true;
        p.fbp = su.fbp, p.fbw = su.fbw, p.fpsm = su.fpsm, p.zbp = su.zbp, p.zpsm = su.zpsm;
        p.frame = p.depth = p.tex = Span{};
    }
    p.frame.add(flo, fhi);
    if (su.zte) p.depth.add(zlo, zhi);
    if (su.tme) p.tex.add(tlo, thi);
    Command& c = p.cmds[p.count++ % kQueue];
    c.su = su;
    for (int i = 0; i < nv; i++) c.v[i] = v[i];
    c.kind = kind;
    p.rows[(p.count - 1) % kQueue] = Rows{int16_t(y0), int16_t(y1)};
    const uint64_t area = uint64_t(x1 - x0 + 1) * uint64_t(y1 - y0 + 1);
    p.unwoken += area, p.unpublished += area;
    const int nb = y1 / kBandRows + 1;
    if (nb > p.bands.load(std::memory_order_relaxed)) p.bands.store(nb, std::memory_order_relaxed);
    if (nb > p.openReach.load(std::memory_order_relaxed)) p.openReach.store(nb, std::memory_order_relaxed);
    publish(false);
}

// Whether queued work touches video memory [lo, hi).
bool queuedMeets(uint64_t lo, uint64_t hi) {
    Pool& p = g_pool;
    flushStaged();
    if (p.count == p.drained) return false;
    bool meets = p.open && (p.frame.meets(lo, hi) || p.depth.meets(lo, hi) || p.tex.meets(lo, hi));
    if (!meets) dropDrawn();
    for (size_t i = 0; i < p.flight.size() && !meets; i++) meets = p.flight[i].sp.meets(lo, hi);
    return meets;
}

// Whether queued work touches the rectangle's video memory (true too for a rectangle not known).
bool queuedOver(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
    if (!vramKnownFormat(psm) || x1 > 2047 || y1 > 2047 || x0 > x1 || y0 > y1) {
        flushStaged();
        return g_pool.count != g_pool.drained;
    }
    uint64_t lo, hi;
    footSpan(bp, bw, psm, int(x0), int(x1), int(y0), int(y1), lo, hi);
    return queuedMeets(lo, hi);
}

} // namespace

void rastFinish() {
    finishAll();
}

void rastMoveRows(uint32_t to, uint32_t from, uint32_t rowBytes, uint32_t rows) {
    Pool& p = g_pool;
    flushStaged();
    const uint64_t bytes = uint64_t(rowBytes) * rows;
    if (p.threads.empty() || rows < 2 || rows > uint32_t(2048 / kPageRows) || to + bytes > VRAM_BYTES ||
        from + bytes > VRAM_BYTES || !apart(from, from + bytes, to, to + bytes)) {
        if (to >= VRAM_BYTES || from >= VRAM_BYTES) return;
        const uint64_t n = std::min({bytes, VRAM_BYTES - uint64_t(to), VRAM_BYTES - uint64_t(from)});
        if (queuedMeets(from, from + n) || queuedMeets(to, to + n)) finishAll();
        std::memmove(g_mem + to, g_mem + from, n);
        return;
    }
    startOurs(~0u, Span{to, to + bytes}, Span{from, from + bytes}); // a batch of its own
    Command& c = queueOurs(kMoveRows, 0, int(rows) * kPageRows - 1, bytes / 4);
    c.moveTo = to, c.moveFrom = from, c.moveRow = rowBytes;
    publish(true);
}

void rastMoveLane(uint32_t bp, uint32_t bw, uint32_t sx, uint32_t dx, uint32_t y, uint32_t h) {
    Pool& p = g_pool;
    flushStaged();
    if (h == 0 || h % 16 || y % 16 || sx % 8 || dx % 8 || sx / 32 != dx / 32) return;
    uint64_t lo = 0, hi = ~0ull;
    const uint32_t pages = bw > 1 ? (bw + 1) / 2 : 1;
    if (y + h <= 2048 && dx < pages * 128)
        layoutSpan(bp, bw, PSM_T4, int(dx), int(dx), int(y), int(y + h - 1), lo, hi);
    if (p.threads.empty() || hi > VRAM_BYTES) { // in place now, after what is queued over it
        if (queuedMeets(lo, std::min<uint64_t>(hi, VRAM_BYTES))) finishAll();
        moveLane(bp, bw, sx, dx, y, y + h - 1);
        return;
    }
    // Lane moves join one batch while their buffers are the same or apart: a block row is then
    // moved by the band of its rows alone.
    bool join = p.open && p.fbp == kLaneBatch && p.count - p.drained < kQueue;
    int at = -1;
    for (int i = 0; i < p.laneBufs && join; i++) {
        const Pool::LaneBuffer& b = p.laneBuf[i];
        if (b.bp == bp && b.bw == bw)
            at = i;
        else
            join = !b.sp.meets(lo, hi);
    }
    if (join && at < 0 && p.laneBufs == kLaneBuffers) join = false;
    if (!join) {
        startOurs(kLaneBatch, Span{}, Span{});
        p.laneBufs = 0;
    }
    if (at < 0 || !join) {
        at = p.laneBufs++;
        p.laneBuf[at] = Pool::LaneBuffer{bp, bw, Span{}};
    }
    p.laneBuf[at].sp.add(lo, hi);
    p.frame.add(lo, hi);
    Command& c = queueOurs(kLane, int(y), int(y + h - 1), uint64_t(h) * 16);
    c.lane[0] = bp, c.lane[1] = bw, c.lane[2] = sx, c.lane[3] = dx;
    publish(false);
}

void rastFinishOver(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t x1,
                    uint32_t y1) {
    if (queuedOver(bp, bw, psm, x0, y0, x1, y1)) finishAll();
}

bool rastQueuedOver(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t x1,
                    uint32_t y1) {
    return !g_pool.threads.empty() && vramKnownFormat(psm) && x1 <= 2047 && y1 <= 2047 &&
           queuedOver(bp, bw, psm, x0, y0, x1, y1);
}

void rastStageBytes(uint32_t off, const void* src, uint32_t n) {
    Pool& p = g_pool;
    std::vector<uint8_t>& st = p.staged;
    const uint64_t end = uint64_t(off) + n;
    if (n == 0 || n > 0xffff || end > VRAM_BYTES) {
        finishAll();
        std::memmove(g_mem + off, src, std::min<uint64_t>(n, VRAM_BYTES - off));
        return;
    }
    uint32_t lastOff;
    uint16_t lastN;
    if (!st.empty())
        std::memcpy(&lastOff, &st[p.stagedLast], 4), std::memcpy(&lastN, &st[p.stagedLast + 4], 2);
    if (!st.empty() && uint64_t(lastOff) + lastN == off && lastN + n <= 0xffff) { // goes on from the last
        lastN = uint16_t(lastN + n);
        std::memcpy(&st[p.stagedLast + 4], &lastN, 2);
    } else {
        if (st.empty()) p.stagedLo = off, p.stagedHi = end;
        p.stagedLast = st.size();
        st.resize(st.size() + 6);
        const uint16_t n16 = uint16_t(n);
        std::memcpy(&st[p.stagedLast], &off, 4), std::memcpy(&st[p.stagedLast + 4], &n16, 2);
    }
    const uint8_t* b = static_cast<const uint8_t*>(src);
    st.insert(st.end(), b, b + n);
    p.stagedLo = std::min<uint64_t>(p.stagedLo, off), p.stagedHi = std::max(p.stagedHi, end);
}

void rastStageEnd() {
    flushStaged();
}

void rastSetWorkers(int n) {
    n = std::clamp(n, 0, kMaxWorkers);
    finishAll();
    Pool& p = g_pool;
    p.stopThreads();
    p.nw = n;
    p.count = p.drained = 0;
    p.published.store(0);
    p.barriers.store(0);
    p.passed.store(0);
    for (Pool::Band& b : p.band) b.done.store(0);
    for (size_t& u : g_palettes.until) u = 0;
    for (int w = 0; w < n; w++) p.threads.emplace_back(workerMain, w);
}

int rastWorkers() {
    return int(g_pool.threads.size());
}

int rastDefaultWorkers() {
    cpu_set_t set;
    int n = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    return std::clamp(n - 1, 0, 4);
}

void rastSetDrawing(bool on) {
    finishAll();
    g_drawing = on;
}

void rastForceGenericPath(bool on) {
    finishAll();
    g_forceGeneric = on;
    S().setupValid = false; // the decoded state holds the paths chosen
}

RastSimd rastSetSimd(RastSimd want) {
    finishAll();
    g_simd = std::min(want, bestSimd());
    S().setupValid = false;
    return g_simd;
}

const char* rastSimdName() {
    static const char* const names[] = {"scalar", "sse2", "avx2", "avx512"};
    return names[g_simd];
}

namespace rasti {

void vertexKick(uint32_t x, uint32_t y, uint32_t z, bool kick) {
    State& s = S();
    // The state decoded from the registers and the offset it selects, kept while no register but
    // vertex data is written.
    static Setup cached;
    static int32_t offX, offY;
    if (!s.setupValid) {
        makeSetup(cached);
        uint32_t prim = uint32_t(s.reg[RAST_PRIM]);
        uint32_t attr = (s.reg[RAST_PRMODECONT] & 1) ? prim : uint32_t(s.reg[RAST_PRMODE]);
        uint64_t off = s.reg[RAST_XYOFFSET_1 + ((attr >> 9) & 1)];
        offX = int32_t(off & 0xffff), offY = int32_t((off >> 32) & 0xffff);
        s.setupValid = true;
    }
    const uint32_t kind = cached.prim;
    static const int need[8] = {1, 2, 2, 3, 3, 3, 2, 1};
    if (kind == 7) return; // prohibited kind: nothing is drawn
    Vertex& v = s.vq[s.vcount++];
    v.x = int32_t(x) - offX;
    v.y = int32_t(y) - offY;
    v.z = z;
    v.r = s.r, v.g = s.g, v.b = s.b, v.a = s.a;
    v.s = s.s, v.t = s.t, v.q = s.q;
    v.u = s.u, v.v = s.v;
    if (s.vcount < need[kind]) return;
    const Setup& su = cached;
    if (kick) s.stats.primitives++;
    static const uint32_t drawn[7] = {RAST_POINT,    RAST_LINE,     RAST_LINE,  RAST_TRIANGLE,
                                      RAST_TRIANGLE, RAST_TRIANGLE, RAST_SPRITE};
    if (kick && g_drawing) submit(su, drawn[kind], s.vq);
    switch (kind) {
        case RAST_LINESTRIP:
            s.vq[0] = s.vq[1];
            s.vcount = 1;
            break;
        case RAST_TRISTRIP:
            s.vq[0] = s.vq[1];
            s.vq[1] = s.vq[2];
            s.vcount = 2;
            break;
        case RAST_TRIFAN:
            s.vq[1] = s.vq[2];
            s.vcount = 2;
            break;
        default: s.vcount = 0; break;
    }
}

void clutInForce() {
    Pool& p = g_pool;
    Palettes& pl = g_palettes;
    if (p.count != p.drained) { // queued primitives may still read the one in force
        pl.until[pl.cur] = p.count;
        const int next = (pl.cur + 1) % kPalettes;
        if (pl.until[next] > drawnTo()) finishAll();
        pl.cur = next;
    }
    std::memcpy(pl.slot[pl.cur], S().clut, sizeof S().clut);
}

void loadClut(uint64_t tex0, int) {
    State& s = S();
    uint32_t psm = uint32_t(tex0 >> 20) & 63;
    if (!isIndexed(psm)) return;
    uint32_t cbp = uint32_t(tex0 >> 37) & 0x3fff;
    uint32_t cpsm = uint32_t(tex0 >> 51) & 15;
    uint32_t cld = uint32_t(tex0 >> 61) & 7;
    switch (cld) {
        case 0: return;
        case 1: break;
        case 2: s.cbp0 = cbp; break;
        case 3: s.cbp1 = cbp; break;
        case 4:
            if (s.cbp0 == cbp) return;
            s.cbp0 = cbp;
            break;
        case 5:
            if (s.cbp1 == cbp) return;
            s.cbp1 = cbp;
            break;
        default: return;
    }
    uint32_t rpsm = cpsm == PSM_CT32 ? PSM_CT32 : PSM_CT16;
    bool four = psm == PSM_T4 || psm == PSM_T4HL || psm == PSM_T4HH;
    rastFinishOver(cbp, 1, rpsm, 0, 0, four ? 7 : 15, four ? 1 : 15); // read from video memory
    if (four) {
        for (uint32_t k = 0; k < 16; k++) s.clut[k] = vramRead(rpsm, cbp, 1, k & 7, k >> 3);
    } else {
        // Palette storage order: in each group of 32 entries, 8..15 and 16..23 exchange places.
        for (uint32_t k = 0; k < 256; k++) {
            uint32_t p = (k & ~0x18u) | ((k & 8) << 1) | ((k & 16) >> 1);
            s.clut[k] = vramRead(rpsm, cbp, 1, p & 15, p >> 4);
        }
    }
    clutInForce();
}

} // namespace rasti
