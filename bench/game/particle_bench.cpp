// A frame of 128 looping particle effects of 80 particles: every slot stepped and drawn into the
// particle display list (target: under 1.5 ms a frame).
#include "formats/pef.hpp"
#include "bench_program.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/quaternion.hpp"
#include "src/object/particle.hpp"
#include "src/object/particle_package.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"

#include <benchmark/benchmark.h>

namespace {

// Starts one looping effect in each slot, then times stepping and drawing them all. The order of
// the set-up matters: the texture and package 0 exist before an effect is started from them, and
// the world-view matrix is set before the common matrix is made. The effects are started once and
// kept, so each pass carries on from where the one before left them.
void body(benchmark::State& state) {
    benchRenderStart();
    InitMatrixDrive();
    InitDelayFree();
    texLists = 0;
    malloc_SetPartition(1);
    const std::string tex = kx2Write(kx2Pattern(KX2_RGB32, 64, 64, 1));
    tex_InitTexture("enemy_tex01", tex.data(), int32_t(tex.size()));
    PartEffectPackage p = kPefDefault; // looping, 80 particles
    SetParticleEffectPackage(0, &p, int32_t(sizeof p));
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_MakeCommonMatrix();
    InitParticleEffects();
    for (int i = 0; i < kParticleEffectSlots; i++) {
        alignas(16)
            const float at[4] = {float(i % 16 - 8) * 100.0f, float(i / 16 - 4) * 100.0f, 2000.0f, 1.0f};
        // Slot 17 starts at x = (1 - 8) * 100 = -700, y = (1 - 4) * 100 = -300. One refused start
        // ends the run, since the item count at the end takes every slot as live.
        if (SetParticleEffect(0, at, IdentityQuaternion) < 0) {
            state.SkipWithError("start refused");
            return;
        }
    }
    for (auto _ : state) {
        state.PauseTiming();
        dl_Clear();
        debug_ResetBar();
        state.ResumeTiming();
        ExecParticleEffects();
        DispParticleEffects();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticleEffectSlots * 80);
}

void BM_Particles128Effects(benchmark::State& state) {
    benchInProgramThread(state, body);
}
BENCHMARK(BM_Particles128Effects)->Unit(benchmark::kMicrosecond);

} // namespace
