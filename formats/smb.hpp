// Streamed cut-scene motions (".smb"): no header; a sequence of frames, each one record per
// actor in entry order, packed back to back with no alignment (read with memcpy). A record is
// the 16-byte head, nbNodes 8-byte node elements in the layout of ".mob" format 4 (MobRotF16)
// and nbShapes f32 shape values in percent. Every actor's record size is the same in every
// frame. A nonzero end flag in a frame's first record ends the stream (that frame is not
// played); the later edition reads it as a cut byte: 0 an ordinary frame, 1 the first frame of
// a new cut, 255 the end.
#pragma once

#include "formats/mob.hpp"

#include <cstdint>

struct SmbRecordHead {
    uint8_t endFlag;
    int8_t noData; // nonzero: the record carries no pose
    uint8_t nbNodes;
    uint8_t nbShapes;
    float rootPos[3]; // motion-file coordinates
};
static_assert(sizeof(SmbRecordHead) == 16);
static_assert(sizeof(MobRotF16) == 8);

inline constexpr uint8_t kSmbCutNew = 1;   // later edition: first frame of a new cut
inline constexpr uint8_t kSmbCutEnd = 255; // later edition: the end

inline constexpr int smbRecordSize(int nbNodes, int nbShapes) {
    return int(sizeof(SmbRecordHead)) + nbNodes * int(sizeof(MobRotF16)) + nbShapes * 4;
}
