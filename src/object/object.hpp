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

// The game save's object records, registered by the stage layer at start-up: store an object's
// record (position, rotation, its kind's 8 bytes), and the 8 kind bytes of a record handed to a
// kind's restore callbacks.
struct GObj;
struct SObjInfo;
struct ObjSaveHooks {
    void (*store)(GObj* gop);
    const uint8_t* (*kindData)(const SObjInfo* info);
};
extern ObjSaveHooks objSaveHooks;
