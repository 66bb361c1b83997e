/*
 * Forwards the frame's calls into higher layers through one shared table of function pointers. The
 * entry is tested at the moment of the call, so a layer may register or withdraw a function
 * between frames.
 */
#include "src/render/render_hooks.hpp"
#include "src/render/render_hooks_local.hpp"

RenderHooks renderHooks;

int32_t staffRollStartFlag;
float staffRollCenterOffsetX;
int32_t current_layout_id;

void rzb_FullScreenEffectBefore() {
    if (renderHooks.fullScreenEffectBefore) renderHooks.fullScreenEffectBefore();
}
void rzb_FullScreenEffectAfter() {
    if (renderHooks.fullScreenEffectAfter) renderHooks.fullScreenEffectAfter();
}
void rzb_MotionBlur() {
    if (renderHooks.motionBlur) renderHooks.motionBlur();
}
void rzb_SetMotionBlur(int32_t strength) {
    if (renderHooks.setMotionBlur) renderHooks.setMotionBlur(strength);
}
void rzb_GetSunWorldPos(float out[4]) {
    // Returning here skips the fallback below, so a registered function has to fill all four
    // floats.
    if (renderHooks.getSunWorldPos) return renderHooks.getSunWorldPos(out);
    out[0] = 0.0f, out[1] = 0.0f, out[2] = 1.0f, out[3] = 0.0f;
}
void rzb_DispBar() {
    if (renderHooks.dispBar) renderHooks.dispBar();
}
void rzb_StaffRollMain() {
    if (renderHooks.staffRollMain) renderHooks.staffRollMain();
}
