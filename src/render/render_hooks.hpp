// Calls of the frame's passes into higher layers: the world's full-screen effects, the sun,
// the debug bars and the front end's staff roll. Registered at start-up; a null entry does
// nothing (the sun then stands along the world's z axis). The lights place an object light at
// its carrier's root position (the motion code's; without it the root position unparented).
#pragma once

#include <cstdint>

struct DObj;

struct RenderHooks {
    void (*fullScreenEffectBefore)();
    void (*fullScreenEffectAfter)();
    void (*motionBlur)();
    void (*setMotionBlur)(int32_t strength);
    void (*getSunWorldPos)(float out[4]);
    void (*dispBar)();
    void (*staffRollMain)();
    void (*getRootPositionByDObj)(float out[4], const DObj* d);
    void (*getCameraTarget)(float out[4]); // the debug light cursor's place
};
// Written in src/debug, src/frontend, src/motion and src/object.
extern RenderHooks renderHooks;

void rzb_FullScreenEffectBefore();
void rzb_FullScreenEffectAfter();
void rzb_MotionBlur();
void rzb_SetMotionBlur(int32_t strength);
void rzb_GetSunWorldPos(float out[4]);
void rzb_DispBar();
void rzb_StaffRollMain();

// Set by the front end's layout change; stays 0 while that is the least form.
extern int32_t current_layout_id;
// Written by the front end's staff roll: it runs (the passes draw it and keep the letterbox off),
// and the shift of the screen centre in pixels while it runs.
extern int32_t staffRollStartFlag;
extern float staffRollCenterOffsetX;
