// KPX2 texture files: the header records, the picture-type table and the checked reader that
// locates the headers, the user block, the image levels and the palette inside a member buffer.
// Every offset is checked against the member size; a bad file is reported and refused.
#pragma once

#include <cstddef>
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

struct KX2_tr_table {
    int32_t i_tr_mode, i_tr_div, i_tr_size;
};
extern const KX2_tr_table kx2_tr_tbl[KX2_MAX_NUM];
extern const int32_t mipmap_header_size[8];

inline constexpr int kKx2MaxLevels = 7;

// A checked file: the headers copied out and the parts as offsets into the member buffer.
struct Kx2File {
    KX2_head head;
    KX2_pic_head pic;
    KX2_mipmap_head mip;
    uint32_t m; // mipmap header bytes in the file
    int32_t hasUserData;
    KX2_user_space user;
    uint32_t levelOfs[kKx2MaxLevels], levelBytes[kKx2MaxLevels];
    uint32_t clutOfs, clutBytes;
};

// Quadwords a w x h transfer in storage format psm takes; -1 for a format with no transfer size.
int64_t kx2_TransferQwords(int psm, int64_t w, int64_t h);
// Reads the file in buf[0, size); 0, or -1 after a console line naming the texture.
int kx2_Read(const char* name, const uint8_t* buf, size_t size, Kx2File* out);
