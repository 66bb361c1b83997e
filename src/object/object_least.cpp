// Least forms of the full-screen effects: the strength is kept, nothing is drawn, the sun
// stands straight ahead of the world's z axis.
#include "src/object/object.hpp"

#include "src/render/render_hooks.hpp"

namespace {
int32_t motionBlurStrength;
} // namespace

void SetMotionBlur(int32_t strength) {
    motionBlurStrength = strength;
}

int32_t GetMotionBlur() {
    return motionBlurStrength;
}

void MotionBlur() {}
void FullScreenEffectAfter() {}
void FullScreenEffectBefore() {}

void GetSunWorldPos(float out[4]) {
    out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 0.0f;
}

void InitializeStaticBlur() {}

void ObjRegisterRenderHooks() {
    renderHooks.fullScreenEffectBefore = FullScreenEffectBefore;
    renderHooks.fullScreenEffectAfter = FullScreenEffectAfter;
    renderHooks.motionBlur = MotionBlur;
    renderHooks.setMotionBlur = SetMotionBlur;
    renderHooks.getSunWorldPos = GetSunWorldPos;
}
