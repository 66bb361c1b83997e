#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"

#include "src/render/render_hooks.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"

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
