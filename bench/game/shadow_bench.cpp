// Building the shadow volumes of 20 cubes (the sample cube's shadow box, swept 250 units along
// a slanted direction) in one frame: sweep ends, facing test, guard test and prism packets.
#include "bench_program.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/shadow.hpp"
#include "tools/model_fixtures.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// Times shadow_RenderVolume over casters that share one shadow model. The model's data is prepared
// once, the casters are placed with the same sweep direction, and each pass builds their volumes
// again into an emptied list. Clearing is off the clock, and the prism figure is read from the
// strips counter after the last pass.
constexpr int kCubes = 20;

// d holds the address of m in the same element, so the vector must keep its size after the set-up
// loop.
struct Caster {
    DObj d = initialDObj;
    alignas(16) float m[4][4];
};

void body(benchmark::State& state) {
    benchRenderStart();
    malloc_SetPartition(1);
    const std::string file = w4nWrite(fixtureCubeShadow());
    PObj* o = AllocPObj(file.data(), int32_t(file.size()), "fxcube");
    // The null test comes first, so shadow_MakeObjectData is not called without a model; 0 is its
    // success value.
    if (!o || shadow_MakeObjectData(o) != 0) {
        state.SkipWithError("shadow model refused");
        return;
    }
    o->shadowLength = 250.0f;
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_MakeCommonMatrix();
    std::vector<Caster> objs(kCubes);
    for (int i = 0; i < kCubes; i++) {
        Caster& c = objs[size_t(i)];
        _UnitMatrix(c.m);
        // Caster 7 is at x = (2 - 2) * 150 = 0, y = (1 - 2) * 120 = -120.
        c.m[3][0] = float(i % 5 - 2) * 150.0f, c.m[3][1] = float(i / 5 - 2) * 120.0f, c.m[3][2] = 1200.0f;
        c.d.polygon = c.d.shadow = o;
        c.d.matrixnum = 1;
        c.d.matrix = &c.m;
        c.d.shadowVector[0] = 0.3f, c.d.shadowVector[1] = 0.9f, c.d.shadowVector[2] = 0.3f;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dl_Clear();
        debug_ResetBar();
        state.ResumeTiming();
        for (Caster& c : objs) shadow_RenderVolume(&c.d);
        benchmark::DoNotOptimize(polygons);
    }
    state.counters["prisms"] = double(strips);
}

void BM_ShadowVolumes20Cubes(benchmark::State& state) {
    benchInProgramThread(state, body);
}
BENCHMARK(BM_ShadowVolumes20Cubes)->Unit(benchmark::kMicrosecond);

} // namespace
