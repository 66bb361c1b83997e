// KPX2 texture files: the header records, the picture-type table and the checked reader that
// locates the headers, the user block, the image levels and the palette inside a member buffer.
// Every offset is checked against the member size; a bad file is reported and refused.
#pragma once

#include "formats/kx2.hpp"

#include <cstddef>
#include <cstdint>

struct KX2_tr_table {
    int32_t i_tr_mode, i_tr_div, i_tr_size;
};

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
