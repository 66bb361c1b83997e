// World objects and effects: the services the renderer calls (motion blur, the full-screen
// effect around the frame, the sun direction, the static blur). Least forms for now.
#pragma once

#include <cstdint>

void SetMotionBlur(int32_t strength);
int32_t GetMotionBlur();
void MotionBlur();
void FullScreenEffectAfter();
void FullScreenEffectBefore();
void GetSunWorldPos(float out[4]);
void InitializeStaticBlur();

// Gives the renderer's passes the effects above (once, at start-up).
void ObjRegisterRenderHooks();
