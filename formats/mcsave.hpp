// Memory-card save files: every file is its data followed by a u32 (little-endian) holding the
// sum of the data bytes (unsigned 8-bit values, modulo 2^32). The settings file's layout per
// edition; the game file is the game block (and, in the later edition, two words of game state).
#pragma once

#include <cstdint>

namespace mcsave_fmt {

inline constexpr int kSumBytes = 4;
inline constexpr int kSlots = 20;
inline constexpr int kKeyConfigWords = 16;

struct ProductLayout {
    int bytes;        // data bytes (before the sum)
    int previewBytes; // one slot's preview entry
    int brightnessAt; // s32
    int soundModeAt;  // s32
    int vibeAt;       // s32
    int extraAt;      // later edition: one more s32 setting (-1 none)
    int keyConfigAt;  // u32[16]
    int languageAt;   // later edition (-1 none)
    int videoModeAt;  // later edition (-1 none)
};
inline constexpr ProductLayout kProductFirst = {396, 16, 320, 324, 328, -1, 332, -1, -1};
inline constexpr ProductLayout kProductLater = {496, 20, 400, 404, 408, 412, 416, 488, 492};
static_assert(kProductFirst.keyConfigAt + kKeyConfigWords * 4 == kProductFirst.bytes);
static_assert(kProductLater.keyConfigAt + kKeyConfigWords * 4 <= kProductLater.languageAt);
static_assert(kProductLater.videoModeAt + 4 == kProductLater.bytes);
static_assert(kSlots * kProductFirst.previewBytes <= kProductFirst.brightnessAt);
static_assert(kSlots * kProductLater.previewBytes <= kProductLater.brightnessAt);

// Preview entry: stage_no, play_frame_count, sofa_id, girl_walk_count (u32 each), the later
// edition's fifth word after them.
inline constexpr int kPreviewWords = 4;

// Game file: the block, then (later edition) two words of game state.
inline constexpr int kGameExtraFirst = 0;
inline constexpr int kGameExtraLater = 8;

} // namespace mcsave_fmt
