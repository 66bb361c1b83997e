// Texture registry, per-list video-memory allocators, uploads and texture registers.
#include "src/debug/debug_module.hpp"
#include "src/render/tex_kx2_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"

#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/debug/debug_print.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_file.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pack.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex_anim.hpp"
#include "src/render/tqx.hpp"

#include <cstdio>
#include <cstring>

int32_t texturetranssize, textures, texregs;
TextureList texList[TEX_LIST_MAX];
int32_t texLists;
// Per-list state: the next free image and palette block, and the texture whose registers were sent
// last (-1 for none). tex_ResetVramPri restores it together with the texonvram flags; the two must
// stay in step, or a texture would be drawn from blocks that were handed out again.
CurrentTexture curTex[TEX_DL_NUM];

namespace {

bool firstInit = true;
int16_t vramBase[TEX_DL_NUM]; // later edition: image-area start per list, 0 = block 10240

// Texture-cache flush after every upload.
alignas(16) uint64_t flushPacket[6] = {0,
                                       uint64_t(0x50000002u) << 32,
                                       rastTag(1, true, false, 0, RAST_FLG_PACKED, 1),
                                       RAST_AD,
                                       1,
                                       RAST_TEXFLUSH};

void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
void put64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

int16_t imageBase(int pri) {
    if constexpr (kLater)
        if (vramBase[pri]) return vramBase[pri];
    return kTexImageBase;
}

// Buffer width in 64-pixel units; index formats round up to an even width.
int16_t bufferWidth(int w, int psm) {
    switch (psm) {
        case 0:
        case 1:
        case 2:
        case 10:
        case 27:
        case 36:
        case 44:
        case 48:
        case 49:
        case 50:
        case 58: return int16_t((w + 63) / 64);
        case 19:
        case 20: return int16_t(((w + 63) / 64 + 1) & ~1);
        default: return 0;
    }
}

// Blocks a w x h image occupies from its first block on the tiled layout.
int footprint(int psm, int tbw, int w, int h) {
    uint32_t lo = 0, hi = 0;
    if (vramCountBlocks(uint32_t(psm), 0, uint32_t(tbw), uint32_t(w), uint32_t(h), &lo, &hi) == 0) return 0;
    return int(hi) + 1;
}

// Upload packet of n bytes of image data (n a multiple of 16).
uint8_t* makeUpload(const uint8_t* data, uint32_t n, uint32_t spare, bool reorder, uint32_t entry) {
    // Layout: 16 bytes of header, a 16-byte tag, n bytes of data and 16 zero bytes, which makes
    // the n / 16 + 3 units that tex_loadImage sends. The spare bytes lie behind that and are not
    // sent. The palette code counts on the data starting at offset 32.
    uint8_t* p = static_cast<uint8_t*>(malloctolv(int(n + 48 + spare)));
    if (!p) return nullptr;
    std::memset(p, 0, n + 48 + spare);
    put32(p + 8, 0x13000000);
    put32(p + 12, 0x50000000u | (n / 16 + 1));
    put64(p + 16, rastTag(n / 16, true, false, 0, RAST_FLG_IMAGE, 0));
    if (reorder) {
        // Storage order of 256-entry palettes: in every 32 entries, 8..15 and 16..23 change places.
        for (uint32_t i = 0; i < n / entry; i++) {
            // Bits 3 and 4 of the index change places: entry 41 (32 + 8 + 1) goes to 33 + 16 = 49,
            // and 49 goes to 41. Entries with both bits equal stay put.
            uint32_t s = (i & ~0x18u) | ((i & 8) << 1) | ((i & 16) >> 1);
            std::memcpy(p + 32 + s * entry, data + i * entry, entry);
        }
    } else {
        std::memcpy(p + 32, data, n);
    }
    return p;
}

// Shared by tex_FreeTexture and by a registration that fails halfway. The pointers are cleared so
// that the record does not keep addresses of released blocks.
void freeRecord(TextureData& t) {
    freetolv(t.clut.address);
    for (VramMap& v : t.image) freetolv(v.address);
    freetolv(t.texTrans);
    freetolv(t.texExtData.cluts);
    freetolv(t.texExtData.clutd);
    freetolv(t.texExtData.cluto);
    t.clut.address = nullptr;
    for (VramMap& v : t.image) v.address = nullptr;
    t.texTrans = nullptr;
    t.texExtData.cluts = t.texExtData.clutd = t.texExtData.cluto = nullptr;
}

void setTransHeader(TextureTransPacket& h, uint32_t w, uint32_t hgt) {
    std::memset(&h, 0, sizeof h);
    h.KruHead[2] = 0x13000000;
    h.KruHead[3] = 0x50000004;
    h.TqxTag[0] = rastTag(3, true, false, 0, RAST_FLG_PACKED, 1);
    h.TqxTag[1] = RAST_AD;
    h.RzRegTrxPos[1] = RAST_TRXPOS;
    h.RzRegTrxReg[0] = uint64_t(w) | uint64_t(hgt) << 32;
    h.RzRegTrxReg[1] = RAST_TRXREG;
    h.RzRegTrxDir[1] = RAST_TRXDIR;
}

// Bit 5 holds mag, bits 6 to 8 min, bits 19 and 20 l, and the upper word k with its sign. Three
// levels with mag 1, min 5 and l 0 give 8 + 32 + 320 = 360 in the low word. levels must be at
// least 1, or the subtraction would set bits across the whole value.
uint64_t filterValue(const TextureData& t, int levels, int mag, int min, int l, int k) {
    return uint64_t(levels - 1) * 4 | uint64_t(mag) << 5 | uint64_t(min) << 6 | uint64_t(l) << 19 |
           uint64_t(int64_t(k)) << 32;
    (void)t;
}

void tex_setRegisters(TextureData& t) {
    const TexExtData& e = t.texExtData;
    int mag = 1, min = GlobalStageSetting.DefaultTextureSampleMode, k = -165, l = 0, ref = 96, fail = 1;
    if (e.hasUserData) {
        mag = int(e.userData.texSampleMag), min = int(e.userData.texSampleMin);
        k = e.userData.mipK, l = e.userData.mipL;
        if (e.userData.texAlphaTest) ref = int(e.userData.texAlphaTest), fail = int(e.userData.texAlphaFail);
    }
    TextureRegs& r = t.registers;
    std::memset(&r, 0, sizeof r);
    r.KruHead[2] = 0x13000000;
    r.KruHead[3] = 0x6c038000;
    r.TqxTag[0] = rastTag(2, true, false, 0, RAST_FLG_PACKED, 1);
    r.TqxTag[1] = RAST_AD;
    r.Tex1[0] = filterValue(t, t.mipmap_num, mag & 1, min & 7, l & 3, k);
    r.Tex1[1] = RAST_TEX1_1;
    r.Test[0] = 13 | uint64_t(ref & 255) << 4 | uint64_t(fail & 3) << 12 | 0x10000 | 0x40000;
    r.Test[1] = RAST_TEST_1;
    r.KruTail[0] = 0x15000000;
    std::memset(&t.uvoffset, 0, sizeof t.uvoffset);
    t.uvoffset.KruHead[2] = 0x13000000;
    t.uvoffset.KruHead[3] = 0x6c018000;
    t.uvoffset.KruTail[0] = 0x15000002;
}

// Packets, sizes and registers of a checked file; false (with a console line) when they do not fit.
bool buildTexture(const char* name, const uint8_t* buf, const Kx2File& f, TextureData& t) {
    const KX2_pic_head& p = f.pic;
    const int type = p.gmode_i, n = p.size_of_mipmap;
    const bool indexed = type == KX2_IDTEX4 || type == KX2_IDTEX8;
    const KX2_tr_table& r = kx2_tr_tbl[type];
    // Serves as a mark that the record is loaded: tex_TransTexture tests it against null.
    // ReadTextureFile frees its buffer right after registration, so the address must not be read
    // through later.
    t.load_address = buf;
    t.mipmap_num = uint16_t(n);
    t.KX2Header = p;
    std::memset(&t.KX2MipHeader, 0, sizeof t.KX2MipHeader);
    if (n >= 2) t.KX2MipHeader = f.mip;
    t.texExtData = TexExtData{};
    if (f.hasUserData) t.texExtData.userData = f.user, t.texExtData.hasUserData = 1;
    t.clut = VramMap{};
    for (VramMap& v : t.image) v = VramMap{};
    int total = 0;
    for (int k = 0; k < n; k++) {
        const int w = p.image_sx >> k, h = p.image_sy >> k;
        VramMap& v = t.image[k];
        v.tbw = bufferWidth(w, r.i_tr_mode);
        int size = indexed ? ((((w * h) / r.i_tr_div) / 2) * r.i_tr_size) >> 6
                   // 24-bit pixels are stored in 32-bit words: as many blocks as 32-bit colour
                   : type == KX2_RGB24 ? (w * h) >> 6
                                       : (r.i_tr_size * ((w * h) / r.i_tr_div)) >> 6;
        const int fp = footprint(r.i_tr_mode, v.tbw, w, h);
        // The larger of the two counts is reserved, because the allocator moves its cursor by this
        // size and a footprint reaching beyond it would overlap the next image.
        v.size = int16_t(size > fp ? size : fp);
        total += v.size;
        const uint32_t bytes = uint32_t(kx2_TransferQwords(r.i_tr_mode, w, h) * 16);
        // The pixels are copied into the packet, which makes the texture independent of the
        // caller's buffer. On failure here and below, the blocks made so far stay in the record,
        // and tex_InitTexture releases them through freeRecord.
        v.address = makeUpload(buf + f.levelOfs[k], bytes, 0, false, 0);
        if (!v.address) return false;
    }
    if (total > kTexImageEnd - kTexImageBase) {
        std::printf("kx2 \"%s\": %d image blocks do not fit the texture area; texture not registered\n", name,
                    total);
        return false;
    }
    if (indexed) {
        const int ct = p.gmode_c & 63;
        const KX2_tr_table& c = kx2_tr_tbl[ct];
        const bool four = type == KX2_IDTEX4;
        int size = ((p.size_of_clut / c.i_tr_div) * c.i_tr_size) >> 6;
        if (size < 1) size = 1;
        if constexpr (kLater) size = 8;
        t.clut.tbw = bufferWidth(p.image_sx, c.i_tr_mode);
        const int fp = footprint(c.i_tr_mode, t.clut.tbw, four ? 8 : 16, four ? 2 : 16);
        t.clut.size = int16_t(size > fp ? size : fp);
        const uint32_t bytes = uint32_t(kx2_TransferQwords(c.i_tr_mode, four ? 8 : 16, four ? 2 : 16) * 16);
        // Bit 0x80 of gmode_c asks for the exchange of slots; without it the data is copied as
        // stored. 16-entry palettes have no slots to exchange.
        const bool reorder = (p.gmode_c & 0x80) && !four;
        t.clut.address = makeUpload(buf + f.clutOfs, bytes, 32, reorder, bytes / 256);
        if (!t.clut.address) return false;
    }
    // One header per level, then one for the palette at index n; upload passes the same indices to
    // tex_loadImage.
    const int headers = n + (indexed ? 1 : 0);
    t.texTrans = static_cast<TextureTransPacket*>(malloctolv(int(sizeof(TextureTransPacket)) * headers));
    if (!t.texTrans) return false;
    for (int k = 0; k < n; k++)
        setTransHeader(t.texTrans[k], uint32_t(p.image_sx >> k), uint32_t(p.image_sy >> k));
    if (indexed) setTransHeader(t.texTrans[n], type == KX2_IDTEX4 ? 8 : 16, type == KX2_IDTEX4 ? 2 : 16);
    tex_setRegisters(t);
    return true;
}

// One transfer into video memory at block, from an upload packet; bytes sent.
// A freed entry past the common textures, taken again by the next registration so that
// textures freed and registered again (the subtitles) do not use up the list; -1 when none.
int freeEntry() {
    // The leading run of segment 0 entries is passed over even where one of them is free. tex_Init
    // counts that run to decide which entries to keep, and a slot refilled with another segment
    // would cut it short.
    int i = 0;
    while (i < texLists && texList[i].segment == 0) i++;
    for (; i < texLists; i++)
        if (!texList[i].useFlag) return i;
    return -1;
}

// Queues one image in four steps whose order matters: destination, rectangle size, pixels, then
// the cache flush so that later drawing does not sample old texels. packet must come from
// makeUpload with the same format and size, since the length sent is worked out again here.
int tex_loadImage(const uint8_t* packet, const TextureData& t, int index, int block, int width, int format,
                  int w, int h) {
    const int64_t q = kx2_TransferQwords(format, w, h);
    if (q < 0) {
        std::printf("tex_loadImage:判別できないテクスチャフォーマットです.\n");
        debug_assert(QR_MODULE, __LINE__);
    }
    if (q > 0x20000) {
        std::printf("tex_loadImage:テクスチャのサイズが大きすぎます.\n");
        debug_assert(QR_MODULE, __LINE__);
    }
    tqx_StartPacketPri(dl_GetPri());
    tqx_SetRzReg(RAST_BITBLTBUF, uint64_t(uint32_t(block) & 0x3fff) << 32 | uint64_t(width & 63) << 48 |
                                     uint64_t(format & 63) << 56);
    tqx_EndPacket();
    dl_OpenDma(DL_MODE_REF, dl_Addr(&t.texTrans[index], sizeof(TextureTransPacket)), 5);
    dl_CloseDma();
    dl_OpenDma(DL_MODE_REF, dl_Addr(packet, size_t(q + 3) * 16) & 0x0fffffff, uint32_t(q + 3));
    dl_CloseDma();
    dl_OpenDma(DL_MODE_REF, dl_Addr(flushPacket, sizeof flushPacket), 3);
    dl_CloseDma();
    return int(q * 16);
}

// tex_AllocVramAuto works on the current list, so the caller must have selected pri before. Blocks
// for the palette and the levels from b on are taken first, and the transfers follow. Levels
// before b get no blocks and are not sent.
int upload(TextureList& e, int pri, int b) {
    TextureData& t = e.texdat;
    const KX2_pic_head& p = t.KX2Header;
    const int n = t.mipmap_num;
    const bool indexed = p.gmode_i == KX2_IDTEX4 || p.gmode_i == KX2_IDTEX8;
    if (indexed) t.clut.tbp[pri] = int16_t(tex_AllocVramAuto(TEX_CLUT, t.clut.size));
    for (int k = b; k < n; k++) t.image[k].tbp[pri] = int16_t(tex_AllocVramAuto(TEX_IMAGE, t.image[k].size));
    int bytes = 0;
    if (indexed) {
        const bool four = p.size_of_clut == 16;
        bytes += tex_loadImage(t.clut.address, t, n, t.clut.tbp[pri], t.clut.tbw,
                               kx2_tr_tbl[p.gmode_c & 63].i_tr_mode, four ? 8 : 16, four ? 2 : 16);
    }
    for (int k = b; k < n; k++)
        bytes += tex_loadImage(t.image[k].address, t, k, t.image[k].tbp[pri], t.image[k].tbw,
                               kx2_tr_tbl[p.gmode_i].i_tr_mode, p.image_sx >> k, p.image_sy >> k);
    return bytes;
}

// Builds the register packet in pieces: two units of header, one per register pair, one tail. The
// pieces must follow each other in memory, because the header's length covers the pairs behind it.
// The counts are written once the number of pairs is known.
void tex_setTexReg(const TextureData& t, int pri, int n, int b, int textype) {
    const KX2_pic_head& p = t.KX2Header;
    uint8_t* head = dpk_Reserve(2);
    if (!head) return;
    std::memset(head, 0, 32);
    put32(head + 8, 0x11000000);
    put64(head + 24, RAST_AD);
    uint32_t pairs = 0;
    auto pair = [&](uint64_t value, uint64_t reg) {
        uint8_t* q = dpk_Reserve(1);
        if (!q) return;
        put64(q, value), put64(q + 8, reg);
        pairs++;
    };
    auto lv = [](int k) { return k > 6 ? 6 : k; };
    // Skipping a level halves the size, so the exponent drops by b: width 256 has exponent 8, and
    // with b = 1 the register gets 7, which is 128.
    const int tw = tex_GetTWTH(p.image_sx) - b, th = tex_GetTWTH(p.image_sy) - b;
    const VramMap& L = t.image[lv(b)];
    const uint64_t fn = t.texExtData.hasUserData ? t.texExtData.userData.texFunction & 3 : 0;
    uint64_t tex0 = uint64_t(uint16_t(L.tbp[pri]) & 0x3fff) | uint64_t(L.tbw & 63) << 14 |
                    uint64_t(kx2_tr_tbl[p.gmode_i].i_tr_mode & 63) << 20 | uint64_t(tw & 15) << 26 |
                    uint64_t(th & 15) << 30 | 1ull << 34 | fn << 35;
    if (textype == TEXTYPE_CLUT)
        tex0 |= uint64_t(uint16_t(t.clut.tbp[pri]) & 0x3fff) << 37 |
                uint64_t(kx2_tr_tbl[p.gmode_c & 63].i_tr_mode & 15) << 51 | 2ull << 61;
    pair(tex0, RAST_TEX0_1);
    auto mip = [&](int k0) {
        uint64_t v = 0;
        for (int i = 0; i < 3; i++) {
            const VramMap& m = t.image[lv(k0 + i)];
            v |= (uint64_t(uint16_t(m.tbp[pri]) & 0x3fff) | uint64_t(m.tbw & 63) << 14) << (20 * i);
        }
        return v;
    };
    if (n >= 2) pair(mip(b + 1), RAST_MIPTBP1_1);
    if (n >= 5) pair(mip(b + 4), RAST_MIPTBP2_1);
    put64(head + 16, uint64_t(pairs) | 1ull << 15 | 1ull << 60);
    // With five levels there are three pairs, so the tag counts 3 and this length field holds 4,
    // the tag included.
    put32(head + 12, 0x6c008000u | ((pairs + 1) & 0xff) << 16);
    uint8_t* tail = dpk_Reserve(1);
    if (!tail) return;
    std::memset(tail, 0, 16);
    put32(tail, 0x15000000);
    dpk_CallPacket(head);
}

int tex_transKX2(TextureList& e, int texno, int pri) {
    TextureData& t = e.texdat;
    dl_SetDLPriority(pri);
    const bool indexed = t.KX2Header.gmode_i == KX2_IDTEX4 || t.KX2Header.gmode_i == KX2_IDTEX8;
    int b = e.mipbegin < t.mipmap_num ? e.mipbegin : 0;
    // The upload has to come before the texNo test: running out of blocks resets the list and sets
    // texNo to -1, which then forces the registers, with their new block numbers, to be sent.
    int bytes = e.texonvram[pri] ? 0 : upload(e, pri, b);
    if (curTex[pri].texNo != texno) {
        dl_OpenDma(DL_MODE_REF, dl_Addr(&t.registers, sizeof t.registers), 5);
        dl_CloseDma();
        tex_setTexReg(t, pri, t.mipmap_num, b, indexed ? TEXTYPE_CLUT : TEXTYPE_DIRECT);
        curTex[pri].texNo = int16_t(texno);
        texregs++;
    }
    // Set after the upload, since a reset inside it clears the flags of the whole list, this
    // texture's included.
    e.texonvram[pri] = 1;
    return bytes;
}

} // namespace

// The first call marks the entries as segment 1 and empties the list. Later calls keep the leading
// run of segment 0 entries: with segments 0, 0, 1, 0 two remain. The video-memory reset runs
// first, while texLists still covers the dropped entries, so their residency flags are cleared as
// well.
void tex_Init() {
    tex_ResetVram();
    if (firstInit) {
        dmaAddrOf(texList, sizeof texList);
        dmaAddrOf(flushPacket, sizeof flushPacket);
        for (TextureList& e : texList) e.segment = 1;
        texLists = 0;
        firstInit = false;
        return;
    }
    int n = 0;
    while (n < texLists && texList[n].segment == 0) n++;
    texLists = n;
}

int tex_LoadTexturePart(const char* texture_name, int part) {
    char path[300];
    std::snprintf(path, sizeof path, "%s.kx2", texture_name);
    void* buf = nullptr;
    const int32_t size = file_LoadCDFile(&buf, path, part);
    if (size < 0 || !buf) {
        std::printf("テクスチャ \"%s\" がみつかりません.\n", path);
        debug_assert(QR_MODULE, __LINE__);
    }
    // Registered under its base name, which is also its path; the file's block stays.
    const char* slash = std::strrchr(texture_name, '/');
    const char* base = slash ? slash + 1 : texture_name;
    char name[256];
    std::snprintf(name, sizeof name, "%.*s", int(std::strcspn(base, ".")), base);
    return tex_InitTexture(name, buf, size);
}

int tex_LoadTexture(const char* texture_name) {
    return tex_LoadTexturePart(texture_name, 0);
}

// Goes through name checks, duplicate search, slot choice, file check and then the packets.
// useFlag and the count change at the very end, so a failure on the way leaves no entry that
// tex_GetTextureNo would find.
int tex_InitTexture(const char* texture_name, const void* buffer, int32_t size) {
    const uint8_t* buf = static_cast<const uint8_t*>(buffer);
    const int pri = dl_GetPri();
    const char* slash = std::strrchr(texture_name, '/');
    const char* base = slash ? slash + 1 : texture_name;
    char name[256];
    // The folder and everything from the first dot on are cut: "map/wall.a.kx2" becomes "wall".
    std::snprintf(name, sizeof name, "%.*s", int(std::strcspn(base, ".")), base);
    if (std::strlen(name) >= size_t(kTexNameBytes) || std::strlen(texture_name) >= size_t(kTexPathBytes)) {
        std::printf("kx2 \"%s\": name too long; texture not registered\n", texture_name);
        return -1;
    }
    int old = tex_GetTextureNo(name);
    if (old >= 0) {
        if (std::strcmp(texList[old].texdat.texture_path, texture_name) != 0) {
            std::printf("\033[31mパスの違う同名のテクスチャを読み込もうとしました.\n");
            std::printf("1:%s\n", texture_name);
            std::printf("2:%s\033[0m\n", texList[old].texdat.texture_path);
        }
        return -1;
    }
    const int reuse = freeEntry();
    if (reuse < 0 && texLists >= TEX_LIST_MAX) debug_assert(QR_MODULE, __LINE__);
    // The registration that would fill the list is refused: a file cannot stop the program.
    if (reuse < 0 && texLists + 1 >= TEX_LIST_MAX) {
        std::printf("テクスチャが多すぎます.テクスチャリスト領域を増やしてください\n");
        std::printf("kx2 \"%s\": texture list full; texture not registered\n", texture_name);
        return -1;
    }
    Kx2File f;
    if (size < 0 || kx2_Read(name, buf, size_t(size < 0 ? 0 : size), &f) != 0) return -1;
    const int no = reuse >= 0 ? reuse : texLists;
    TextureList& e = texList[no];
    e.mipbegin = 0;
    e.texonvram[pri] = 0;
    if (reuse >= 0) {
        // The number may still stand for the freed texture in the lists of this frame.
        for (int l = 0; l < TEX_DL_NUM; l++) {
            e.texonvram[l] = 0;
            if (curTex[l].texNo == no) curTex[l].texNo = -1;
        }
    }
    // Both lengths were checked above.
    std::snprintf(e.texdat.texture_path, sizeof e.texdat.texture_path, "%.*s", kTexPathBytes - 1,
                  texture_name);
    std::snprintf(e.texdat.texture_name, sizeof e.texdat.texture_name, "%.*s", kTexNameBytes - 1, name);
    // The slot may still hold pointers of a texture dropped by tex_Init. They are cleared before
    // buildTexture so that freeRecord, after an early failure, releases blocks of this
    // registration and nothing older.
    e.texdat.clut.address = nullptr;
    for (VramMap& v : e.texdat.image) v.address = nullptr;
    e.texdat.texTrans = nullptr;
    e.texdat.texExtData = TexExtData{};
    if (!buildTexture(name, buf, f, e.texdat)) {
        freeRecord(e.texdat);
        e.texdat.load_address = nullptr;
        std::printf("kx2 \"%s\": out of render heap; texture not registered\n", name);
        return -1;
    }
    TexExtData& x = e.texdat.texExtData;
    x.ulimit = x.vlimit = 0, x.limit = 0, x.waveCounter = x.clutCounter = 0;
    if (x.hasUserData && e.texdat.clut.address) {
        const uint32_t bytes = uint32_t(tex_ClutEntries(no)) * 4;
        x.cluts = static_cast<uint32_t*>(malloctolv(int(bytes)));
        x.clutd = static_cast<uint32_t*>(malloctolv(int(bytes)));
        x.cluto = static_cast<uint32_t*>(malloctolv(int(bytes)));
        if (!x.cluts || !x.clutd || !x.cluto) {
            freeRecord(e.texdat);
            e.texdat.load_address = nullptr;
            return -1;
        }
        // The three copies start as the palette in the packet, behind its 32 bytes of header and
        // tag, so colour scrolling begins from the colours of the file.
        for (uint32_t* c : {x.cluts, x.clutd, x.cluto}) std::memcpy(c, e.texdat.clut.address + 32, bytes);
    }
    e.useFlag = 1;
    e.segment = int16_t(malloc_GetPartition());
    if (reuse >= 0) return no;
    texLists++;
    return no;
}

// The number stays counted in texLists, so the other textures keep theirs, and freeEntry may hand
// it out again. Freeing twice returns -1.
int tex_FreeTexture(int texIdx) {
    if (texIdx < 0 || texIdx >= texLists || !texList[texIdx].useFlag) return -1;
    TextureList& e = texList[texIdx];
    e.useFlag = 0;
    freeRecord(e.texdat);
    e.texdat.load_address = nullptr; // a later use stops with the transfer-failure report
    return 0;
}

int tex_TransTexture(int texno, int pri) {
    if (texno < 0 || texno >= texLists)
        debug_Assert("tex_TransTexture:INVALID TEXTURE ID. %d/%d\n", texno, texLists);
    TextureList& e = texList[texno];
    int r = e.texdat.load_address && e.useFlag ? tex_transKX2(e, texno, pri) : -1;
    if (r < 0) {
        std::printf("tex_TransTexture:テクスチャの転送に失敗しました. %d:%s\n", texno, e.texdat.texture_name);
        debug_assert(QR_MODULE, __LINE__);
    }
    if (r > 0) textures++;
    dl_SetDLPriority(pri);
    // The scroll offset goes out even when texture and registers are unchanged, because the
    // animation alters it between resets.
    dl_OpenDma(DL_MODE_REF, dl_Addr(&e.texdat.uvoffset, sizeof e.texdat.uvoffset), 3);
    dl_CloseDma();
    return r;
}

// Marks the textures as absent from the list and rewinds both cursors, so later uploads overwrite
// the old blocks. It also leaves pri selected as the current list.
void tex_ResetVramPri(int pri) {
    dl_SetDLPriority(pri);
    curTex[pri].tex_trans_address = imageBase(pri);
    curTex[pri].clut_trans_address = kTexClutBase;
    curTex[pri].texNo = -1;
    for (int i = 0; i < texLists; i++) texList[i].texonvram[pri] = 0;
}

void tex_ResetVram() {
    for (int pri = 0; pri < TEX_DL_NUM; pri++) {
        // The base must be cleared before tex_ResetVramPri, which reads it through imageBase; a
        // base set by tex_SetVramBasePri therefore lasts until the next call.
        vramBase[pri] = 0;
        tex_ResetVramPri(pri);
    }
    // Palette changes made by this step reach video memory because the residency flags were just
    // cleared and the next use uploads again.
    if (!systemStatus.GAME_PAUSE) tex_textureAnimation();
}

// Hands out blocks of the current list by moving a cursor. When the request would touch the end,
// the list is reset, both areas together, and allocation restarts at the base: with the default
// base, cursor 15900 and size 100 reach 16000, so block 10240 is returned and the cursor moves to
// 10340.
int tex_AllocVramAuto(int sw, int size) {
    const int pri = dl_GetPri();
    CurrentTexture& c = curTex[pri];
    int16_t* next;
    if (sw == TEX_IMAGE) {
        if (c.tex_trans_address + size >= kTexImageEnd) tex_ResetVramPri(pri);
        next = &c.tex_trans_address;
    } else if (sw == TEX_CLUT) {
        if (c.clut_trans_address + size >= kTexClutEnd) tex_ResetVramPri(pri);
        next = &c.clut_trans_address;
    } else {
        return -1;
    }
    const int block = *next;
    *next = int16_t(block + size);
    return block;
}

int tex_GetVramFreeAddress(int pri) {
    return curTex[pri].tex_trans_address;
}

// The cursor is moved up, not down, so blocks already in use stay valid; a list that has passed
// the new base continues where it was. An out-of-range list or block is ignored.
void tex_SetVramBasePri(int pri, int block) {
    if (pri < 0 || pri >= TEX_DL_NUM || block < 0 || block >= kTexImageEnd) return;
    vramBase[pri] = int16_t(block);
    if (curTex[pri].tex_trans_address < imageBase(pri)) curTex[pri].tex_trans_address = imageBase(pri);
}

void tex_ClearVramBasePri(int pri) {
    if (pri < 0 || pri >= TEX_DL_NUM) return;
    vramBase[pri] = 0;
    tex_ResetVramPri(pri);
}

int tex_GetTextureNo(const char* texname) {
    for (int i = 0; i < texLists; i++)
        if (texList[i].useFlag && std::strcmp(texList[i].texdat.texture_name, texname) == 0) return i;
    return -1;
}

TextureData* tex_GetTextureData(int texno) {
    return &texList[texno].texdat;
}
char* tex_GetTextureName(int texno) {
    return texList[texno].texdat.texture_name;
}
TexExtData* tex_GetTexExtData(int texno) {
    return &texList[texno].texdat.texExtData;
}
int tex_GetTextureNum() {
    return texLists;
}

// Finds the smallest n with 2 to the power n at least size: 100 gives 7, 1024 gives 10, 1025 gives
// -1.
int tex_GetTWTH(int size) {
    if (size <= 1) return 0;
    for (int n = 1; n <= 10; n++)
        if ((1 << n) >= size) return n;
    return -1;
}

void tex_SetSamplingType(TextureData* tex, int enlarge, int reduction) {
    uint64_t& v = tex->registers.Tex1[0];
    // The reduction filter takes bits 6 to 8.
    v = (v & ~uint64_t(0x1e0)) | uint64_t(enlarge & 1) << 5 | uint64_t(reduction & 7) << 6;
}

// Rewrites the register packet in place without storing u in the record. With four levels and
// mipbegin 1 the count becomes 3. A list whose current texture is already texno does not send the
// packet again until another texture or a reset comes between.
void tex_SetUserRegisters(int texno, const KX2_user_space& u) {
    if (texno < 0 || texno >= texLists) return;
    TextureList& e = texList[texno];
    TextureData& t = e.texdat;
    const int levels = t.mipmap_num > e.mipbegin ? t.mipmap_num - e.mipbegin : 1;
    int ref = 96, fail = 1;
    if (u.texAlphaTest) ref = int(u.texAlphaTest), fail = int(u.texAlphaFail);
    t.registers.Tex1[0] =
        filterValue(t, levels, int(u.texSampleMag) & 1, int(u.texSampleMin) & 7, u.mipL & 3, u.mipK);
    t.registers.Test[0] = 13 | uint64_t(ref & 255) << 4 | uint64_t(fail & 3) << 12 | 0x10000 | 0x40000;
}

int tex_RemakeRegistersSampleMin(int) {
    for (int i = 0; i < texLists; i++) {
        TextureData& t = texList[i].texdat;
        if (t.texExtData.hasUserData)
            tex_SetSamplingType(&t, int(t.texExtData.userData.texSampleMag),
                                int(t.texExtData.userData.texSampleMin));
        else
            tex_SetSamplingType(&t, 1, GlobalStageSetting.DefaultTextureSampleMode);
    }
    return 0;
}

// Loads through a temporary buffer, which can be freed before returning because makeUpload copies
// pixels and palette. The result is 0 on success and failure alike, so a caller cannot tell a
// refused texture from it.
int32_t ReadTextureFile(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t, int32_t, int32_t,
                        int32_t segid) {
    systemStatus.LOADED_FILES++;
    if (size <= 0) return 0;
    // The free-space test first: the member's size comes from the pack.
    void* buf = iosMallocFits(ios_partition_tolv, size) ? iosMalloc(ios_partition_tolv, size) : nullptr;
    if (!buf) {
        std::printf("ReadTextureFile: no buffer for %s (%d bytes)\n", filename, size);
        iosCdvdHandlerRead(msg, nullptr, size);
        return 0;
    }
    iosCdvdHandlerRead(msg, buf, size);
    const int keep = malloc_GetPartition();
    // Members of segment 0 allocate from partition 0 and others from partition 1; tex_InitTexture
    // stores that partition as the entry's segment. The earlier partition is restored afterwards.
    malloc_SetPartition(segid == 0 ? 0 : 1);
    tex_InitTexture(filename, buf, size);
    malloc_SetPartition(keep);
    iosFree(buf);
    return 0;
}
