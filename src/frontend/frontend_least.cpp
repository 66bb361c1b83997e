#include "src/frontend/frontend.hpp"

#include "src/isys/isys_gobj.hpp"
#include "src/render/render_hooks.hpp"

int32_t kanbanCommonRead;
int32_t lt_current_layout = -1;

void lt_switch_layout(int layout) {
    lt_current_layout = layout;
}
// Without the screen table every stage starts straight in play, and play runs object list 0.
void init_layout_texture(int) { isysGObjActiveLink(0, 1); }
void exec_layout_texture() {}
void kanbanInit(int) {}
void kanbanBootInit() {}
void kanbanBootStart() {}
void kanbanBootMain() {}
void kanbanExec() {}
void staffRollMain() {}

void frontendRegisterRenderHooks() { renderHooks.staffRollMain = staffRollMain; }
