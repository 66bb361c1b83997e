// Converting every sample model into its packets, as a stage load does (the textures stay).
#include "src/ios/ios_memory.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/pobj.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"
#include "tools/model_fixtures.hpp"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

// Works in two stages: the textures are registered once with partition 0 selected, then the models
// are converted over and over with partition 1 selected, so clearing up after a pass leaves the
// textures in place.
void BM_ConvertSampleModels(benchmark::State& state) {
    iosMallocInitSystemPartitions();
    malloc_SetPartition(0);
    texLists = 0;
    std::vector<FixtureMember> models;
    for (const FixtureMember& m : modelFixtures()) {
        // A texture is registered under its name without the four characters of the extension, so
        // "a.kx2" becomes "a". Skeletons are skipped, and all that remains counts as a model.
        if (m.name.ends_with(".kx2")) {
            std::string base = m.name.substr(0, m.name.size() - 4);
            tex_InitTexture(base.c_str(), m.data.data(), int32_t(m.data.size()));
        } else if (!m.name.ends_with(".skb")) {
            models.push_back(m);
        }
    }
    // The conversion's console lines would dominate the figure.
    std::fflush(stdout);
    // Keeps a copy of the real output in keep. The flush before this sends earlier text to the
    // right place, and the flush after the loop must come before the restore, or buffered
    // conversion lines would still reach the console.
    int keep = dup(1), null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    malloc_SetPartition(1);
    for (auto _ : state) {
        for (const FixtureMember& m : models) {
            PObj* o = m.name.ends_with(".w4s")
                          ? AllocPObj(m.data.data(), int32_t(m.data.size()), m.name.c_str())
                          : InitPObj(m.data.data(), int32_t(m.data.size()), m.name.c_str(), 0, 0, 0);
            benchmark::DoNotOptimize(o);
        }
        // Every pass allocates its models anew, so the partition is emptied between passes to keep
        // it from filling up. The pause leaves that out of the figure.
        state.PauseTiming();
        iosMallocResetPartition(ios_partition_tolv);
        state.ResumeTiming();
    }
    std::fflush(stdout);
    dup2(keep, 1);
    close(null);
    close(keep);
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(models.size()));
}
BENCHMARK(BM_ConvertSampleModels)->Unit(benchmark::kMicrosecond);

} // namespace
