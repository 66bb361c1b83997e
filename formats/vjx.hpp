// Movie files (".vjx"): MPEG-2 program streams of 2,048-byte packs holding one MPEG-2 video
// stream (PES 0xE0) and one PCM stream in private stream 1 (PES 0xBD).
//
// Every PCM payload starts with 4 bytes: the channel number and three zeros. The PCM stream
// starts with the 40-byte header below ("SShd" then "SSbd"), then 16-bit little-endian samples
// in 512-byte blocks per channel, the right channel's block first in every 1,024 bytes.
#pragma once

#include <cstdint>

inline constexpr uint8_t VJX_SEQ_END = 0xB7; // video: end of sequence
inline constexpr uint8_t VJX_END = 0xB9;     // program end
inline constexpr uint8_t VJX_PACK = 0xBA;
inline constexpr uint8_t VJX_SYSTEM = 0xBB;
inline constexpr uint8_t VJX_PRIVATE1 = 0xBD;
inline constexpr uint8_t VJX_PADDING = 0xBE;
inline constexpr uint8_t VJX_VIDEO_FIRST = 0xE0;
inline constexpr uint8_t VJX_VIDEO_LAST = 0xEF;

inline constexpr int kVjxPackBytes = 2048;
inline constexpr int kVjxPackHeader = 14;   // MPEG-2 pack header without stuffing
inline constexpr int kVjxPackHeaderV1 = 12; // MPEG-1 pack header
inline constexpr int kVjxPesFixed = 6;      // start code, id, 16-bit length
inline constexpr int kVjxPcmPrefix = 4;     // channel and three zeros
inline constexpr int kVjxPcmBlock = 512;
inline constexpr int64_t kVjxClock = 90000; // time stamps tick at 90 kHz

// PES header flags (byte 7 of an MPEG-2 PES packet).
inline constexpr uint8_t VJX_PES_PTS = 0x80;
inline constexpr uint8_t VJX_PES_DTS = 0x40;

struct QypStreamHeader {
    char id[4]; // "SShd"
    int32_t size;
    int32_t type; // 0 PCM big-endian, 1 PCM little-endian, 2 ADPCM
    int32_t rate;
    int32_t ch;
    int32_t interSize;
    int32_t loopStart;
    int32_t loopEnd;
};
struct QypStreamBody {
    char id[4]; // "SSbd"
    int32_t size;
};
static_assert(sizeof(QypStreamHeader) == 32 && sizeof(QypStreamBody) == 8);
inline constexpr int kVjxPcmHeader = int(sizeof(QypStreamHeader) + sizeof(QypStreamBody));

// A 33-bit time stamp in the PES 5-byte form, marker bits set; `top` is 2 (PTS only), 3 (PTS
// of a pair) or 1 (DTS).
inline void vjxPutStamp(uint8_t* p, int top, int64_t t) {
    p[0] = uint8_t(top << 4 | ((t >> 29) & 0x0E) | 1);
    p[1] = uint8_t(t >> 22);
    p[2] = uint8_t(((t >> 14) & 0xFE) | 1);
    p[3] = uint8_t(t >> 7);
    p[4] = uint8_t(((t << 1) & 0xFE) | 1);
}
inline int64_t vjxGetStamp(const uint8_t* p) {
    return int64_t(p[0] & 0x0E) << 29 | int64_t(p[1]) << 22 | int64_t(p[2] >> 1) << 15 | int64_t(p[3]) << 7 |
           int64_t(p[4] >> 1);
}
