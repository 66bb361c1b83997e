// The game save block (the card's game file body): sections back to back, unaligned,
// little-endian. Offsets of the first edition's block and of one object-information entry.
#pragma once

#include "formats/character_packet.hpp"

#include <cstdint>

namespace gamesys_fmt {

inline constexpr int kStampBytes = 18;
inline constexpr int kObjInfoBytes = 64; // one entry
inline constexpr int kBackStageBytes = 36;

// Offsets inside one entry.
inline constexpr int kInfoFlags = 0;       // bit 0 stage_init_flag, bit 1 pos_save_lock
inline constexpr int kInfoLayoutId = 2;    // u16
inline constexpr int kInfoStageNo = 4;     // u16
inline constexpr int kInfoTimeStamp = 8;   // u32
inline constexpr int kInfoRestartPos = 16; // f32[4]
inline constexpr int kInfoRestartRot = 32; // f32[4]
inline constexpr int kInfoData = 48;       // u8[8]
inline constexpr int kInfoDataBytes = 8;
inline constexpr uint8_t kInfoStageInitBit = 1, kInfoPosSaveLockBit = 2;

// Section sizes of an edition: entries and stage rows of its tables, flag bytes, layout rows.
struct Layout {
    int blockBytes, entries, stages, flagBytes, layoutRows, later;
    constexpr int gflagBytes() const { return 4 + (later ? 4 : 0) + flagBytes; }
    constexpr int generatorBytes() const { return 3 * layoutRows; }
    constexpr int objSectionBytes() const { return 4 + entries * kObjInfoBytes + stages * 4; }
    constexpr int gflagAt() const { return kStampBytes; }
    constexpr int timeCountAt() const { return gflagAt() + gflagBytes(); }
    constexpr int entriesAt() const { return timeCountAt() + 4; }
    constexpr int exitTimesAt() const { return entriesAt() + entries * kObjInfoBytes; }
    constexpr int generatorAt() const { return exitTimesAt() + stages * 4; }
    constexpr int characterAt() const { return generatorAt() + generatorBytes(); }
    constexpr int characterBytes() const { return csi_fmt::bytes(later != 0); }
    constexpr int backStageAt() const { return characterAt() + characterBytes(); }
    constexpr int end() const { return backStageAt() + kBackStageBytes; }
};

inline constexpr Layout kFirst{20480, 122, 103, 44, 3287, 0};
inline constexpr Layout kLater{25588, 182, 106, 50, 3759, 1};

static_assert(kFirst.timeCountAt() == 66 && kFirst.entriesAt() == 70 && kFirst.exitTimesAt() == 7878 &&
              kFirst.generatorAt() == 8290 && kFirst.characterAt() == 18151 && kFirst.backStageAt() == 18175);
static_assert(kFirst.end() <= kFirst.blockBytes && kLater.end() <= kLater.blockBytes);
static_assert(kFirst.objSectionBytes() == 8224 && kFirst.generatorBytes() == 9861);

inline constexpr char kStampFirst[kStampBytes] = "06/29/01 08:55:12";
inline constexpr char kStampLater[kStampBytes] = "12/07/01 19:06:36";
inline constexpr char kStampFinal[kStampBytes] = "12/12/01 17:53:37";

} // namespace gamesys_fmt
