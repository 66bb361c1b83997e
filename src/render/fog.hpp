// Depth fog: the fog palette of the stage and the full-screen fog pass. The depth buffer is
// copied as a 32-bit texture, bits 16-23 of every texel are moved over bits 24-31 and the texture
// is read as 8-bit indices there, looked up in a 256-entry palette of the fog colour whose alpha
// ramps with distance; the result is blended over the picture.
#pragma once

#include <cstdint>

// Transfer packet of the fog palette: vector-interface codes, an image tag of 64 quadwords, the
// 256 entries in the rasteriser's palette order, closing codes.
struct alignas(16) Clut256 {
    uint32_t Kru[4];
    uint64_t Tqx[2];
    uint32_t Clut[256];
    uint32_t Krue[4];
};
static_assert(sizeof(Clut256) == 1072);

extern Clut256 fogclut;

// Rebuilds fogclut from the fog values of the stage setting.
void fog_MakeFogClut();
// The fog pass of this frame, into list 4.
void fog_DrawFog();
// One frame of the fog page of the stage-setting menu: 0 or 1 keeps it open, -1 leaves.
int fog_FogTool();

// Video memory the pass reads: the depth buffer copied as a texture.
inline constexpr uint32_t kFogDepthBlock = 10240;
