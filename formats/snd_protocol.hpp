// The sound driver's remote-call protocol: the server id, the two calls, the command packets of
// the tick call, the init block and the status block. Shared by the game's sequencer (client)
// and the driver in platform/ (server). All words little-endian.
#pragma once

#include <cstdint>

// Server id: the four bytes "pelm" read as a little-endian word.
inline constexpr uint32_t kSndServerId =
    uint32_t('p') | uint32_t('e') << 8 | uint32_t('l') << 16 | uint32_t('m') << 24;

inline constexpr int SND_CALL_TICK = 100; // packet list in, status block out
inline constexpr int SND_CALL_INIT = 101; // init block in, echoed back

struct SndPacket {
    uint32_t command, a, b, c;
};
static_assert(sizeof(SndPacket) == 16);

enum SndCommand : uint32_t {
    SND_VOLUME = 1,
    SND_ENVELOPE = 2,
    SND_WAVE_ADDR = 3,
    SND_PITCH = 4,
    SND_KEY_ON = 10,
    SND_KEY_OFF = 11,
    SND_EFFECT_MASK = 12,
    SND_TONE_MASK = 13,
    SND_REVERB_END = 20,
    SND_REVERB_TYPE = 21,
    SND_REVERB_DEPTH = 22,
    SND_REVERB_DELAY = 23,
    SND_REVERB_FEEDBACK = 24,
    SND_QUIT = 31,
    SND_DMA_WRITE = 32,
    SND_DMA_READ = 33,
    SND_MASTER_VOLUME = 40,
    SND_PARAM = 50,
    SND_ADPCM_INIT = 60,
    SND_ADPCM_QUIT = 61,
    SND_ADPCM_OPEN = 62,
    SND_ADPCM_CLOSE = 63,
    SND_ADPCM_VOLUME = 64,
    SND_ADPCM_PITCH = 65,
    SND_ADPCM_PLAY = 66,
    SND_ADPCM_STOP = 67,
    SND_PCM_INIT = 70,
    SND_PCM_QUIT = 71,
    SND_PCM_OPEN = 72,
    SND_PCM_CLOSE = 73,
    SND_PCM_VOLUME = 74,
    SND_PCM_PLAY = 75,
    SND_PCM_STOP = 76,
    SND_PCM_SEEK = 77,
    SND_PCM_EFFECT = 78,
    SND_PCM_BUFMODE = 79,
};

// Init block: word 0 = 30, word 1 = 0 cold start (sound memory cleared) or 1 hot start.
struct SndInitBlock {
    uint32_t word[16];
};
static_assert(sizeof(SndInitBlock) == 64);

// Status block, written at the end of every tick call.
inline constexpr int SND_STATUS_ENVELOPE = 0; // + voice: envelope level, 0 once ended
inline constexpr int SND_STATUS_ADPCM = 48;   // + voice: ring offset of the sector being played
inline constexpr int SND_STATUS_PCM = 96;     // + channel: ring offset of the 1,024-byte step being played
inline constexpr int SND_STATUS_SERIAL = 112; // serial of the last finished transfer
struct SndStatusBlock {
    uint32_t word[128];
};
static_assert(sizeof(SndStatusBlock) == 512);

inline constexpr int kSndVoices = 48; // 0-23 core 0, 24-47 core 1
inline constexpr int kSndPcmChannels = 16;
