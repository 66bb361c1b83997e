/*
 * Draws display objects by writing packets for vector unit 1 and calling or referencing them from
 * the display lists. reg_DispObj picks a path by object and model type. Rigid paths load the
 * programs, test the model's box while building a matrix and light packet, then pass each polygon
 * packet that survives its own box test to drawPacket; skinned models skip the box tests. The
 * steps share matrixptr and the current matrix, so a node must be placed before anything is tested
 * or drawn. Chains built here are not called once the packet buffer has overflowed. Points and
 * lines are projected here and sent as register lists.
 */
#include "src/render/regist_packet.hpp"
#include "src/render/regist_packet_local.hpp"

#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_module.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/render/bga_play.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/line.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/pac.hpp"
#include "src/render/pobj.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/shadow.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/tqx.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

// When non-zero, reg_clipPacketBoundingBox turns result 2 into 1, after every other adjustment.
int32_t force_scissor_off;

namespace {

// With this descriptor each quadword after the tag is a pair of a value and the register it goes
// to.
constexpr uint64_t kAd = 0x0e;
constexpr uint32_t kSetRzRegister = 0x15000000;
constexpr uint32_t kSetNormalMatrix = 0x15000010;
constexpr uint32_t kSetNormalLight = 0x15000012;
constexpr uint32_t kUnpackMatrix = 0x6C0C8000; // 12 quadwords, double-buffer relative
constexpr uint32_t kUnpackLight = 0x6C088000;  // 8 quadwords
constexpr uint64_t kAlphaAddFix = 0x68, kAlphaSubFix = 0x62;
constexpr uint64_t kZbufNoWrite = 0x1300000C0;

} // namespace

// These packets are referenced in place by the lists. Two counts must follow the number of
// register pairs: the low bits of the tag (here 2) and the unpack count (here 3, the pairs plus
// the tag).
constinit const RegRzPacket5 SpecularPacket = {{0, 0, 0, 0x6C038000},
                                               {0x1000000000008002, kAd},
                                               {{0, RAST_PABE}, {0x8000000048, RAST_ALPHA_1}},
                                               {kSetRzRegister, 0, 0, 0}};
constinit const RegRzPacket6 ReflectionPacket = {
    {0, 0, 0, 0x6C048000},
    {0x1000000000008003, kAd},
    {{5, RAST_CLAMP_1}, {0, RAST_PABE}, {0x8000000048, RAST_ALPHA_1}},
    {kSetRzRegister, 0, 0, 0}};
// Undoes the depth setting of reg_setDissolve: the value differs from kZbufNoWrite only in bit 32,
// which masks depth writes.
constinit const RegRzPacket4 ResetDissolvePacket = {
    {0, 0, 0, 0x6C028000}, {0x1000000000008001, kAd}, {{0x300000C0, RAST_ZBUF_1}}, {kSetRzRegister, 0, 0, 0}};

namespace {

quvZoq0FMATRIX* M() {
    return matrixptr;
}

void put32(uint8_t* q, int i, uint32_t v) {
    std::memcpy(q + 4 * i, &v, 4);
}

// Opens a packet of qw quadwords after its cnt tag (codes c0, c1); null when the half is full.
uint8_t* openPacket(uint32_t qw, uint32_t c0, uint32_t c1) {
    // One more quadword than the payload is taken for the tag, whose upper half carries the two
    // codes. The payload starts at q + 16. Clearing the block makes the unused words NOP codes, so
    // callers fill in only what they need.
    uint8_t* q = dpk_Reserve(qw + 1);
    if (!q) return nullptr;
    std::memset(q, 0, size_t(qw + 1) * 16);
    uint64_t cnt = dmaTag(DMA_CNT, qw, 0);
    std::memcpy(q, &cnt, 8);
    put32(q, 2, c0);
    put32(q, 3, c1);
    return q;
}

// Ends the packet chain at the write point with a ret tag.
void closeChain() {
    // These chains are entered by a call from a list, and the ret sends the DMA back to it. One
    // chain may therefore serve several lists.
    if (uint8_t* r = dpk_Reserve(1)) {
        std::memset(r, 0, 16);
        uint64_t ret = dmaTag(DMA_RET, 0, 0);
        std::memcpy(r, &ret, 8);
    }
}

void callFromLists(const uint8_t* head, uint32_t listMask) {
    // A null head is a culled or dropped packet, so callers can pass a builder's result on
    // unchecked.
    if (!head) return;
    const uint32_t addr = dl_Addr(head);
    for (int i = 0; i < MAX_DL_NUM; i++) {
        // Bit i stands for list i: a mask of 5 calls the chain from lists 0 and 2. The last list
        // called stays the current one, so code that follows has to set its own.
        if (!(listMask >> i & 1)) continue;
        dl_SetDLPriority(i);
        dl_OpenDma(DL_MODE_CALL, addr, 0);
        dl_CloseDma();
    }
}

// Nothing is copied: p must stay valid and unchanged until the list is drawn. qw counts quadwords,
// while the address helper takes bytes. The list stays the current one afterwards.
void refFromList(int list, const void* p, uint32_t qw) {
    dl_SetDLPriority(list);
    dl_OpenDma(DL_MODE_REF, dl_Addr(p, size_t(qw) * 16), qw);
    dl_CloseDma();
}

bool isUnitScale(const float s[4]) {
    return s[0] == 1.0f && s[1] == 1.0f && s[2] == 1.0f;
}

// LOCAL_WORLD from node k's matrix, scaled by the node's scale when it is not (1, 1, 1).
void setLocalWorld(const DObj* d, int k) {
    _SetCurrentMatrix(d->matrix[k]);
    if (d->rts && !isUnitScale(d->rts[k].scale))
        _ScaleCurrentMatrix(d->rts[k].scale[0], d->rts[k].scale[1], d->rts[k].scale[2]);
    _GetCurrentMatrix(M()[LOCAL_WORLD]);
}

// The box test of the model's whole box with the current matrix at the local-to-screen (first
// edition) or the local-to-clip of the drawing area (later edition); 0 when outside.
int clipModelBox(const DObj* d) {
    if constexpr (kLater) {
        // LOCAL_CLIP stays set after this; the object and packet box tests of the same node read
        // it later.
        _MulMatrix(M()[LOCAL_CLIP], M()[WORLD_CLIP2], M()[LOCAL_WORLD]);
        _SetCurrentMatrix(M()[LOCAL_CLIP]);
    } else {
        _SetCurrentMatrix(M()[LOCAL_SCREEN]);
    }
    ClipBox b;
    std::memcpy(b.p, d->polygon->BoundingAll, sizeof b.p);
    if (debug_bounding_flag & 1) reg_dispBoxLine(d->polygon->BoundingAll);
    return rzb_ClipBox(&b);
}

// Matrix packet: LOCAL_SCREEN, local-to-clip, local-to-view, start entry 16. `viewSpace`: the
// node is placed in view space (LOCAL_VIEW already set).
void setMatrix(bool viewSpace, bool storeView) {
    // Three matrices of 4 quadwords and the start code make 13; the unpack moves only the first
    // 12.
    uint8_t* q = openPacket(13, 0, kUnpackMatrix);
    if (!q) return;
    quvZoq0FMATRIX clip, view;
    if (viewSpace) {
        _MulMatrix(clip, M()[VIEW_CLIP], M()[LOCAL_VIEW]);
        _CopyMatrix(view, M()[LOCAL_VIEW]);
    } else {
        _MulMatrix(clip, M()[WORLD_CLIP], M()[LOCAL_WORLD]);
        _MulMatrix(view, M()[WORLD_VIEW], M()[LOCAL_WORLD]);
        // Only the per-node path stores this; for the one-matrix path LOCAL_VIEW keeps whatever it
        // held before.
        if (storeView) _CopyMatrix(M()[LOCAL_VIEW], view);
    }
    std::memcpy(q + 16, M()[LOCAL_SCREEN], 64);
    std::memcpy(q + 80, clip, 64);
    std::memcpy(q + 144, view, 64);
    put32(q + 208, 0, kSetNormalMatrix);
}

// Light packet: the light directions in model space, the light colours, start entry 18. For a
// node placed in view space the model-space rotation comes from LOCAL_VIEW turned back into
// world space.
void setLight(const DObj* d, bool viewSpace) {
    uint8_t* q = openPacket(9, 0, kUnpackLight);
    if (!q) return;
    quvZoq0FMATRIX rot;
    if (viewSpace)
        _MulMatrix(rot, M()[VIEW_WORLD], M()[LOCAL_VIEW]);
    else
        _CopyMatrix(rot, M()[LOCAL_WORLD]);
    // Light directions must only turn, so the translation is taken out before the multiplication.
    rot[3][0] = rot[3][1] = rot[3][2] = 0.0f;
    rot[3][3] = 1.0f;
    _SetCurrentMatrix(rot);
    _MulCurrentMatrixL(d->light->vector);
    _GetCurrentMatrix(rot);
    std::memcpy(q + 16, rot, 64);
    std::memcpy(q + 80, d->light->color, 64);
    put32(q + 144, 0, kSetNormalLight);
}

// Objects without a light, or with light id 0 or 3, get no light packet.
bool lit(const DObj* d) {
    return d->light && d->light->id != 0 && d->light->id != 3;
}

// Steps shared by the one-matrix and per-node builders once LOCAL_SCREEN is set: the box test,
// the light record, the matrix (and light) packet. The packet, or null when outside the view.
uint8_t* buildMatrixPacket(DObj* d, int k, bool viewSpace, bool storeView) {
    // The test comes first so that a culled node takes no packet space and makes no light record.
    if (clipModelBox(d) == 0) return nullptr;
    light_MakeLightMatrix(d, k);
    // The write point is noted before the first packet opens, since setMatrix, setLight and
    // closeChain append one after another.
    uint8_t* head = PacketBuffer.ptr;
    setMatrix(viewSpace, storeView);
    if (lit(d)) setLight(d, viewSpace);
    closeChain();
    // An overflow gives the same null as a culled node, so callers skip the model and never call
    // an unfinished chain.
    return dpk_OverflowQwords() ? nullptr : head;
}

// Note the sense: 1 means nothing was sent, 0 means the packet was called. matrixPacket turns this
// round into a bool.
int callOrCulled(uint8_t* head, uint32_t listMask) {
    if (!head) return 1;
    callFromLists(head, listMask);
    return 0;
}

// Some objects want their light record kept up to date even when they are not drawn; culledLight
// asks for that. The forms that take a list mask do not do this.
uint8_t* culledLight(DObj* d, int k, uint8_t* head) {
    if (!head && d->culledLight) light_MakeLightMatrix(d, k);
    return head;
}

bool validNode(const DObj* d, int node) {
    return d && d->polygon && d->matrix && node >= 0 && node < d->matrixnum;
}

// LOCAL_WORLD and LOCAL_SCREEN of an ordinary node.
void placeNode(const DObj* d, int node) {
    setLocalWorld(d, node);
    _MulMatrix(M()[LOCAL_SCREEN], M()[WORLD_SCREEN], M()[LOCAL_WORLD]);
}

// This is the scale the matrix gives to local axis i: a row of (0, 2, 0) gives 2.
float axisLength(const float (*m)[4], int i) {
    return std::sqrt(m[i][0] * m[i][0] + m[i][1] * m[i][1] + m[i][2] * m[i][2]);
}

} // namespace

// This form calls the packet from the lists itself; the one below hands it to the caller. Both
// place the node through LOCAL_WORLD and leave LOCAL_VIEW untouched.
int reg_setNMatrixPacket(DObj* d, int node, uint32_t listMask) {
    if (!validNode(d, node)) return 1;
    placeNode(d, node);
    return callOrCulled(buildMatrixPacket(d, node, false, false), listMask);
}

uint8_t* reg_setNMatrixPacket(DObj* d, int node) {
    if (!validNode(d, node)) return nullptr;
    placeNode(d, node);
    return culledLight(d, node, buildMatrixPacket(d, node, false, false));
}

namespace {

// The per-node packet: nodes placed in view space form their own LOCAL_VIEW; ordinary nodes
// store their local-to-view there.
uint8_t* nodeMatrixPacket(DObj* d, int node) {
    const ObjDat* r = d->rts ? &d->rts[node] : nullptr;
    const float(*m)[4] = d->matrix[node];
    if (r && (r->cameraparent || r->sprite3d)) {
        // Nodes placed in view space: LOCAL_VIEW is their own; LOCAL_WORLD is not used.
        const float sx = axisLength(m, 0), sy = axisLength(m, 1), sz = axisLength(m, 2);
        quvZoq0FMATRIX lv;
        // A node with both flags set is treated as attached to the camera. Only the scale of its
        // matrix is kept: rotation and position are dropped and cameraparentpos is used as a point
        // in view space.
        if (r->cameraparent) {
            _UnitMatrix(lv);
            lv[0][0] = sx, lv[1][1] = sy, lv[2][2] = sz;
            lv[3][0] = r->cameraparentpos[0], lv[3][1] = r->cameraparentpos[1],
            lv[3][2] = r->cameraparentpos[2];
        } else {
            quvZoq0FMATRIX v;
            // For a sprite the node's view position and axis lengths survive and its rotation is
            // thrown away, so it faces the camera and turns only by sprite_z_rotate. The scale
            // comes from the matrix lengths, not from the node's scale field.
            _MulMatrix(v, M()[WORLD_VIEW], m);
            const float vx = axisLength(v, 0), vy = axisLength(v, 1), vz = axisLength(v, 2);
            _UnitCurrentMatrix();
            alignas(16) quvZoq0FVECTOR t = {v[3][0], v[3][1], v[3][2], 1.0f};
            _SetTransCurrentMatrix(t);
            _RotCurrentMatrixZ(r->sprite_z_rotate);
            _ScaleCurrentMatrix(vx, vy, vz);
            _GetCurrentMatrix(lv);
        }
        // With the viewSpace argument below, setMatrix and setLight read LOCAL_VIEW and not their
        // usual matrices, so it must be in place before buildMatrixPacket runs.
        _CopyMatrix(M()[LOCAL_VIEW], lv);
        // LOCAL_WORLD for the box test of the later edition and the light position.
        _MulMatrix(M()[LOCAL_WORLD], M()[VIEW_WORLD], lv);
        _MulMatrix(M()[LOCAL_SCREEN], M()[VIEW_SCREEN], lv);
        return buildMatrixPacket(d, node, true, false);
    }
    placeNode(d, node);
    return buildMatrixPacket(d, node, false, true);
}

} // namespace

int reg_setMMatrixPacket(DObj* d, int node, uint32_t listMask) {
    if (!validNode(d, node)) return 1;
    return callOrCulled(nodeMatrixPacket(d, node), listMask);
}

uint8_t* reg_setMMatrixPacket(DObj* d, int node) {
    if (!validNode(d, node)) return nullptr;
    return culledLight(d, node, nodeMatrixPacket(d, node));
}

// Sends all node matrices of a skinned model in one packet, with no box test. Only the light
// record of node 0 is made.
void reg_setCMatrixPacket(DObj* d, uint32_t listMask, float fade) {
    if (!d || !d->polygon || !d->light) return;
    light_MakeLightMatrix(d, 0);
    if (d->light->id == 0) debug_Assert("no light calc cluster model %s\n", d->polygon->object_name);
    // Without matrices or inverse matrices the count is 0, and the packet still goes out with its
    // head quadword alone.
    int n = d->matrix && d->initialInverseMatrix ? d->matrixnum : 0;
    if (n > kMaxClusterNodes) {
        // Vector unit 1 holds 60 node matrices; the rest would overrun its input buffers.
        std::printf("reg_setCMatrixPacket:%s has %d nodes, %d sent.\n", d->polygon->object_name, n,
                    kMaxClusterNodes);
        n = kMaxClusterNodes;
    }
    // Four quadwords for each matrix and one for the head: 60 nodes give 241, which still fits the
    // 8-bit unpack count. The start code adds one more to the packet.
    const uint32_t qw = 4 * uint32_t(n) + 1;
    uint8_t* head = openPacket(qw + 1, vu1ifCode(VU1IF_FLUSH, 0, 0), 0x6C008000u + (qw << 16));
    if (!head) return;
    put32(head + 16, 0, qw);
    // Word 0 of the head quadword is its count, word 3 the fade, 1 for an ordinary skinned model.
    std::memcpy(head + 16 + 12, &fade, 4);
    for (int k = 0; k < n; k++) {
        quvZoq0FMATRIX s;
        // The inverse takes a vertex from the model's rest pose into the node's own space, and the
        // node matrix takes it on to the present pose.
        _MulMatrix(s, d->matrix[k], d->initialInverseMatrix[k]);
        std::memcpy(head + 32 + 64 * k, s, 64);
    }
    put32(head + 16 * (qw + 1), 0, kSetNormalMatrix);
    if (lit(d)) {
        if (uint8_t* q = openPacket(9, 0, kUnpackLight)) {
            // The light vectors go unturned here, unlike in setLight, because the node matrices
            // already carry the vertices and normals out of model space.
            std::memcpy(q + 16, d->light->vector, 64);
            std::memcpy(q + 80, d->light->color, 64);
            put32(q + 144, 0, kSetNormalLight);
        }
    }
    closeChain();
    if (!dpk_OverflowQwords()) callFromLists(head, listMask);
}

namespace {

// w is left alone: in a shape record it tells the kind of entry and is not an offset.
void addXyz(W4NVECTOR& v, const float d[4]) {
    v.x += d[0], v.y += d[1], v.z += d[2];
}

} // namespace

// Blends the object's shapes into its vertex and normal tables, then writes the result over the
// strips of one packet set. The set must be one that no list is still drawing; packetSet sees to
// that by switching between two.
void reg_setShape(DObj* d, int obj, int, PolygonPacket* set, const MaterialTable* row) {
    if (!d || !d->polygon || obj < 0 || obj >= d->polygon->object_num) return;
    ObjectHeader& h = d->polygon->object_header[obj];
    if (!h.work1 || !h.vertex_table) return;
    // Each call starts again from the unblended copies in work1 and work2; otherwise the offsets
    // would add up from frame to frame.
    std::memcpy(h.vertex_table, h.work1, size_t(h.vertex_num) * 16);
    if (h.normal_num > 0 && h.work2 && h.normal_table)
        std::memcpy(h.normal_table, h.work2, size_t(h.normal_num) * 16);
    // This decides both whether normals are blended and whether the packet is taken to hold them,
    // so the row must describe how the set was converted.
    const bool normals = row && (row->Lighting != 0 || row->ModelType != 0);
    for (int s = 0; s < h.shape_num && s < d->nbShapes; s++) {
        const float level = d->shapeBlendLevel ? d->shapeBlendLevel[s] : 0.0f;
        const SHAPEDAT* rec = h.shape_table ? h.shape_table[s] : nullptr;
        if (level == 0.0f || !rec) continue;
        // A record list ends at index -1.
        for (; rec->index != -1; rec++) {
            float dv[4];
            for (int i = 0; i < 4; i++) dv[i] = rec->vector[i] * level;
            // The record's own w tells what it moves: 1 a vertex, 0 a normal. At level 0.5 a
            // record (2, 0, 0, 1) shifts its vertex by (1, 0, 0).
            if (rec->vector[3] == 1.0f) {
                if (rec->index < 0 || rec->index >= h.vertex_num)
                    debug_Assert("reg_setShape:illegal vertex index. %d/%d\n", rec->index, h.vertex_num);
                addXyz(h.vertex_table[rec->index], dv);
            } else if (rec->vector[3] == 0.0f) {
                if (!normals) continue;
                if (rec->index < 0 || rec->index >= h.normal_num)
                    debug_Assert("reg_setShape:illegal normal index. %d/%d\n", rec->index, h.normal_num);
                addXyz(h.normal_table[rec->index], dv);
            } else {
                debug_Assert("reg_setShape:illegal shape vector. %f\n", double(rec->vector[3]));
            }
        }
    }
    // Rewrite the strips the conversion placed into this packet set.
    const bool weights = d->polygon->cluster_num > 0;
    for (int c = 0; c < h.strip_num; c++) {
        const W4nChain& chain = h.strip_table[c];
        for (int si = 0; si < chain.strip_num; si++) {
            const W4nStrip& st = chain.strip[si];
            // A strip of fewer than three vertices ends the chain.
            if (st.num < 3) break;
            const STRPDAT& first = st.vertex[0];
            // Strips are sorted into packets by material and texture, so the first vertex of a
            // strip is enough to find its packet.
            PolygonPacket* p = set;
            while (p && !(p->matNo == first.material_index && p->texIdx == first.texture_index)) p = p->next;
            if (!p) break;
            // Offset 0 marks a strip that has no place in the packet.
            if (st.packet_offset == 0) continue;
            uint8_t* w = p->polyPac + st.packet_offset;
            uint8_t* end = p->polyPac + p->sizeofPolyPac;
            // Per vertex the packet holds position, normal if used, weights if the model has
            // clusters, then 32 bytes of texture and colour: 48 bytes for an unlit rigid model, 80
            // with normals and weights.
            for (int v = 0; v < st.num; v++) {
                const STRPDAT& sv = st.vertex[v];
                if (w + 16 > end) break;
                if (sv.vertex_index >= 0 && sv.vertex_index < h.vertex_num)
                    std::memcpy(w, &h.vertex_table[sv.vertex_index], 16);
                // The step is taken even when an index was out of range, so the old data stays
                // there and the later vertices keep their places.
                w += 16;
                if (normals) {
                    if (w + 16 <= end && sv.normal_index >= 0 && sv.normal_index < h.normal_num)
                        std::memcpy(w, &h.normal_table[sv.normal_index], 16);
                    w += 16;
                }
                if (weights) w += 16;
                w += 32; // texture and colour
            }
        }
    }
}

// ---- drawing ----

namespace {

int texShine(int texNo) {
    if (texNo < 0 || texNo >= TEX_LIST_MAX) return 0;
    const TexExtData& x = texList[texNo].texdat.texExtData;
    return x.hasUserData ? int(x.userData.texShine) : 0;
}

// With scale 1 the value is used as it is: 0.25 gives 0.25. A smaller scale pushes the result
// towards 1, fully gone: value 0 and scale 0.5 give 0.5. A scale above 1 can make it negative,
// which selects subtractive blending.
float dissolveAmount(const ObjDat* r) {
    return r ? 1.0f - (1.0f - r->dissolvevalue) * r->dissolvescale : 0.0f;
}

struct PassFlags {
    bool dissolve = false; // list 5 with the dissolve packet
    float f = 0.0f;
    bool shine = true; // texShine moves the packet into a glow list
};

// Later choices win: the material's transparency first, then dissolve, then a shining texture.
int chooseList(const PolygonPacket* p, const PolygonPacketObject* e, const PassFlags& pf) {
    const MaterialTable& m = e->matTable[p->matNo];
    int l = DL_NORMAL;
    if (m.SemiTrans != 0) l = m.ModelType ? DL_SEMITRANSC : DL_SEMITRANSN;
    if (pf.dissolve) l = DL_DISSOLVE;
    if (pf.shine && p->texNo >= 0) {
        const int s = texShine(p->texNo);
        if (s != 0) l = reg_GetShinePri(s);
    }
    return l;
}

void refPacket(int list, const PolygonPacket* p) {
    // The counters grow on each pass, so a packet with a specular pass is counted twice.
    refFromList(list, p->polyPac, p->sizeofPolyPac / 16);
    polygons += p->numofPoly;
    strips += p->numofStrip;
    packets += 1;
}

// Main pass of one packet with its specular and reflection passes.
void drawPacket(const DObj* d, const PolygonPacket* p, const PolygonPacketObject* e, int c,
                const PassFlags& pf) {
    const MaterialTable& m = e->matTable[p->matNo];
    const int L = chooseList(p, e, pf);
    // reg_transMaterialPacket sends to the current list, so that has to be L first.
    dl_SetDLPriority(L);
    _PushCurrentMatrix();
    reg_TransTexturePacket(p->texNo, L);
    reg_transMaterialPacket(p, e);
    const bool dissolved = pf.dissolve && reg_setDissolve(L, pf.f);
    reg_chooseMicroCode(&m, c, L);
    refPacket(L, p);
    const int lighting = d->light ? d->light->id : 0;
    const bool skinned = d->polygon->type == 1;
    // Skinned models show their specular pass only at flag value 2, the others at any non-zero
    // value.
    if (lighting == 2 && p->texNoSpec != -1 &&
        (skinned ? debug_specular_flag == 2 : debug_specular_flag != 0)) {
        dl_SetDLPriority(DL_SPECULAR);
        reg_TransTexturePacket(p->texNoSpec, DL_SPECULAR);
        refFromList(DL_SPECULAR, &SpecularPacket, sizeof SpecularPacket / 16);
        reg_chooseSpecularMicroCode(int(m.ModelType), c, DL_SPECULAR);
        refPacket(DL_SPECULAR, p);
    }
    if (!skinned && p->texNoReflection != -1) {
        if (lighting == 0) {
            std::printf("光源オフでリフレクションを表示.\n");
            // With the light off a reflection still needs the other program set in this list;
            // NORMALC is put back after the pass for the packets that follow.
            mc_TransMicroCode(MC_KIND_NORMALL, 1u << DL_SPECULAR);
        }
        dl_SetDLPriority(DL_SPECULAR);
        reg_TransTexturePacket(p->texNoReflection, DL_SPECULAR);
        refFromList(DL_SPECULAR, &ReflectionPacket, sizeof ReflectionPacket / 16);
        reg_chooseReflectionMicroCode(0, c, DL_SPECULAR);
        refPacket(DL_SPECULAR, p);
        if (lighting == 0) mc_TransMicroCode(MC_KIND_NORMALC, 1u << DL_SPECULAR);
    }
    // Without this the later packets of the list would go on drawing with depth writes masked.
    if (dissolved) reg_resetDissolve(L);
    _PopCurrentMatrix();
}

// Type 2 keeps a LinePacketObject array behind pac, so the cast would be wrong for it; types 2 and
// 3 give null and the callers return.
PolygonPacketObject* packetObjects(const DObj* d) {
    return d && d->polygon && d->polygon->type != 2 && d->polygon->type != 3
               ? static_cast<PolygonPacketObject*>(d->polygon->pac)
               : nullptr;
}

void shadowVolume(DObj* d) {
    if (d->shadow) shadow_RenderVolume(d);
}

// The set drawn this frame for an object with blend shapes and a second set, after rewriting it.
PolygonPacket* packetSet(DObj* d, int i) {
    PolygonPacketObject& e = packetObjects(d)[i];
    const ObjectHeader& h = d->polygon->object_header[i];
    if (h.shape_num > 0 && e.polyPacTable1) {
        const int id = PacketBuffer.dbid;
        // The two sets alternate with the packet buffer's half, so the one being rewritten is not
        // the one the previous frame handed to its lists.
        PolygonPacket* set = id == 1 ? e.polyPacTable0 : e.polyPacTable1;
        // The material of the set's first packet decides about normals for the whole object.
        if (set) reg_setShape(d, i, id, set, &e.matTable[set->matNo]);
        return set;
    }
    // Without shapes or a second set the one prebuilt set is drawn as it is.
    return e.polyPacTable0;
}

// The edition's matrix packet of node k, called from the lists of the mask; false when the model
// (node) is outside the view. The later edition's builders leave the calls to their caller.
bool matrixPacket(DObj* d, int k, uint32_t mask, bool perNode) {
    if constexpr (kLater) {
        uint8_t* p = perNode ? reg_setMMatrixPacket(d, k) : reg_setNMatrixPacket(d, k);
        callFromLists(p, mask);
        return p != nullptr;
    } else {
        return (perNode ? reg_setMMatrixPacket(d, k, mask) : reg_setNMatrixPacket(d, k, mask)) == 0;
    }
}

// Outside the final edition, holding the button on the second pad or clearing the switch hides
// this kind of object; the final edition ignores both.
bool hidden(uint32_t padBit, int32_t sw) {
    if constexpr (kFinal) return false;
    return (pad[1].button & padBit) != 0 || sw == 0;
}

} // namespace

int reg_clipPacketBoundingBox(const PolygonPacket* p) {
    // Relies on the matrix that the node's matrix packet left behind, so it is valid only after
    // that packet was built for the same node.
    _SetCurrentMatrix(kLater ? M()[LOCAL_CLIP] : M()[LOCAL_SCREEN]);
    ClipBox b;
    std::memcpy(b.p, p->boundingBox, sizeof b.p);
    int c;
    // 0 means outside. Type 0 is not tested and gives -1, type 1 never gives 2, type 3 never gives
    // 1, and type 2 keeps the test's own answer.
    switch (p->clipType) {
        case 0: c = -1; break;
        case 1: c = rzb_ClipBox(&b), c = c == 2 ? 1 : c; break;
        case 2: c = rzb_ClipBox(&b); break;
        case 3: c = rzb_ClipBox(&b), c = c == 1 ? 2 : c; break;
        default: debug_Assert("illegal clip type. %d\n", int(p->clipType));
    }
    if (c != 0) {
        if (debug_scissor == 0)
            c = 1;
        else if (debug_scissor == 2 && p->clipType == 2)
            c = 2;
    }
    // Comes last so that it overrides both the packet's type and the debug setting.
    if (force_scissor_off && c == 2) c = 1;
    if (debug_bounding_flag & 2) reg_dispBoxLine(p->boundingBox);
    return c;
}

void reg_transMaterialPacket(const PolygonPacket* p, const PolygonPacketObject* e) {
    // A material of -1 or one past the end of the table sends nothing.
    if (p->matNo == -1 || !e || p->matNo >= e->numofMatTable) return;
    refFromList(dl_GetPri(), &e->matTable[p->matNo].MatPac, sizeof(MaterialPacket) / 16);
}

int reg_setDissolve(int list, float f) {
    dl_SetDLPriority(list);
    uint8_t* q = openPacket(5, 0, 0x6C048000);
    if (!q) return 1;
    // The strength falls as the size of f grows, whatever its sign: 0.25 and -0.25 both give 0.75
    // * 96 = 72, but the first adds and the second subtracts.
    const float t = f < 0.0f ? f + 1.0f : 1.0f - f;
    const uint64_t a = uint64_t(std::clamp(zoq0_FloatToInt(t * 96.0f), 0, 127));
    const uint64_t w[8] = {0x1000000000008003,
                           kAd,
                           0,
                           RAST_PABE,
                           a << 32 | (f > 0.0f ? kAlphaAddFix : kAlphaSubFix),
                           RAST_ALPHA_1,
                           kZbufNoWrite,
                           RAST_ZBUF_1};
    std::memcpy(q + 16, w, sizeof w);
    // The start code follows the 4 unpacked quadwords (tag and three pairs), which makes 5 in the
    // packet.
    put32(q + 80, 0, kSetRzRegister);
    closeChain();
    if (!dpk_OverflowQwords()) callFromLists(q, 1u << list);
    return 1;
}

void reg_resetDissolve(int list) {
    refFromList(list, &ResetDissolvePacket, sizeof ResetDissolvePacket / 16);
}

void reg_dispBoxLine(const float box[8][4]) {
    static constexpr int kEdge[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                         {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static constexpr int32_t kCol[4] = {255, 255, 255, 80};
    // Drawing the box switches to the debug list, so the caller's list is kept and put back. The
    // corners are in model space, which is why LOCAL_WORLD must already be set.
    const int pri = dl_GetPri();
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, 4, 32);
    MatrixDrive_PushMatrix();
    std::memcpy(MatrixDrive_GetMatrix(), M()[LOCAL_WORLD], sizeof(quvZoq0FMATRIX));
    for (const auto& e : kEdge) DrawLine(box[e[0]], box[e[1]], kCol, 0);
    MatrixDrive_PopMatrix();
    tqx_EndPacket();
    dl_SetDLPriority(pri);
}

int reg_TransTexturePacket(int texNo, int list) {
    // A negative number means no texture; whatever the list had loaded stays in use.
    if (texNo < 0) return 0;
    const int r = tex_TransTexture(texNo, list);
    if (r > 0) texturetranssize += r;
    return r;
}

// Callers ask only for a non-zero shine, so 1 and unknown values land in DL_SBLUR.
int reg_GetShinePri(int shine) {
    return shine == 2 ? DL_FEEDBACK : shine == 3 ? DL_DALPHA : DL_SBLUR;
}

void reg_SetScissorSw(int v) {
    force_scissor_off = v;
}

// Every object of the model uses the matrix of node 0. Culling goes from coarse to fine: the whole
// model, then each object's box, then each packet's box.
void reg_dispNObj(DObj* d) {
    PolygonPacketObject* e = packetObjects(d);
    if (!e) return;
    // The matrix packet ends by starting a program, so the programs have to be in the lists before
    // it.
    reg_transMicroCode(d, kRigidListMask);
    if (matrixPacket(d, 0, kRigidListMask, false)) {
        for (int i = 0; i < d->polygon->object_num; i++) {
            _SetCurrentMatrix(kLater ? M()[LOCAL_CLIP] : M()[LOCAL_SCREEN]);
            ClipBox b;
            std::memcpy(b.p, d->polygon->Bounding[i], sizeof b.p);
            if (debug_bounding_flag & 1) reg_dispBoxLine(d->polygon->Bounding[i]);
            if (rzb_ClipBox(&b) == 0) continue;
            for (const PolygonPacket* p = e[i].polyPacTable0; p; p = p->next) {
                const int c = reg_clipPacketBoundingBox(p);
                if (c != 0) drawPacket(d, p, &e[i], c, PassFlags{});
            }
        }
    }
    // Drawn even when the model is culled, because its shadow can reach into the view.
    shadowVolume(d);
}

void reg_dispMObj(DObj* d) {
    PolygonPacketObject* e = packetObjects(d);
    if (!e) return;
    reg_transMicroCode(d, kRigidListMask);
    // Stage animations may give more nodes than the model has objects: node i draws object i.
    const int n = std::min<int>(d->matrixnum, d->polygon->object_num);
    for (int i = 0; i < n; i++) {
        const ObjDat* r = d->rts ? &d->rts[i] : nullptr;
        const float f = dissolveAmount(r);
        // An amount of 1 or -1 means the node is fully dissolved: neither it nor its shadow is
        // drawn.
        if (std::fabs(f) == 1.0f) continue;
        if (matrixPacket(d, i, kRigidListMask, true)) {
            PassFlags pf;
            pf.dissolve = r && r->dissolve && f != 0.0f;
            pf.f = f;
            for (const PolygonPacket* p = packetSet(d, i); p; p = p->next) {
                const int c = reg_clipPacketBoundingBox(p);
                if (c != 0) drawPacket(d, p, &e[i], c, pf);
            }
        }
        if (d->shadow) shadow_RenderVolumeMulti(d, i);
    }
}

void reg_dispSObj(DObj* d, int node) {
    PolygonPacketObject* e = packetObjects(d);
    if (!e) return;
    reg_transMicroCode(d, kRigidListMask);
    if (matrixPacket(d, node, kRigidListMask, true)) {
        PassFlags pf;
        // Only the later edition moves shining textures into the glow lists on this path.
        pf.shine = kLater;
        for (const PolygonPacket* p = e[0].polyPacTable0; p; p = p->next) {
            const int c = reg_clipPacketBoundingBox(p);
            if (c != 0) drawPacket(d, p, &e[0], c, pf);
        }
    }
    shadowVolume(d);
}

void reg_DispObj2(DObj* d, int node) {
    if (hidden(0x8, debug_disp_lws)) return;
    reg_dispSObj(d, node);
}

namespace {

// No box tests are made, and each packet is drawn with clip result 0. A fade of 0 leaves the model
// out but still draws its shadow.
void dispCluster(DObj* d, float fade) {
    PolygonPacketObject* e = packetObjects(d);
    if (!e) return;
    reg_transMicroCode(d, kClusterListMask);
    if (fade != 0.0f) {
        reg_setCMatrixPacket(d, kClusterListMask, fade);
        for (int i = 0; i < d->polygon->object_num; i++)
            for (const PolygonPacket* p = packetSet(d, i); p; p = p->next)
                drawPacket(d, p, &e[i], 0, PassFlags{});
    }
    shadowVolume(d);
}

} // namespace

void reg_dispCObj(DObj* d) {
    dispCluster(d, 1.0f);
}

void reg_DispEnemy(DObj* d) {
    // A dissolve value of 0.25 gives a fade of 0.75. The null test matters because dispCluster
    // checks the object only after this has been worked out.
    dispCluster(d, d && d->rts ? 1.0f - d->rts[0].dissolvevalue : 1.0f);
}

// Puts the whole model into one given list: no glow lists, specular, reflection, dissolve or
// shadow.
void reg_TestSubRender(DObj* d, int list) {
    PolygonPacketObject* e = packetObjects(d);
    if (!e || list < 0 || list >= MAX_DL_NUM) return;
    dl_SetDLPriority(list);
    reg_transMicroCode(d, 1u << list);
    if (!matrixPacket(d, 0, 1u << list, false)) return;
    for (int i = 0; i < d->polygon->object_num; i++)
        for (const PolygonPacket* p = e[i].polyPacTable0; p; p = p->next) {
            const int c = reg_clipPacketBoundingBox(p);
            if (c == 0) continue;
            reg_TransTexturePacket(p->texNo, list);
            dl_SetDLPriority(list);
            reg_transMaterialPacket(p, &e[i]);
            reg_chooseMicroCode(&e[i].matTable[p->matNo], c, list);
            refPacket(list, p);
        }
}

// ---- point/line models ----

namespace {

// A screen position in sixteenths of a pixel (z scaled alike); false when the point is behind the
// eye or off the screen's coordinate range.
bool projectEnd(const float v[4], int32_t out[4], float* w) {
    alignas(16) quvZoq0FVECTOR in = {v[0], v[1], v[2], 1.0f}, p;
    _ApplyCurrentMatrix(p, in);
    // Written as a negation so that a NaN is refused along with points at or behind the eye.
    if (!(p[3] > 0.0f)) return false;
    for (int i = 0; i < 3; i++) {
        // x 4096 at w 2 is pixel 2048 and becomes 32768. The bound on the next line keeps the
        // conversion to int within range and stops NaN.
        const float c = p[i] / p[3] * 16.0f;
        if (!(std::fabs(c) < 1e9f)) return false;
        out[i] = zoq0_FloatToInt(c);
    }
    out[3] = 0;
    *w = p[3];
    return _IsInScreen(out);
}

// Blending registers of a point or line: PABE, then the fixed alpha of amount f (adding for f of
// 0 and above, subtracting below).
int blendPairs(uint64_t (*pr)[2], float f) {
    // At f 0 the amount is 128, full strength; 0.25 and -0.25 both give 96. The result 2 is the
    // number of pairs written, where the caller goes on.
    const float t = f < 0.0f ? f + 1.0f : 1.0f - f;
    const uint64_t a = uint64_t(std::clamp(zoq0_FloatToInt(t * 128.0f), 0, 255));
    pr[0][0] = 0, pr[0][1] = RAST_PABE;
    pr[1][0] = a << 32 | (f >= 0.0f ? kAlphaAddFix : kAlphaSubFix), pr[1][1] = RAST_ALPHA_1;
    return 2;
}

uint64_t xyz2(const int32_t v[4]) {
    return rastXYZ(uint32_t(v[0]), uint32_t(v[1]), uint32_t(v[2]));
}

// The register list of one primitive, forwarded by SET_RZREGISTER after the running program ends,
// called from the list.
void sendRegisterList(int list, const uint64_t (*pr)[2], int n) {
    // The payload is the tag, n pairs and the start code; the unpack moves the first n + 1
    // quadwords.
    uint8_t* q =
        openPacket(uint32_t(n) + 2, vu1ifCode(VU1IF_FLUSH, 0, 0), 0x6C008000u + (uint32_t(n + 1) << 16));
    if (!q) return;
    const uint64_t tag[2] = {0x1000000000008000u | uint64_t(n), kAd};
    std::memcpy(q + 16, tag, 16);
    std::memcpy(q + 32, pr, size_t(n) * 16);
    put32(q + 16 * (n + 2), 0, kSetRzRegister);
    closeChain();
    if (!dpk_OverflowQwords()) callFromLists(q, 1u << list);
}

uint64_t rgbaq(const RGBA& c, float q) {
    return rastRGBAQ(c.r, c.g, c.b, c.a, q);
}

} // namespace

void reg_dispLine(const LineData* l, float f) {
    if (!l) return;
    const int list = l->trans ? DL_SEMITRANSN : DL_NORMAL;
    const bool textured = l->texNo >= 0, blend = f != 0.0f || l->trans;
    int32_t v[2][4];
    float w[2];
    for (int j = 0; j < 2; j++)
        if (!projectEnd(l->vertex[j], v[j], &w[j])) return;
    if (textured) reg_TransTexturePacket(l->texNo, list);
    // The largest list is 2 blending pairs, the primitive and 3 pairs for each of 2 ends, 9 in
    // all.
    uint64_t pr[9][2];
    int n = blend ? blendPairs(pr, f) : 0;
    pr[n][0] = 9 | (textured ? 0x10 : 0) | (blend ? 0x40 : 0), pr[n++][1] = RAST_PRIM;
    for (int j = 0; j < 2; j++) {
        // Textured ends carry perspective coordinates: s = u / w, t = v / w, q = 1 / w.
        pr[n][0] = rgbaq(l->col[j], textured ? 1.0f / w[j] : 1.0f), pr[n++][1] = RAST_RGBAQ;
        if (textured) pr[n][0] = rastST(l->texuv[j][0] / w[j], l->texuv[j][1] / w[j]), pr[n++][1] = RAST_ST;
        // The position goes last because writing XYZ2 takes the colour and coordinates set so far
        // as the vertex.
        pr[n][0] = xyz2(v[j]), pr[n++][1] = RAST_XYZ2;
    }
    sendRegisterList(list, pr, n);
}

// Draws a point as a streak from its last screen position to the present one. h picks the slot
// with that position: -1 for vertex[1], 0 to 3 for a blurbuf entry. As slots hold projected
// positions, camera movement lengthens the streak too.
void reg_dispPoint(LineData* l, int h, int reset, float f) {
    if (!l || h < -1 || h > 3) return;
    const int list = l->trans ? DL_SEMITRANSN : DL_NORMAL;
    const bool blend = f != 0.0f || l->trans;
    int32_t cur[4];
    float w;
    const bool in = projectEnd(l->vertex[0], cur, &w);
    float* slot = h < 0 ? l->vertex[1] : l->blurbuf[h];
    // A slot never written (w 0) has no previous position: the streak starts where the point is.
    int32_t prev[4] = {cur[0], cur[1], cur[2], 0};
    if (!reset && slot[3] == 1.0f)
        for (int i = 0; i < 3; i++) prev[i] = int32_t(slot[i]);
    // The slot is updated before the early return below. A point off the screen marks its slot
    // empty, so it comes back as a dot and not as a streak across the picture.
    if (in)
        slot[0] = float(cur[0]), slot[1] = float(cur[1]), slot[2] = float(cur[2]), slot[3] = 1.0f;
    else
        slot[3] = 0.0f;
    if (!in || !_IsInScreen(prev)) return;
    uint64_t pr[7][2];
    int n = blend ? blendPairs(pr, f) : 0;
    pr[n][0] = 0x101 | (blend ? 0x40 : 0), pr[n++][1] = RAST_PRIM;
    pr[n][0] = rgbaq(l->col[0], 1.0f), pr[n++][1] = RAST_RGBAQ;
    pr[n][0] = xyz2(prev), pr[n++][1] = RAST_XYZ2;
    pr[n][0] = rgbaq(l->col[0], 1.0f), pr[n++][1] = RAST_RGBAQ;
    pr[n][0] = xyz2(cur), pr[n++][1] = RAST_XYZ2;
    sendRegisterList(list, pr, n);
}

void reg_dispPointLineObj(DObj* d) {
    if (!d || !d->polygon || d->polygon->type != 2 || !d->polygon->pac || !d->matrix) return;
    const auto* e = static_cast<const LinePacketObject*>(d->polygon->pac);
    if (!e[0].linePacTable || !e[0].linePacTable->linePac) return;
    int h = -1, reset = 0;
    // The line data belongs to the model and is shared by its display objects, so each animation
    // player takes one of four slots by its number and keeps its own history.
    if (const auto* b = static_cast<const PlayBgaData*>(d->PBga)) h = b->uniqno % 4, reset = b->init;
    for (int i = 0; i < d->matrixnum; i++) {
        const float f = dissolveAmount(d->rts ? &d->rts[i] : nullptr);
        // On a reset fully dissolved nodes are still run through, so that their points store a
        // fresh position.
        if (!reset && std::fabs(f) == 1.0f) continue;
        quvZoq0FMATRIX m;
        _MulMatrix(m, M()[WORLD_SCREEN], d->matrix[i]);
        _SetCurrentMatrix(m);
        // The array has no count; an entry of TYPE_NONE ends it.
        for (LineData* l = e[0].linePacTable->linePac; l->type != TYPE_NONE; l++) {
            if (l->type == TYPE_POINT)
                reg_dispPoint(l, h, reset, f);
            else if (l->type == TYPE_LINE)
                reg_dispLine(l, f);
        }
    }
}

void reg_DispObj(DObj* d) {
    if (!d || !d->polygon) return;
    debug_SetBar("REG", 0xff000080, QR_MODULE, __LINE__);
    const int type = d->polygon->type;
    // objType 2 takes the per-node path whatever the model type, except for point and line models.
    // Those are drawn in the later edition only, and type 3 models draw nothing on any path.
    if (d->objType == 2 && type != 2) {
        if (!hidden(0x8, debug_disp_lws)) reg_dispMObj(d);
    } else if (type == 1) {
        if (!hidden(0x4, debug_disp_cluster)) reg_dispCObj(d);
    } else if (type == 0) {
        if (!hidden(0x1, debug_disp_normal)) reg_dispNObj(d);
    } else if (type == 2 && kLater) {
        reg_dispPointLineObj(d);
    }
    debug_SetBar("REG", 0xff000080, QR_MODULE, __LINE__);
}
