#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/frontend/frontend_play.hpp"

#include "src/render/render_hooks.hpp"
#include "src/sound/snd_adpcm.hpp"
#include "src/sound/sound.hpp"

namespace {
constexpr int32_t kBattleStream = 4;
}

void frontendRegisterRenderHooks() {
    renderHooks.staffRollMain = staffRollMain;
}

// The battle music's stream (row 4) has an open segment.
int fightSoundPlayChk() {
    return soundDataAreaSearch(uint32_t(kAdpcmCsv) * 65536u + uint32_t(kBattleStream)) ? 1 : 0;
}
