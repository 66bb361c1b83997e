// Least forms of the full-screen effects: the strength is kept, nothing is drawn, the sun
// stands straight ahead of the world's z axis.
#include "src/object/object.hpp"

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
