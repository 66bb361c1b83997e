// The model programs: rigid unlit (kind 1), rigid lit (kind 2), skinned (kind 3) and the grid
// mesh (kind 4). Each kind
// keeps one record of its matrices, lights, fade and the drawing entry its material started;
// every strip piece unpacked into the input buffer is turned into the piece's register list in
// the output half of the buffer and sent to the rasteriser.
#include "microcode/microcode.hpp"

#include "platform/vu1.hpp"

#include <bit>
#include <cstdio>
#include <cstring>
#include <initializer_list>

namespace {

constexpr uint32_t kHalfQw = 192;                  // output half of a 384-quadword buffer
constexpr uint32_t kMaxVerts = VU1_MEM_QW / 3 + 1; // the most any input buffer can hold
constexpr uint32_t kNodeFirstQw = 16, kNodeLastQw = 252, kNodeMax = 60;

// Quadwords of the common block.
enum : uint32_t {
    CB_CLIPMIN = 0,
    CB_CLIPMAX = 1,
    CB_UVOFFSET = 2,
    CB_FANTAG = 3,
    CB_WORLD_SCREEN = 4,
    CB_CLIP_SCREEN = 8,
    CB_VIEW_SUN = 12
};

// Register descriptors of the strip and fan register lists.
enum : uint32_t { REG_RGBAQ = 0x1, REG_ST = 0x2, REG_XYZ2 = 0x5 };

using M4 = float[4][4];

struct RigidRecord {
    float screen[4][4], clip[4][4], view[4][4]; // local-to-screen, -clip, -view
    float lightDir[4][4], lightCol[4][4];
    uint32_t entry; // drawing entry of the current material; continue codes resume it
};

struct ClusterRecord {
    float fade;
    float lightDir[4][4], lightCol[4][4]; // world space
    uint32_t entry;
};

RigidRecord g_normalC, g_normalL;
ClusterRecord g_cluster{1.0f, {}, {}, 0};

enum class Colour { Vertex, Lit };
enum class Coord { Uv, Sun, ViewNormal };
enum class Clip { None, Drop, Scissor };

struct Mode {
    Colour colour;
    Coord coord;
    Clip clip;
    bool highlight;
};

struct Vtx {
    float clip[4]; // clip-space position (scissoring)
    float u, v;    // texture coordinate before the division by w
    float col[4];  // 0-255
    float q;
    uint32_t x, y, z;
    uint32_t outcode; // clip planes the vertex lies beyond
    bool in, start;
};

Vtx g_vtx[kMaxVerts];

inline float fl(const uint32_t* q, int k) {
    return std::bit_cast<float>(q[k]);
}

void loadM(M4 m, const uint32_t* q) {
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) m[i][j] = fl(q, i * 4 + j);
}

// Row vector times matrix (rows are the images of the axes, row 3 the translation).
inline void xform(float o[4], const float v[4], const M4 m) {
    for (int j = 0; j < 4; j++) o[j] = v[0] * m[0][j] + v[1] * m[1][j] + v[2] * m[2][j] + v[3] * m[3][j];
}

// The float-to-integer conversions, held to the field's range (NaN gives 0).
inline uint32_t toFix4(float x) {
    float v = x * 16.0f;
    if (!(v > 0.0f)) return 0;
    return v >= 65535.0f ? 65535u : uint32_t(v);
}
inline uint32_t toDepth(float z) {
    if (!(z > 0.0f)) return 0;
    return z >= 4294967040.0f ? 0xffffffffu : uint32_t(z);
}
inline uint32_t toByte(float c) {
    if (!(c > 0.0f)) return 0;
    return c >= 255.0f ? 255u : uint32_t(c);
}

constexpr uint32_t kDepthPlanes = 16 | 32; // outcode bits of the far and near planes

inline uint32_t outcode(const float c[4]) {
    uint32_t o = 0;
    if (!(c[0] <= c[3])) o |= 1;
    if (!(-c[3] <= c[0])) o |= 2;
    if (!(c[1] <= c[3])) o |= 4;
    if (!(-c[3] <= c[1])) o |= 8;
    if (!(c[2] <= c[3])) o |= 16;
    if (!(-c[3] <= c[2])) o |= 32;
    return o;
}

// Screen position p (not yet divided) into the vertex: 12.4 x and y, integer depth, Q = 1 / w.
void project(Vtx& v, const float p[4]) {
    float q = p[3] != 0.0f ? 1.0f / p[3] : 0.0f;
    v.q = q;
    v.x = toFix4(p[0] * q);
    v.y = toFix4(p[1] * q);
    v.z = toDepth(p[2] * q);
}

// Inside clipMin/clipMax in x, y and w (their z elements are both 0: depth is not tested).
bool inScreen(const float p[4], const uint32_t* mem) {
    const uint32_t* lo = mem + CB_CLIPMIN * 4;
    const uint32_t* hi = mem + CB_CLIPMAX * 4;
    if (!(p[3] >= fl(lo, 3) && p[3] <= fl(hi, 3))) return false;
    float q = 1.0f / p[3];
    float x = p[0] * q, y = p[1] * q;
    return x >= fl(lo, 0) && x <= fl(hi, 0) && y >= fl(lo, 1) && y <= fl(hi, 1);
}

// c = l x light-colour with the three light terms of l = (n, 1) x light-direction held at 0;
// returns the unclamped first term (n . d0) for the highlight.
float lightColour(float c[4], const float n[3], const M4 dir, const M4 col) {
    const float nn[4] = {n[0], n[1], n[2], 1.0f};
    float l[4];
    xform(l, nn, dir);
    float d0 = l[0];
    for (int k = 0; k < 3; k++)
        if (!(l[k] > 0.0f)) l[k] = 0.0f;
    xform(c, l, col);
    return d0;
}

void shade(Vtx& v, const uint32_t* colour, const float n[3], const M4 dir, const M4 col, float fade, bool lit,
           bool highlight) {
    float c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float d0 = 0.0f;
    if (lit) d0 = lightColour(c, n, dir, col);
    float h = 0.0f;
    if (highlight && d0 > 0.0f) {
        float p = d0 * d0; // ^2
        p *= p;            // ^4
        p *= p;            // ^8
        p *= p;            // ^16
        h = 255.0f * p;
    }
    for (int k = 0; k < 3; k++) {
        float x = fl(colour, k) * c[k] + h;
        v.col[k] = x < 255.0f ? x : 255.0f;
    }
    v.col[3] = fl(colour, 3) * fade;
}

// Texture coordinate from a direction: u = 0.5 + 0.5 x, v = 0.5 - 0.5 y.
void sphereCoord(Vtx& v, const float d[4]) {
    v.u = 0.5f + 0.5f * d[0];
    v.v = 0.5f - 0.5f * d[1];
}

// ---- output ----

// The register list being written into the output half; a full half is sent and writing
// starts again at its beginning.
struct Out {
    uint32_t* mem;
    uint32_t base, cap, n;
    int32_t tagAt, lastTag;
    uint32_t nreg;
    uint32_t reg[16];
    uint32_t nloop;

    bool init(uint32_t top) {
        mem = vu1Mem();
        base = top + kHalfQw;
        cap = base < VU1_MEM_QW ? VU1_MEM_QW - base : 0;
        if (cap > kHalfQw) cap = kHalfQw;
        n = 0, tagAt = lastTag = -1, nloop = 0;
        if (cap < 64) {
            std::printf("vu1: model program input buffer at quadword %u leaves no output room\n", top);
            return false;
        }
        return true;
    }
    uint32_t* qw(uint32_t i) { return mem + (base + i) * 4; }
    void close() {
        if (tagAt < 0) return;
        uint32_t* t = qw(uint32_t(tagAt));
        t[0] = (t[0] & ~0xffffu) | (nloop & 0x7fff); // NLOOP, end of packet cleared
        tagAt = -1;
    }
    void flush() {
        close();
        if (n == 0) return;
        qw(uint32_t(lastTag))[0] |= 0x8000u;
        vu1Kick(base);
        n = 0, lastTag = -1;
    }
    void room(uint32_t q) {
        if (n + q > cap) flush();
    }
    // Opens a packet with tag words t (NLOOP and end of packet are set on close), with room for
    // `verts` vertices.
    void open(const uint32_t t[4], uint32_t verts = 1) {
        close();
        uint32_t r = (t[1] >> 28) & 15;
        nreg = r ? r : 16;
        room(1 + nreg * verts);
        uint64_t regs = t[2] | uint64_t(t[3]) << 32;
        for (uint32_t k = 0; k < nreg; k++) reg[k] = uint32_t(regs >> (4 * k)) & 15;
        std::memcpy(qw(n), t, 16);
        tagAt = lastTag = int32_t(n++);
        nloop = 0;
    }
    void put(const Vtx& v, bool kick) {
        for (uint32_t k = 0; k < nreg; k++) {
            uint32_t* o = qw(n++);
            switch (reg[k]) {
                case REG_ST:
                    o[0] = std::bit_cast<uint32_t>(v.u * v.q), o[1] = std::bit_cast<uint32_t>(v.v * v.q);
                    o[2] = std::bit_cast<uint32_t>(v.q), o[3] = 0;
                    break;
                case REG_RGBAQ:
                    o[0] = toByte(v.col[0]), o[1] = toByte(v.col[1]), o[2] = toByte(v.col[2]);
                    o[3] = toByte(v.col[3]);
                    break;
                case REG_XYZ2: o[0] = v.x, o[1] = v.y, o[2] = v.z, o[3] = kick ? 0 : 0x8000u; break;
                default: o[0] = o[1] = o[2] = o[3] = 0; break;
            }
        }
        nloop++;
    }
};

// ---- scissoring ----

constexpr int kAttr = 10; // clip x, y, z, w, u, v, r, g, b, a
constexpr int kPolyMax = 12;

inline float planeDist(const float* a, int plane) {
    const float w = a[3];
    switch (plane) {
        case 0: return w - a[0];
        case 1: return w + a[0];
        case 2: return w - a[1];
        case 3: return w + a[1];
        case 4: return w - a[2];
        default: return w + a[2];
    }
}

void toAttr(float* a, const Vtx& v) {
    for (int k = 0; k < 4; k++) a[k] = v.clip[k];
    a[4] = v.u, a[5] = v.v;
    for (int k = 0; k < 4; k++) a[6 + k] = v.col[k];
}

// Clips the triangle against the six planes of the clip volume; returns the polygon's size.
int clipTriangle(float poly[kPolyMax][kAttr], const Vtx& a, const Vtx& b, const Vtx& c) {
    float tmp[kPolyMax][kAttr];
    toAttr(poly[0], a), toAttr(poly[1], b), toAttr(poly[2], c);
    int n = 3;
    for (int plane = 0; plane < 6 && n > 0; plane++) {
        int m = 0;
        for (int i = 0; i < n; i++) {
            const float* p = poly[i];
            const float* q = poly[(i + 1) % n];
            float dp = planeDist(p, plane), dq = planeDist(q, plane);
            if (dp >= 0.0f) std::memcpy(tmp[m++], p, sizeof tmp[0]);
            if ((dp >= 0.0f) != (dq >= 0.0f) && m < kPolyMax) {
                float t = dp / (dp - dq);
                for (int k = 0; k < kAttr; k++) tmp[m][k] = p[k] + (q[k] - p[k]) * t;
                m++;
            }
        }
        n = m;
        std::memcpy(poly, tmp, sizeof tmp[0] * size_t(n));
    }
    return n;
}

// The clipped piece of a triangle as a fan with the common block's fan tag; its texture and
// blending follow the strip's own primitive.
void emitFan(Out& out, const uint32_t* mem, const uint32_t stripTag[4], const Vtx& a, const Vtx& b,
             const Vtx& c) {
    float poly[kPolyMax][kAttr];
    int n = clipTriangle(poly, a, b, c);
    if (n < 3) return;
    M4 clipScreen;
    loadM(clipScreen, mem + CB_CLIP_SCREEN * 4);
    uint32_t t[4];
    std::memcpy(t, mem + CB_FANTAG * 4, 16);
    uint32_t stripPrim = (stripTag[1] >> 15) & 0x7ff;
    uint32_t prim = ((t[1] >> 15) & 0x7ff & ~0x50u) | (stripPrim & 0x50u);
    t[1] = (t[1] & ~(0x7ffu << 15)) | prim << 15 | 1u << 14; // primitive given
    out.open(t, uint32_t(n));
    for (int i = 0; i < n; i++) {
        Vtx v{};
        float s[4];
        xform(s, poly[i], clipScreen);
        project(v, s);
        v.u = poly[i][4], v.v = poly[i][5];
        for (int k = 0; k < 4; k++) v.col[k] = poly[i][6 + k];
        out.put(v, true);
    }
    out.close();
}

// ---- pieces ----

// The piece at the input buffer: its tag, record size and the vertices actually unpacked.
struct Piece {
    const uint32_t* in;
    uint32_t stride, count;
};

bool readPiece(Piece& p, uint32_t stride) {
    const uint32_t filled = vu1TopFilled();
    if (filled < 1) return false;
    p.in = vu1Mem() + vu1Top() * 4;
    uint32_t nloop = p.in[0] & 0x7fff;
    // Unlit records carry a normal when their texture has a reflection map.
    if (stride == 3 && nloop && filled - 1 == nloop * 4) stride = 4;
    p.stride = stride;
    p.count = (filled - 1) / stride;
    if (nloop < p.count) p.count = nloop;
    static bool told;
    if (p.count < nloop && !told) {
        std::printf("vu1: strip piece of %u vertices carries %u, drawing those\n", nloop, p.count);
        told = true;
    }
    return true;
}

// Sends the piece's vertices as its strip; a strip-start flag sends that vertex and the next
// without a kick, so strips never join. A triangle is drawn when all three vertices are in;
// scissoring sends the crossing ones as clipped fans instead.
void emitStrip(const Piece& p, Clip clip) {
    Out out;
    if (!out.init(vu1Top())) return;
    const uint32_t* mem = vu1Mem();
    uint32_t tag[4];
    std::memcpy(tag, p.in, 16);
    out.open(tag);
    uint32_t run = 0;
    for (uint32_t i = 0; i < p.count; i++) {
        const Vtx& v = g_vtx[i];
        run = (i == 0 || v.start) ? 0 : run + 1;
        if (out.n + out.nreg > out.cap) {
            out.flush();
            out.open(tag, 3);
            for (uint32_t k = run < 2 ? run : 2; k > 0; k--) out.put(g_vtx[i - k], false);
        }
        bool tri = run >= 2;
        const Vtx &a = tri ? g_vtx[i - 2] : v, &b = tri ? g_vtx[i - 1] : v;
        bool kick = tri && v.in && a.in && b.in;
        if (clip == Clip::Scissor && tri && !kick && !(a.outcode & b.outcode & v.outcode)) {
            out.put(v, false);
            out.close();
            emitFan(out, mem, tag, a, b, v);
            out.open(tag, 3);
            out.put(b, false);
            out.put(v, false);
            continue;
        }
        out.put(v, kick);
    }
    out.flush();
}

// ---- rigid programs ----

void setRigidMatrix(RigidRecord& r) {
    const uint32_t* in = vu1Mem() + vu1Top() * 4;
    uint32_t n = vu1TopFilled();
    float* dst[3] = {&r.screen[0][0], &r.clip[0][0], &r.view[0][0]};
    for (uint32_t q = 0; q < 12 && q < n; q++)
        for (int k = 0; k < 4; k++) dst[q / 4][(q % 4) * 4 + k] = fl(in, int(q * 4 + k));
}

void setLight(M4 dir, M4 col) {
    const uint32_t* in = vu1Mem() + vu1Top() * 4;
    uint32_t n = vu1TopFilled();
    float* dst[2] = {&dir[0][0], &col[0][0]};
    for (uint32_t q = 0; q < 8 && q < n; q++)
        for (int k = 0; k < 4; k++) dst[q / 4][(q % 4) * 4 + k] = fl(in, int(q * 4 + k));
}

void drawRigid(const RigidRecord& r, uint32_t stride, Mode m) {
    Piece p;
    if (!readPiece(p, stride)) return;
    const uint32_t* mem = vu1Mem();
    const float du = fl(mem + CB_UVOFFSET * 4, 0), dv = fl(mem + CB_UVOFFSET * 4, 1);
    M4 viewSun;
    if (m.coord == Coord::Sun) loadM(viewSun, mem + CB_VIEW_SUN * 4);
    for (uint32_t i = 0; i < p.count; i++) {
        const uint32_t* rec = p.in + (1 + i * p.stride) * 4;
        const uint32_t* tex = rec + (p.stride - 2) * 4;
        const uint32_t* colour = rec + (p.stride - 1) * 4;
        Vtx& v = g_vtx[i];
        const float pos[4] = {fl(rec, 0), fl(rec, 1), fl(rec, 2), fl(rec, 3)};
        float s[4];
        xform(s, pos, r.screen);
        project(v, s);
        v.start = fl(tex, 3) == 0.0f;
        v.in = true;
        v.outcode = 0;
        if (m.clip != Clip::None) {
            xform(v.clip, pos, r.clip);
            v.outcode = outcode(v.clip);
            // Dropping keeps what the rasteriser can take whole: the screen guard and the depth
            // planes; the sides of the clip volume bound only the scissored pieces.
            v.in = m.clip == Clip::Scissor ? v.outcode == 0 : !(v.outcode & kDepthPlanes) && inScreen(s, mem);
        }
        const float n[3] = {p.stride > 3 ? fl(rec + 4, 0) : 0.0f, p.stride > 3 ? fl(rec + 4, 1) : 0.0f,
                            p.stride > 3 ? fl(rec + 4, 2) : 0.0f};
        shade(v, colour, n, r.lightDir, r.lightCol, 1.0f, m.colour == Colour::Lit, false);
        if (m.coord == Coord::Uv) {
            v.u = fl(tex, 0) + du, v.v = fl(tex, 1) + dv;
        } else {
            const float n0[4] = {n[0], n[1], n[2], 0.0f};
            float nv[4];
            xform(nv, n0, r.view);
            nv[3] = 0.0f;
            if (m.coord == Coord::Sun) {
                float ns[4];
                xform(ns, nv, viewSun);
                sphereCoord(v, ns);
            } else {
                sphereCoord(v, nv);
            }
        }
    }
    emitStrip(p, m.clip);
}

// The drawing entries of a program and how each draws.
struct DrawEntry {
    uint32_t entry;
    Mode mode;
};

constexpr DrawEntry kNormalC[] = {
    {BEGIN_NORMAL_C, {Colour::Vertex, Coord::Uv, Clip::Drop, false}},
    {BEGIN_NORMAL_C_NOCLIP, {Colour::Vertex, Coord::Uv, Clip::None, false}},
    {BEGIN_SCISSOR_C, {Colour::Vertex, Coord::Uv, Clip::Scissor, false}},
};
constexpr DrawEntry kNormalL[] = {
    {BEGIN_NORMAL_L, {Colour::Lit, Coord::Uv, Clip::Drop, false}},
    {BEGIN_NORMAL_L_SPEC, {Colour::Lit, Coord::Sun, Clip::Drop, false}},
    {BEGIN_SCISSOR_L, {Colour::Lit, Coord::Uv, Clip::Scissor, false}},
    {BEGIN_NORMAL_REF, {Colour::Vertex, Coord::ViewNormal, Clip::Drop, false}},
};
constexpr DrawEntry kCluster[] = {
    {BEGIN_CLUSTER_0, {Colour::Lit, Coord::Uv, Clip::Drop, false}},
    {BEGIN_CLUSTER_0_SPEC, {Colour::Lit, Coord::Sun, Clip::Drop, false}},
    {BEGIN_CLUSTER_1_SPEC, {Colour::Lit, Coord::Uv, Clip::Drop, true}},
};

// A drawing entry's start only records it; the continue code draws the piece with its mode.
template <size_t N> const Mode* drawMode(const DrawEntry (&table)[N], uint32_t entry) {
    for (const DrawEntry& d : table)
        if (d.entry == entry) return &d.mode;
    return nullptr;
}

template <size_t N>
void rigidProgram(RigidRecord& r, uint32_t stride, const DrawEntry (&table)[N], uint32_t entry, bool resume) {
    if (entry == SET_NORMAL_MATRIX) return setRigidMatrix(r);
    if (entry == SET_NORMAL_LIGHT) return setLight(r.lightDir, r.lightCol);
    if (!resume) {
        r.entry = entry;
        return;
    }
    if (const Mode* m = drawMode(table, r.entry)) drawRigid(r, stride, *m);
}

void normalC(uint32_t entry, bool resume) {
    rigidProgram(g_normalC, 3, kNormalC, entry, resume);
}

void normalL(uint32_t entry, bool resume) {
    rigidProgram(g_normalL, 4, kNormalL, entry, resume);
}

// ---- skinned program ----

// Header (4n + 1, 0, 0, fade) and n node matrices, stored at quadword 16 + 4k.
void setClusterMatrix() {
    uint32_t* mem = vu1Mem();
    const uint32_t* in = mem + vu1Top() * 4;
    uint32_t filled = vu1TopFilled();
    if (filled < 1) return;
    g_cluster.fade = fl(in, 3);
    uint32_t count = in[0];
    uint32_t n = count >= 1 ? (count - 1) / 4 : 0;
    if (n > kNodeMax) n = kNodeMax;
    if (n > (filled - 1) / 4) n = (filled - 1) / 4;
    std::memmove(mem + kNodeFirstQw * 4, in + 4, size_t(n) * 64);
}

inline bool nodeOk(uint32_t a) {
    return a >= kNodeFirstQw && a <= kNodeLastQw;
}

void drawCluster(Mode m) {
    Piece p;
    if (!readPiece(p, 5)) return;
    const uint32_t* mem = vu1Mem();
    const float du = fl(mem + CB_UVOFFSET * 4, 0), dv = fl(mem + CB_UVOFFSET * 4, 1);
    M4 worldScreen, viewSun;
    loadM(worldScreen, mem + CB_WORLD_SCREEN * 4);
    if (m.coord == Coord::Sun) loadM(viewSun, mem + CB_VIEW_SUN * 4);
    const ClusterRecord& r = g_cluster;
    for (uint32_t i = 0; i < p.count; i++) {
        const uint32_t* rec = p.in + (1 + i * 5) * 4;
        const uint32_t *nrm = rec + 4, *wgt = rec + 8, *tex = rec + 12, *colour = rec + 16;
        Vtx& v = g_vtx[i];
        v.start = fl(tex, 3) == 0.0f;
        v.outcode = 0;
        const uint32_t a0 = wgt[0], a1 = wgt[2];
        if (!nodeOk(a0) || !nodeOk(a1)) {
            v = Vtx{};
            v.start = fl(tex, 3) == 0.0f;
            continue; // never part of a drawn triangle
        }
        const float w0 = fl(wgt, 1), w1 = fl(wgt, 3);
        M4 m0, m1;
        loadM(m0, mem + a0 * 4);
        loadM(m1, mem + a1 * 4);
        const float pos[4] = {fl(rec, 0), fl(rec, 1), fl(rec, 2), fl(rec, 3)};
        const float n0[4] = {fl(nrm, 0), fl(nrm, 1), fl(nrm, 2), 0.0f};
        float p0[4], p1[4], q0[4], q1[4], pw[4], nw[4];
        xform(p0, pos, m0), xform(p1, pos, m1);
        xform(q0, n0, m0), xform(q1, n0, m1);
        for (int k = 0; k < 4; k++) pw[k] = w0 * p0[k] + w1 * p1[k], nw[k] = w0 * q0[k] + w1 * q1[k];
        nw[3] = 0.0f;
        float s[4];
        xform(s, pw, worldScreen);
        project(v, s);
        v.in = inScreen(s, mem);
        shade(v, colour, nw, r.lightDir, r.lightCol, r.fade, m.colour == Colour::Lit, m.highlight);
        if (m.coord == Coord::Sun) {
            float ns[4];
            xform(ns, nw, viewSun);
            sphereCoord(v, ns);
        } else {
            v.u = fl(tex, 0) + du, v.v = fl(tex, 1) + dv;
        }
    }
    emitStrip(p, Clip::Drop);
}

void cluster(uint32_t entry, bool resume) {
    if (entry == SET_CLUSTER_MATRIX) return setClusterMatrix();
    if (entry == SET_CLUSTER_LIGHT) return setLight(g_cluster.lightDir, g_cluster.lightCol);
    if (!resume) {
        g_cluster.entry = entry;
        return;
    }
    if (const Mode* m = drawMode(kCluster, g_cluster.entry)) drawCluster(*m);
}

// ---- mesh program ----

// Local-to-screen (16), light-direction and light-colour matrices (18), the drawing entry.
struct MeshRecord {
    float screen[4][4];
    float lightDir[4][4], lightCol[4][4];
    uint32_t entry;
};
MeshRecord g_mesh;

// A strip at the input buffer: the tag, the colour (four floats), then per vertex the position,
// the normal when lit and the texture coordinate. The first two vertices only open the strip;
// a triangle with a vertex outside the screen guard is dropped.
void drawMesh(bool lit, bool highlight) {
    const uint32_t filled = vu1TopFilled();
    if (filled < 2) return;
    const uint32_t* mem = vu1Mem();
    const uint32_t stride = lit ? 3 : 2;
    Piece p{mem + vu1Top() * 4, stride, 0};
    p.count = (filled - 2) / stride;
    const uint32_t nloop = p.in[0] & 0x7fff;
    if (nloop < p.count) p.count = nloop;
    if (p.count > kMaxVerts) p.count = kMaxVerts;
    const uint32_t* colour = p.in + 4;
    const float du = fl(mem + CB_UVOFFSET * 4, 0), dv = fl(mem + CB_UVOFFSET * 4, 1);
    const MeshRecord& r = g_mesh;
    for (uint32_t i = 0; i < p.count; i++) {
        const uint32_t* rec = p.in + (2 + i * stride) * 4;
        const uint32_t* tex = rec + (stride - 1) * 4;
        Vtx& v = g_vtx[i];
        const float pos[4] = {fl(rec, 0), fl(rec, 1), fl(rec, 2), fl(rec, 3)};
        float s[4];
        xform(s, pos, r.screen);
        project(v, s);
        v.start = i == 0;
        v.outcode = 0;
        v.in = inScreen(s, mem);
        const float n[3] = {lit ? fl(rec + 4, 0) : 0.0f, lit ? fl(rec + 4, 1) : 0.0f,
                            lit ? fl(rec + 4, 2) : 0.0f};
        shade(v, colour, n, r.lightDir, r.lightCol, 1.0f, lit, highlight);
        v.u = fl(tex, 0) + du, v.v = fl(tex, 1) + dv;
    }
    emitStrip(p, Clip::Drop);
}

void mesh(uint32_t entry, bool resume) {
    if (entry == SET_MESH_MATRIX) {
        const uint32_t* in = vu1Mem() + vu1Top() * 4;
        const uint32_t n = vu1TopFilled();
        for (uint32_t q = 0; q < 4 && q < n; q++)
            for (int k = 0; k < 4; k++) g_mesh.screen[q][k] = fl(in, int(q * 4 + k));
        return;
    }
    if (entry == SET_MESH_LIGHT) return setLight(g_mesh.lightCol, g_mesh.lightDir); // colour first
    if (!resume) {
        g_mesh.entry = entry;
        return;
    }
    if (g_mesh.entry == BEGIN_MESH_NOLIGHT) drawMesh(false, false);
    if (g_mesh.entry == BEGIN_MESH_LIGHT) drawMesh(true, false);
    if (g_mesh.entry == BEGIN_MESH_LIGHT_SPEC) drawMesh(true, true);
}

// The debug-font entries: nothing sends them data.
void debugFont(uint32_t, bool) {}

} // namespace

void mcRegisterMeshProgram() {
    for (uint32_t e :
         {SET_MESH_MATRIX, SET_MESH_LIGHT, BEGIN_MESH_NOLIGHT, BEGIN_MESH_LIGHT, BEGIN_MESH_LIGHT_SPEC})
        vu1RegisterProgram(MC_KIND_MESH, e, mesh);
}

void mcRegisterModelPrograms() {
    for (uint32_t kind : {MC_KIND_NORMALC, MC_KIND_NORMALL, MC_KIND_CLUSTER}) {
        Vu1Program fn = kind == MC_KIND_NORMALC ? normalC : kind == MC_KIND_NORMALL ? normalL : cluster;
        vu1RegisterProgram(kind, SET_NORMAL_MATRIX, fn); // SET_CLUSTER_MATRIX for the skinned program
        vu1RegisterProgram(kind, SET_NORMAL_LIGHT, fn);
    }
    for (const DrawEntry& d : kNormalC) vu1RegisterProgram(MC_KIND_NORMALC, d.entry, normalC);
    for (const DrawEntry& d : kNormalL) vu1RegisterProgram(MC_KIND_NORMALL, d.entry, normalL);
    for (const DrawEntry& d : kCluster) vu1RegisterProgram(MC_KIND_CLUSTER, d.entry, cluster);
    for (uint32_t e : {SET_FONT_OFFSET, START_DEBUG_FONT, SPACE_DEBUG_FONT})
        vu1RegisterProgram(VU1_ANY_PROGRAM, e, debugFont);
}
