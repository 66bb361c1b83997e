#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"

#include "src/render/render_hooks.hpp"

int32_t kanbanCommonRead;

void kanbanInit(int) {}
void kanbanBootInit() {}
void kanbanBootStart() {}
void kanbanBootMain() {}
void kanbanExec() {}
void staffRollMain() {}

void frontendRegisterRenderHooks() {
    renderHooks.staffRollMain = staffRollMain;
}
