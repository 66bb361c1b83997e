// KPX2 reader. The checks keep the messages of the texture registry where it has them; every
// other refusal names the texture and what is wrong.
#include "src/render/tex_kx2.hpp"
#include "src/render/tex_kx2_local.hpp"

#include "qr_config.hpp"

#include <cstdio>
#include <cstring>

// Indexed by picture type, for images and palettes alike, so the order of the rows must follow the
// KX2 type numbers. kx2_Read takes only i_tr_mode from it, the storage format that
// kx2_TransferQwords expects.
const KX2_tr_table kx2_tr_tbl[KX2_MAX_NUM] = {
    {0, 0, 0}, {2, 4, 4}, {1, 3, 2}, {0, 2, 2}, {20, 1, 1}, {19, 2, 1},
};

// One quadword is 16 bytes, so the divisor is the number of pixels that fit in one: 4 at 32 bits,
// 32 at 4 bits. A 64 x 64 image in format 20 takes 4096 / 32 = 128 quadwords. The division rounds
// down.
int64_t kx2_TransferQwords(int psm, int64_t w, int64_t h) {
    switch (psm) {
        case 0:
        case 48: return w * h / 4;
        case 1:
        case 49: return w * h * 3 / 16;
        case 2:
        case 10:
        case 50:
        case 58: return w * h / 8;
        case 19:
        case 27: return w * h / 16;
        case 20:
        case 36:
        case 44: return w * h / 32;
        default: return -1;
    }
}

namespace {

int refuse(const char* name, const char* what) {
    std::printf("kx2 \"%s\": %s; texture not registered\n", name, what);
    return -1;
}

void printHeadLine(const char* name, const uint8_t* buf, const KX2_pic_head& p) {
    std::printf("texture name:%s %p (%p %d %d)\n", name,
                static_cast<const void*>(buf + 16 + size_t(p.byte_of_subhead) + p.byte_of_image),
                static_cast<const void*>(buf + 16), int(p.byte_of_subhead), int(p.byte_of_image));
}

} // namespace

// Checks run in the order the data depends on: sizes before copies, the level count before the
// tables it indexes, types before kx2_tr_tbl. out is cleared first and filled along the way, so
// its contents count only when the result is 0.
int kx2_Read(const char* name, const uint8_t* buf, size_t size, Kx2File* out) {
    std::memset(out, 0, sizeof *out);
    if (!buf || size < 64) {
        if (buf && size >= 4 && std::memcmp(buf, "KPX2", 4) != 0) {
            char id[256] = {};
            for (size_t i = 0; i < size && i < 255 && buf[i]; i++) id[i] = char(buf[i]);
            std::printf("Not KPX2 File!!! (ID:%s)\n", id);
        }
        return refuse(name, "file shorter than its headers");
    }
    std::memcpy(&out->head, buf, 16);
    std::memcpy(&out->pic, buf + 16, 48);
    const KX2_pic_head& p = out->pic;
    if (std::memcmp(out->head.eye_cache, "KPX2", 4) != 0) {
        char id[256] = {};
        for (size_t i = 0; i < size && i < 255 && buf[i]; i++) id[i] = char(buf[i]);
        std::printf("Not KPX2 File!!! (ID:%s)\n", id);
        printHeadLine(name, buf, p);
        return -1;
    }
    if (kLater && out->head.format_id == 1) {
        std::printf("Non Supported KPX2 File!!! (ID:%.4s) Please turn alignment switch to <16bytes>.\n",
                    out->head.eye_cache);
        printHeadLine(name, buf, p);
        return -1;
    }
    const int n = p.size_of_mipmap;
    if (n < 1 || n > kKx2MaxLevels) {
        std::printf("tex_transKX2:ミップマップテクスチャの枚数が多すぎます.\n");
        return refuse(name, "level count outside 1 to 7");
    }
    const uint32_t m = uint32_t(mipmap_header_size[n]);
    out->m = m;
    if (64 + size_t(m) > size) return refuse(name, "mipmap header past the end of the file");
    if (m) std::memcpy(&out->mip, buf + 64, m);
    // The user block: "YEB" at 64 + m, and a header size that counts it.
    if (64 + size_t(m) + 64 <= size && std::strcmp(reinterpret_cast<const char*>(buf + 64 + m), "YEB") == 0 &&
        p.byte_of_subhead != 48 + m) {
        // byte_of_subhead counts from byte 16: 48 for the picture header, m for the mipmap header,
        // 64 for the user block. With exactly 48 + m the tag is taken as image data and ignored;
        // any other size but 48 + m + 64 is refused.
        if (p.byte_of_subhead != 48 + m + 64) {
            std::printf("tex_makeTexturePacket:テクスチャのユーザースペースフォーマットが異常です.'%s'\n",
                        name);
            return -1;
        }
        std::memcpy(&out->user, buf + 64 + m, 64);
        out->hasUserData = 1;
    }
    if (p.gmode_i < KX2_RGB16 || p.gmode_i > KX2_IDTEX8) {
        std::printf("TEXTURE BROKEN. \"%s\"\n    I:%d C:%d iadr:%p cadr:%p hadr:%p\n", name, int(p.gmode_i),
                    int(p.gmode_c), nullptr, nullptr, static_cast<const void*>(out));
        return -1;
    }
    // The shift tests the smallest level: 64 pixels with 7 levels end at 64 >> 6 = 1 and pass,
    // while 32 end at 0 and are refused.
    if (p.image_sx < 1 || p.image_sx > 1024 || p.image_sy < 1 || p.image_sy > 1024 ||
        (p.image_sx >> (n - 1)) < 1 || (p.image_sy >> (n - 1)) < 1)
        return refuse(name, "image size outside 1 to 1024 or levels smaller than a pixel");
    if (p.byte_of_subhead < 48 + m) return refuse(name, "header size smaller than the headers");
    const uint64_t imageOfs = 16 + uint64_t(p.byte_of_subhead);
    if (imageOfs + p.byte_of_image > size) return refuse(name, "image past the end of the file");
    // Levels follow each other; each must hold what its transfer sends.
    const int psm = kx2_tr_tbl[p.gmode_i].i_tr_mode;
    uint64_t ofs = imageOfs, sum = 0;
    for (int k = 0; k < n; k++) {
        // A single-level file takes the whole image block as its level; the mipmap sizes are not
        // read.
        const uint32_t bytes = n == 1 ? p.byte_of_image : out->mip.byte_of_mipmap[k];
        const int64_t q = kx2_TransferQwords(psm, p.image_sx >> k, p.image_sy >> k);
        // q cannot be -1 here, since each format in kx2_tr_tbl has a transfer size.
        if (uint64_t(q) * 16 > bytes) return refuse(name, "level block smaller than its pixels");
        out->levelOfs[k] = uint32_t(ofs);
        out->levelBytes[k] = bytes;
        ofs += bytes;
        sum += bytes;
    }
    // Spare bytes after the last level are accepted. With the levels held inside the image block,
    // which itself lies inside the file, every level range is in bounds.
    if (sum > p.byte_of_image) return refuse(name, "level blocks larger than the image");
    if (p.gmode_i == KX2_IDTEX4 || p.gmode_i == KX2_IDTEX8) {
        const int ct = p.gmode_c & 63;
        if (ct < KX2_RGB16 || ct > KX2_RGB32) return refuse(name, "palette type outside 1 to 3");
        const bool four = p.gmode_i == KX2_IDTEX4;
        if (p.size_of_clut != (four ? 16 : 256))
            return refuse(name, "palette size does not match the image type");
        // The palette is sized as a small picture of 8 x 2 or 16 x 16 entries. Sixteen 32-bit
        // colours give 16 / 4 = 4 quadwords, so the block needs at least 64 bytes.
        const int64_t q = kx2_TransferQwords(kx2_tr_tbl[ct].i_tr_mode, four ? 8 : 16, four ? 2 : 16);
        if (p.byte_of_clut == 0 || uint64_t(q) * 16 > p.byte_of_clut)
            return refuse(name, "palette block smaller than its colours");
        const uint64_t clutOfs = imageOfs + p.byte_of_image;
        if (clutOfs + p.byte_of_clut > size) return refuse(name, "palette past the end of the file");
        out->clutOfs = uint32_t(clutOfs);
        out->clutBytes = p.byte_of_clut;
    }
    return 0;
}
