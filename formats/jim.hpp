// Subtitle files (".jim"): fixed-size records back to back, record n holding subtitle n. A
// record starts with a texture file (".kx2") of the caption: the left half in texture rows 0
// to 47, the right half in rows 48 to 95, 256 texels wide; the rest is padding.
#pragma once

#include <cstdint>

inline constexpr int32_t kJimSectorBytes = 2048;
inline constexpr int32_t kJimRecordBytes = 34816;  // 17 sectors
inline constexpr int32_t kJimTextureBytes = 33856; // texture file room at the record's start
inline constexpr int kJimCaptionWidth = 256, kJimCaptionHalfRows = 48;
static_assert(kJimRecordBytes % kJimSectorBytes == 0);
static_assert((kJimTextureBytes + kJimSectorBytes - 1) / kJimSectorBytes * kJimSectorBytes ==
              kJimRecordBytes);
