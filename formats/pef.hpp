// Particle-package files (".pef" pack members): one 160-byte little-endian package record, the
// first word its version. A shorter file fills only the fields it holds.
#pragma once

#include <cstdint>

inline constexpr uint32_t kPefVersion = 11;
inline constexpr int kPefSize = 160;

enum : int32_t { PARTEFF_DRAINTYPE_RELEASE = 0, PARTEFF_DRAINTYPE_LOOP = 1 };
enum : int32_t { PARTEFF_ALPHATYPE_BLEND = 0, PARTEFF_ALPHATYPE_ADD = 1, PARTEFF_ALPHATYPE_SUB = 2 };

struct PartEffectPackage {
    uint32_t version;
    int32_t drainType;
    int32_t alphaType;
    uint16_t angle, pad0;
    float vel, velR, velA, gravityA;
    int16_t rotGrow, pad1;
    float rotGrowR, rotGrowA;
    float sizeBase, sizeBaseR, sizeGrow, sizeGrowR, sizeGrowA;
    uint32_t nbPolygons, lifeSpan;
    float lifeSpanR, birthRate, fadeBase, fadeBaseR;
    int32_t fadeOut;
    float fadeOutR;
    int32_t mountLoop, mountMax;
    int32_t pad2[2];
    int32_t color[4];
    int32_t uBase, vBase;
    int16_t rotBase, pad3;
    float rotBaseR, windEff;
    // The later edition's level limit: on when nonzero, at minus the stored level.
    int32_t upperLimitFlag, upperLimitLevel;
    int32_t pad4;
};
static_assert(sizeof(PartEffectPackage) == kPefSize);

// The default package: a looping, additive spray of 80 particles, one born a frame.
inline constexpr PartEffectPackage kPefDefault = {
    kPefVersion,
    PARTEFF_DRAINTYPE_LOOP,
    PARTEFF_ALPHATYPE_ADD,
    360,
    0,
    2.0f,
    0.1f,
    0.95f,
    -0.1f,
    0,
    0,
    0.1f,
    0.95f,
    10.0f,
    0.1f,
    0.3f,
    0.01f,
    1.0f,
    80,
    80,
    0.1f,
    1.0f,
    0.2f,
    0.1f,
    80,
    0.1f,
    0,
    0,
    {0, 0},
    {128, 128, 128, 128},
    0,
    0,
    0,
    0,
    0.1f,
    1.0f,
    0,
    0,
    0,
};
