// Block ADPCM: the sound driver's waveform format in sound memory and the ".int" stream files.
// A block is 16 bytes holding 28 samples; the decoder below is the one both the driver and the
// encoder in tools/ run, so that the encoder's error search sees exactly what will be played.
//
// Header byte: predictor (0-3) in the high nibble, shift (0-12) in the low one; larger values
// read as 3 and 12. Flags byte: ADPCM_FLAG_LOOP_START marks where a loop goes back to,
// ADPCM_FLAG_LOOP_END jumps there after the block, ADPCM_FLAG_END ends the voice after the block
// unless the loop end is set too. Samples are signed 4-bit, low nibble first.
// ".int" streams: no header; 2,048-byte sectors, each holding 2,048 / channels bytes of every
// channel in turn (channel 0 first), block flags 0.
#pragma once

#include <cstdint>

inline constexpr int kAdpcmBlockBytes = 16;
inline constexpr int kAdpcmBlockSamples = 28;
inline constexpr int kAdpcmStreamSector = 2048;

inline constexpr uint8_t ADPCM_FLAG_END = 0x01;
inline constexpr uint8_t ADPCM_FLAG_LOOP_END = 0x02;
inline constexpr uint8_t ADPCM_FLAG_LOOP_START = 0x04;

struct AdpcmBlock {
    uint8_t header; // predictor << 4 | shift
    uint8_t flags;
    uint8_t data[14];
};
static_assert(sizeof(AdpcmBlock) == kAdpcmBlockBytes);

// Predictor coefficients in 1/64: s = n + (c1 * s1 + c2 * s2 + 32) >> 6.
inline constexpr int kAdpcmCoef[4][2] = {{0, 0}, {64, 0}, {112, -52}, {96, -40}};
inline constexpr int kAdpcmMaxShift = 12;

// Decoder history: the last two output samples.
struct AdpcmHistory {
    int s1 = 0, s2 = 0;
};

inline int adpcmPredictor(uint8_t header) {
    return header >> 4 > 3 ? 3 : header >> 4;
}
inline int adpcmShift(uint8_t header) {
    return (header & 15) > kAdpcmMaxShift ? kAdpcmMaxShift : header & 15;
}

// One sample from its 4-bit code n (-8..7) and the last two samples.
inline int adpcmStep(int n, int shift, int c1, int c2, int s1, int s2) {
    int v = (int32_t(uint32_t(n) << 12) >> shift) + ((c1 * s1 + c2 * s2 + 32) >> 6);
    return v < -32768 ? -32768 : v > 32767 ? 32767 : v;
}

inline int16_t adpcmDecodeOne(int n, int predictor, int shift, AdpcmHistory& h) {
    int v = adpcmStep(n, shift, kAdpcmCoef[predictor][0], kAdpcmCoef[predictor][1], h.s1, h.s2);
    h.s2 = h.s1;
    h.s1 = v;
    return int16_t(v);
}

// The 4-bit code of sample i of a block.
inline int adpcmCode(const AdpcmBlock& b, int i) {
    int nib = (b.data[i >> 1] >> ((i & 1) * 4)) & 15;
    return nib >= 8 ? nib - 16 : nib;
}

// The history is kept in locals: the output may alias it as far as the compiler knows.
inline void adpcmDecodeBlock(const AdpcmBlock& b, AdpcmHistory& h, int16_t out[kAdpcmBlockSamples]) {
    const int p = adpcmPredictor(b.header), shift = adpcmShift(b.header);
    const int c1 = kAdpcmCoef[p][0], c2 = kAdpcmCoef[p][1];
    int s1 = h.s1, s2 = h.s2;
    for (int i = 0; i < kAdpcmBlockSamples; i++) {
        int v = adpcmStep(adpcmCode(b, i), shift, c1, c2, s1, s2);
        out[i] = int16_t(v);
        s2 = s1;
        s1 = v;
    }
    h.s1 = s1;
    h.s2 = s2;
}
