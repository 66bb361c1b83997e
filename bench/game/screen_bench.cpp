// A frame of the key configuration screen (55, items 282-340) with its menu texture bound: the
// engine's run and the items' packets into the debug list (target: under 50 microseconds).
#include "bench_program.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/screen_table.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/tex.hpp"
#include "tools/menu_art.hpp"

#include <benchmark/benchmark.h>

namespace {

// Brings the layout engine to screen 55, then times one engine run per pass. The menu textures are
// loaded before the engine is started, and the switch is followed by up to 100 untimed runs that
// let the fade-in finish, so the fade is kept out of the figure.
void body(benchmark::State& state) {
    benchRenderStart();
    malloc_SetPartition(0);
    for (int t : kMenuTexRows) {
        const std::string file = menuTextureFile(t);
        tex_InitTexture(menuTextureMember(t), file.data(), int32_t(file.size()));
    }
    init_layout_texture(3);
    exec_layout_texture();
    lt_switch_layout(55);
    // The cap keeps a switch that never happens from looping for ever; the check after the loop
    // turns that case into an error.
    for (int i = 0; i < 100 && !(current_layout_id == 55 && lt_fade_status() == FADE_IN_COMPLETE); i++) {
        dl_Clear();
        exec_layout_texture();
    }
    if (current_layout_id != 55) {
        state.SkipWithError("the key configuration screen did not come up");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dl_Clear();
        debug_ResetBar();
        state.ResumeTiming();
        exec_layout_texture();
    }
    // Items per pass are the upper bound of the screen's range less the lower.
    state.SetItemsProcessed(int64_t(state.iterations()) *
                            (texLayout[55].property[1] - texLayout[55].property[0]));
}

void BM_KeyConfigScreenFrame(benchmark::State& state) {
    benchInProgramThread(state, body);
}
BENCHMARK(BM_KeyConfigScreenFrame)->Unit(benchmark::kMicrosecond);

} // namespace
