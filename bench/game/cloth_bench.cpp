// Cloth steps: the grid cloth of 8 strands of 12 points in wind, and a looped skirt of 9 strands
// of 6 points around two cylinders on an identity skeleton (target: under 50 microseconds each).
#include "formats/skb.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/cloth.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/wind.hpp"
#include "src/render/dobj.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

// The tables and the wind are global, so they are set before any cloth is built. The wind starts
// at x = -500, upstream of both cloths, and points along +x.
void setUp() {
    iosMallocInitSystemPartitions();
    InitTableSin();
    InitMatrixDrive();
    alignas(16) const quvZoq0FVECTOR at = {-500, 0, 0, 1}, dir = {1, 0, 0, 0};
    InitWindField(WIND_PARALLEL, at, dir, 3.0f);
}

void BM_GridCloth8x12(benchmark::State& state) {
    setUp();
    std::vector<ChainSkeltonFixPoint> fix(8);
    // The fixed points lie along x at 0, 10, 20 up to 70, one for each strand. With skel at -1
    // they name no skeleton node, which fits the null object passed to GetClothAnimation.
    for (int i = 0; i < 8; i++) {
        fix[size_t(i)] = ChainSkeltonFixPoint{};
        fix[size_t(i)].skel = -1;
        fix[size_t(i)].vLen = 10.0f;
        fix[size_t(i)].point[0] = 10.0f * float(i), fix[size_t(i)].point[3] = 1.0f;
    }
    // The row with -1 closes the list. The first row borrows fix.data(), and def is handed over
    // again on every step, so neither may go away or be resized while the loop runs.
    const ClothGridInfo def[2] = {{8, 10.0f, 12, 0, fix.data(), nullptr, 3.0f},
                                  {-1, 0, 0, 0, nullptr, nullptr, 0}};
    ClothInfo* info = InitClothes(def);
    ClothElem& c = info->clothes[0];
    alignas(16) quvZoq0FMATRIX m;
    _UnitMatrix(m);
    for (auto _ : state) {
        // The vertices and velocities are updated in place and not reset, so each iteration is the
        // next step of one continuous simulation.
        GetClothAnimation(c.verts, c.velos, nullptr, m, def, 0, nullptr, 0);
        benchmark::DoNotOptimize(c.verts[7][11][0]);
    }
}
BENCHMARK(BM_GridCloth8x12);

void BM_Skirt9x6(benchmark::State& state) {
    setUp();
    static std::array<std::array<float, 16>, 3> mats;
    for (auto& a : mats) a = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    static Skelton skel[3];
    static int8_t focus[53];
    // Everything is -1, for no node, except that links 0 and 1 lead to nodes 0 and 1, the two that
    // carry the cylinders.
    for (int8_t& f : focus) f = -1;
    focus[0] = 0, focus[1] = 1;
    DObj d = initialDObj;
    d.matrix = reinterpret_cast<float(*)[4][4]>(mats.data());
    d.matrixnum = 3;
    d.skelton = skel;
    d.nbSkeltons = 3;
    d.skelFocus = focus;
    GObj g{};
    g.d.dobj = &d;
    std::vector<ChainUV> uv(6, ChainUV{0, 0});
    std::vector<ChainFixPoint2> fix(9);
    for (int u = 0; u < 9; u++) {
        // The remainder closes the loop: strand 8 gets angle 0 again and so the same place as
        // strand 0, while strand 2 gets a quarter turn and sits at about (0, 0, 22).
        const float a = 6.2831853f * float(u % 8) / 8.0f;
        ChainFixPoint2& f = fix[size_t(u)];
        f = ChainFixPoint2{};
        f.len = 6.0f;
        f.pos[0] = 22.0f * std::cos(a), f.pos[2] = 22.0f * std::sin(a), f.pos[3] = 1.0f;
        // The direction to the next point leans outward by 2 for a drop of 5.6, a length of about
        // 5.95, just under the segment length of 6.
        f.nextDir[0] = 2.0f * std::cos(a), f.nextDir[1] = 5.6f, f.nextDir[2] = 2.0f * std::sin(a);
        f.cls[0] = {0, 1.0f};
        f.cls[1] = {-1, 0.0f};
        // All nine strands share the same six texture coordinates, so uv must keep its storage for
        // as long as the cloth is in use.
        f.cuv = uv.data();
    }
    const ClothGridInfo2 def = {9, 6, 1, {128, 128, 128, 128}, nullptr, fix.data(), 17.0f};
    // The two cylinders stand on nodes 0 and 1, mirrored at z = 10 and z = -10, well inside the
    // skirt's radius of 22. The row that starts with -1 ends the list.
    const CylinderInfo cyls[] = {{0, -16, 16, 7, 0, {0, 10, 10, 1}, 1, 0},
                                 {0, -16, 16, 7, 1, {0, 10, -10, 1}, -1, 0},
                                 {-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0}};
    ClothElem2* c = InitCloth4D(&g, &def, cyls);
    for (auto _ : state) {
        GetCloth4D(c, 3.0f, 0.98f);
        benchmark::DoNotOptimize(c->verts[3][5][0]);
    }
}
BENCHMARK(BM_Skirt9x6);

} // namespace
