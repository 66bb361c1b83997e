/*
 * Fills the global stage setting from one row of the stage table, then hands parts of it to the
 * renderer. A single light direction and colour from the row become three parallel lights, and the
 * ambient colour, background, fog and shadow strength follow from the same row. The remaining
 * effect values are constants shared by all stages. The background call reads back the colour
 * stored a few steps earlier, so it has to come after that store.
 */
#include "src/stage/scene.hpp"

#include "qr_config.hpp"
#include "src/isys/stage_table.hpp"
#include "src/math/matrix.hpp"
#include "src/math/saturate.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"

#include <cstdio>
#include <cstring>

namespace {

// A table value of 128 becomes 1.0 and 64 becomes 0.5.
constexpr float kColorScale = 1.0f / 128.0f;

// The sign turns the table's direction round before it is normalised; w is 0 because this is a
// direction, not a point.
void setDirection(float out[4], const float d[3], float sign) {
    alignas(16) float v[4] = {sign * d[0], sign * d[1], sign * d[2], 0.0f};
    _NormalizeVector(out, v);
}

void setColor(float out[4], const float c[3], float scale) {
    for (int i = 0; i < 3; i++) out[i] = c[i] * scale;
    out[3] = 1.0f;
}

} // namespace

void InitStageLight(int sceneID) {
    // A stage without a row of its own is lit by row 0, which keeps the index inside the table.
    const StageData& row = stageData[size_t(stageIsRow(sceneID) ? sceneID : 0)];
    StageSetting& s = GlobalStageSetting;
    std::printf("ステージ情報にエクセルのデータを使用します.\n");
    setDirection(s.ParallelVector[0], row.lightdir, -1.0f);
    setColor(s.ParallelColor[0], row.lightcol, kColorScale);
    // Lights 1 and 2 point opposite to light 0 at a quarter of its colour: a table value of 128
    // gives 1.0 for light 0 and 0.25 for these.
    for (int k = 1; k < 3; k++) {
        setDirection(s.ParallelVector[k], row.lightdir, 1.0f);
        setColor(s.ParallelColor[k], row.lightcol, kColorScale * 0.25f);
    }
    setColor(s.AmbientColor, row.ambientcol, kColorScale);
    // Unlike the light colours this one is stored unscaled, since the renderer call below takes it
    // as integers.
    setColor(s.BgColor, row.bgcolor, 1.0f);
    light_AddLight(nullptr, 0, LIGHT_FLAT);
    s.FogStr = 128;
    const float* f = row.fogparam;
    // The row holds its fog as floats in a fixed order: type, four colour values, offset, near,
    // far. The casts drop any fraction.
    s.FogType = int32_t(f[0]);
    for (int i = 0; i < 4; i++) s.FogColor[i] = int32_t(f[1 + i]);
    s.FogOffsetA = int32_t(f[5]);
    s.FogNear = int32_t(f[6]);
    s.FogFar = int32_t(f[7]);
    rzb_SetBGColor(nullptr, saturateInt<int>(s.BgColor[0]), saturateInt<int>(s.BgColor[1]),
                   saturateInt<int>(s.BgColor[2]));
    s.Shadow = row.shadowalpha;
    const int32_t blend[4] = {0, 40, 80, 120};
    std::memcpy(s.ShadowBlend, blend, sizeof blend);
    for (int i = 0; i < 3; i++) {
        s.ShadowColor[i] = 0;
        s.HighLightColor[i] = 128;
    }
    s.ZoomOffset = 100;
    s.EffectMode = 0;
    s.DepthFieldStart = 100;
    s.DepthFieldWidth = 500;
    s.MotionBlur = 32;
    s.AntiAliasLevel[0] = s.AntiAliasLevel[1] = 24;
    s.FeedBackEffectMode = 2;
    const int32_t feedback[4] = {64, 64, 64, 128};
    std::memcpy(s.FeedBackEffectColor, feedback, sizeof feedback);
    if constexpr (kLater) {
        // The later record's own fields start from their defaults.
        const StageSetting def = rzb_DefaultStageSetting();
        // Copies just the tail that the later record adds, so the bytes before
        // kStageSettingBytesFirst keep what was written above.
        std::memcpy(reinterpret_cast<char*>(&s) + kStageSettingBytesFirst,
                    reinterpret_cast<const char*>(&def) + kStageSettingBytesFirst,
                    kStageSettingBytesLater - kStageSettingBytesFirst);
    }
    tex_RemakeRegistersSampleMin(0);
}
