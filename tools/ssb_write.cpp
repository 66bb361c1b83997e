#include "tools/ssb_write.hpp"

#include <cstring>

namespace {

struct Out {
    std::string s;
    void i(int32_t v) {
        uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; k++) s.push_back(char(u >> (8 * k) & 255));
    }
    void f(float v) {
        int32_t u;
        std::memcpy(&u, &v, 4);
        i(u);
    }
    void pad(int words) {
        for (int k = 0; k < words; k++) i(0);
    }
};

} // namespace

std::string ssbWrite(const SsbRecord& r, bool later) {
    Out o;
    for (auto& v : r.parallelVector)
        for (float x : v) o.f(x);
    for (auto& v : r.parallelColor)
        for (float x : v) o.f(x);
    for (float x : r.ambientColor) o.f(x);
    for (float x : r.bgColor) o.f(x);
    o.i(r.fogType);
    o.pad(3);
    for (int32_t x : r.fogColor) o.i(x);
    o.i(r.fogOffsetA), o.i(r.fogNear), o.i(r.fogFar), o.i(r.shadow);
    for (int32_t x : r.shadowBlend) o.i(x);
    for (int32_t x : r.shadowColor) o.i(x);
    for (int32_t x : r.highLightColor) o.i(x);
    o.i(r.zoomOffset), o.i(r.defaultTextureSampleMode), o.i(r.effectMode), o.i(r.depthFieldStart);
    o.i(r.depthFieldWidth), o.i(r.motionBlur), o.i(r.depthFieldLevel);
    o.i(r.antiAliasLevel[0]), o.i(r.antiAliasLevel[1]);
    o.i(r.feedBackEffectMode);
    o.pad(2);
    for (int32_t x : r.feedBackEffectColor) o.i(x);
    o.i(r.fogStr);
    o.pad(3);
    if (later) {
        for (auto& p : r.filmNoise)
            for (int32_t x : p) o.i(x);
        o.f(r.filmNoiseTexRepeat);
        o.pad(3);
        o.i(r.handCameraLimitP), o.i(r.handCameraLimitV);
        o.pad(2);
        o.i(r.zoomMaxInDemo);
        o.pad(2);
        for (auto& p : r.filmNoiseBlur) o.i(p[0]), o.i(p[1]);
        for (int32_t x : r.filmNoiseMotionBlur) o.i(x);
        o.pad(1);
    }
    return o.s;
}

SsbRecord ssbSample() {
    SsbRecord r;
    const float dir[3][4] = {{0.0f, -0.7071068f, 0.7071068f, 0.0f},
                             {0.0f, 0.7071068f, -0.7071068f, 0.0f},
                             {0.0f, 0.7071068f, -0.7071068f, 0.0f}};
    for (int l = 0; l < 3; l++)
        for (int k = 0; k < 4; k++) {
            r.parallelVector[l][k] = dir[l][k];
            r.parallelColor[l][k] = k == 3 ? 1.0f : (l == 0 ? 1.0f : 0.25f);
        }
    for (int k = 0; k < 3; k++) r.ambientColor[k] = 0.25f;
    r.ambientColor[3] = 1.0f;
    r.bgColor[0] = 40.0f, r.bgColor[1] = 64.0f, r.bgColor[2] = 96.0f, r.bgColor[3] = 1.0f;
    r.fogStr = 128;
    r.shadowBlend[1] = 40, r.shadowBlend[2] = 80, r.shadowBlend[3] = 120;
    r.highLightColor[0] = r.highLightColor[1] = r.highLightColor[2] = 128;
    r.zoomOffset = 100;
    r.defaultTextureSampleMode = 5;
    r.depthFieldStart = 100, r.depthFieldWidth = 500, r.depthFieldLevel = 100;
    r.motionBlur = 32;
    r.antiAliasLevel[0] = r.antiAliasLevel[1] = 24;
    r.feedBackEffectMode = 2;
    r.feedBackEffectColor[0] = r.feedBackEffectColor[1] = r.feedBackEffectColor[2] = 64;
    r.feedBackEffectColor[3] = 128;
    for (int p = 0; p < 4; p++) {
        r.filmNoise[p][0] = r.filmNoise[p][1] = r.filmNoise[p][2] = 128;
        r.filmNoise[p][3] = 8 * (p + 1);
        r.filmNoiseMotionBlur[p] = 32;
    }
    r.filmNoiseTexRepeat = 3.0f;
    r.handCameraLimitP = 120, r.handCameraLimitV = 80, r.zoomMaxInDemo = 200;
    return r;
}
