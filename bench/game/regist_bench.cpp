// Registering 200 lit rigid objects (the sample cube, three flat lights) in one frame: matrix and
// light packets, list choice, texture, material, program starts and strip references
// (target: under 0.5 ms a frame).
#include "bench_program.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/pobj.hpp"
#include "src/render/regist_packet.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"
#include "tools/model_fixtures.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

// Times reg_DispObj over objects that share one model but have their own matrix, light and drawing
// values. The texture goes in before the model that names it, and the objects are linked up once
// and reused in each pass. A pass starts from an emptied list and a fresh common matrix, both done
// off the clock, and the packet count is reported beside the time.
constexpr int kObjects = 200;

// d is pointed at the other members of its own element, so an element must not move once linked.
// The vector is therefore made at full size and not grown.
struct Placed {
    DObj d = initialDObj;
    Light light = initialLight;
    alignas(16) float m[4][4];
    ObjDat rts{};
};

void body(benchmark::State& state) {
    benchRenderStart();
    texLists = 0;
    malloc_SetPartition(1);
    const std::string tex = kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1));
    tex_InitTexture("fxcube", tex.data(), int32_t(tex.size()));
    // The conversion's console line would dominate the figure.
    std::fflush(stdout);
    // The descriptor itself is redirected, not just the stdio stream. The flush before it keeps
    // earlier text out of /dev/null, and the flush after the conversion sends the buffered line
    // there before the console is restored.
    int keep = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    const std::string file = w4nWrite(fixtureCube());
    PObj* o = InitPObj(file.data(), int32_t(file.size()), "fxcube", 0, 0, 0);
    std::fflush(stdout);
    dup2(keep, 1);
    close(null);
    close(keep);
    if (!o) {
        state.SkipWithError("cube refused");
        return;
    }
    light_InitLight();
    light_AddLight(nullptr, 0, LIGHT_FLAT);
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    std::vector<Placed> objs(kObjects);
    for (int i = 0; i < kObjects; i++) {
        Placed& p = objs[size_t(i)];
        _UnitMatrix(p.m);
        // Object 21 is at x = (1 - 10) * 100 = -900, y = (1 - 5) * 100 = -400.
        p.m[3][0] = float(i % 20 - 10) * 100.0f, p.m[3][1] = float(i / 20 - 5) * 100.0f, p.m[3][2] = 2000.0f;
        p.rts.scale[0] = p.rts.scale[1] = p.rts.scale[2] = p.rts.scale[3] = p.rts.dissolvescale = 1.0f;
        p.d.polygon = o;
        p.d.light = &p.light;
        p.light.id = 2;
        p.d.matrixnum = 1;
        p.d.matrix = &p.m;
        p.d.rts = &p.rts;
    }
    for (auto _ : state) {
        state.PauseTiming();
        dl_Clear();
        debug_ResetBar();
        rzb_MakeCommonMatrix();
        state.ResumeTiming();
        for (Placed& p : objs) reg_DispObj(&p.d);
        benchmark::DoNotOptimize(packets);
    }
    state.counters["packets"] = double(packets);
}

void BM_Register200LitRigid(benchmark::State& state) {
    benchInProgramThread(state, body);
}
BENCHMARK(BM_Register200LitRigid)->Unit(benchmark::kMicrosecond);

} // namespace
