// Stage settings, view matrices and clipping: the stage-setting record (one .ssb file) with its
// reader, the view-to-screen, view-to-clip and clip-to-screen matrices, the per-frame common
// block sent to vector unit 1 from every list, and the bounding-box test.
#pragma once

#include "qr_config.hpp"

#include <cstddef>
#include <cstdint>

struct FilmNoisePattern {
    int32_t r, g, b, level;
};

struct StageSetting {
    float ParallelVector[3][4];
    float ParallelColor[3][4];
    float AmbientColor[4];
    float BgColor[4];
    int32_t FogType;
    int32_t pad132[3];
    int32_t FogColor[4];
    int32_t FogOffsetA, FogNear, FogFar, Shadow;
    int32_t ShadowBlend[4];
    int32_t ShadowColor[4];
    int32_t HighLightColor[4];
    int32_t ZoomOffset, DefaultTextureSampleMode, EffectMode, DepthFieldStart, DepthFieldWidth, MotionBlur,
        DepthFieldLevel;
    int32_t AntiAliasLevel[2];
    int32_t FeedBackEffectMode;
    int32_t pad264[2];
    int32_t FeedBackEffectColor[4];
    int32_t FogStr;
    int32_t pad292[3];
    // later edition only (offsets 304 to 463)
    FilmNoisePattern FilmNoise[4];
    float FilmNoiseTexRepeat;
    int32_t reserved372[3];
    int32_t HandCameraLimitP, HandCameraLimitV;
    int32_t reserved392[2];
    int32_t ZoomMaxInDemo;
    int32_t reserved404[2];
    int32_t FilmNoiseBlur[4][2];
    int32_t FilmNoiseMotionBlur[4];
    int32_t reserved460;
};

inline constexpr size_t kStageSettingBytesFirst = 304;
inline constexpr size_t kStageSettingBytesLater = 464;
inline constexpr size_t kStageSettingBytes = kLater ? kStageSettingBytesLater : kStageSettingBytesFirst;

// Starts with the stage defaults (neutral tint, zoom 100), so a picture shows before any stage.
extern StageSetting GlobalStageSetting;
StageSetting rzb_DefaultStageSetting();

// Parses a stage-setting file of exactly kStageSettingBytes; false (out untouched) otherwise.
bool rzb_ReadStageSetting(const void* data, size_t size, StageSetting* out);
// A loaded .ssb member: replaces GlobalStageSetting; a member of the wrong size is reported and
// refused. Returns 0 or -1.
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

extern VsEnv vsEnv;
extern int32_t currentScreenWidth, currentScreenHeight, currentFocusDistance;
extern float center_X, center_Y;
extern CommonClip commonClip;
extern int32_t debug_zoom_per;

void rzb_SetVSMatrix(int w, int h, float dist);
void rzb_SetVSMatrixSub(float (*mvs)[4], float (*mvc)[4], float (*mcs)[4], const VsEnv* env);
void rzb_MakeCommonMatrix();
int rzb_ClipBox(const ClipBox* box);
