// Software rasteriser: register writes (packed, register-list and image forms of the
// register-list tag), primitives, the per-pixel tests and blending, texture sampling and image
// transfers into the emulated video memory (platform/vram.hpp). Drawing runs on the caller's
// thread or on host workers (rastSetWorkers).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Register numbers.
enum : uint32_t {
    RAST_PRIM = 0x00,
    RAST_RGBAQ = 0x01,
    RAST_ST = 0x02,
    RAST_UV = 0x03,
    RAST_XYZF2 = 0x04,
    RAST_XYZ2 = 0x05,
    RAST_TEX0_1 = 0x06,
    RAST_TEX0_2 = 0x07,
    RAST_CLAMP_1 = 0x08,
    RAST_CLAMP_2 = 0x09,
    RAST_FOG = 0x0a,
    RAST_XYZF3 = 0x0c,
    RAST_XYZ3 = 0x0d,
    RAST_AD = 0x0e, // packed form: address+data
    RAST_NOP = 0x0f,
    RAST_TEX1_1 = 0x14,
    RAST_TEX1_2 = 0x15,
    RAST_XYOFFSET_1 = 0x18,
    RAST_XYOFFSET_2 = 0x19,
    RAST_PRMODECONT = 0x1a,
    RAST_PRMODE = 0x1b,
    RAST_MIPTBP1_1 = 0x34,
    RAST_MIPTBP2_1 = 0x36,
    RAST_TEXA = 0x3b,
    RAST_TEXFLUSH = 0x3f,
    RAST_SCISSOR_1 = 0x40,
    RAST_SCISSOR_2 = 0x41,
    RAST_ALPHA_1 = 0x42,
    RAST_ALPHA_2 = 0x43,
    RAST_DTHE = 0x45,
    RAST_COLCLAMP = 0x46,
    RAST_TEST_1 = 0x47,
    RAST_TEST_2 = 0x48,
    RAST_PABE = 0x49,
    RAST_FBA_1 = 0x4a,
    RAST_FBA_2 = 0x4b,
    RAST_FRAME_1 = 0x4c,
    RAST_FRAME_2 = 0x4d,
    RAST_ZBUF_1 = 0x4e,
    RAST_ZBUF_2 = 0x4f,
    RAST_BITBLTBUF = 0x50,
    RAST_TRXPOS = 0x51,
    RAST_TRXREG = 0x52,
    RAST_TRXDIR = 0x53,
    RAST_REG_COUNT = 0x64,
};

// Primitive kinds (PRIM bits 0-2).
enum : uint32_t {
    RAST_POINT = 0,
    RAST_LINE = 1,
    RAST_LINESTRIP = 2,
    RAST_TRIANGLE = 3,
    RAST_TRISTRIP = 4,
    RAST_TRIFAN = 5,
    RAST_SPRITE = 6,
};

// Register-list tag forms (bits 58-59).
enum : uint32_t { RAST_FLG_PACKED = 0, RAST_FLG_REGLIST = 1, RAST_FLG_IMAGE = 2 };

// ---- value builders (also the packet-building helpers of the debug overlay) ----
inline constexpr uint64_t rastTag(uint32_t nloop, bool eop, bool pre, uint32_t prim, uint32_t flg,
                                  uint32_t nreg) {
    return uint64_t(nloop & 0x7fff) | uint64_t(eop) << 15 | uint64_t(pre) << 46 |
           uint64_t(prim & 0x7ff) << 47 | uint64_t(flg & 3) << 58 | uint64_t(nreg & 15) << 60;
}
inline constexpr uint64_t rastRGBAQ(uint32_t r, uint32_t g, uint32_t b, uint32_t a, float q = 1.0f) {
    return uint64_t(r & 255) | uint64_t(g & 255) << 8 | uint64_t(b & 255) << 16 | uint64_t(a & 255) << 24 |
           uint64_t(std::bit_cast<uint32_t>(q)) << 32;
}
inline constexpr uint64_t rastXYZ(uint32_t x, uint32_t y, uint32_t z) {
    return uint64_t(x & 0xffff) | uint64_t(y & 0xffff) << 16 | uint64_t(z) << 32;
}
inline constexpr uint64_t rastUV(uint32_t u, uint32_t v) {
    return uint64_t(u & 0x3fff) | uint64_t(v & 0x3fff) << 16;
}
inline constexpr uint64_t rastST(float s, float t) {
    return uint64_t(std::bit_cast<uint32_t>(s)) | uint64_t(std::bit_cast<uint32_t>(t)) << 32;
}
inline constexpr uint64_t rastFRAME(uint32_t fbpPage, uint32_t fbw, uint32_t psm, uint32_t fbmsk = 0) {
    return uint64_t(fbpPage & 0x1ff) | uint64_t(fbw & 63) << 16 | uint64_t(psm & 63) << 24 |
           uint64_t(fbmsk) << 32;
}
inline constexpr uint64_t rastZBUF(uint32_t zbpPage, uint32_t psm, bool mask) {
    return uint64_t(zbpPage & 0x1ff) | uint64_t(psm & 15) << 24 | uint64_t(mask) << 32;
}
inline constexpr uint64_t rastXYOFFSET(uint32_t ofx, uint32_t ofy) {
    return uint64_t(ofx & 0xffff) | uint64_t(ofy & 0xffff) << 32;
}
inline constexpr uint64_t rastSCISSOR(uint32_t x0, uint32_t x1, uint32_t y0, uint32_t y1) {
    return uint64_t(x0 & 0x7ff) | uint64_t(x1 & 0x7ff) << 16 | uint64_t(y0 & 0x7ff) << 32 |
           uint64_t(y1 & 0x7ff) << 48;
}
inline constexpr uint64_t rastALPHA(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t fix) {
    return uint64_t(a & 3) | uint64_t(b & 3) << 2 | uint64_t(c & 3) << 4 | uint64_t(d & 3) << 6 |
           uint64_t(fix & 255) << 32;
}
inline constexpr uint64_t rastTEST(bool ate, uint32_t atst, uint32_t aref, uint32_t afail, bool date,
                                   bool datm, bool zte, uint32_t ztst) {
    return uint64_t(ate) | uint64_t(atst & 7) << 1 | uint64_t(aref & 255) << 4 | uint64_t(afail & 3) << 12 |
           uint64_t(date) << 14 | uint64_t(datm) << 15 | uint64_t(zte) << 16 | uint64_t(ztst & 3) << 17;
}
inline constexpr uint64_t rastTEX0(uint32_t tbp, uint32_t tbw, uint32_t psm, uint32_t tw, uint32_t th,
                                   bool tcc, uint32_t tfx, uint32_t cbp = 0, uint32_t cpsm = 0,
                                   uint32_t csm = 0, uint32_t csa = 0, uint32_t cld = 0) {
    return uint64_t(tbp & 0x3fff) | uint64_t(tbw & 63) << 14 | uint64_t(psm & 63) << 20 |
           uint64_t(tw & 15) << 26 | uint64_t(th & 15) << 30 | uint64_t(tcc) << 34 | uint64_t(tfx & 3) << 35 |
           uint64_t(cbp & 0x3fff) << 37 | uint64_t(cpsm & 15) << 51 | uint64_t(csm & 1) << 55 |
           uint64_t(csa & 31) << 56 | uint64_t(cld & 7) << 61;
}
inline constexpr uint64_t rastTEXA(uint32_t ta0, bool aem, uint32_t ta1) {
    return uint64_t(ta0 & 255) | uint64_t(aem) << 15 | uint64_t(ta1 & 255) << 32;
}
inline constexpr uint64_t rastBITBLTBUF(uint32_t sbp, uint32_t sbw, uint32_t spsm, uint32_t dbp, uint32_t dbw,
                                        uint32_t dpsm) {
    return uint64_t(sbp & 0x3fff) | uint64_t(sbw & 63) << 16 | uint64_t(spsm & 63) << 24 |
           uint64_t(dbp & 0x3fff) << 32 | uint64_t(dbw & 63) << 48 | uint64_t(dpsm & 63) << 56;
}
inline constexpr uint64_t rastTRXPOS(uint32_t sx, uint32_t sy, uint32_t dx, uint32_t dy) {
    return uint64_t(sx & 0x7ff) | uint64_t(sy & 0x7ff) << 16 | uint64_t(dx & 0x7ff) << 32 |
           uint64_t(dy & 0x7ff) << 48;
}
inline constexpr uint64_t rastTRXREG(uint32_t w, uint32_t h) {
    return uint64_t(w & 0xfff) | uint64_t(h & 0xfff) << 32;
}

// ---- the rasteriser ----

// Forgets every register, the vertex queue and any transfer in progress (video memory is kept).
void rastReset();

// One register write (address+data form).
void rastWriteReg(uint32_t reg, uint64_t data);
uint64_t rastReadReg(uint32_t reg);

// Feeds register-list packets (tag, then its data), qwc quadwords of 16 bytes. A packet may be
// split across calls; the state is kept until its last quadword.
void rastFeed(const void* data, size_t qwc);
// Drops a packet in progress (path reset).
void rastResetPath();

// Memory-to-host transfer (TRXDIR 1): copies the pixels of the rectangle set by BITBLTBUF,
// TRXPOS and TRXREG into dst, packed at the source format's bits per pixel; returns bytes written.
size_t rastReadImage(void* dst, size_t capacity);

// Statistics (benchmarks, tests).
struct GsStats {
    uint64_t primitives;
    uint64_t pixels;
};
GsStats rastStats();

// Rasterising beside the game: n host worker threads draw the primitives (0: on the caller's
// thread). The pixels are the same for any n. rastFinish waits until everything queued is in
// video memory; reads of video memory from outside the rasteriser call it first.
void rastSetWorkers(int n);
int rastWorkers();
// The fastest count measured: one fewer than the processors this process may run on, at most 4.
int rastDefaultWorkers();
void rastFinish();
// Moves rows of bytes apart from each other inside video memory (whole page rows), on the workers
// when there are any, after the queued primitives.
void rastMoveRows(uint32_t to, uint32_t from, uint32_t rowBytes, uint32_t rows);
// In a 4-bit buffer, copies the 8-pixel column at sx onto the one at dx of the same 32-pixel block
// column (both multiples of 8) in place, rows y..y+h-1 of whole blocks (y, h multiples of 16; rows
// wrap at 2048; other shapes do nothing), on the workers when there are any, after the queued
// primitives.
void rastMoveLane(uint32_t bp, uint32_t bw, uint32_t sx, uint32_t dx, uint32_t y, uint32_t h);
// rastFinish when queued primitives touch the rectangle's video memory (x1, y1 inclusive); the
// others may still be drawing.
void rastFinishOver(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t x1,
                    uint32_t y1);
// Image writes queued behind the primitives instead of finishing them: rastQueuedOver tells whether
// the workers have queued primitives touching the rectangle (where rastFinishOver would finish);
// rastStageBytes keeps bytes for an offset of video memory and rastStageEnd queues what was kept
// (anything else queued or finished queues it first).
bool rastQueuedOver(uint32_t bp, uint32_t bw, uint32_t psm, uint32_t x0, uint32_t y0, uint32_t x1,
                    uint32_t y1);
void rastStageBytes(uint32_t off, const void* src, uint32_t n);
void rastStageEnd();

// Host-side switch for runs that want no picture (--no-draw): off, primitives are decoded and
// counted but fill no pixel; transfers still run.
void rastSetDrawing(bool on);

// Host-side switch for tests: draws every primitive through the generic per-pixel path.
void rastForceGenericPath(bool on);
// Instruction set of the fast paths: the widest the machine has unless a test asks for less.
enum RastSimd : int { RAST_SIMD_SCALAR = 0, RAST_SIMD_SSE2 = 1, RAST_SIMD_AVX2 = 2, RAST_SIMD_AVX512 = 3 };
// Chooses at most want; returns what is used.
RastSimd rastSetSimd(RastSimd want);
const char* rastSimdName();

// ---- internal: shared by the rasteriser's own files (rast*.cpp) and white-box tests ----
namespace rasti {

struct Vertex {
    int32_t x, y; // window position, 12.4 (offset removed)
    uint32_t z;
    uint8_t r, g, b, a;
    float s, t, q; // STQ
    uint32_t u, v; // UV, 10.4 texels
};

struct State {
    uint64_t reg[RAST_REG_COUNT];
    // current vertex attributes
    uint8_t r, g, b, a;
    float q, s, t;
    uint32_t u, v;
    // vertex queue
    Vertex vq[3];
    int vcount;
    // palette cache (raw entries) and its format
    uint32_t clut[256];
    uint32_t cbp0, cbp1;
    // host-to-memory transfer in progress
    bool trxActive;
    uint32_t trxX, trxY, trxLeft;
    uint32_t trxBits, trxBitCount;
    uint64_t trxAcc;
    bool trxOverrun;
    bool trxStaged; // its bytes are kept and queued behind the primitives (rastStageBytes)
    GsStats stats;
    bool setupValid; // the drawing state decoded from the registers is current (cleared by their writes)
};

extern State g_state; // constant-initialised, so usable from any static initialiser
inline State& S() {
    return g_state;
}
// Queues the vertex of an XYZ write; kick = drawing kick (XYZ2, XYZF2).
void vertexKick(uint32_t x, uint32_t y, uint32_t z, bool kick);
// Palette load as TEX0 asks (CLD).
void loadClut(uint64_t tex0, int ctx);
// Puts State::clut in force for the primitives decoded from now on (queued ones keep theirs).
void clutInForce();

} // namespace rasti
