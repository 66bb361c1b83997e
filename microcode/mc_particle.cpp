// The particle program (kind 5). Entry 16 takes the set's local-to-screen and view-to-screen
// matrices; entry 18 (or a continue after it) draws the particle packet at the input buffer:
// (count, 0, 0, 0), the sprite tag twice, the guard's low and high corners, (size, uvw, uvh, 0),
// then per particle (x, y, z, radius) and (u, v, colour, alpha). Each particle becomes one
// sprite around its projected centre; entry 20 draws the packet at once.
#include "microcode/microcode.hpp"

#include "platform/vu1.hpp"

#include <bit>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kBufferQw = 362;                          // one input buffer of the program
constexpr uint32_t kHeadQw = 6;                              // count, two tags, guard, size
constexpr uint32_t kOutFirstQw = kHeadQw + 2 * kParticleMax; // output after the largest input
constexpr uint32_t kSpriteQw = 5;                            // RGBAQ, ST, XYZ2, ST, XYZ2

struct ParticleRecord {
    float ls[4][4], vs[4][4]; // local-to-screen, view-to-screen
    uint32_t entry;
};
ParticleRecord g_particle;

inline float fl(const uint32_t* q, int k) {
    return std::bit_cast<float>(q[k]);
}
inline uint32_t u32(float f) {
    return std::bit_cast<uint32_t>(f);
}

// The float-to-integer conversions, held to the field's range (NaN gives 0).
inline uint32_t clampTo(float v, float hi) {
    if (!(v > 0.0f)) return 0;
    return v >= hi ? uint32_t(hi) : uint32_t(v);
}

void setMatrices() {
    const uint32_t* in = vu1Mem() + vu1Top() * 4;
    const uint32_t n = vu1TopFilled();
    float* dst[2] = {&g_particle.ls[0][0], &g_particle.vs[0][0]};
    for (uint32_t q = 0; q < 8 && q < n; q++)
        for (int k = 0; k < 4; k++) dst[q / 4][(q % 4) * 4 + k] = fl(in, int(q * 4 + k));
}

// The sprites being written after the input; a full area is sent and writing starts again.
struct SpriteOut {
    uint32_t* mem;
    uint32_t base, cap, n = 0, sprites = 0;
    uint32_t tag[4];

    uint32_t* qw(uint32_t i) { return mem + (base + i) * 4; }
    void flush() {
        if (!sprites) return;
        uint32_t* t = qw(0);
        std::memcpy(t, tag, 16);
        t[0] = (t[0] & ~0xffffu) | sprites | 0x8000u; // NLOOP, end of packet
        vu1Kick(base);
        n = 0, sprites = 0;
    }
    void put(const uint32_t rgba[4], const float st0[2], const uint32_t xyz0[3], const float st1[2],
             const uint32_t xyz1[3]) {
        if (n == 0) n = 1; // the tag
        if (n + kSpriteQw > cap) flush(), n = 1;
        uint32_t* o = qw(n);
        std::memcpy(o, rgba, 16);
        const float* st[2] = {st0, st1};
        const uint32_t* xyz[2] = {xyz0, xyz1};
        for (int k = 0; k < 2; k++) {
            uint32_t* s = o + 4 + 8 * k;
            s[0] = u32(st[k][0]), s[1] = u32(st[k][1]), s[2] = u32(1.0f), s[3] = 0;
            uint32_t* p = s + 4;
            p[0] = xyz[k][0], p[1] = xyz[k][1], p[2] = xyz[k][2], p[3] = 0;
        }
        n += kSpriteQw;
        sprites++;
    }
};

// Centre c = (x, y, z, 1) x local-to-screen; a particle with w <= 0 or a centre outside the
// guard's x and y is dropped. Half-sizes: radius x size x the view-to-screen scale of that axis
// / w. The texture cell runs from (u, v) to (u + uvw, v + uvh).
void drawParticles() {
    const uint32_t filled = vu1TopFilled();
    if (filled < kHeadQw) return;
    uint32_t* mem = vu1Mem();
    const uint32_t top = vu1Top();
    const uint32_t* in = mem + top * 4;
    uint32_t count = in[0];
    if (count > kParticleMax) count = kParticleMax;
    if (count > (filled - kHeadQw) / 2) count = (filled - kHeadQw) / 2;
    SpriteOut out;
    out.mem = mem;
    out.base = top + kOutFirstQw;
    const uint32_t end = top + kBufferQw < VU1_MEM_QW ? top + kBufferQw : VU1_MEM_QW;
    if (out.base + 1 + kSpriteQw > end) return;
    out.cap = end - out.base;
    std::memcpy(out.tag, in + 4, 16);
    const uint32_t *lo = in + 12, *hi = in + 16, *sz = in + 20;
    const float size = fl(sz, 0), uvw = fl(sz, 1), uvh = fl(sz, 2);
    const ParticleRecord& r = g_particle;
    for (uint32_t i = 0; i < count; i++) {
        const uint32_t* xyzr = in + (kHeadQw + 2 * i) * 4;
        const uint32_t* uvca = xyzr + 4;
        const float c[4] = {fl(xyzr, 0), fl(xyzr, 1), fl(xyzr, 2), 1.0f};
        float s[4];
        for (int j = 0; j < 4; j++)
            s[j] = c[0] * r.ls[0][j] + c[1] * r.ls[1][j] + c[2] * r.ls[2][j] + c[3] * r.ls[3][j];
        if (!(s[3] > 0.0f)) continue;
        const float q = 1.0f / s[3];
        const float x = s[0] * q, y = s[1] * q;
        if (!(x >= fl(lo, 0) && x <= fl(hi, 0) && y >= fl(lo, 1) && y <= fl(hi, 1))) continue;
        const float rad = fl(xyzr, 3) * size * q;
        const float hx = rad * (r.vs[0][0] < 0 ? -r.vs[0][0] : r.vs[0][0]);
        const float hy = rad * (r.vs[1][1] < 0 ? -r.vs[1][1] : r.vs[1][1]);
        const uint32_t z = clampTo(s[2] * q, 4294967040.0f);
        const uint32_t xyz0[3] = {clampTo((x - hx) * 16.0f, 65535.0f), clampTo((y - hy) * 16.0f, 65535.0f),
                                  z};
        const uint32_t xyz1[3] = {clampTo((x + hx) * 16.0f, 65535.0f), clampTo((y + hy) * 16.0f, 65535.0f),
                                  z};
        const uint32_t col = clampTo(fl(uvca, 2), 255.0f);
        const uint32_t rgba[4] = {col, col, col, clampTo(fl(uvca, 3), 255.0f)};
        const float st0[2] = {fl(uvca, 0), fl(uvca, 1)};
        const float st1[2] = {st0[0] + uvw, st0[1] + uvh};
        out.put(rgba, st0, xyz0, st1, xyz1);
    }
    out.flush();
}

void particle(uint32_t entry, bool resume) {
    if (entry == SET_PARTICLE_MATRIX) return setMatrices();
    if (entry == START_PARTICLE) return drawParticles();
    if (!resume) {
        g_particle.entry = entry;
        return;
    }
    if (g_particle.entry == BEGIN_PARTICLE) drawParticles();
}

} // namespace

void mcRegisterParticleProgram() {
    for (uint32_t e : {SET_PARTICLE_MATRIX, BEGIN_PARTICLE, START_PARTICLE})
        vu1RegisterProgram(MC_KIND_PARTICLE, e, particle);
}
