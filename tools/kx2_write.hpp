// Writer of KPX2 texture files (".kx2" pack members): the 16-byte file header, one picture header
// of 48 bytes, the mipmap header (32 bytes for 2 to 4 levels, 48 for 5 to 7), the optional
// 64-byte "YEB" user block, the image levels back to back and the palette. Little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Picture types (gmode_i, and the low 6 bits of gmode_c).
enum : uint8_t { KX2W_RGB16 = 1, KX2W_RGB24 = 2, KX2W_RGB32 = 3, KX2W_IDTEX4 = 4, KX2W_IDTEX8 = 5 };

struct Kx2UserBlock {
    float texScrollU = 0, texScrollV = 0, texWaveAmpU = 0, texWaveAmpV = 0;
    uint32_t clutScrollBegin = 0, clutScrollEnd = 0;
    int32_t clutScrollSpeed = 0, clutScrollStep = 0;
    uint32_t texShine = 0, texSampleMag = 1, texSampleMin = 1, texFunction = 0, texAlphaTest = 0,
             texAlphaFail = 0;
    int16_t mipK = 0, mipL = 0;
};

struct Kx2Picture {
    uint8_t imageType = KX2W_RGB32;
    uint8_t clutType = 0;   // palette entry type (1 to 3) for indexed pictures
    bool clutPlain = false; // palette stored in plain index order (bit 7 of gmode_c)
    uint16_t width = 0, height = 0;
    uint8_t formatId = 0;
    std::vector<std::vector<uint8_t>> levels; // level 0 first
    std::vector<uint8_t> clut;                // palette bytes, 16 or 256 entries
    bool hasUser = false;
    Kx2UserBlock user;
};

// Bytes one level needs in its storage type (w x h pixels).
size_t kx2LevelBytes(uint8_t type, int w, int h);
std::string kx2Write(const Kx2Picture& pic);

// A test picture: every level filled from a pattern of the pixel position and the level.
Kx2Picture kx2Pattern(uint8_t type, int w, int h, int levels);
