// Stage settings, view matrices and clipping: the stage-setting record (one .ssb file) with its
// reader, the view-to-screen, view-to-clip and clip-to-screen matrices, the per-frame common
// block sent to vector unit 1 from every list, and the bounding-box test.
#pragma once

#include "formats/ssb.hpp"
#include "qr_config.hpp"

#include <cstddef>
#include <cstdint>

inline constexpr size_t kStageSettingBytes = kLater ? kStageSettingBytesLater : kStageSettingBytesFirst;

// Starts with the stage defaults (neutral tint, zoom 100), so a picture shows before any stage.
extern StageSetting GlobalStageSetting;
StageSetting rzb_DefaultStageSetting();

// Parses a stage-setting file of exactly kStageSettingBytes; false (out untouched) otherwise.
bool rzb_ReadStageSetting(const void* data, size_t size, StageSetting* out);
// A loaded .ssb member: replaces GlobalStageSetting; a member of the wrong size is reported
// (-1) and still applied up to the record's size, never read past its end. Returns 0 or -1.
int rzb_SetStageSettingFile(const void* data, int size);

struct ClipBox {
    float p[8][4];
};

struct VsEnv {
    float scrz, ax, ay, cx, cy, zmin, zmax, nearz, farz;
};

struct CommonClip {
    float clipMin[4];
    float clipMax[4];
    float uvoffset[4];
    uint64_t fantag[2];
};
static_assert(sizeof(CommonClip) == 64);

// The zoom percentage the projection multiplies in (100 at start-up; the camera eases it).
extern int32_t debug_zoom_per;

void rzb_SetVSMatrix(int w, int h, float dist);
// The view matrices for the whole screen at projection distance dist.
void rzb_SetViewDistance(float dist);
void rzb_SetVSMatrixSub(float (*mvs)[4], float (*mvc)[4], float (*mcs)[4], const VsEnv* env);
// Set by the stage manager while a stage's graphics are up; the common packet is built only then.
extern int32_t graphics_ready;
void rzb_MakeCommonMatrix();
int rzb_ClipBox(const ClipBox* box);
