/*
 * Converts a loaded model into the packets the renderer sends, either strips of triangles or a
 * table of points and lines. pac_makePacket picks the form, and for strips makePolygonObject runs
 * pac_makeStrip once per pair of material and texture, which gathers the matching strips in a work
 * buffer and keeps the result. The helpers share the write cursors in pkt and the current curTex
 * and curMat, so one packet must be finished before another begins. Bad input throws ModelRefused
 * from whatever depth, and pac_makePacket turns that into -1 with the reason kept for pac_Refusal.
 */
#include "src/render/pac.hpp"
#include "src/render/pac_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_stats.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pack_inflate.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

PacData pkt;
int32_t totalPacketSize, totalPolygonNum, totalStripNum, totalStripChain, maxPacketSize;
float convert_time;

namespace {

const char* lastReason;

constexpr uint32_t kUnpackQw = 0x6C008000; // unpack of 4 words per quadword to address 0, + (q << 16)
constexpr uint32_t kCntCode = 0x17000000;  // continue the microprogram

[[noreturn]] void refuse(const char* reason) {
    throw ModelRefused{reason};
}

void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void putf(uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}

// The code indexes both tables, so their order must match the ERR_ values. Codes 0 and 6 have no
// text to print, but every code ends in a refusal.
void pac_error(const char* caller, int code) {
    static const char* const kText[] = {
        nullptr,
        "IN %s\n%s:NoNormal Cluster Model exists.\n",
        "IN %s\n%s:Abnormal Weight Data exist(s).\n",
        "IN %s\n%s:Too Much Weight (>=4) Vertex exist(s).\n",
        "IN %s\n%s:No Weight Vertex exist(s).\n",
        "IN %s\n%s:NoTexture Polygon(s) exist(s).\n",
        nullptr,
    };
    static const char* const kReason[] = {
        "bad vertex",       "skinned model without normals", "bad weight",
        "too many weights", "vertex without weight",         "polygon without texture",
        "bad vertex colour"};
    if (kText[code]) std::printf(kText[code], pkt.name, caller);
    refuse(kReason[code]);
}

// Room for n more bytes in the work buffer, or the packet has grown too large.
void room(uint32_t n) {
    // Measured from the buffer's start, and called before writing, so an oversized packet is
    // refused before it overruns the work buffer.
    size_t used = size_t(pkt.ptr - pkt.dmatag);
    if (used + n > size_t(kPacWorkBytes)) {
        std::printf(
            "IN OBJECT \"%s\"\nHUGE PACKET (SIZE:0x%x) APPEARED\nMAYBE INFLATE MEMORY AREA WAS BROKEN.\n",
            pkt.name, unsigned(used + n));
        refuse("packet too large");
    }
}

// Packs the vertex count into the low 15 bits, an end flag at bit 15, the primitive bits from 47
// and the register count from 60. A textured opaque piece gets 0x0C + 0x10 = 0x1C and 3 registers.
// A specular or reflection map turns blending on even when the material is opaque.
uint64_t pieceTag(uint32_t verts, const TextureTable* tex, const MaterialTable* mat) {
    bool texture = tex && tex->TextureMap;
    bool alpha = tex && (tex->SpecularMap || tex->ReflectionMap) ? true : mat->SemiTrans != 0;
    uint64_t prim = 0x0C + (texture ? 0x10 : 0) + (alpha ? 0x40 : 0);
    uint64_t nreg = texture ? 3 : 2;
    return uint64_t(verts & 0x7fff) | uint64_t(1) << 15 | uint64_t(1) << 46 | prim << 47 | nreg << 60;
}

// Set by pac_makeStrip for the packet being built, since the tag of a piece is written long after
// the piece was opened. curTex is null in the pass without a texture.
const TextureTable* curTex;
const MaterialTable* curMat;

// Fills the open piece's code slot and tag for the quadwords written since its tag.
void fillPiece() {
    // c counts the tag itself, hence the c - 1: ten vertices of 4 quadwords make c = 41, and (41 -
    // 1) / 4 = 10.
    uint32_t c = uint32_t((pkt.ptr - pkt.tqxtag) / 16);
    uint32_t v = (c - 1) / uint32_t(pkt.kruSize);
    put32(pkt.krucode, 0);
    put32(pkt.krucode + 4, kUnpackQw + (c << 16));
    // The register list has one hex digit per register and must agree with the count in pieceTag:
    // three digits with a texture, two without.
    uint64_t t[2] = {pieceTag(v, curTex, curMat), curTex && curTex->TextureMap ? 0x512u : 0x51u};
    std::memcpy(pkt.tqxtag, t, 16);
}

// Ends the open piece and starts the next in the same packet: a continue code, a zero word, 8
// bytes for the next code slot and 16 for the next tag.
void pac_continueTag() {
    int c = int((pkt.ptr - pkt.tqxtag) / 16);
    if (c == 1) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "pac_continueTag:Packet too small. %d\n", c);
        debug_assertMessage(QR_MODULE, __LINE__, msg);
    }
    room(32);
    // Runs before the cursors move, because it measures the old piece and writes into its slot and
    // tag.
    fillPiece();
    put32(pkt.ptr, kCntCode);
    put32(pkt.ptr + 4, 0);
    pkt.krucode = pkt.ptr + 8;
    pkt.tqxtag = pkt.ptr + 16;
    pkt.ptr += 32;
    totalStripNum++;
}

// Completes the last piece and returns the packet's size in bytes. A tag with nothing behind it
// means that no strip matched; the cursors are then cleared and 0 is returned.
int pac_closeTag() {
    int c = int((pkt.ptr - pkt.tqxtag) / 16);
    if (c == 1) {
        pkt.dmatag = pkt.krucode = pkt.tqxtag = nullptr;
        return 0;
    }
    room(16);
    fillPiece();
    // The final continue code starts the last piece; three zero words fill its quadword.
    uint32_t end[4] = {kCntCode, 0, 0, 0};
    std::memcpy(pkt.ptr, end, 16);
    pkt.ptr += 16;
    put32(pkt.dmatag, 0);
    put32(pkt.dmatag + 4, 0);
    int size = int(pkt.ptr - pkt.dmatag);
    totalPacketSize += size;
    totalStripNum++;
    return size;
}

// Decides whether the next strip of n vertices still fits the open piece, by two measures: the
// input quadwords, and an output of 3 per vertex plus a tag. With c = 41, kruSize 4 and n = 5
// these are 41 + 20 = 61 and 15 * 3 + 1 = 46. Cutting between strips keeps each strip within one
// piece.
void pac_checkDivide(int n) {
    int c = int((pkt.ptr - pkt.tqxtag) / 16);
    int v = (c - 1) / pkt.kruSize;
    // The empty branch falls through to the cut below, just as the printing one does; only the
    // else returns without cutting.
    if (c + n * pkt.kruSize > kPacPieceQwords) {
    } else if (v * 3 + n * 3 + 1 > kPacPieceQwords) {
        std::printf("tqx over! cut! %d/%d polys:%d/%d fchain:%d kru+tqx:%d\n", c + n * pkt.kruSize,
                    kPacPieceQwords, totalPolygonNum, pkt.kruSize, totalStripChain, c + 1 + v * 3);
    } else {
        return;
    }
    pac_continueTag();
    totalStripChain = 0;
}

// A strip is not split across pieces, so one that is too long by itself can only be refused.
void checkStripLength(int n) {
    if (n * pkt.kruSize > kPacPieceQwords) {
        std::printf("Original Strip Too Long. Size %d\n", n * pkt.kruSize);
        refuse("strip too long");
    }
}

void widen(const W4NVECTOR& p) {
    const float v[3] = {p.x, p.y, p.z};
    for (int k = 0; k < 3; k++) {
        pkt.min_xyz[k] = std::min(pkt.min_xyz[k], v[k]);
        pkt.max_xyz[k] = std::max(pkt.max_xyz[k], v[k]);
    }
}

void putVector(const W4NVECTOR& v) {
    std::memcpy(pkt.ptr, &v, 16);
    pkt.ptr += 16;
}

void putTexColour(const ObjectHeader* h, const STRPDAT& r, bool first) {
    if (r.texuv_index < 0) pac_error("pac_makeStrip", ERR_TEXUV);
    if (r.texture_index < 0) refuse("vertex without texture");
    const UVDAT& uv = h->texuv_table[r.texuv_index];
    const float* rep = h->texture_table[r.texture_index].repeat_flag;
    putf(pkt.ptr, uv.u * rep[0]);
    putf(pkt.ptr + 4, uv.v * rep[1]);
    putf(pkt.ptr + 8, 1.0f);
    // The 0 marks a strip's first vertex. Strips in a piece follow one another without a
    // separator, so this is what tells where a new one begins.
    putf(pkt.ptr + 12, first ? 0.0f : 1.0f);
    pkt.ptr += 16;
    // Neutral grey for vertices without a colour. The fourth value stays 127 either way; the alpha
    // of the colour table is not read.
    float col[4] = {128.0f, 128.0f, 128.0f, 127.0f};
    if (r.color_index >= 0) {
        const RGBA& c = h->color_table[r.color_index];
        col[0] = float(c.r), col[1] = float(c.g), col[2] = float(c.b);
    }
    std::memcpy(pkt.ptr, col, 16);
    pkt.ptr += 16;
}

void laterCheckW(const W4NVECTOR& p, int idx, bool cluster) {
    if constexpr (kLater) {
        if (p.w != 1.0f)
            std::printf(cluster ? "\033[31msorce cluster model data broken! %f %f %f %f [%d]\033[0m\n"
                                : "\033[31msorce normal model data broken! %f %f %f %f [%d]\033[0m\n",
                        double(p.x), double(p.y), double(p.z), double(p.w), idx);
    }
}

// Writes each vertex as position, normal if included, texture coordinates and colour. The order
// and number of quadwords must match pac_countOneVertexPacketSize, or the vertex counts in the
// tags go wrong. Returns the triangle count, which for a strip is two less than its vertices.
int pac_makeNormalStrip(const ObjectHeader* h, W4nStrip* s) {
    // An offset instead of a pointer, so it stays right when the finished packet is moved out of
    // the work buffer.
    s->packet_offset = uint32_t(pkt.ptr - pkt.dmatag);
    for (int i = 0; i < s->num; i++) {
        room(uint32_t(pkt.kruSize) * 16);
        const STRPDAT& r = s->vertex[i];
        const W4NVECTOR& p = h->vertex_table[r.vertex_index];
        laterCheckW(p, r.vertex_index, false);
        widen(p);
        putVector(p);
        if (pkt.inc.normal) {
            if (r.normal_index < 0) refuse("vertex without normal");
            putVector(h->normal_table[r.normal_index]);
        }
        putTexColour(h, r, i == 0);
    }
    return s->num - 2;
}

struct Weight {
    int32_t node;
    float weight;
};

// Searches the clusters' lists, which end at a negative vertex index, for this vertex and reduces
// its weights to two. A vertex found nowhere or four times is refused.
int pac_getWeight(const ObjectHeader* h, const STRPDAT& r, Weight out[2]) {
    // The zero fill matters for a vertex with one weight: its second entry is then node 0 with
    // weight 0.
    Weight w[4] = {};
    int found = 0;
    for (int c = 0; c < h->cluster_num; c++) {
        const W4nCluster& ct = h->cluster_table[c];
        for (const CLSTDAT* e = ct.cluster_ptr; e->vertex_index >= 0; e++) {
            if (e->vertex_index != r.vertex_index) continue;
            if (found == 0 && r.vertex_index >= h->vertex_num) pac_error("pac_getWeight", ERR_WEIGHT);
            if (found == 3) pac_error("pac_getWeight", ERR_TOOMUCHWEIGHT);
            w[found++] = Weight{ct.cluster_no, e->weight};
        }
    }
    if (found == 0) pac_error("pac_getWeight", ERR_NOWEIGHT);
    if (found == 3) {
        std::printf("vertex has 3 cluster-weights %d(%f) %d(%f) %d(%f)\n", w[0].node, double(w[0].weight),
                    w[1].node, double(w[1].weight), w[2].node, double(w[2].weight));
        std::stable_sort(w, w + 3, [](const Weight& a, const Weight& b) { return a.weight > b.weight; });
        // The weakest weight goes to the strongest, so the total is kept: 0.5, 0.2 and 0.3 sort to
        // 0.5, 0.3, 0.2 and end as 0.7 and 0.3.
        w[0].weight += w[2].weight;
    }
    if (w[0].weight + w[1].weight < 0.99f)
        std::printf("warning:weight total %f VtxIdx:%d\n", double(w[0].weight + w[1].weight), r.vertex_index);
    out[0] = w[0], out[1] = w[1];
    return r.vertex_index;
}

// The skinned counterpart of pac_makeNormalStrip, with an extra quadword of two node and weight
// pairs after the normal.
int pac_makeClusterStrip(const ObjectHeader* h, W4nStrip* s) {
    s->packet_offset = uint32_t(pkt.ptr - pkt.dmatag);
    for (int i = 0; i < s->num; i++) {
        room(uint32_t(pkt.kruSize) * 16);
        const STRPDAT& r = s->vertex[i];
        Weight w[2];
        int vi = pac_getWeight(h, r, w);
        const W4NVECTOR& p = h->vertex_table[vi];
        laterCheckW(p, vi, true);
        widen(p);
        putVector(p);
        // Skinned normals are looked up by the vertex index, not the strip's normal index, so the
        // normal table has to reach at least as far as the vertices used.
        if (vi >= h->normal_num) pac_error("pac_makeClusterStrip", ERR_NORMAL);
        putVector(h->normal_table[vi]);
        for (const Weight& x : w)
            if (x.node >= 60) {
                std::printf("over 60 skeltons exist.\n");
                refuse("skeleton node beyond 59");
            }
        // Nodes are stored as positions four apart, starting at 16: node 2 becomes 24, and node
        // 59, the last one accepted, 252.
        put32(pkt.ptr, uint32_t(16 + 4 * w[0].node));
        putf(pkt.ptr + 4, w[0].weight);
        put32(pkt.ptr + 8, uint32_t(16 + 4 * w[1].node));
        putf(pkt.ptr + 12, w[1].weight);
        pkt.ptr += 16;
        putTexColour(h, r, i == 0);
    }
    return s->num - 2;
}

// Counts the quadwords per vertex and notes which parts are present. Position, texture coordinates
// and colour make 3; a normal makes 4, and a skinned vertex with its weights 5.
void pac_countOneVertexPacketSize(const MaterialTable* m, const TextureTable* t) {
    pkt.inc = dataPacInclude{};
    pkt.kruSize = 1;
    pkt.inc.vertex = 1;
    // A skinned model counts a normal even when unlit, because pac_makeClusterStrip writes one
    // unconditionally.
    if (m->Lighting != 0 || m->ModelType || (t && t->ReflectionMap)) pkt.kruSize++, pkt.inc.normal = 1;
    if (m->ModelType) pkt.kruSize++, pkt.inc.weight = 1;
    if (!m->TexMap) pac_error("pac_countOneVertexPacketSize", ERR_TEXUV);
    pkt.kruSize++, pkt.inc.texuv = 1;
    pkt.kruSize++;
    if (m->VertexColor) pkt.inc.vcolor = 1;
    pkt.tqxSize = 3;
}

// Builds the box from the extent that pac_makeStrip left in pkt, so it must run before the next
// strip pass resets it. Skinned models get 300 more on each side, as their vertices can move away
// from the stored positions.
void pac_makeBoundingBox(PolygonPacket* p, bool skinned) {
    float lo[3], hi[3];
    for (int k = 0; k < 3; k++) {
        lo[k] = pkt.min_xyz[k] - (skinned ? 300.0f : 0.0f);
        hi[k] = pkt.max_xyz[k] + (skinned ? 300.0f : 0.0f);
    }
    float sum[3] = {};
    for (int i = 0; i < 8; i++) {
        for (int k = 0; k < 3; k++) {
            // Bit k of the corner number picks the high or low side of axis k: corner 5 is high x,
            // low y, high z.
            p->boundingBox[i][k] = (i >> k & 1) ? hi[k] : lo[k];
            sum[k] += p->boundingBox[i][k];
        }
        p->boundingBox[i][3] = 1.0f;
    }
    for (int k = 0; k < 3; k++) p->objectCenter[k] = sum[k] / 8.0f;
    p->objectCenter[3] = 1.0f;
}

// Builds one packet from the strips whose first vertex has material m and texture t, and returns
// its size in bytes, or 0 with a null *out when none match. The rest of a strip's vertices are not
// compared.
int pac_makeStrip(uint8_t** out, ObjectHeader* h, PolygonPacketObject* e, int m, int t, PObj* o,
                  uint8_t* checkSum) {
    totalStripChain = 0;
    curTex = t != -1 ? &e->texTable[t] : nullptr;
    curMat = &e->matTable[m];
    pac_countOneVertexPacketSize(curMat, curTex);
    // The work buffer always comes from the stage side; a common model's packets are copied out.
    int keep = malloc_GetPartition();
    malloc_SetPartition(1);
    uint8_t* buf = static_cast<uint8_t*>(pobj_Take(kPacWorkBytes, "pac_makeStrip:No Memory To Convert.\n"));
    malloc_SetPartition(keep);
    pkt.dmatag = buf;
    pkt.krucode = buf + 8;
    pkt.tqxtag = buf + 16;
    // Writing begins 32 bytes in: 16 for the head with the code slot and 16 for the first tag,
    // both filled in later.
    pkt.ptr = buf + 32;
    std::memset(buf, 0, 32);
    // The bounds start inside out, so the first vertex replaces both.
    for (int k = 0; k < 3; k++) pkt.min_xyz[k] = 16777216.0f, pkt.max_xyz[k] = -16777216.0f;
    float t0 = debug_GetTimerSec();
    bool first = true;
    for (int c = 0; c < h->strip_num; c++) {
        W4nChain& ch = h->strip_table[c];
        // A strip of fewer than three vertices ends the chain, so strips after it are not visited.
        for (int s = 0; s < ch.strip_num && ch.strip[s].num >= 3; s++) {
            W4nStrip& st = ch.strip[s];
            const STRPDAT& r0 = st.vertex[0];
            if (t == -1 && r0.texture_index == -1) {
                std::printf("pac_makeStrip:No Tex Poly Exists.%s\n", pkt.name);
                refuse("strip without texture");
            }
            if (r0.texture_index != t || r0.material_index != m) continue;
            checkStripLength(st.num);
            // The first strip goes into an empty piece; cutting there would leave a piece with a
            // tag and no vertices.
            if (!first) pac_checkDivide(st.num);
            first = false;
            totalPolygonNum += curMat->ModelType ? pac_makeClusterStrip(h, &st) : pac_makeNormalStrip(h, &st);
            totalStripChain++;
        }
    }
    inflateSec += debug_GetTimerSec() - t0;
    int size = pac_closeTag();
    if (size > maxPacketSize) {
        maxPacketSize = size;
        std::printf("\033[31mMaxPacketSize = %d\033[0m\n", maxPacketSize);
    }
    if (size <= 0) {
        pobj_Release(buf);
        *out = nullptr;
        return 0;
    }
    // A byte sum that wraps at 256 and runs on over the object's packets. It is taken here because
    // buf may be moved or released below.
    for (int i = 0; i < size; i++) *checkSum = uint8_t(*checkSum + buf[i]);
    uint8_t* kept = nullptr;
    // On the stage partition the work buffer itself is passed on with its final size. Otherwise,
    // or when that yields null, the data is copied to a new block and the work buffer released.
    if (malloc_GetPartition() == 1) kept = static_cast<uint8_t*>(realloctolv(buf, size));
    if (!kept) {
        kept = static_cast<uint8_t*>(pobj_Take(size, "pac_copyStrip:No Enough Memory for Packet.\n"));
        std::memcpy(kept, buf, size_t(size));
        pobj_Release(buf);
    }
    *out = kept;
    (void)o;
    return size;
}

// Cuts names to K - 1 characters and terminates them, so a long name cannot overrun its field.
template <size_t K> void copyName(char (&out)[K], const char* s) {
    size_t n = strnlen(s, K - 1);
    std::memcpy(out, s, n);
    out[n] = 0;
}

// A companion texture (name + suffix): its number, and its name kept when it is loaded.
int16_t companion(char (&out)[32], const char* name, const char* suffix) {
    std::string comp = std::string(name) + suffix;
    int16_t no = int16_t(tex_GetTextureNo(comp.c_str()));
    if (no >= 0) copyName(out, comp.c_str());
    return no;
}

// The base texture has to be loaded or the model is refused. The companions are optional: for
// "wall" they are "wall_l" and "wall_ref", and a missing one just leaves its map flag at 0.
void pac_getTextureInfo(TextureTable* row, const ObjectHeader* h, int t) {
    *row = TextureTable{};
    const char* name = h->texture_table[t].texture_name; // shorter than 32 bytes (the reader checks)
    copyName(row->TextureName, name);
    row->TextureNo = int16_t(tex_GetTextureNo(name));
    if (row->TextureNo < 0) {
        std::printf("pac_makeTextureTable:\n\tTexture not Found. %s\n", name);
        refuse("texture not loaded");
    }
    row->TextureMap = 1;
    row->SpecularTextureNo = companion(row->SpecularTextureName, name, "_l");
    row->SpecularMap = row->SpecularTextureNo >= 0;
    row->ReflectionTextureNo = companion(row->ReflectionTextureName, name, "_ref");
    row->ReflectionMap = row->ReflectionTextureNo >= 0;
}

MaterialTable* makeMaterialTable(const ObjectHeader* h, int lightingType, int alphaFunc, int skinned,
                                 bool line) {
    auto* mt = static_cast<MaterialTable*>(
        pobj_Take(int(sizeof(MaterialTable)) * std::max(h->material_num, 1), "pac_makePacket:No Memory.\n"));
    for (int i = 0; i < h->material_num; i++) {
        const MATDAT& md = h->material_table[i];
        MaterialTable& m = mt[i];
        m = MaterialTable{};
        m.ModelType = uint32_t(skinned);
        m.SemiTrans = md.transparency >= kPacOpaque ? uint32_t(alphaFunc & 3) : 0;
        // Limited to 3, as pac_setMaterialPacket uses it to index a table of four; the masks on
        // SemiTrans and Lighting bound those in the same way.
        m.Repeat = std::min<uint32_t>(md.diffuse_color[1], 3);
        // Skinned polygon models take this from the debug switch; everything else takes it from
        // the material's third colour byte, where 0 sets NoShadow.
        m.NoShadow = !line && skinned ? debug_shadow_flag == 1 : md.diffuse_color[2] == 0;
        m.Lighting = uint32_t(lightingType & 3);
        m.TexMap = 1;
        m.VertexColor = 1;
        // Comes last because it packs the fields set above; changing SemiTrans, Repeat or NoShadow
        // afterwards needs another call.
        pac_setMaterialPacket(&m);
    }
    return mt;
}

TextureTable* makeTextureTable(const ObjectHeader* h) {
    auto* tt = static_cast<TextureTable*>(
        pobj_Take(int(sizeof(TextureTable)) * std::max(h->texture_num, 1), "pac_makePacket:No Memory.\n"));
    for (int t = 0; t < h->texture_num; t++) pac_getTextureInfo(&tt[t], h, t);
    return tt;
}

// Blend shapes rewrite positions and normals: keep the untouched bases beside them.
void pac_makeShapeTable(ObjectHeader* h) {
    h->work1 = static_cast<W4NVECTOR*>(
        pobj_Take(16 * std::max(h->vertex_num, 1), "pac_makeShapeTable:No Memory.\n"));
    h->work2 = static_cast<W4NVECTOR*>(
        pobj_Take(16 * std::max(h->normal_num, 1), "pac_makeShapeTable:No Memory.\n"));
    if (h->vertex_num) std::memcpy(h->work1, h->vertex_table, size_t(h->vertex_num) * 16);
    if (h->normal_num) std::memcpy(h->work2, h->normal_table, size_t(h->normal_num) * 16);
}

// Copies each one- or two-vertex polygon into a self-contained row, so drawing needs no index
// tables. The extra row allocated here is the TYPE_NONE terminator that ends the table.
void makeLineObject(LinePacketObject* e, ObjectHeader* h, PObj* o, int lightingType) {
    auto* ld = static_cast<LineData*>(
        pobj_Take(int(sizeof(LineData)) * (h->polygon_num + 1), "pac_makePacket:No Memory.\n"));
    e->matTable = makeMaterialTable(h, lightingType, o->alphaFunc, o->cluster_num > 0, true);
    e->numofMatTable = h->material_num;
    e->texTable = makeTextureTable(h);
    e->numofTexTable = h->texture_num;
    for (int i = 0; i < h->polygon_num; i++) {
        const POLYDAT& p = h->polygon_table[i];
        LineData& l = ld[i];
        l = LineData{};
        l.type = uint16_t(p.vertex_num);
        l.texNo = -1;
        if (p.vertex_num != 1 && p.vertex_num != 2) {
            std::printf("illegal vertex num %d\n", p.vertex_num);
            refuse("bad point or line");
        }
        for (int j = 0; j < p.vertex_num; j++) {
            std::memcpy(l.vertex[j], &h->vertex_table[p.vertex_index[j]], 16);
            l.col[j] = h->color_table[p.color_index[j]];
        }
        // Only lines carry texture coordinates; a point keeps the texNo of -1 set above.
        if (p.vertex_num == 2) {
            for (int j = 0; j < 2; j++) {
                l.texuv[j][0] = h->texuv_table[p.texuv_index[j]].u;
                l.texuv[j][1] = h->texuv_table[p.texuv_index[j]].v;
            }
            l.texuv[0][2] = 1.0f;
            l.texNo = p.texture_index < 0 ? int16_t(-1) : e->texTable[p.texture_index].TextureNo;
        }
        l.trans = h->material_table[p.material_index].transparency >= kPacOpaque ? 1 : 0;
        l.bluridx = 0;
    }
    ld[h->polygon_num] = LineData{};
    ld[h->polygon_num].type = TYPE_NONE;
    e->linePacTable =
        static_cast<LinePacket*>(pobj_Take(int(sizeof(LinePacket)), "pac_makePacket:No Memory.\n"));
    e->linePacTable->linePac = ld;
}

void makePolygonObject(PolygonPacketObject* e, ObjectHeader* h, PObj* o, int lightingType, int skinned) {
    e->checkSum = 0;
    if (h->material_num == 0) {
        std::printf("pac_makePacket:Material Table Not Found. (%s:%s)\n", pkt.name, h->objectid);
        refuse("object without materials");
    }
    e->matTable = makeMaterialTable(h, lightingType, o->alphaFunc, skinned, false);
    e->numofMatTable = h->material_num;
    e->texTable = makeTextureTable(h);
    e->numofTexTable = h->texture_num;
    if (h->shape_num != 0) pac_makeShapeTable(h);
    // The pass with t = -1 acts as a check: a strip without a texture makes pac_makeStrip refuse
    // the model, so that pass yields no packet.
    for (int m = 0; m < h->material_num; m++)
        for (int t = -1; t < h->texture_num; t++) {
            // Reset for each packet, because the strip code adds to them and their values are
            // stored in the packet below.
            totalStripNum = totalPolygonNum = 0;
            uint8_t* data = nullptr;
            int size = pac_makeStrip(&data, h, e, m, t, o, &e->checkSum);
            if (size == 0) continue;
            auto* p = static_cast<PolygonPacket*>(
                pobj_Take(int(sizeof(PolygonPacket)), "pac_makePacket:No Memory.\n"));
            *p = PolygonPacket{};
            p->matNo = int16_t(m);
            p->texIdx = int16_t(t);
            if (t >= 0) {
                p->texNo = e->texTable[t].TextureNo;
                p->texNoSpec = e->texTable[t].SpecularTextureNo;
                p->texNoReflection = e->texTable[t].ReflectionTextureNo;
            }
            p->numofStrip = uint16_t(totalStripNum);
            p->numofPoly = totalPolygonNum;
            p->sizeofPolyPac = uint32_t(size);
            p->clipType = o->clipType;
            p->polyPac = data;
            // Added at the front, so the list runs from the last material and texture back to the
            // first.
            p->next = e->polyPacTable0;
            e->polyPacTable0 = p;
            pac_makeBoundingBox(p, o->type == 1);
        }
    if (h->shape_num == 0) return;
    // With blend shapes the object gets a second set of packets with buffers of its own. Appending
    // at the tail keeps it in the same order as the first list, so the two match entry by entry.
    PolygonPacket** tail = &e->polyPacTable1;
    for (const PolygonPacket* p = e->polyPacTable0; p; p = p->next) {
        auto* q =
            static_cast<PolygonPacket*>(pobj_Take(int(sizeof(PolygonPacket)), "pac_makePacket:No Memory.\n"));
        *q = *p;
        q->polyPac = static_cast<uint8_t*>(
            pobj_Take(int(p->sizeofPolyPac), "pac_copyStrip:No Enough Memory for Packet.\n"));
        std::memcpy(q->polyPac, p->polyPac, p->sizeofPolyPac);
        q->next = nullptr;
        *tail = q;
        tail = &q->next;
    }
}

} // namespace

void pac_Init() {
    convert_time = 0;
}

// Packs a material's state into six quadwords. In the first, 0x6C048000 is kUnpackQw with a count
// of 4: the tag and the three rows after it, each a value followed by its register number. The
// tag's low bits give that 3 as well, so adding a row means changing both counts.
void pac_setMaterialPacket(MaterialTable* m) {
    static constexpr uint64_t kAlpha[4] = {0x8000000044, 0x8000000044, 0x8000000048, 0x8000000042};
    static constexpr uint64_t kClamp[4] = {5, 4, 1, 0};
    MaterialPacket& p = m->MatPac;
    p = MaterialPacket{{0, 0, 0, 0x6C048000},  {0x1000000000008003, 14}, {kAlpha[m->SemiTrans], 66},
                       {kClamp[m->Repeat], 8}, {m->NoShadow, 74},        {0x15000000, 0, 0, 0}};
}

// Returns 0 with o->pac set, or -1 with it null after a refusal. The type is 0 for a rigid model,
// 1 for one with clusters and 2 for points and lines.
int pac_makePacket(PObj* o, int lightingType, int skinned) {
    try {
        totalPacketSize = 0;
        o->type = o->cluster_num > 0 ? 1 : 0;
        // Judged by the first object alone, and it overrides the cluster type; all objects of the
        // model are then built as points and lines.
        if (o->object_header[0].polygon_num != 0) o->type = 2;
        copyName(pkt.name, o->object_name);
        if (o->type == 2) {
            auto* e = static_cast<LinePacketObject*>(
                pobj_Take(int(sizeof(LinePacketObject)) * o->object_num, "pac_makePacket:No Memory.\n"));
            for (int i = 0; i < o->object_num; i++) {
                e[i] = LinePacketObject{};
                makeLineObject(&e[i], &o->object_header[i], o, lightingType);
            }
            o->pac = e;
            return 0;
        }
        auto* e = static_cast<PolygonPacketObject*>(
            pobj_Take(int(sizeof(PolygonPacketObject)) * o->object_num, "pac_makePacket:No Memory.\n"));
        // Cleared before any are filled, since makePolygonObject adds to the front of a list that
        // must begin as null.
        for (int i = 0; i < o->object_num; i++) e[i] = PolygonPacketObject{};
        copyName(e[0].obj_name, o->object_name);
        for (int i = 0; i < o->object_num; i++)
            makePolygonObject(&e[i], &o->object_header[i], o, lightingType, skinned);
        o->pac = e;
        return 0;
    } catch (const ModelRefused& r) {
        lastReason = r.reason;
        o->pac = nullptr;
        return -1;
    }
}

// Reads the light's id without a check, so d must have both its polygon and its light set.
int pac_MakePacket(DObj* d) {
    PObj* o = d->polygon;
    return pac_makePacket(o, d->light->id, o->cluster_num > 0);
}

// Null until a model has been refused. A later success does not clear it, so it is meaningful only
// right after a -1.
const char* pac_Refusal() {
    return lastReason;
}
