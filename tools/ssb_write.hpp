// Writer of stage-setting files (".ssb" pack members): one little-endian record of 304 bytes
// (first edition) or 464 bytes (later edition), every field a 32-bit int or float.
#pragma once

#include <cstdint>
#include <string>

struct SsbRecord {
    float parallelVector[3][4] = {};
    float parallelColor[3][4] = {};
    float ambientColor[4] = {};
    float bgColor[4] = {};
    int32_t fogType = 0;
    int32_t fogColor[4] = {};
    int32_t fogOffsetA = 0, fogNear = 0, fogFar = 0, shadow = 0;
    int32_t shadowBlend[4] = {};
    int32_t shadowColor[4] = {};
    int32_t highLightColor[4] = {};
    int32_t zoomOffset = 0, defaultTextureSampleMode = 0, effectMode = 0, depthFieldStart = 0,
            depthFieldWidth = 0, motionBlur = 0, depthFieldLevel = 0;
    int32_t antiAliasLevel[2] = {};
    int32_t feedBackEffectMode = 0;
    int32_t feedBackEffectColor[4] = {};
    int32_t fogStr = 0;
    // later edition
    int32_t filmNoise[4][4] = {}; // r, g, b, noise level
    float filmNoiseTexRepeat = 0.0f;
    int32_t handCameraLimitP = 0, handCameraLimitV = 0, zoomMaxInDemo = 0;
    int32_t filmNoiseBlur[4][2] = {};
    int32_t filmNoiseMotionBlur[4] = {};
};

inline constexpr size_t kSsbBytesFirst = 304, kSsbBytesLater = 464;

std::string ssbWrite(const SsbRecord& r, bool later);

// The sample stage setting: a visible picture (neutral tint, zoom 100, a blue-grey background).
SsbRecord ssbSample();
