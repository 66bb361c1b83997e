// Full-screen effects: the static blur, glow and back-light blur with the sun, the depth fade,
// the aura and mirage feedback and the motion blur, as 2-D packets at the start and the end of
// display lists 7 and 8; the setters the stage scripts call and the screen-effect kind SEFFECT,
// which gives the sun's direction.
#pragma once

#include <cstdint>

struct GObj;
struct SObjSimpleSetting;

enum : int32_t {
    FSX_NOEFFECT = 0,
    FSX_STATICBLUR,
    FSX_DEPTHFADE,
    FSX_STATICBLUR_DEPTHFADE,
    FSX_GLOW,
    FSX_GLOW_DEPTHFADE,
    FSX_BLSBLUR,
    FSX_BLSBLUR_DEPTHFADE,
    FSX_AURA_INSPIRE,
};

void SetMotionBlur(int32_t blr);
int32_t GetMotionBlur();
void MotionBlur();
void FullScreenEffectAfter();
void FullScreenEffectBefore();
void GetSunWorldPos(float sunPos[4]);
void InitializeStaticBlur();
void SetStaticBlur(int32_t mode);
void SetDepthFadeParam(float start, float width, int32_t level);
void SetAuraInspireParam(float dist);

// Kind SEFFECT: the placement's position is the sun's direction.
void* InitStaticBlur(GObj* gObj, SObjSimpleSetting* geo);
void StaticBlur(GObj* gObj);
void StaticBlurDL(GObj* gObj);

// What the effects last used (the object trace and tests read it).
struct FullScreenEffectState {
    int32_t sw, feedBackEffectSW, flare, sunCalcFlag, blur;
    int32_t sun2DPos[2];
    float sunCamPos[4];
    float dfStart, dfWidth, auraInspireDistance;
    uint8_t rgba[4];
};
FullScreenEffectState GetFullScreenEffectState();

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
