// One pass of the pool's surface simulation (the base wave, five live ripples, both meshes'
// vertices and texture coordinates) on a 9 x 9 and a 32 x 32 grid.
#include "qr_ids.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/object/pool.hpp"
#include "src/render/dobj.hpp"
#include "src/stage/csvsystem.hpp"

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// Builds a pool by hand from zeroed objects and times its surface update, with the grid size n
// taken from the benchmark argument. The sine table, matrices and status values are set before the
// pool is made. Each pass rewrites the ripples' age and strength before the update, so the work
// does not die away as the iterations add up.
void BM_UpdatePoolGeo(benchmark::State& state) {
    iosMallocInitSystemPartitions();
    InitTableSin();
    InitMatrixDrive();
    systemStatus.VSYNC_TIMING = 0, systemStatus.FRAME_STEP = 2, systemStatus.GAME_PAUSE = 0;
    alignas(16) static quvZoq0FMATRIX table[MATRIX_MAX_LATER];
    for (quvZoq0FMATRIX& m : table) _UnitMatrix(m);
    // matrixptr is shared with the rest of the program, so the old value is put back on both ways
    // out.
    quvZoq0FMATRIX* saved = matrixptr;
    matrixptr = table;
    const int n = int(state.range(0));
    GObj pool, faller;
    std::memset(static_cast<void*>(&pool), 0, sizeof pool);
    std::memset(static_cast<void*>(&faller), 0, sizeof faller);
    pool.kind = OBJKIND_POOL;
    SObjSimpleSetting geo{{0, 0, 0, 1}, {0, 0, 0, 0}, {float(n), 100.0f, float(n), 1}, 0x40608000};
    pool.d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
    faller.d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
    if (!InitPoolGeo(&pool, &geo) || !CheckPoolHasGridMesh(&pool)) {
        state.SkipWithError("no pool");
        matrixptr = saved;
        return;
    }
    PoolExtGeo* p = poolExtGeo(&pool);
    for (int i = 0; i < kPoolRipples; i++) {
        // With n = 9 the centre is 4 and the ripples lie on a diagonal: (2, 6), (3, 5), (4, 4),
        // (5, 3), (6, 2).
        p->rippleInfo[i] = RippleInfo{(n >> 1) + i - 2, (n >> 1) - i + 2, 10.0f, -20.0f, 0.5f, 60.0f};
    }
    for (auto _ : state) {
        for (RippleInfo& r : p->rippleInfo) r.frame = 60.0f, r.emphasis = 0.5f; // radius 180 each
        updatePoolGeo(&pool);
        benchmark::DoNotOptimize(p->fieldData[0][0]);
    }
    matrixptr = saved;
}
BENCHMARK(BM_UpdatePoolGeo)->Arg(9)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace
