// Sound banks and sequences: the bank header "hd" (programs, tones, effect sequences, modulation
// waveforms), the bank body "bd" (block-ADPCM waveforms end to end) and the sequence file "sq".
// Little-endian. Table offsets in the header are byte offsets from the header's start; offsets
// inside a table are from that table's start; 65535 (16-bit) or -1 (32-bit) marks an absent entry.
#pragma once

#include <cstdint>

inline constexpr uint16_t kSndAbsent16 = 65535;
inline constexpr uint32_t kSndAbsent32 = 0xFFFFFFFFu;

// ---- hd ----
inline constexpr uint32_t kHdBodySize = 4;   // 32-bit: bd size in bytes
inline constexpr uint32_t kHdMagic = 12;     // "SShd"
inline constexpr uint32_t kHdProgTable = 16; // 32-bit table offsets
inline constexpr uint32_t kHdModTable = 24;
inline constexpr uint32_t kHdSeqTable = 28;
inline constexpr uint32_t kHdSeChTable = 32;
inline constexpr uint32_t kHdSeProgTable = 36;
inline constexpr uint32_t kHdUnitWord = 124; // -1: waveform offsets in 8-byte units, else 16
inline constexpr uint32_t kHdHeaderSize = 128;

// Program table and effect program table: u16 highest number n, then n + 1 u16 offsets.
// A program: this head, then tone count 16-byte tone records.
struct SndProgramHead {
    uint8_t toneCount; // count - 1; bit 7 every matching tone sounds; 255 tone = note - lowest
    uint8_t volume;
    uint8_t pan;
    uint8_t reserved3[3];
    uint8_t lowest; // lowest note
    uint8_t reserved7;
};
static_assert(sizeof(SndProgramHead) == 8);

inline constexpr uint8_t kToneHold = 0x01;
inline constexpr uint8_t kToneNoise = 0x02; // tone mode (effects)
inline constexpr uint8_t kToneMod = 0x20;
inline constexpr uint8_t kToneEffectSend = 0x80;
inline constexpr uint8_t kToneEndOffsets = 255; // bend range byte: ends a note-offset program

struct SndTone {
    uint8_t low;  // lowest note (music) / exclusive group (effects)
    uint8_t high; // highest note (music) / priority (effects)
    uint8_t root;
    int8_t fine;
    uint16_t wave; // waveform offset in units from the body's start
    uint16_t env1, env2;
    uint8_t volumeMode;
    uint8_t volume;
    uint8_t pan;
    uint8_t bendRange;
    uint8_t modWave;
    uint8_t flags;
};
static_assert(sizeof(SndTone) == 16);
inline constexpr uint32_t kToneWave = 4, kToneEnv1 = 6, kToneEnv2 = 8;

// Effect-sequence table: u16 highest group, then u16 offsets per group; at a group, u16 highest
// index, then u16 offsets (from the table start) of each effect's event data.
// Effect channel table: byte 0 the effect master volume, channel record of effect sequence s
// at 16 + 16 * s.
inline constexpr uint32_t kSeChTableSize = 16 + 16 * 48;
// Modulation waveform table: u16 entry count (ours), entry w's u16 offset (from the table
// start) at 2 + 2 * w; a waveform is 60 bytes.
inline constexpr uint32_t kModWaveBytes = 60;

// ---- sq ----
inline constexpr uint32_t kSqMaster = 0;     // byte
inline constexpr uint32_t kSqResolution = 2; // u16 delta units per beat
inline constexpr uint32_t kSqTempo = 4;      // u16 beats per minute
inline constexpr uint32_t kSqMagic = 12;     // "SSsq"
inline constexpr uint32_t kSqChannels = 16;  // 16 channel records
inline constexpr uint32_t kSqEvents = 272;

// Channel record bytes.
inline constexpr uint32_t kChProgram = 2, kChExpression = 3, kChPan = 4, kChModDepth = 9, kChBend = 10,
                          kChDamper = 11, kChModRate = 12, kChVolume = 14;
struct SndChannelRecord {
    uint8_t byte[16];
};
static_assert(sizeof(SndChannelRecord) == 16);

struct SndSqHeader {
    uint8_t master;
    uint8_t reserved1;
    uint16_t resolution;
    uint16_t tempo;
    uint8_t reserved6[6];
    char magic[4];
    SndChannelRecord channel[16];
};
static_assert(sizeof(SndSqHeader) == kSqEvents);

// Event status bytes (high nibble) and meta types.
inline constexpr uint8_t kEvNoteOff = 0x80, kEvNoteOn = 0x90, kEvSeNote = 0xA0, kEvControl = 0xB0,
                         kEvProgram = 0xC0, kEvBend = 0xE0, kEvMeta = 0xF0;
inline constexpr uint8_t kMetaEnd = 0x2F, kMetaTempo = 0x51;
