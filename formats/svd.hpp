// Vibration voice-set files (".svd" pack members): a 12-byte header with the counts and the
// word positions of the shot, wave and voice tables, the tables, then the pattern bytes.
#pragma once

#include <cstdint>

struct SvdFileHeader {
    uint16_t shotN, shotIndex, waveN, waveIndex, voiceN, voiceIndex;
};
static_assert(sizeof(SvdFileHeader) == 12);

struct SHOCK_VOICE {
    uint8_t shotNum; // 0xFF = no shot
    uint8_t waveNum; // 0xFF = no wave
    uint8_t volume;
    uint8_t cycle;
};
static_assert(sizeof(SHOCK_VOICE) == 4);
