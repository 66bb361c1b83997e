/*
 * Puts staffRollMain into the render hook table, so it can be called through that pointer.
 */
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"

#include "src/render/render_hooks.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"

void frontendRegisterRenderHooks() {
    renderHooks.staffRollMain = staffRollMain;
}
