// One geometry pass of the humanoid in the direct-play mode (6) over the character room's
// collision: natural pose, the floor probe, the joint matrices (target: under 30 microseconds).
#include "src/actor/fieldcollision.hpp"
#include "src/actor/fieldcollision_local.hpp"
#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_field.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "tools/cl_rooms.hpp"
#include "tools/motion_gen.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <vector>

namespace {

// Handed to collision_Parse as its allocator, which is why the parsed block is released with
// std::free at the end of the benchmark.
void* heapBlock(size_t n) {
    return std::malloc(n);
}

void BM_GeometryPassDirectPlay(benchmark::State& state) {
    InitTableSin();
    InitMatrixDrive();
    FieldCollisionRegisterMotionHooks();
    // The room: one object at the origin carrying the collision.
    GObj floor{};
    DObj fd = initialDObj;
    quvZoq0FMATRIX fm;
    quvZoq0UnitMatrix(fm);
    const std::string file = clWrite(clRoomCharaTest());
    fd.collisionHead = collision_Parse(file.data(), file.size(), heapBlock, nullptr);
    fd.matrix = &fm;
    fd.matrixnum = 1;
    floor.d.dobj = &fd;
    // Only the room goes into the object list. The figure is passed directly to the geometry call,
    // so the collision search meets one object and never the figure itself.
    gObjList[0] = &floor;
    gObjListCounter = 1;

    std::vector<Skelton> skel = humanoidSkeleton();
    std::vector<std::array<float, 16>> matrices(kHumanoidNodes);
    std::vector<std::array<float, 4>> quats(kHumanoidNodes);
    std::vector<MotionRotElem> pose(kHumanoidNodes);
    InitMotionRotElem(pose.data(), kHumanoidNodes);
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    // No link leads to a node here, so a lookup through skelFocus finds nothing. The joint matrix
    // benchmark fills this table from the skeleton instead.
    focus.fill(-1);
    DObj d = initialDObj;
    // The object only borrows these vectors, so they must be neither resized nor destroyed before
    // the loop ends. The matrix and quaternion arrays need one entry for each of the
    // kHumanoidNodes nodes.
    d.skelton = skel.data();
    d.nbSkeltons = d.matrixnum = kHumanoidNodes;
    d.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
    d.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
    d.skelFocus = focus.data();
    InitMotionGeoInfo(&d.animation.geoInfo, 0, -60, 0, 0, 0, 0);
    InitMotionStateInfo(&d.animation.stateInfo);
    d.animation.stateInfo.rootUpdateMode = 6;
    d.animation.stateInfo.ikCalcFlag = 0;
    GObj g{};
    g.d.dobj = &d;
    alignas(16) float root[4] = {0, -60, 0, 1}, vel[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        // The root moves one unit along z each pass, so the floor probe does not repeat a single
        // spot. After 500 the sum is 501 and wraps to -500, which keeps the walk within -500 to
        // 500.
        root[2] += 1.0f;
        if (root[2] > 500.0f) root[2] = -500.0f;
        GetGeometryOfMotion(&g, pose.data(), pose.data(), root, vel, 1.0f, -1);
        benchmark::DoNotOptimize(matrices.data());
    }
    // The list is emptied before the block is freed, so that no later search can reach freed
    // collision data through gObjList.
    gObjListCounter = 0;
    std::free(fd.collisionHead);
}
BENCHMARK(BM_GeometryPassDirectPlay);

} // namespace
