// Procedural primitives: fans as 2-D packets, grid meshes and particle sets as packets for the
// mesh and particle programs, and wire shapes from 3-D lines.
#include "src/render/prim.hpp"

#include "microcode/microcode.hpp"
#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dl.hpp"
#include "src/render/line.hpp"
#include "src/render/mc.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// MSCNT resumes the vector unit program where it last stopped, whereas MSCALF starts it at a given
// entry; the mesh strips and the particle set are handed to a program that is already set up in
// this way.
constexpr uint32_t kCodeMscnt = 0x17000000u, kCodeFlusha = 0x13000000u;

// The count sits in bits 16 to 23 and is masked so that a large value cannot spill into the
// command byte; 4 quadwords give 0x6c048000.
inline uint32_t unpackTo0(uint32_t qw) {
    return 0x6c008000u | (qw & 0xff) << 16; // four 32-bit values a quadword, double-buffer address 0
}

// The index counts in units of the value's own size, so put64(q, 1, v) fills the same bytes as
// put32 with indices 2 and 3.
void put32(uint8_t* q, int i, uint32_t v) {
    std::memcpy(q + 4 * i, &v, 4);
}
void putF(uint8_t* q, int i, float v) {
    std::memcpy(q + 4 * i, &v, 4);
}
void put64(uint8_t* q, int i, uint64_t v) {
    std::memcpy(q + 8 * i, &v, 8);
}

// Null when the partition has no room (the callers refuse the object).
void* allocStage(size_t bytes) {
    // Asking first turns a full partition into a null result that the callers can undo. The mesh
    // and particle packets are sent in place by DMA, which moves whole quadwords, hence the
    // 16-byte alignment.
    if (!iosMallocFits(ios_partition_tolv, int64_t(bytes))) return nullptr;
    return iosMallocAlign(ios_partition_tolv, int(bytes), 16);
}

// 0xRRGGBBAA into four ints; true when the alpha is not 128.
bool splitColour(int32_t out[4], uint32_t c) {
    out[0] = int32_t(c >> 24), out[1] = int32_t(c >> 16 & 255), out[2] = int32_t(c >> 8 & 255);
    out[3] = int32_t(c & 255);
    return out[3] != 128;
}

// Angles are made in radians and turned into 16-bit units by 10430.378 (65536 / 2 pi): with fannum
// 4, rim vertex 2 lies near 16384, a quarter turn. k scales the vertical radius only. With flag
// set, an alpha other than 128 raises o->alpha; nothing here lowers it again.
void setFan(FANOBJECT* o, float size, const float xyz[3], uint32_t ccol, uint32_t scol, float k, bool flag) {
    FANVERTEX* v = o->packet;
    if (splitColour(v[0].rgba, ccol) && flag) o->alpha = 1;
    v[0].xyzw[0] = xyz[0] + center_X, v[0].xyzw[1] = xyz[1] + center_Y;
    // The depth is negated, and prim_DispFan2D drops a fan with a negative packet depth, so
    // callers must pass xyz[2] of zero or below.
    v[0].xyzw[2] = -xyz[2], v[0].xyzw[3] = 1.0f;
    for (int i = 1; i <= o->fannum; i++) {
        const int a = int(float(i - 1) * 6.2831855f / float(o->fannum) * 10430.378f);
        if (splitColour(v[i].rgba, scol) && flag) o->alpha = 1;
        v[i].xyzw[0] = size * GetTableCos(a) + xyz[0] + center_X;
        v[i].xyzw[1] = size * GetTableSin(a) * k + xyz[1] + center_Y;
        v[i].xyzw[2] = -xyz[2], v[i].xyzw[3] = 1.0f;
    }
    // Repeating the first rim vertex closes the fan; without it the wedge between the last and the
    // first rim vertex would be missing.
    v[o->fannum + 1] = v[1];
}

// The mesh colour as four floats, alpha held to 0-127.
void meshColour(uint8_t* q, uint32_t c) {
    int32_t k[4];
    splitColour(k, c);
    if (k[3] < 0) k[3] = 0;
    // Alphas 128 to 255 all become 127, so 0x80 and 0xff look the same on a mesh.
    if (k[3] >= 128) k[3] = 127;
    for (int i = 0; i < 4; i++) putF(q, i, float(k[i]));
}

// The 4 is the unpack code, the primitive tag, the colour and the closing MSCNT; each vertex adds
// position, texture coordinates and, when lit, a normal. With xnum 3 a strip is 6 * 2 + 4 = 16
// quadwords unlit and 22 lit. prim_InitMesh3D and prim_makePacketMesh3D must keep to the same
// layout.
inline int stripQw(const MESHOBJECT* o) {
    return o->sc * (o->light + 2) + 4;
}

// Strip vertex i of strip s: column i / 2, row s + i % 2.
inline int stripPoint(const MESHOBJECT* o, int s, int i) {
    // With xnum 4, vertex 3 of strip 1 is (1 + 1) * 4 + 1 = 9, the point in column 1 of row 2.
    return (s + (i & 1)) * o->xnum + i / 2;
}

// Zero stands for no shine as well as for an index out of range (-1 included) or a texture without
// user data; prim_DispMesh3D then stays in the current list.
int texShineOf(int texNo) {
    if (texNo < 0 || texNo >= tex_GetTextureNum()) return 0;
    const TexExtData* x = tex_GetTexExtData(texNo);
    return x && x->hasUserData ? int(x->userData.texShine) : 0;
}

// A packet in the packet buffer: its cnt blocks are written by the caller, then a ret tag; it is
// called from list L.
void callChain(uint8_t* head, int L) {
    // The ret must lie straight after the last block of the chain, so nothing else may be reserved
    // between the caller's cntBlock calls and this one. Without it the DMA would run on into
    // whatever is written next.
    if (uint8_t* r = dpk_Reserve(1)) {
        std::memset(r, 0, 16);
        put64(r, 0, dmaTag(DMA_RET, 0, 0));
    }
    dl_SetDLPriority(L);
    dl_OpenDma(DL_MODE_CALL, dl_Addr(head), 0);
    dl_CloseDma();
}

// One cnt block: codes (NOP, unpack of qw data quadwords), the data, then the start of `entry`.
bool cntBlock(const void* data, uint32_t qw, uint32_t entry) {
    uint8_t* q = dpk_Reserve(qw + 2);
    if (!q) return false;
    std::memset(q, 0, size_t(qw + 2) * 16);
    // The tag counts what follows it, the data plus the closing code quadword, but not itself: a
    // 4-quadword matrix reserves 6 and counts 5. The unpack code rides in the tag's own upper
    // half.
    put64(q, 0, dmaTag(DMA_CNT, qw + 1, 0));
    put32(q, 3, unpackTo0(qw));
    std::memcpy(q + 16, data, size_t(qw) * 16);
    put32(q + 16 * (qw + 1), 0, vu1ifCode(VU1IF_MSCALF, 0, entry));
    return true;
}

// The list keeps a reference and not a copy, so the data must stay in place and unchanged until
// the list has been drawn.
void refFrom(int L, const void* p, uint32_t qw) {
    dl_SetDLPriority(L);
    dl_OpenDma(DL_MODE_REF, dl_Addr(p, size_t(qw) * 16), qw);
    dl_CloseDma();
}

bool textureLoaded(int texno) {
    return texno >= 0 && texno < tex_GetTextureNum();
}

} // namespace

// ---- fans ----

FANOBJECT* prim_InitFan2D(int num, float size, const float xyz[3], uint32_t ccol, uint32_t scol) {
    // setFan divides by the rim count, so zero has to be refused here.
    if (num < 1) return nullptr;
    auto* o = static_cast<FANOBJECT*>(allocStage(sizeof(FANOBJECT)));
    if (!o) return nullptr;
    o->packet = static_cast<FANVERTEX*>(allocStage(sizeof(FANVERTEX) * size_t(num + 2)));
    if (!o->packet) {
        iosFree(o);
        return nullptr;
    }
    o->fannum = num;
    o->alpha = 0;
    // The blending choice is made here, once; prim_SetFan2D passes false and keeps it even when
    // the new colours have another alpha.
    setFan(o, size, xyz, ccol, scol, 0.5f, true);
    return o;
}

void prim_SetFan2D(FANOBJECT* obj, float size, const float xyz[3], uint32_t ccol, uint32_t scol) {
    if (!obj) return;
    // The factor squashes the rim for a 4:3 picture so that the fan looks round: a 640 by 448
    // screen would give 1792 / 1920, about 0.93.
    setFan(obj, size, xyz, ccol, scol, float(ScreenHeight) * 4.0f / (float(ScreenWidth) * 3.0f), false);
}

void prim_DispFan2D(const FANOBJECT* obj, int lineflag) {
    if (!obj) return;
    const int n = obj->fannum + 2;
    for (int i = 0; i < n; i++) {
        const float* p = obj->packet[i].xyzw;
        // One vertex outside the coordinate range drops the whole fan. The test is written as a
        // negation so that a NaN fails too, and it runs over all vertices before a packet is
        // opened, so nothing half-written has to be closed.
        if (!(p[0] >= 0.0f && p[0] <= 4095.0f && p[1] >= 0.0f && p[1] <= 4095.0f && p[2] >= 0.0f)) return;
    }
    const int pri = dl_GetPri();
    if constexpr (kLater)
        tqx_StartPacketPriPath1(pri);
    else
        tqx_StartPacketPri(pri);
    // alpha is 0 or 1, so the product is either nothing or bit 0x40, which turns blending on.
    // lineflag changes only the primitive kind; the vertices sent are the same.
    tqx_SetRzReg(RAST_PRIM, uint64_t(obj->alpha * 64) | (lineflag ? 0x10au : 0x10du));
    for (int i = 0; i < n; i++) {
        const FANVERTEX& v = obj->packet[i];
        quvZoq0IVECTOR f;
        _FTOI4Vector(f, v.xyzw);
        tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(uint32_t(v.rgba[0]), uint32_t(v.rgba[1]), uint32_t(v.rgba[2]),
                                           uint32_t(v.rgba[3]), 1.0f));
        // XYZ3 queues a vertex without drawing. For the line form this leaves out the line from
        // the centre to the rim, so only the outline appears.
        tqx_SetRzReg(i < 2 ? RAST_XYZ3 : RAST_XYZ2, rastXYZ(uint32_t(f[0]), uint32_t(f[1]), uint32_t(f[2])));
    }
    if constexpr (kLater)
        tqx_EndPacketPath1();
    else
        tqx_EndPacket();
}

// ---- meshes ----

MESHOBJECT* prim_InitMesh3D(int xnum, int ynum, int uvrot, uint64_t prim, uint32_t color, int light) {
    if (xnum < 1 || ynum < 1) return nullptr;
    // light is used below as a number of quadwords per vertex, so any non-zero value has to become
    // exactly 1.
    light = light ? 1 : 0;
    auto* o = static_cast<MESHOBJECT*>(allocStage(sizeof(MESHOBJECT)));
    if (!o) return nullptr;
    // Clearing also sets loopx and loopy to 0: normals do not wrap round the grid until the owner
    // sets them.
    std::memset(o, 0, sizeof *o);
    const size_t points = size_t(xnum) * size_t(ynum);
    o->vertex = static_cast<quvZoq0FVECTOR*>(allocStage(points * 16));
    o->normal = static_cast<quvZoq0FVECTOR*>(allocStage(points * 16));
    o->st = static_cast<quvZoq0FVECTOR*>(allocStage(points * 16));
    o->xnum = xnum, o->ynum = ynum;
    o->sc = 2 * xnum, o->sn = ynum - 1;
    o->light = light;
    o->packet_size = (ynum - 1) * (2 * xnum * (light + 2) + 4);
    // A grid of one row has no strips and a packet size of 0; one quadword is still allocated so
    // that a null pointer below can only mean a lack of memory.
    const size_t bytes = size_t(o->packet_size > 0 ? o->packet_size : 1) * 16;
    o->packet[0] = static_cast<uint8_t*>(allocStage(bytes));
    o->packet[1] = static_cast<uint8_t*>(allocStage(bytes));
    // The allocations are tested together, so each pointer may or may not be set here and is
    // checked before it is freed.
    if (!o->vertex || !o->normal || !o->st || !o->packet[0] || !o->packet[1]) {
        for (void* p :
             {static_cast<void*>(o->vertex), static_cast<void*>(o->normal), static_cast<void*>(o->st),
              static_cast<void*>(o->packet[0]), static_cast<void*>(o->packet[1])})
            if (p) iosFree(p);
        iosFree(o);
        return nullptr;
    }
    for (size_t i = 0; i < points; i++) {
        const float v[4] = {0, 0, 0, 1}, n[4] = {0, 0, 0, 0}, t[4] = {0, 0, 1, 0};
        std::memcpy(o->vertex[i], v, 16), std::memcpy(o->normal[i], n, 16), std::memcpy(o->st[i], t, 16);
    }
    // The rotation is built in the shared current matrix, so the caller's matrix is saved around
    // it. uvrot counts quarter turns (16384 of 65536), and only its low two bits matter: 5 acts as
    // 1.
    _PushCurrentMatrix();
    _UnitMatrix(o->rotuv);
    _SetCurrentMatrix(o->rotuv);
    _RotCurrentMatrixZ((uvrot & 3) * 16384);
    _GetCurrentMatrix(o->rotuv);
    _PopCurrentMatrix();
    o->prim = prim;
    o->color = color;
    // Both packets need their tags, colour and texture coordinates now, because prim_UpdateMesh3D
    // later writes only the vertex data and colour it is asked for and never the codes. All
    // positions are the origin until then.
    prim_makePacketMesh3D(o, o->packet[0], light);
    prim_makePacketMesh3D(o, o->packet[1], light);
    return o;
}

void prim_makePacketMesh3D(MESHOBJECT* obj, uint8_t* packet, int light) {
    if (!obj || !packet || obj->sn < 1) return;
    light = light ? 1 : 0;
    // This is what the unpack moves: tag, colour and vertex data, without the unpack quadword
    // itself or the closing MSCNT. The limit of 253 checked below allows an xnum of up to 62 unlit
    // (124 * 2 + 2 = 250) and 41 lit (82 * 3 + 2 = 248).
    const int count = obj->sc * (light + 2) + 2;
    const float du = obj->xnum > 1 ? float(obj->xnum - 1) : 1.0f;
    const float dv = obj->ynum > 1 ? float(obj->ynum - 1) : 1.0f;
    uint8_t* q = packet;
    for (int s = 0; s < obj->sn; s++) {
        if (count >= 253) debug_Assert("too large mesh packet. %d\n", obj->sc);
        std::memset(q, 0, 16 * 3);
        put32(q, 3, unpackTo0(uint32_t(count)));
        put64(q + 16, 0, rastTag(uint32_t(obj->sc), true, true, uint32_t(obj->prim), RAST_FLG_PACKED, 3));
        put64(q + 16, 1, uint64_t(RAST_ST) | uint64_t(RAST_RGBAQ) << 4 | uint64_t(RAST_XYZ2) << 8);
        meshColour(q + 32, obj->color);
        q += 48;
        for (int i = 0; i < obj->sc; i++) {
            const float pos[4] = {0, 0, 0, 1};
            std::memcpy(q, pos, 16), q += 16;
            if (light) std::memcpy(q, pos, 16), q += 16;
            // Coordinates run from 0 to 1 across the grid: with xnum 5, column 2 gets 2 / 4 = 0.5.
            // The turn is about the origin and not the middle of the texture, so turned values can
            // be negative; uvrot 2 gives (-u, -v).
            alignas(16) quvZoq0FVECTOR uv = {float(i / 2) / du, float(s + (i & 1)) / dv, 1.0f, 0.0f}, r;
            _ApplyMatrix(r, obj->rotuv, uv);
            std::memcpy(q, r, 16), q += 16;
        }
        std::memset(q, 0, 16);
        put32(q, 0, kCodeMscnt);
        q += 16;
    }
}

void prim_UpdateMesh3D(MESHOBJECT* obj, int mode, int bufid) {
    if (!obj || bufid < 0 || bufid > 1) return;
    // The normals are rebuilt from obj->vertex in place, so the caller has to move the points
    // before asking for this mode.
    if (obj->light && (mode & MESH_UPDATE_MAKENORMAL)) prim_makeNormal(obj);
    uint8_t* q = obj->packet[bufid];
    for (int s = 0; s < obj->sn; s++) {
        // Skips the unpack code and the tag to reach the colour. The walk steps over each field
        // whether or not it is written, so it depends on obj->light matching the value the packet
        // was laid out with.
        uint8_t* v = q + 32;
        if (mode & MESH_UPDATE_COLOR) meshColour(v, obj->color);
        v += 16;
        for (int i = 0; i < obj->sc; i++) {
            const int p = stripPoint(obj, s, i);
            if (mode & MESH_UPDATE_VERTEX) std::memcpy(v, obj->vertex[p], 16);
            v += 16;
            if (obj->light) {
                if (mode & (MESH_UPDATE_NORMAL | MESH_UPDATE_MAKENORMAL)) std::memcpy(v, obj->normal[p], 16);
                v += 16;
            }
            if (mode & MESH_UPDATE_ST) std::memcpy(v, obj->st[p], 16);
            v += 16;
        }
        q += 16 * stripQw(obj);
    }
}

// The normal of a point is the mean of the cross products of neighbouring edges: left-up,
// up-right, right-down and down-left. A corner of an open grid has one such pair, an inner point
// four. The vertices are taken as world-space points.
void prim_makeNormal(MESHOBJECT* obj) {
    if (!obj) return;
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[WORLD_VIEW]);
    const int xn = obj->xnum, yn = obj->ynum;
    for (int y = 0; y < yn; y++)
        for (int x = 0; x < xn; x++) {
            const float* c = obj->vertex[y * xn + x];
            // Neighbours left, up, right, down; -1 when the edge is absent.
            int nb[4] = {
                x > 0 ? x - 1 : (obj->loopx ? xn - 1 : -1), y > 0 ? y - 1 : (obj->loopy ? yn - 1 : -1),
                x < xn - 1 ? x + 1 : (obj->loopx ? 0 : -1), y < yn - 1 ? y + 1 : (obj->loopy ? 0 : -1)};
            alignas(16) quvZoq0FVECTOR e[4];
            bool has[4];
            for (int k = 0; k < 4; k++) {
                has[k] = nb[k] >= 0;
                if (!has[k]) continue;
                // Odd k steps to another row, even k to another column.
                const float* p = (k & 1) ? obj->vertex[nb[k] * xn + x] : obj->vertex[y * xn + nb[k]];
                for (int j = 0; j < 3; j++) e[k][j] = p[j] - c[j];
                e[k][3] = 0.0f;
            }
            alignas(16) quvZoq0FVECTOR sum = {0, 0, 0, 0};
            int used = 0;
            for (int k = 0; k < 4; k++) {
                const int k2 = (k + 1) & 3;
                if (!has[k] || !has[k2]) continue;
                alignas(16) quvZoq0FVECTOR cr;
                _OuterProduct(cr, e[k], e[k2]);
                for (int j = 0; j < 3; j++) sum[j] += cr[j];
                used++;
            }
            float* n = obj->normal[y * xn + x];
            // A single row or column without wrapping has no pair of adjoining edges, and the test
            // avoids a division by zero.
            for (int j = 0; j < 3; j++) n[j] = used ? sum[j] / float(used) : 0.0f;
            n[3] = 0.0f;
            _NormalizeVector(n, n);
            alignas(16) quvZoq0FVECTOR view;
            _ApplyCurrentMatrix(view, n);
            // A normal pointing along positive view z is turned round, so both sides of the sheet
            // are lit towards the viewer. The result therefore depends on WORLD_VIEW, and normals
            // go stale when the camera turns.
            if (view[2] > 0.0f)
                for (int j = 0; j < 3; j++) n[j] = -n[j];
        }
    _PopCurrentMatrix();
}

void prim_DispMesh3D(MESHOBJECT* obj, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl, int texNo) {
    int L = dl_GetPri();
    if (!obj || !debug_disp_mesh || obj->sn < 1) return;
    // A shining texture moves the mesh from the current list to a glow list; everything after this
    // must use L.
    if (const int shine = texShineOf(texNo)) L = reg_GetShinePri(shine);
    if (texNo != -1) reg_TransTexturePacket(texNo, L);
    mc_TransMicroCode(MC_KIND_MESH, 1u << L);
    // Reserving nothing only reads the write point, which becomes the start of the chain that
    // callChain calls.
    uint8_t* head = dpk_Reserve(0);
    alignas(16) quvZoq0FMATRIX cur;
    _GetCurrentMatrix(cur);
    bool ok = cntBlock(cur, 4, SET_MESH_MATRIX);
    if (ok && obj->light) {
        alignas(16) float lights[8][4];
        std::memcpy(lights, lc, 64), std::memcpy(lights + 4, nl, 64);
        ok = cntBlock(lights, 8, SET_MESH_LIGHT);
    }
    if (ok && texNo == -1) {
        alignas(16) const float zero[4] = {0, 0, 0, 0};
        ok = cntBlock(zero, 1, SET_UVOFFSET);
    }
    // A block that did not fit leaves the chain incomplete, so it is never called and the mesh is
    // not drawn.
    if (!ok) return;
    callChain(head, L);
    tqx_StartPacketPri(L);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_EndPacket();
    packets += 1;
    strips += obj->sn;
    // A strip of sc vertices holds sc - 2 triangles: xnum 3 gives 6 vertices and 4 triangles.
    polygons += obj->sn * (obj->sc - 2);
    mc_SetMicroCode(2, obj->light, 0, 1, L);
    refFrom(L, obj->packet[buffer_ID & 1], uint32_t(obj->packet_size));
}

// ---- particles ----

PARTICLEOBJECT* prim_InitParticle(int num, float size, float uvw, float uvh, int alpha, const char* texname,
                                  int format) {
    (void)format;
    if (num > kParticleObjectMax) {
        std::printf("Particle Object too big (%d particles). (must be under %d particles)\n", num,
                    kParticleObjectMax);
        return nullptr;
    }
    if (num < 0 || !texname) return nullptr;
    if (std::strlen(texname) >= sizeof(PARTICLEOBJECT::texname)) {
        std::printf("prim_InitParticle:texture name too long. %.31s...\n", texname);
        return nullptr;
    }
    const int texno = tex_GetTextureNo(texname);
    if (!textureLoaded(texno)) {
        std::printf("prim_InitParticle:illegal texture no. %s:%d\n", texname, texno);
        return nullptr;
    }
    auto* o = static_cast<PARTICLEOBJECT*>(allocStage(sizeof(PARTICLEOBJECT)));
    if (!o) return nullptr;
    std::memset(o, 0, sizeof *o);
    // One environment is an unpack code for 8 quadwords, the two matrices it moves and a code that
    // starts the matrix entry: 10 quadwords, as in envsize. There are two because
    // prim_DispParticle fills one while the list may still be reading the other.
    PARTICLEDRAWENV& e = o->env[0];
    e.KruHead[3] = 0x6c088000u;
    _UnitMatrix(e.lsmatrix);
    _UnitMatrix(e.vsmatrix);
    e.KruBottom[0] = vu1ifCode(VU1IF_MSCALF, 0, SET_PARTICLE_MATRIX);
    o->env[1] = e;
    o->envsize = 10;
    o->format = 0;
    o->alpha = alpha, o->num = num, o->size = size, o->uvw = uvw, o->uvh = uvh;
    std::memcpy(o->texname, texname, std::strlen(texname) + 1);
    o->texno = texno;
    // The 128 bytes are 8 quadwords: unpack code, count, two tags, three constant rows and the
    // closing codes. Ten particles give 448 bytes or 28 quadwords, of which the unpack moves 26,
    // leaving out the first and the last.
    const int bytes = num * 32 + 128;
    o->packet[0] = static_cast<uint8_t*>(allocStage(size_t(bytes)));
    o->packet[1] = o->packet[0] ? static_cast<uint8_t*>(allocStage(size_t(bytes))) : nullptr;
    if (!o->packet[1]) {
        if (o->packet[0]) iosFree(o->packet[0]);
        iosFree(o);
        return nullptr;
    }
    o->packet_size = bytes / 16;
    uint8_t* p = o->packet[0];
    std::memset(p, 0, size_t(bytes));
    put32(p, 3, unpackTo0(uint32_t(o->packet_size - 2)));
    put32(p + 16, 0, uint32_t(num));
    const uint64_t regs = 0x52521u;
    put64(p + 32, 0, rastTag(1, false, true, 0x56, RAST_FLG_PACKED, 5));
    put64(p + 32, 1, regs);
    put64(p + 48, 0, rastTag(1, true, true, 0x56, RAST_FLG_PACKED, 5));
    put64(p + 48, 1, regs);
    // Size and texture cell are baked into the packets here; changing the object's fields
    // afterwards does not alter what is drawn.
    const float guard[3][4] = {
        {1024.0f, 1024.0f, 0, 1.0f}, {3071.0f, 3071.0f, 0, 16777215.0f}, {size, uvw, uvh, 0}};
    std::memcpy(p + 64, guard, sizeof guard);
    uint8_t* last = p + 112 + 32 * num;
    put32(last, 0, kCodeFlusha);
    put32(last, 1, kCodeMscnt);
    std::memcpy(o->packet[1], p, size_t(bytes));
    o->pacidx = 0;
    o->pac = reinterpret_cast<PARTICLEPACKET*>(o->packet[0] + 112);
    o->pacb = reinterpret_cast<PARTICLEPACKET*>(o->packet[1] + 112);
    return o;
}

// Draws the packet and environment chosen by pacidx by reference, then flips the index, so pac
// points at the packet of the next call. From pacidx 0, packet 0 is drawn and pac moves to packet
// 1. Callers should fetch pac again after each call.
void prim_DispParticle(PARTICLEOBJECT* obj, const quvZoq0FMATRIX mat) {
    const int L = dl_GetPri();
    if (!obj || !debug_disp_particle) return;
    if (!textureLoaded(obj->texno)) {
        std::printf("prim_DispParticle:指定したテクスチャ番号が異常です. %s:%d\n", obj->texname, obj->texno);
        return;
    }
    if (obj->num > kParticleObjectMax) return;
    reg_TransTexturePacket(obj->texno, L);
    PARTICLEDRAWENV& e = obj->env[obj->pacidx & 1];
    _CopyMatrix(e.lsmatrix, mat);
    _CopyMatrix(e.vsmatrix, matrixptr[VIEW_SCREEN]);
    mc_TransMicroCode(MC_KIND_PARTICLE, 1u << L);
    refFrom(L, &e, uint32_t(obj->envsize));
    mc_SetMicroCode(3, 0, 0, 0, L);
    refFrom(L, obj->packet[obj->pacidx & 1], uint32_t(obj->packet_size));
    // While paused the index stays, so the same particles are drawn again without anyone having to
    // rewrite the other packet.
    if (!systemStatus.GAME_PAUSE) obj->pacidx ^= 1;
    obj->pac = reinterpret_cast<PARTICLEPACKET*>(obj->packet[obj->pacidx & 1] + 112);
    obj->pacb = reinterpret_cast<PARTICLEPACKET*>(obj->packet[(obj->pacidx & 1) ^ 1] + 112);
}

void prim_DeleteParticle(PARTICLEOBJECT* obj) {
    if (!obj) return;
    // Lists already built may still refer to the packets and to the environments inside the
    // object, which is why none of them is freed at once.
    EntryDelayFree(obj->packet[0]);
    EntryDelayFree(obj->packet[1]);
    EntryDelayFree(obj);
}

// ---- wire shapes ----

namespace {

// Angle 0 lies on the +z axis and 16384 on the +x axis.
void wirePoint(float out[3], float rad, int th, float y) {
    out[0] = rad * GetTableSin(th), out[1] = y, out[2] = rad * GetTableCos(th);
}

} // namespace

void drawDisc(float rad, float y, int step, const int32_t col[4], int z) {
    // A step of zero or less would keep the loop below from ending. A step of 4096 draws 16 chords
    // and 16 spokes.
    if (step <= 0) return;
    const float centre[3] = {0.0f, y, 0.0f};
    for (int th = 0; th < 65536; th += step) {
        float a[3], b[3];
        wirePoint(a, rad, th, y);
        wirePoint(b, rad, th + step, y);
        DrawLineG(a, col, b, col, z);
        DrawLineG(a, col, centre, col, z);
    }
}

void prim_DispWireYCylinder(float rad, float min, float max, const int32_t col[4], int thDiv, int z) {
    if (thDiv <= 0) return;
    const int step = 65536 / thDiv;
    // More than 65536 divisions round the step down to 0, which would loop for ever.
    if (step <= 0) return;
    drawDisc(rad, min, step, col, z);
    drawDisc(rad, max, step, col, z);
    for (int th = 0; th < 65536; th += step) {
        float a[3], b[3];
        wirePoint(a, rad, th, min);
        wirePoint(b, rad, th, max);
        DrawLineG(a, col, b, col, z);
    }
}

void prim_DispWireSphere(float rad, const int32_t color[4], int thDiv, int phiDiv) {
    if (thDiv <= 0 || phiDiv <= 0) return;
    const int dth = 65536 / thDiv, dphi = 32768 / phiDiv;
    if (dth <= 0 || dphi <= 0) return;
    // phi runs from -16384 at the bottom pole to 16384 at the top, where the cosine shrinks the
    // ring to a point. Each grid point draws one line along its ring and one up to the next ring.
    auto P = [rad](float out[3], int th, int phi) {
        const float c = GetTableCos(phi);
        out[0] = rad * GetTableSin(th) * c, out[1] = rad * GetTableSin(phi),
        out[2] = rad * GetTableCos(th) * c;
    };
    for (int phi = -16384; phi < 16384; phi += dphi)
        for (int th = 0; th < 65536; th += dth) {
            float a[3], b[3], c[3];
            P(a, th, phi), P(b, th + dth, phi), P(c, th, phi + dphi);
            DrawLineG(a, color, b, color, 0);
            DrawLineG(a, color, c, color, 0);
        }
}

void prim_DispWireBox(const float scale[3], const int32_t color[4]) {
    static const int kEdge[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                     {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float c[8][3];
    // Bit k of the corner number picks the side on axis k: corner 5 is (+x, -y, +z). Each edge
    // joins corners that differ in one bit. scale is the half size, so the box spans twice that
    // about the origin.
    for (int i = 0; i < 8; i++)
        for (int k = 0; k < 3; k++) c[i][k] = (i >> k & 1) ? scale[k] : -scale[k];
    for (const auto& e : kEdge) DrawLineG(c[e[0]], color, c[e[1]], color, 0);
}
