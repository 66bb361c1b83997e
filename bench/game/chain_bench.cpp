// The character room's strands: a step of the 20-node rope (GetChainAnimation) and a frame of
// the 6-node hanging chain held in its swing (ChainGeo); target under 20 microseconds each.
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/chain.hpp"
#include "src/object/hang_chain.hpp"
#include "src/stage/csvsystem.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The cost of a step can depend on the frame step, so it is pinned here to the pair of values that
// benchRenderStart uses for 30 frames a second. Both benchmarks call this first, before they build
// any chain or object.
void setUp() {
    iosMallocInitSystemPartitions();
    InitTableSin();
    InitMatrixDrive();
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
}

// Looks up objKindData by kind without a range check, so kind must be a valid index. A kind with
// no geoInitFunc keeps the extGeo that CSVSYSTEM_InitDObj gave it. The object comes back by value,
// but its DObj is reached through a pointer.
GObj placed(int kind, float y, float sx, float sy, float sz) {
    GObj g{};
    SObjSimpleSetting geo{{-150.0f, y, 0.0f, 1.0f}, {0, 0, 0, 0}, {sx, sy, sz, 1.0f}, 0};
    g.kind = kind;
    g.d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
    if (auto init = objKindData[size_t(kind)].geoInitFunc) g.d.dobj->extGeo = init(&g, &geo);
    return g;
}

void BM_RopeChainAnimation(benchmark::State& state) {
    setUp();
    ChainGridInfo def[2] = {{20, {-1, 20.0f, {-150.0f, -400.0f, 0.0f, 1.0f}, {0, 0, 0, 0}}, 10.0f},
                            {-1, {-1, 0.0f, {0, 0, 0, 0}, {0, 0, 0, 0}}, 0.0f}};
    ChainInfo* ci = InitChains(def);
    // Node 19 is the last of the 20. Moving it 60 sideways once takes the rope off its rest line,
    // and later iterations go on from wherever the previous step left it.
    ci->chains[0].verts[19][0] += 60.0f; // swinging
    for (auto _ : state) {
        GetChainAnimation(ci, nullptr, nullptr);
        benchmark::DoNotOptimize(ci->chains[0].verts[19][0]);
    }
}
BENCHMARK(BM_RopeChainAnimation);

void BM_HeldChainGeo(benchmark::State& state) {
    setUp();
    GObj chain = placed(OBJKIND_CHAIN, -320.0f, -1.0f, 300.0f, 45.0f);
    GObj holder = placed(0, -60.0f, 1, 1, 1);
    const auto* c = static_cast<const ChainExtGeo*>(chain.d.dobj->extGeo);
    // The holder's motion and frame are set before HoldChain and the loop never advances them, so
    // each ChainGeo call sees the same holder pose at frame 25.
    holder.d.dobj->animation.stateInfo.motionKind = MOT_BOY_CHAIN_SWINGSTART;
    holder.d.dobj->animation.stateInfo.frame = 25.0f;
    HoldChain(&chain, &holder, c->node[3].pos);
    for (auto _ : state) {
        ChainGeo(&chain);
        benchmark::DoNotOptimize(c->node[5].pos[0]);
    }
}
BENCHMARK(BM_HeldChainGeo);

} // namespace
