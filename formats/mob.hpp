// Motion files (".mob"): one skeletal motion. A 16-byte header (20 bytes when the format-id
// bytes start after byte 16: the file then carries a shape animation), the root track, one
// format byte per node, the node-offset list ended by 0, and the node records. Every offset is
// from the start of the file. Rotations store the vector part of a unit quaternion; w is
// rebuilt from it and the sign bit of wFlag (formats 4 to 6 add its low 7 bits, a signed
// correction in thousandths). Formats 4 to 6 store 16-bit floats (mobHalfValue).
#pragma once

#include <bit>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "file records are little-endian");

struct MobHeader {
    int32_t nbFrames;  // at least 2
    uint32_t rootPos;  // nbFrames x MobRootPos
    uint32_t formatID; // one byte per node
    uint32_t nodeList; // one offset per node, then 0
};
static_assert(sizeof(MobHeader) == 16);

// The word at 16, present when formatID > 16: offset of the MobShapeAnime record.
inline constexpr uint32_t kMobShapeWord = 16;

struct MobRootPos {
    float x, y, z;
};
static_assert(sizeof(MobRootPos) == 12);

struct MobShapeAnime {
    int32_t nbShapes;
    uint32_t shapeDatas; // nbShapes offsets (0: no data for that shape) of nbFrames floats; 0: none
};
static_assert(sizeof(MobShapeAnime) == 8);

enum MobFormat : uint8_t {
    MOB_FORMAT_F32 = 1,    // per frame MobRotF32
    MOB_FORMAT_F32_C = 2,  // MobRotF32C: c per frame, x y z constant
    MOB_FORMAT_F32_CZ = 3, // MobRotF32CZ: c and z per frame
    MOB_FORMAT_F16 = 4,    // per frame MobRotF16
    MOB_FORMAT_F16_C = 5,  // MobRotF16C
    MOB_FORMAT_F16_CZ = 6, // MobRotF16CZ
};

struct MobRotF32 {
    uint8_t c;
    int8_t wFlag;
    uint8_t pad[2];
    float x, y, z;
};
static_assert(sizeof(MobRotF32) == 16);

struct MobRotF32C {
    uint32_t c; // offset of uint8_t c[nbFrames]
    int8_t wFlag;
    uint8_t pad[3];
    float x, y, z;
};
static_assert(sizeof(MobRotF32C) == 20);

struct MobRotF32CZ {
    uint32_t c; // offset of uint8_t c[nbFrames]
    uint32_t z; // offset of float z[nbFrames]
    int8_t wFlag;
    uint8_t pad[3];
    float x, y;
};
static_assert(sizeof(MobRotF32CZ) == 20);

struct MobRotF16 {
    uint8_t c;
    int8_t wFlag;
    uint16_t x, y, z;
};
static_assert(sizeof(MobRotF16) == 8);

struct MobRotF16C {
    uint32_t c; // offset of uint8_t c[nbFrames]
    int8_t wFlag;
    uint8_t pad;
    uint16_t x, y, z;
};
static_assert(sizeof(MobRotF16C) == 12);

struct MobRotF16CZ {
    uint32_t c; // offset of uint8_t c[nbFrames]
    uint32_t z; // offset of uint16_t z[nbFrames]
    int8_t wFlag;
    uint8_t pad;
    uint16_t x, y;
};
static_assert(sizeof(MobRotF16CZ) == 16);

// wFlag: bit 7 set = w negative; in formats 4 to 6 the low 7 bits, as a signed 7-bit number,
// are added to w in thousandths.
inline constexpr int mobWCorrection(int8_t wFlag) {
    const int v = wFlag & 0x7f;
    return v & 0x40 ? v - 128 : v;
}

// 16-bit float: bit 15 sign, bits 10-14 e, bits 0-9 m; +-(1 + m / 1024) x 2^-e.
// The value is exactly the single float of biased exponent 127 - e and mantissa m << 13.
inline constexpr float mobHalfValue(uint16_t h) {
    const uint32_t e = (h >> 10) & 31u, m = h & 0x3ffu;
    return std::bit_cast<float>(uint32_t(h & 0x8000u) << 16 | (127u - e) << 23 | m << 13);
}
