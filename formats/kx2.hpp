// KPX2 texture files (".kx2" pack members): the 16-byte file header, one 48-byte picture header,
// the mipmap header (32 bytes for 2 to 4 levels, 48 for 5 to 7), the optional 64-byte "YEB" user
// block, the image levels back to back and the palette.
#pragma once

#include <cstdint>

enum KX2_gattr_type : int {
    KX2_NONE = 0,
    KX2_RGB16 = 1,
    KX2_RGB24 = 2,
    KX2_RGB32 = 3,
    KX2_IDTEX4 = 4,
    KX2_IDTEX8 = 5,
    KX2_MAX_NUM = 6,
};

struct KX2_head {
    char eye_cache[4];
    uint8_t version;
    uint8_t format_id;
    uint16_t num_of_kx2;
    uint8_t pad[8];
};
static_assert(sizeof(KX2_head) == 16);

struct KX2_pic_head {
    uint32_t byte_of_picture;
    uint32_t byte_of_clut;
    uint32_t byte_of_image;
    uint16_t byte_of_subhead;
    uint16_t size_of_clut;
    uint8_t pic_format_id;
    uint8_t size_of_mipmap;
    uint8_t gmode_c;
    uint8_t gmode_i;
    uint16_t image_sx, image_sy;
    uint64_t rz_tex0, rz_tex1;
    uint32_t rz_combination_attr, rz_texcl;
};
static_assert(sizeof(KX2_pic_head) == 48);

struct KX2_mipmap_head {
    uint64_t rz_miptbp1, rz_miptbp2;
    uint32_t byte_of_mipmap[8];
};
static_assert(sizeof(KX2_mipmap_head) == 48);

struct KX2_user_space {
    char ID[4];
    float texScrollU, texScrollV, texWaveAmpU, texWaveAmpV;
    uint32_t clutScrollBegin, clutScrollEnd;
    int32_t clutScrollSpeed, clutScrollStep;
    uint32_t texShine, texSampleMag, texSampleMin, texFunction, texAlphaTest, texAlphaFail;
    int16_t mipK, mipL;
};
static_assert(sizeof(KX2_user_space) == 64);

// Bytes of the mipmap header by level count.
inline constexpr int32_t mipmap_header_size[8] = {0, 0, 32, 32, 32, 48, 48, 48};
