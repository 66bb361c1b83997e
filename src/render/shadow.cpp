/*
 * Draws shadows by counting volume faces in a buffer and then blending that buffer over the
 * picture. shadow_MakeObjectData must first give a model its own tables and work arrays. In a
 * frame shadow_Reset clears the buffer and sets the blend state, the render calls bring the shadow
 * model into view space, sweep it along the light and queue one prism per accepted triangle, and
 * shadow_Draw shrinks the buffer three times and composites the results. These steps share the
 * DL_SHADOW list, so their order is the drawing order. The work arrays hold one pose at a time and
 * are overwritten by the next render call.
 */
#include "src/render/shadow.hpp"

#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_message.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

// newShadowSw is the requested switch and forceShadowOff the one in force; shadow_Reset copies the
// first to the second, so a request made in mid-frame waits for the next reset.
int32_t newShadowSw, forceShadowOff;

namespace {
constexpr int16_t OBJ_TYPE_CLUSTER = 1;
}

namespace {

// Later edition: nearer sweep start, guard at the screen edge, half the count per face.
constexpr float kNearEnd = kLater ? 4.0f : 4.5f;
// The guard's half-width is ScreenWidth * kGuardNum / 2: for a width of 512 that is 768 with 3 and
// 512 with 2, while the screen itself reaches 256 from its centre.
constexpr int kGuardNum = kLater ? 2 : 3;
// The up and down counts cancel in 8 bits: 0xF8 + 0x08 and 0xFC + 0x04 are both 0x100, which wraps
// to 0. This needs colour clamping off, which shadow_Reset sets.
constexpr uint64_t kCountUp = kLater ? 0x3F80000080FCFCFCull : 0x3F80000080F8F8F8ull;
constexpr uint64_t kCountDown = kLater ? 0x3F80000080040404ull : 0x3F80000080080808ull;
constexpr uint64_t kWireColour = kLater ? 0x3F80000080004080ull : 0x3F80000040808080ull;
constexpr uint64_t kPrimVolume = 0x144, kPrimWire = 0x142;
// Corners 0 to 2 are the start triangle and 3 to 5 its swept end. The ten entries form a strip of
// eight triangles that closes the prism: 1 2 0 and 3 4 5 are the caps, and the other six make the
// three sides.
constexpr int kPrismOrder[10] = {0, 1, 3, 4, 5, 1, 2, 0, 5, 3};
// One tag, one primitive setting, a second tag and ten vertices of 16 bytes each.
constexpr uint32_t kPrismQw = 13;
constexpr float kCentre = 2048.0f;

// One view-space matrix per node, refilled by each shadow_EntryClusterShadow call. The array has a
// fixed size, and shadow_RenderVolume turns away objects with more nodes before that call.
alignas(16) quvZoq0FMATRIX mat[kShadowNodes];

// Debug flag 2 is where this differs from passOff: the volumes are still built, as wires in the
// debug list, while the buffer and the composite are skipped.
bool volumesOff() {
    return forceShadowOff == 1 || debug_shadow_flag == 3 || debug_fullscreen_effect == 0;
}
bool passOff() {
    return forceShadowOff == 1 || debug_fullscreen_effect == 0 || debug_shadow_flag >= 2;
}

void put32(uint8_t* q, int i, uint32_t v) {
    std::memcpy(q + 4 * i, &v, 4);
}
void put64(uint8_t* q, uint64_t v) {
    std::memcpy(q, &v, 8);
}

// ---- preparation ----

template <class T> T* copyBlock(const T* src, size_t n) {
    T* p = static_cast<T*>(malloctolv(int(n * sizeof(T))));
    if (p && src && n) std::memcpy(static_cast<void*>(p), src, n * sizeof(T));
    return p;
}

// Every index the volume builder follows, against its table.
const char* badIndex(const PObj* o) {
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        if (h.vertex_num < 0 || (h.vertex_num > 0 && !h.vertex_table)) return "no vertex table";
        for (int c = 0; c < h.strip_num && h.strip_table; c++)
            for (int s = 0; s < h.strip_table[c].strip_num; s++) {
                const W4nStrip& st = h.strip_table[c].strip[s];
                for (int j = 0; j < st.num; j++)
                    if (st.vertex[j].vertex_index < 0 || st.vertex[j].vertex_index >= h.vertex_num)
                        return "strip vertex out of its table";
            }
        if (o->cluster_num == 0) continue;
        for (int c = 0; c < h.cluster_num && h.cluster_table; c++) {
            if (h.cluster_table[c].cluster_no < 0) return "negative cluster node";
            for (const CLSTDAT* r = h.cluster_table[c].cluster_ptr; r && r->vertex_index >= 0; r++)
                if (r->vertex_index >= h.vertex_num) return "cluster vertex out of its table";
        }
    }
    return nullptr;
}

void copyClusters(ObjectHeader& h) {
    // The copied table still points at the runs of the file, so each run is copied too and its
    // pointer replaced.
    W4nCluster* t = copyBlock(h.cluster_table, size_t(h.cluster_num));
    for (int c = 0; c < h.cluster_num && t; c++) {
        size_t n = 0;
        const CLSTDAT* run = t[c].cluster_ptr;
        // A run ends at its first negative index: 5, 9, -1 counts n = 2, and three records are
        // copied so that later walks find their end.
        if (!run) continue;
        while (run[n].vertex_index >= 0) n++;
        t[c].cluster_ptr = copyBlock(run, n + 1); // terminator included
    }
    h.cluster_table = t;
}

// Each chain's strips and records in one block.
void copyStrips(ObjectHeader& h) {
    W4nChain* t = copyBlock(h.strip_table, size_t(h.strip_num));
    for (int c = 0; c < h.strip_num && t; c++) {
        const W4nChain& src = h.strip_table[c];
        size_t recs = 0;
        for (int s = 0; s < src.strip_num; s++) recs += size_t(src.strip[s].num);
        // The strip headers come first and the records of all strips follow. Two strips of 5 and 7
        // records take two headers and 12 records, and the second strip points at record 5.
        uint8_t* b = static_cast<uint8_t*>(
            malloctolv(int(size_t(src.strip_num) * sizeof(W4nStrip) + recs * sizeof(STRPDAT))));
        if (!b) continue;
        W4nStrip* strips = reinterpret_cast<W4nStrip*>(b);
        STRPDAT* r = reinterpret_cast<STRPDAT*>(b + size_t(src.strip_num) * sizeof(W4nStrip));
        for (int s = 0; s < src.strip_num; s++) {
            strips[s] = W4nStrip{src.strip[s].num, 0, r};
            std::memcpy(static_cast<void*>(r), src.strip[s].vertex,
                        size_t(src.strip[s].num) * sizeof(STRPDAT));
            r += src.strip[s].num;
        }
        t[c] = W4nChain{strips, src.strip_num};
    }
    h.strip_table = t;
}

// ---- sweep ends ----

void sweepEnds(const DObj* d, float length) {
    // Expects view-space vertices in work1. Leaves the start of each sweep in work1 and its end in
    // work2, with w = -1 in both for a vertex that must not be drawn and 1 otherwise.
    alignas(16) quvZoq0FVECTOR sv, a, b;
    shadow_getShadowVectorAverage(sv, d);
    _ScaleVectorXYZ(a, sv, length);
    _ScaleVectorXYZ(b, sv, kNearEnd);
    const PObj* o = d->shadow;
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        for (int v = 0; v < h.vertex_num; v++) {
            float* s = &h.work1[v].x;
            float* e = &h.work2[v].x;
            // The end is taken from the untouched vertex before the start moves, so length counts
            // from the model and not from the shifted start.
            for (int k = 0; k < 3; k++) e[k] = s[k] + a[k], s[k] += b[k];
            s[3] = e[3] = 1.0f;
            // Near limit at view depth 1.0: cut the segment there, or cull the vertex.
            if (s[2] < 1.0f && e[2] < 1.0f) {
                s[3] = e[3] = -1.0f;
            } else if (e[2] < 1.0f) {
                // t is the share of the start in the cut point. For depths s = 5 and e = -5, t = 1
                // - 4 / 10 = 0.6 and the new depth is 5 * 0.6 - 5 * 0.4 = 1. The depth is then set
                // to exactly 1, so rounding can't leave it below the limit.
                const float t = 1.0f - (s[2] - 1.0f) / (s[2] - e[2]);
                for (int k = 0; k < 3; k++) e[k] = s[k] * t + e[k] * (1.0f - t);
                e[2] = 1.0f;
            } else if (s[2] < 1.0f) {
                const float t = 1.0f - (e[2] - 1.0f) / (e[2] - s[2]);
                for (int k = 0; k < 3; k++) s[k] = e[k] * t + s[k] * (1.0f - t);
                s[2] = 1.0f;
            }
        }
    }
}

// ---- the volume packet ----

struct Volume {
    // The packet's first quadword; its tag is written last, when the length is known.
    uint8_t* head = nullptr;
    int prisms = 0;
    bool wire = false;
    // Set once the packet memory runs out. It stays set, so the remaining prisms of this volume
    // are skipped without another attempt.
    bool full = false;
    alignas(16) quvZoq0FVECTOR sv;
};

// Uses the current matrix, which buildVolume sets to VIEW_SCREEN. A zero w gives all zeros instead
// of a division.
void project(float out[4], const float v[4]) {
    alignas(16) const quvZoq0FVECTOR in = {v[0], v[1], v[2], 1.0f};
    _ApplyCurrentMatrix(out, in);
    const float w = out[3];
    for (int k = 0; k < 4; k++) out[k] = w != 0.0f ? out[k] / w : 0.0f;
}

// The sweep P -> Q against the guard area: false when the vertex is rejected.
bool guard(float P[4], float Q[4]) {
    const float gx = float(ScreenWidth * kGuardNum / 2), gy = float(ScreenHeight * kGuardNum / 2);
    // Copies relative to the screen centre. Both cuts below read them, so moving P does not
    // disturb the cut of Q, which still runs along the original line.
    const float p[3] = {P[0] - kCentre, P[1] - kCentre, P[2]}, q[3] = {Q[0] - kCentre, Q[1] - kCentre, Q[2]};
    if (-gx < p[0] && p[0] < gx && -gx < q[0] && q[0] < gx && -gy < p[1] && p[1] < gy && -gy < q[1] &&
        q[1] < gy)
        return true;
    // With both ends beyond the same line, no part of the sweep can reach the guard area.
    if ((p[0] <= -gx && q[0] <= -gx) || (gx <= p[0] && gx <= q[0]) || (p[1] <= -gy && q[1] <= -gy) ||
        (gy <= p[1] && gy <= q[1]))
        return false;
    float ts = 1.0f, td = 1.0f;
    // Right, left, bottom, top: the axis, the line and which side is outside.
    const struct {
        int ax;
        float line;
        bool above;
    } lines[4] = {{0, gx, true}, {0, -gx, false}, {1, gy, true}, {1, -gy, false}};
    for (const auto& l : lines) {
        const float pa = p[l.ax], qa = q[l.ax];
        const bool pOut = l.above ? pa > l.line : pa < l.line, qOut = l.above ? qa > l.line : qa < l.line;
        if (pOut && !qOut) {
            // t is the share of P that is kept, and the smallest one over the four lines wins.
            // With the line at 768, P at 968 and Q at 168, t = -600 / -800 = 0.75, and P moves to
            // 168 * 0.25 + 968 * 0.75 = 768.
            const float t = (qa - l.line) / (qa - pa);
            if (0.0f < t && t < 1.0f && t < ts) ts = t;
        } else if (qOut && !pOut) {
            const float t = (pa - l.line) / (pa - qa);
            if (0.0f < t && t < 1.0f && t < td) td = t;
        }
    }
    // k is the part of the sweep cut off at both ends together. At 1 or more the two cuts meet or
    // cross, so nothing is left inside; at 0 no line was properly crossed, and the vertex is
    // rejected as well.
    const float k = (1.0f - ts) + (1.0f - td);
    if (k >= 1.0f || k <= 0.0f) return false;
    if (0.0f < ts && ts < 1.0f) {
        for (int a = 0; a < 3; a++) P[a] = q[a] * (1.0f - ts) + p[a] * ts;
        P[0] += kCentre, P[1] += kCentre;
    }
    if (0.0f < td && td < 1.0f) {
        for (int a = 0; a < 3; a++) Q[a] = p[a] * (1.0f - td) + q[a] * td;
        Q[0] += kCentre, Q[1] += kCentre;
    }
    return true;
}

// 12.4 fixed point, the fraction cut off.
int32_t fix4(float v) {
    const float f = v * 16.0f;
    // Values out of range go to the integer limits, and a NaN fails the comparisons and becomes
    // INT32_MIN. writePrism drops the prism in these cases, because its coordinate limits are far
    // tighter. In range, 2048.5 becomes 32776.
    return f > -2147483648.0f && f < 2147483520.0f ? int32_t(f) : (f > 0.0f ? INT32_MAX : INT32_MIN);
}

// The depth as the model program converts it, so the volume's faces test against the scene.
int64_t depth(float z) {
    // A negative depth yields -1, which writePrism takes as a reason to drop the prism. The upper
    // bound catches floats that would not fit 32 bits.
    return z < 0.0f ? -1 : z >= 4294967040.0f ? 0xffffffffll : int64_t(uint32_t(z));
}

void writePrism(Volume& vol, const float* P[3], const float* Q[3], float sigma) {
    const float* c[6] = {P[0], P[1], P[2], Q[0], Q[1], Q[2]};
    int32_t x[6], y[6];
    int64_t z[6];
    for (int k = 0; k < 6; k++) {
        x[k] = fix4(c[k][0]), y[k] = fix4(c[k][1]), z[k] = depth(c[k][2]);
        // In 12.4 units the limits are 1.0625 and 4094.9375. One corner outside them drops the
        // whole prism, since leaving out single faces would spoil the count.
        if (x[k] < 17 || x[k] > 65519 || y[k] < 17 || y[k] > 65519 || z[k] < 0) return;
    }
    uint8_t* q = vol.full ? nullptr : dpk_Reserve(kPrismQw);
    if (!q) {
        vol.full = true;
        return;
    }
    // Each strip triangle's own area from its corners as sent: a sliver counts with the turn
    // the rasteriser fills it with, so the faces over a pixel still cancel.
    float v[10];
    // The first two vertices close no triangle, so their value only has to be nonzero.
    v[0] = v[1] = 1.0f;
    for (int k = 2; k < 10; k++) {
        const int a = kPrismOrder[k - 2], b = kPrismOrder[k], o = kPrismOrder[k - 1];
        // Twice the signed area. The products are formed in 64 bits, because two coordinate
        // differences of up to 65502 multiply to more than 32 bits can hold.
        v[k] = float(int64_t(x[a] - x[o]) * (y[b] - y[o]) - int64_t(y[a] - y[o]) * (x[b] - x[o]));
    }
    put64(q, 0x1000000000008001ull);
    put64(q + 8, RAST_AD);
    put64(q + 16, vol.wire ? kPrimWire : kPrimVolume);
    put64(q + 24, RAST_PRIM);
    put64(q + 32, 0x240000000000800Aull);
    put64(q + 40, 0x51);
    float ck = sigma;
    // Neighbouring triangles of a strip have opposite windings, so the sign flips with each
    // vertex. With sigma 1 an area of -50 counts down at k = 2 and up at k = 3. Vertex k carries
    // the count of the triangle it closes.
    for (int k = 0; k < 10; k++, ck = -ck) {
        const int n = kPrismOrder[k];
        const uint64_t col = vol.wire ? kWireColour : v[k] * ck < 0.0f ? kCountDown : kCountUp;
        put64(q + 48 + 16 * k, col);
        put64(q + 56 + 16 * k, rastXYZ(uint32_t(x[n]), uint32_t(y[n]), uint32_t(z[n])));
    }
    vol.prisms++;
    polygons += 8;
    strips += 1;
}

void walkStrip(Volume& vol, const W4nStrip& st, W4NVECTOR* w1, W4NVECTOR* w2) {
    // The first record's back_face gives the winding of the whole strip; the flags of the later
    // records are not read.
    const float sigma = st.vertex[0].back_face != 0 ? 1.0f : -1.0f;
    float S[3][4] = {}, P[3][4] = {}, Q[3][4] = {};
    int c = 0;
    for (int j = 0; j < st.num; j++) {
        const int k = st.vertex[j].vertex_index;
        float* s = &w1[k].x;
        float* d = &w2[k].x;
        // Slide the window: slot 2 is vertex j.
        std::memmove(S, S[1], sizeof S[0] * 2);
        std::memmove(P, P[1], sizeof P[0] * 2);
        std::memmove(Q, Q[1], sizeof Q[0] * 2);
        std::memcpy(S[2], s, sizeof S[2]);
        project(P[2], s);
        project(Q[2], d);
        // The sign alternates along the strip to undo its alternating winding.
        const float sj = (j & 1) ? -sigma : sigma;
        float f = 0.0f;
        if (j >= 2) {
            alignas(16) quvZoq0FVECTOR e1, e2, n;
            for (int a = 0; a < 3; a++) e1[a] = S[0][a] - S[1][a], e2[a] = S[2][a] - S[1][a];
            e1[3] = e2[3] = 0.0f;
            _OuterProduct(n, e1, e2);
            // The light vector against the triangle's normal, taken from the unclipped view-space
            // starts. Only triangles with f >= 0 get a prism, so the surface turned the other way
            // adds none.
            f = (vol.sv[0] * n[0] + vol.sv[1] * n[1] + vol.sv[2] * n[2]) * sj;
        }
        // The rejection is written to the work arrays, so other strips that use this vertex skip
        // it without repeating the test. The ends that guard moves live only in this window.
        if (s[3] >= 0.0f && !guard(P[2], Q[2])) s[3] = d[3] = -1.0f;
        // A rejected vertex blocks prisms until it has left the window of three. If vertex 4 is
        // rejected, c is 3, then 2 at vertex 5, 1 at vertex 6 and 0 at vertex 7, where the window
        // holds 5, 6 and 7.
        if (s[3] < 0.0f)
            c = 3;
        else if (c > 0)
            c--;
        if (j >= 2 && f >= 0.0f && c == 0) {
            const float* pp[3] = {P[0], P[1], P[2]};
            const float* qq[3] = {Q[0], Q[1], Q[2]};
            writePrism(vol, pp, qq, sj);
        }
    }
}

// Volume packets of d's shadow model, its sweep ends already in the work arrays.
void buildVolume(DObj* d) {
    Volume vol;
    vol.wire = debug_shadow_flag == 2;
    const int list = vol.wire ? DL_DEBUG : DL_SHADOW;
    if (vol.wire) {
        tqx_StartPacketPriPath1(DL_DEBUG);
        tqx_SetRzReg(RAST_TEST_1, 0x51000);
        tqx_EndPacketPath1();
    }
    dl_SetDLPriority(list);
    // This call replaces the current matrix with a rotation, so VIEW_SCREEN has to be set after
    // it; project relies on that.
    shadow_getShadowVectorAverage(vol.sv, d);
    _SetCurrentMatrix(matrixptr[VIEW_SCREEN]);
    vol.head = dpk_Reserve(1);
    if (!vol.head) {
        dl_SetDLPriority(DL_NORMAL);
        return;
    }
    std::memset(vol.head, 0, 16);
    put32(vol.head, 2, vu1ifCode(VU1IF_FLUSH, 0, 0));
    const PObj* o = d->shadow;
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        for (int c = 0; c < h.strip_num; c++)
            for (int s = 0; s < h.strip_table[c].strip_num; s++)
                walkStrip(vol, h.strip_table[c].strip[s], h.work1, h.work2);
    }
    uint8_t* ret = dpk_Reserve(1);
    if (!ret) {
        dl_SetDLPriority(DL_NORMAL);
        return;
    }
    // The length is the distance between two reservations, so nothing else may reserve packet
    // memory between head and ret. Two prisms put ret 27 quadwords after head, and qwc is 26.
    const uint32_t qwc = uint32_t((ret - vol.head) / 16 - 1);
    put64(vol.head, dmaTag(DMA_CNT, qwc, 0));
    put32(vol.head, 3, vu1ifCode(VU1IF_DIRECT, 0, uint16_t(qwc)));
    std::memset(ret, 0, 16);
    put64(ret, dmaTag(DMA_RET, 0, 0));
    // With no prism written the packet is never linked into a list, and its space simply goes
    // unused.
    if (vol.prisms > 0) {
        dl_SetDLPriority(list);
        dl_OpenDma(DL_MODE_CALL, dl_Addr(vol.head), 0);
        dl_CloseDma();
    }
    dl_SetDLPriority(DL_NORMAL);
}

// The model's work arrays are there (a refused model has none) and it casts this frame.
bool usable(const DObj* d) {
    const PObj* o = d ? d->shadow : nullptr;
    if (!o || !d->polygon || !d->matrix || !matrixptr) return false;
    if (kLater && o->shadowOff) return false;
    for (int i = 0; i < o->object_num; i++)
        if (o->object_header[i].vertex_num > 0 && !o->object_header[i].work1) return false;
    return true;
}

float sweepLength(const DObj* d) {
    const float l = d->polygon->shadowLength;
    // A positive length on the shadow model takes precedence over the one on the drawn model;
    // shadow_SetShadowLength writes it.
    if constexpr (kLater)
        if (d->shadow->shadowLength > 0.0f && d->shadow->shadowLength != l) return d->shadow->shadowLength;
    return l;
}

// Remembers only the latest object reported, to keep one object from printing every frame.
const DObj* warnedNodes;

} // namespace

void shadow_Init() {
    forceShadowOff = newShadowSw = 0;
}

void shadow_KillShadow(int mode) {
    newShadowSw = mode;
}

// Returns 0 when the model is ready, and -1 for null or a bad index. A refused model gets null
// work arrays, which usable tests, so it casts no shadow and its tables are not followed.
int shadow_MakeObjectData(PObj* o) {
    if (!o) return -1;
    if (const char* why = badIndex(o)) {
        std::printf("shadow_MakeObjectData:%s refused: %s\n", o->object_name, why);
        for (int i = 0; i < o->object_num; i++)
            o->object_header[i].work1 = o->object_header[i].work2 = nullptr;
        return -1;
    }
    struct Copies {
        W4NVECTOR* vertex;
        W4nCluster* cluster;
        W4nChain* strip;
    };
    // Holds the copies' pointers across pobj_DropFile, in header order, so that they can be put
    // back afterwards. Without clusters the entry is null, and no header keeps a pointer into the
    // dropped file.
    std::vector<Copies> kept;
    for (int i = 0; i < o->object_num; i++) {
        ObjectHeader& h = o->object_header[i];
        const size_t n = size_t(h.vertex_num);
        h.work1 = static_cast<W4NVECTOR*>(malloctolv(int(n * sizeof(W4NVECTOR))));
        h.work2 = static_cast<W4NVECTOR*>(malloctolv(int(n * sizeof(W4NVECTOR))));
        h.vertex_table = copyBlock(h.vertex_table, n);
        if (o->cluster_num != 0) copyClusters(h);
        copyStrips(h);
        kept.push_back(
            Copies{h.vertex_table, o->cluster_num != 0 ? h.cluster_table : nullptr, h.strip_table});
    }
    // Nothing refers to the parsed file any more but the tables not copied.
    pobj_DropFile(o);
    for (int i = 0; i < o->object_num; i++) {
        ObjectHeader& h = o->object_header[i];
        h.vertex_table = kept[size_t(i)].vertex;
        h.cluster_table = kept[size_t(i)].cluster;
        h.strip_table = kept[size_t(i)].strip;
    }
    return 0;
}

// Turns the object's shadow vector into view space and gives it length 1; the fourth component
// passes through unchanged. No averaging takes place. The current matrix is overwritten and not
// restored.
void shadow_getShadowVectorAverage(float out[4], const DObj* d) {
    alignas(16) quvZoq0FMATRIX r;
    _CopyMatrix(r, matrixptr[WORLD_VIEW]);
    // A direction must turn with the camera but not move with it.
    r[3][0] = r[3][1] = r[3][2] = 0.0f;
    _SetCurrentMatrix(r);
    alignas(16) quvZoq0FVECTOR v = {d->shadowVector[0], d->shadowVector[1], d->shadowVector[2], 0.0f}, t;
    _ApplyCurrentMatrix(t, v);
    t[3] = 0.0f;
    _NormalizeVector(t, t);
    out[0] = t[0], out[1] = t[1], out[2] = t[2], out[3] = d->shadowVector[3];
}

// The camera's world position, found by inverting WORLD_VIEW as a rotation plus a translation:
// with no rotation and a translation of 0, 0, 10 it is 0, 0, -10.
void __GetCameraPos(float out[4]) {
    _PushCurrentMatrix();
    const auto& m = matrixptr[WORLD_VIEW];
    // -(t x R^T): the translation row against each axis row of the rotation.
    for (int k = 0; k < 3; k++) out[k] = -(m[3][0] * m[k][0] + m[3][1] * m[k][1] + m[3][2] * m[k][2]);
    out[3] = 1.0f;
    _PopCurrentMatrix();
}

// Moves the whole shadow model by one node's matrix, then by WORLD_VIEW, and sweeps it. The
// callers here make sure that node exists and that the work arrays are there.
void shadow_EntryNormalShadow(DObj* d, int node, float length) {
    _SetCurrentMatrix(d->matrix[node]);
    _MulCurrentMatrixL(matrixptr[WORLD_VIEW]);
    const PObj* o = d->shadow;
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        for (int v = 0; v < h.vertex_num; v++) {
            alignas(16) const quvZoq0FVECTOR p = {h.vertex_table[v].x, h.vertex_table[v].y,
                                                  h.vertex_table[v].z, 1.0f};
            alignas(16) quvZoq0FVECTOR r;
            _ApplyCurrentMatrix(r, p);
            h.work1[v] = W4NVECTOR{r[0], r[1], r[2], 1.0f};
        }
    }
    sweepEnds(d, length);
}

void shadow_EntryClusterShadow(DObj* d, float length) {
    const int nodes = d->matrixnum;
    for (int m = 0; m < nodes; m++) {
        alignas(16) quvZoq0FMATRIX t;
        if (d->initialInverseMatrix)
            _MulMatrix(t, d->matrix[m], d->initialInverseMatrix[m]);
        else
            _CopyMatrix(t, d->matrix[m]);
        _MulMatrix(mat[m], matrixptr[WORLD_VIEW], t);
    }
    const PObj* o = d->shadow;
    for (int i = 0; i < o->object_num; i++) {
        const ObjectHeader& h = o->object_header[i];
        // The loop below adds to these values, so they have to start at zero in each frame.
        for (int v = 0; v < h.vertex_num; v++) h.work1[v] = W4NVECTOR{0, 0, 0, 1};
        for (int c = 0; c < h.cluster_num && h.cluster_table; c++) {
            const W4nCluster& cl = h.cluster_table[c];
            // A run for a node the object does not have moves nothing.
            if (cl.cluster_no >= nodes || !cl.cluster_ptr) continue;
            for (const CLSTDAT* r = cl.cluster_ptr; r->vertex_index >= 0; r++) {
                const W4NVECTOR& p = h.vertex_table[r->vertex_index];
                alignas(16) const quvZoq0FVECTOR in = {p.x, p.y, p.z, 1.0f};
                alignas(16) quvZoq0FVECTOR out;
                _ApplyMatrix(out, mat[cl.cluster_no], in);
                W4NVECTOR& w = h.work1[r->vertex_index];
                // Each run adds its weighted share of the vertex: weights 0.25 and 0.75 on view
                // depths 8 and 12 give 11. The weights of a vertex have to sum to 1 for it to land
                // on the model.
                w.x += r->weight * out[0], w.y += r->weight * out[1], w.z += r->weight * out[2];
            }
        }
    }
    sweepEnds(d, length);
}

// Chooses how the vertices are posed: cluster objects blend all their nodes, and others follow
// node 0. The pose must be finished before buildVolume, which reads only the work arrays.
void shadow_RenderVolume(DObj* d) {
    if (volumesOff() || !usable(d)) return;
    const float l = sweepLength(d);
    if (d->objType == OBJ_TYPE_CLUSTER) {
        if (d->matrixnum > kShadowNodes) {
            if (warnedNodes != d)
                std::printf("shadow_RenderVolume:%s has %d nodes, %d served: no shadow.\n",
                            d->polygon->object_name, d->matrixnum, kShadowNodes);
            warnedNodes = d;
            return;
        }
        shadow_EntryClusterShadow(d, l);
    } else {
        shadow_EntryNormalShadow(d, 0, l);
    }
    buildVolume(d);
}

// Casts the shadow model from one chosen node, so an object can call it once for each node; each
// call fills the same work arrays and queues its packet before the next.
void shadow_RenderVolumeMulti(DObj* d, int node) {
    if (volumesOff() || !usable(d) || node < 0 || node >= d->matrixnum) return;
    shadow_EntryNormalShadow(d, node, sweepLength(d));
    buildVolume(d);
}

void shadow_Render(GObj*) {
    std::printf("shadow_Render called\n");
}

// ---- the shadow buffer and the pass ----

void shadow_Reset() {
    if (newShadowSw != forceShadowOff) forceShadowOff = newShadowSw;
    if (passOff()) return;
    const int32_t W = ScreenWidth, H = ScreenHeight;
    // 2048 is the centre in pixels and 32768 the same in sixteenths. For W = 512, x0 is 28672,
    // equal to the drawing offset, so the clearing rectangle starts at pixel 0.
    const uint32_t x0 = uint32_t(32768 - 16 * (W / 2)), y0 = uint32_t(32768 - 16 * (H / 2));
    const uint64_t offset = rastXYOFFSET(uint32_t((2048 - W / 2) * 16), uint32_t((2048 - H / 2) * 16));
    if constexpr (kLater) {
        tex_SetVramBasePri(DL_SHADOW, 15744);
        tex_ResetVramPri(DL_SHADOW);
    }
    tqx_StartPacketPriPath1(DL_SHADOW);
    // Later edition: a strip at the top of the buffer, then the whole of it. Both go to the
    // shadow buffer itself: a frame two pages further on would leave the volumes drawn 128
    // pixels away from where the reduction reads them.
    const int clears = kLater ? 2 : 1;
    for (int k = 0; k < clears; k++) {
        const bool strip = kLater && k == 0;
        tqx_SetRzReg(RAST_FRAME_1, rastFRAME(kShadowPage[0], uint32_t(W) / 64, PSM_CT32));
        tqx_SetRzReg(RAST_SCISSOR_1, rastSCISSOR(0, uint32_t(W - 1), 0, uint32_t(H - 1)));
        tqx_SetRzReg(RAST_XYOFFSET_1, offset);
        tqx_SetRzReg(RAST_ZBUF_1, 0x1300000c0ull);
        tqx_SetRzReg(RAST_TEST_1, 0x30000);
        tqx_SetRzReg(RAST_PRIM, 0x406);
        tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(0, 0, 0, 0, 0.0f));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0, y0, 0xffffffffu));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0 + uint32_t(16 * W), strip ? y0 + 16 * 16 : y0 + uint32_t(16 * H),
                                        0xffffffffu));
    }
    // The state from here on is what the volumes are drawn with; in the shadow list buildVolume
    // sets only the primitive and the vertices. COLCLAMP 0 lets the counts wrap instead of
    // sticking at a limit.
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, 0x8000000080ull);
    tqx_SetRzReg(RAST_TEST_1, 0x50000);
    tqx_SetRzReg(RAST_ALPHA_1, 0x8000000068ull);
    tqx_SetRzReg(RAST_COLCLAMP, 0);
    tqx_EndPacketPath1();
}

void shadow_Draw() {
    if (passOff()) return;
    const int32_t W = ScreenWidth, H = ScreenHeight;
    if (debug_font_flag & 1) debug_Printf(500, H / 2 - 8, 0xcccccc00u, "S");
    const StageSetting& g = GlobalStageSetting;
    // In sixteenths of a pixel, indexed by level, with uvb giving the source of each. Level 1 runs
    // 4096 / 16 = 256 pixels from 8192 / 16 = 512 texels, and both rectangles are shifted by 4
    // units, a quarter of a pixel.
    constexpr RECT rectb[4] = {
        {0, 0, 0, 0}, {-2052, -2052, 4096, 4096}, {-1028, -1028, 2048, 2048}, {-516, -516, 1024, 1024}};
    constexpr RECT uvb[3] = {{4, 4, 8192, 8192}, {4, 4, 4096, 4096}, {4, 4, 2048, 2048}};
    tqx_StartPacketPri(DL_SHADOW);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ZBUF_1, 0x1300000c0ull);
    tqx_SetRzReg(RAST_COLCLAMP, 1);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, 0x8000008080ull);
    tqx_SetRzReg(RAST_TEX1_1, 0x60);
    // Each level is drawn from the one before at half its size: 512 to 256, 256 to 128, 128 to 64.
    // The loop has to run upwards, since a level must exist before the next reads it.
    for (int l = 1; l <= 3; l++) {
        const uint32_t S = 512u >> l;
        tqx_SetRzReg(RAST_FRAME_1, rastFRAME(kShadowPage[l], S / 64, PSM_CT32));
        tqx_SetRzReg(RAST_SCISSOR_1, rastSCISSOR(0, S - 1, 0, S - 1));
        tqx_SetRzReg(RAST_XYOFFSET_1, rastXYOFFSET((2048 - S / 2) * 16, (2048 - S / 2) * 16));
        const uint32_t src = 512u >> (l - 1), lg = uint32_t(10 - l);
        tqx_SetRzReg(RAST_TEX0_1,
                     rastTEX0(kShadowBlock[l - 1], src / 64, l == 1 ? PSM_CT24 : PSM_CT32, lg, lg, true, 0));
        tqx_SetRzReg(RAST_PRIM, 0x116);
        tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, uint32_t(g.Shadow) & 255));
        tqx_SetRzReg(RAST_UV, rastUV(4, 4));
        tqx_SetRzReg(RAST_XYZ2,
                     rastXYZ(uint32_t(rectb[l].x + 32768), uint32_t(rectb[l].y + 32768), 0xffffffffu));
        tqx_SetRzReg(RAST_UV, rastUV(uint32_t(4 + uvb[l - 1].w), uint32_t(4 + uvb[l - 1].h)));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(uint32_t(rectb[l].x + rectb[l].w + 32768),
                                        uint32_t(rectb[l].y + rectb[l].h + 32768), 0xffffffffu));
    }
    const uint64_t frame = rastFRAME(kDrawBufferBlock / 32, uint32_t(W) / 64, PSM_CT32);
    const uint64_t scissor = rastSCISSOR(0, uint32_t(W - 1), 0, uint32_t(H - 1));
    const uint64_t offset = rastXYOFFSET(uint32_t((2048 - W / 2) * 16), uint32_t((2048 - H / 2) * 16));
    tqx_SetRzReg(RAST_FRAME_1, frame);
    tqx_SetRzReg(RAST_SCISSOR_1, scissor);
    tqx_SetRzReg(RAST_XYOFFSET_1, offset);
    tqx_SetRzReg(RAST_ALPHA_1, 0x44);
    tqx_SetRzReg(RAST_TEST_1, kLater ? 0x3400D : 0x34000);
    const uint32_t x0 = uint32_t(32768 - 16 * (W / 2)), y0 = uint32_t(32768 - 16 * (H / 2));
    // The levels are laid over the picture from the smallest to the largest, each stretched to the
    // full screen with its own ShadowBlend entry. With W = 512, level 3 spreads 64 texels across
    // it.
    for (int l = 3; l >= 1; l--) {
        const uint32_t lg = uint32_t(9 - l);
        if constexpr (kLater) tqx_SetRzReg(RAST_TEX1_1, 0x60);
        tqx_SetRzReg(RAST_TEX0_1, rastTEX0(kShadowBlock[l], (512u >> l) / 64, PSM_CT32, lg, lg, true, 0));
        tqx_SetRzReg(RAST_PRIM, 0x156);
        tqx_SetRzReg(RAST_RGBAQ,
                     rastRGBAQ(uint32_t(g.ShadowColor[0]) & 255, uint32_t(g.ShadowColor[1]) & 255,
                               uint32_t(g.ShadowColor[2]) & 255, uint32_t(g.ShadowBlend[l]) & 255));
        tqx_SetRzReg(RAST_UV, rastUV(4, 4));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0, y0, 0xffffffffu));
        tqx_SetRzReg(RAST_UV, rastUV(uint32_t(4 + 16 * W / (1 << l)), uint32_t(4 + 16 * H / (1 << l))));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0 + uint32_t(16 * W), y0 + uint32_t(16 * H), 0xffffffffu));
    }
    tqx_SetRzReg(RAST_ZBUF_1, 0x300000c0ull);
    tqx_SetRzReg(RAST_TEST_1, 0x50000);
    // The lists after this one set no blend of their own before drawing: give them back the one
    // every list starts the frame with (left by the reduction at the swap), not the composite's.
    tqx_SetRzReg(RAST_ALPHA_1, 0x8000000048ull);
    if constexpr (kLater) {
        tqx_SetRzReg(RAST_FRAME_1, frame);
        tqx_SetRzReg(RAST_SCISSOR_1, scissor);
        tqx_SetRzReg(RAST_XYOFFSET_1, offset);
    } else {
        // The lists after this one draw over the depth the first lists left with the field's half
        // line: give them the draw environment's offset back, or their passes over a model land half
        // a line off its depths and fail the depth test.
        const uint32_t half = odd_even == 0 ? 8 : 0;
        tqx_SetRzReg(RAST_XYOFFSET_1, rastXYOFFSET(uint32_t(2048 + screen_offset_x - W / 2) * 16,
                                                   uint32_t(2048 + screen_offset_y - H / 2) * 16 + half));
    }
    tqx_EndPacket();
    if constexpr (kLater) tex_ClearVramBasePri(DL_SHADOW);
}

// ---- the shadow tool ----

namespace {

struct ToolRow {
    const char* label;
    int32_t* value;
    int32_t min, max;
};

// Row 0 is the depth, 1 to 3 are the colours and 4 to 7 the blends, which is where the offsets 1
// and 4 come from. The pointer leads into GlobalStageSetting, so an edit acts on the live record
// at once.
ToolRow toolRow(int i) {
    StageSetting& g = GlobalStageSetting;
    static const char* const label[8] = {" Shadow Depth      ", " Shadow Color R    ", " Shadow Color G    ",
                                         " Shadow Color B    ", " Shadow Blend 1/1  ", " Shadow Blend 1/4  ",
                                         " Shadow Blend 1/16 ", " Shadow Blend 1/64 "};
    int32_t* v = i == 0 ? &g.Shadow : i <= 3 ? &g.ShadowColor[i - 1] : &g.ShadowBlend[i - 4];
    return ToolRow{label[i], v, 0, i >= 1 && i <= 3 ? 255 : 128};
}

int32_t sel;

void printRow(int i) {
    const ToolRow r = toolRow(i);
    const uint32_t col = i == sel ? 0xff000000u : 0xffffff00u;
    if (r.min == 0 && r.max == 1)
        debug_Printf(18, 58 + 8 * i, col, "%s : %s", r.label, *r.value ? "On" : "Off");
    else
        debug_Printf(18, 58 + 8 * i, col, "%s : %d", r.label, *r.value);
}

} // namespace

// Rows are printed before the pad is read, so a change shows on the next call. Row and value both
// wrap: a blend of 128 steps up to 0, and 0 steps down to 128. Any nonzero result puts the
// selection back on the first row.
int shadow_Tool() {
    debug_Printf(10, 50, 0xff800000u, "Shadow Tool");
    for (int i = 0; i < 8; i++) printRow(i);
    const PadData& p = pad[0];
    if (p.repeat & 0x4000) sel = sel == 7 ? 0 : sel + 1;
    if (p.repeat & 0x1000) sel = sel == 0 ? 7 : sel - 1;
    const ToolRow r = toolRow(sel);
    if (p.repeat & 0x2000) *r.value = *r.value + 1 > r.max ? r.min : *r.value + 1;
    if (p.repeat & 0x8000) *r.value = *r.value - 1 < r.min ? r.max : *r.value - 1;
    int result = 0;
    if (p.press & 0x20) result = 1; // the values go to the silent developer trace
    if (p.press & 0x40) result = -1;
    if (result != 0) sel = 0;
    return result;
}

// ---- later edition ----

void shadow_KillModelShadow(int model, int off) {
    for (int i = 0; i < isys_max_gobj; i++) {
        const GObj* gop = &isys_gobj[i];
        if (!isysGObjInUse(gop) || gop->labelType != GOBJLABELTYPE_OBJECT) continue;
        const DObj* d = gop->d.dobj;
        // The flag lives on the shadow model, so all objects that share that model are switched
        // together. Only the lowest bit of off counts, and usable reads it in the later edition.
        if (d && d->polygon && d->shadow && d->modelDataID == model) d->shadow->shadowOff = uint16_t(off & 1);
    }
}

void shadow_SetShadowLength(DObj* d, float length) {
    if (!d || !d->shadow || !d->polygon) return;
    // Zero or a negative length goes back to the drawn model's own length. The value is stored on
    // the shadow model and so holds for all objects that share it.
    d->shadow->shadowLength = length <= 0.0f ? d->polygon->shadowLength : length;
}

void shadow_ResetModelShadow() {
    // Both switches are cleared together, so shadows are allowed at once, without waiting for
    // shadow_Reset to copy the request.
    forceShadowOff = newShadowSw = 0;
    for (int i = 0; i < isys_max_gobj; i++) {
        const GObj* gop = &isys_gobj[i];
        if (!isysGObjInUse(gop) || gop->labelType != GOBJLABELTYPE_OBJECT) continue;
        const DObj* d = gop->d.dobj;
        if (d && d->shadow) d->shadow->shadowOff = 0;
    }
}
