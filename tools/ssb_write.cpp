/*
 * Builds stage-setting records and turns them into file bytes. The sample setting fills a zeroed
 * record with one complete picture; the title and row-light settings start from a copy of it and
 * replace lights, background, fog and shadow, so a field they leave alone keeps the sample's
 * value. The writer then copies the front part of a record, as long as the edition needs.
 */
#include "tools/ssb_write.hpp"

#include <cmath>
#include <cstring>

// The bytes go out just as the struct lies in memory, so its field order, padding and byte order
// are the file format: moving a field changes every file written. The first edition gets the same
// record with its tail cut off.
std::string ssbWrite(const StageSetting& r, bool later) {
    return std::string(reinterpret_cast<const char*>(&r),
                       later ? kStageSettingBytesLater : kStageSettingBytesFirst);
}

StageSetting ssbSample() {
    StageSetting r{};
    const float dir[3][4] = {{0.0f, -0.7071068f, 0.7071068f, 0.0f},
                             {0.0f, 0.7071068f, -0.7071068f, 0.0f},
                             {0.0f, 0.7071068f, -0.7071068f, 0.0f}};
    for (int l = 0; l < 3; l++)
        for (int k = 0; k < 4; k++) {
            // Lights 1 and 2 point exactly opposite to light 0 and have a quarter of its strength.
            r.ParallelVector[l][k] = dir[l][k];
            r.ParallelColor[l][k] = k == 3 ? 1.0f : (l == 0 ? 1.0f : 0.25f);
        }
    for (int k = 0; k < 3; k++) r.AmbientColor[k] = 0.25f;
    r.AmbientColor[3] = 1.0f;
    // The background is on a 0 to 255 scale, unlike the light and ambient colours above.
    r.BgColor[0] = 40.0f, r.BgColor[1] = 64.0f, r.BgColor[2] = 96.0f, r.BgColor[3] = 1.0f;
    r.FogStr = 128;
    r.ShadowBlend[1] = 40, r.ShadowBlend[2] = 80, r.ShadowBlend[3] = 120;
    r.HighLightColor[0] = r.HighLightColor[1] = r.HighLightColor[2] = 128;
    r.ZoomOffset = 100;
    r.DefaultTextureSampleMode = 5;
    r.DepthFieldStart = 100, r.DepthFieldWidth = 500, r.DepthFieldLevel = 100;
    r.MotionBlur = 0; // the sample stages show no motion blur (the sky room tries it)
    r.AntiAliasLevel[0] = r.AntiAliasLevel[1] = 24;
    r.FeedBackEffectMode = 0; // no feedback on the sample stages (the sky room tries it)
    r.FeedBackEffectColor[0] = r.FeedBackEffectColor[1] = r.FeedBackEffectColor[2] = 64;
    r.FeedBackEffectColor[3] = 128;
    for (int p = 0; p < 4; p++) {
        r.FilmNoise[p].r = r.FilmNoise[p].g = r.FilmNoise[p].b = 128;
        // The levels come out as 8, 16, 24 and 32.
        r.FilmNoise[p].level = 8 * (p + 1);
        r.FilmNoiseMotionBlur[p] = 32;
    }
    r.FilmNoiseTexRepeat = 3.0f;
    r.HandCameraLimitP = 120, r.HandCameraLimitV = 80, r.ZoomMaxInDemo = 200;
    return r;
}

StageSetting ssbTitle() {
    StageSetting r = ssbSample();
    const float dir[3][3] = {{0.3f, 1.0f, 0.5f}, {-0.5f, -0.2f, 0.8f}, {0.8f, -0.3f, -0.5f}};
    const float col[3][3] = {{1.2f, 1.1f, 1.0f}, {0.2f, 0.25f, 0.35f}, {0.15f, 0.1f, 0.1f}};
    for (int l = 0; l < 3; l++) {
        // These directions are stored as given, not scaled to length 1 as in ssbStill.
        for (int k = 0; k < 3; k++) r.ParallelVector[l][k] = dir[l][k], r.ParallelColor[l][k] = col[l][k];
        r.ParallelVector[l][3] = 0.0f;
        r.ParallelColor[l][3] = 1.0f;
    }
    r.AmbientColor[0] = 0.3f, r.AmbientColor[1] = 0.28f, r.AmbientColor[2] = 0.35f, r.AmbientColor[3] = 1.0f;
    r.BgColor[0] = 96.0f, r.BgColor[1] = 64.0f, r.BgColor[2] = 40.0f, r.BgColor[3] = 1.0f;
    r.FogType = 1;
    // Depth index 255 - (bits 16-23 of the depth): the cube's front is at 237, the far wall at
    // 241. The fog colour is the row's background, which the cleared pixels keep.
    r.FogColor[0] = 24, r.FogColor[1] = 40, r.FogColor[2] = 72, r.FogColor[3] = 64;
    r.FogOffsetA = 0, r.FogNear = 240, r.FogFar = 242;
    r.Shadow = 128;
    r.ShadowColor[0] = r.ShadowColor[1] = r.ShadowColor[2] = 16;
    return r;
}

StageSetting ssbStill(const SsbRowLight& l) {
    StageSetting r = ssbSample();
    // The row's direction may have any length except 0, since each component is divided by it.
    const float n = std::sqrt(l.dir[0] * l.dir[0] + l.dir[1] * l.dir[1] + l.dir[2] * l.dir[2]);
    for (int k = 0; k < 3; k++) {
        // Light 0 runs against the row's direction, the other two along it: (0, 3, 4) has length 5
        // and gives (0, -0.6, -0.8) and (0, 0.6, 0.8).
        r.ParallelVector[0][k] = -l.dir[k] / n;
        r.ParallelVector[1][k] = r.ParallelVector[2][k] = l.dir[k] / n;
        // 128 in the row becomes 1.0, so 64 gives 0.5 here and 0.125 for the two weaker lights,
        // and 255 gives almost 2.
        r.ParallelColor[0][k] = l.light[k] / 128.0f;
        r.ParallelColor[1][k] = r.ParallelColor[2][k] = l.light[k] / 128.0f * 0.25f;
        r.AmbientColor[k] = l.ambient[k] / 128.0f;
        r.BgColor[k] = l.bg[k];
    }
    // The row holds its fog values as floats; the casts drop any fraction.
    r.FogType = int32_t(l.fog[0]);
    for (int i = 0; i < 4; i++) r.FogColor[i] = int32_t(l.fog[1 + i]);
    r.FogOffsetA = int32_t(l.fog[5]);
    r.FogNear = int32_t(l.fog[6]);
    r.FogFar = int32_t(l.fog[7]);
    r.Shadow = 128;
    return r;
}
