// Stage-setting files (".ssb" pack members): one record of 32-bit ints and floats, 304 bytes in
// the first edition, 464 in the later one (the first 304 bytes are the same).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

// Maps one stage-setting record byte for byte, so a little-endian host can use the file's ints and
// floats without conversion. One struct serves both editions, because the later one only appends
// fields. With a first-edition record, the fields from FilmNoise on have no file data behind them.
// The asserts stop the build if an edit moves a checked field.
static_assert(std::endian::native == std::endian::little, "file records are read in place");

struct FilmNoisePattern {
    int32_t r, g, b, level;
};

struct StageSetting {
    float ParallelVector[3][4];
    float ParallelColor[3][4];
    float AmbientColor[4];
    float BgColor[4];
    int32_t FogType;
    // The number in a pad or reserved name is its byte offset: FogType is at 128, so this starts
    // at 132.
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
    // At 368: the four 16-byte patterns before it start at 304.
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
// Every member is built of 4-byte values, so no hidden padding arises: 116 x 4 = 464.
static_assert(sizeof(StageSetting) == kStageSettingBytesLater);
static_assert(offsetof(StageSetting, FogType) == 128 && offsetof(StageSetting, FogColor) == 144);
static_assert(offsetof(StageSetting, HighLightColor) == 208 && offsetof(StageSetting, ZoomOffset) == 224);
static_assert(offsetof(StageSetting, FeedBackEffectColor) == 272 && offsetof(StageSetting, FogStr) == 288);
// Ties the short record's size to the first later-only field.
static_assert(offsetof(StageSetting, FilmNoise) == kStageSettingBytesFirst);
static_assert(offsetof(StageSetting, HandCameraLimitP) == 384 &&
              offsetof(StageSetting, ZoomMaxInDemo) == 400);
static_assert(offsetof(StageSetting, FilmNoiseBlur) == 412 && offsetof(StageSetting, reserved460) == 460);
