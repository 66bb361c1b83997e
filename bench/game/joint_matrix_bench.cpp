// The joint matrices of the humanoid with the joint rules at work: a look-at with the chest
// turning, both hands reaching for targets, the body leaning (target: under 30 microseconds).
#include "src/math/drive.hpp"
#include "src/math/quaternion.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/motion/motion_orient.hpp"
#include "tools/motion_gen.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

void BM_JointMatricesLookAtAndHands(benchmark::State& state) {
    InitTableSin();
    InitMatrixDrive();
    std::vector<Skelton> skel = humanoidSkeleton();
    std::vector<std::array<float, 16>> matrices(kHumanoidNodes);
    std::vector<std::array<float, 4>> quats(kHumanoidNodes);
    std::vector<MotionRotElem> pose(kHumanoidNodes);
    std::vector<MotionInterpElem> interp(kHumanoidNodes, initialNodeInterp);
    std::vector<MotionLimitDef*> limits(kHumanoidNodes, nullptr);
    InitMotionRotElem(pose.data(), kHumanoidNodes);
    // The pose starts from each node's own rotation in the skeleton, so what moves away from it in
    // the result comes from the joint rules and not from a motion.
    for (int n = 0; n < kHumanoidNodes; n++)
        std::copy(skel[size_t(n)].q, skel[size_t(n)].q + 4, pose[size_t(n)].q);
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    focus.fill(-1);
    // Builds the table from link to node. The range check keeps nodes without a link, or with one
    // outside the table, from writing out of bounds. If two nodes had the same link, the later one
    // would stay.
    for (int n = 0; n < kHumanoidNodes; n++)
        if (skel[size_t(n)].focusLink >= 0 && skel[size_t(n)].focusLink < kSkeltonFocusLinks)
            focus[size_t(skel[size_t(n)].focusLink)] = int8_t(n);
    DObj d = initialDObj;
    d.skelton = skel.data();
    d.nbSkeltons = d.matrixnum = kHumanoidNodes;
    d.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
    d.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
    d.skelFocus = focus.data();
    AObj& a = d.animation;
    InitMotionGeoInfo(&a.geoInfo, 0, -60, 0, 0, 0, 0);
    InitMotionStateInfo(&a.stateInfo);
    // The limit array starts out all null. The object must point to it before
    // SetNodeRotationLimitDataTable is called, since that call receives only the object and the
    // table's numbers.
    a.nodeInterp = interp.data();
    a.nodeLimit = limits.data();
    GObj g{};
    g.d.dobj = &d;
    SetNodeRotationLimitDataTable(&g, 0, 12); // the boy's head, chest and arm limits
    MotionGeoInfo& geo = a.geoInfo;
    geo.lookAtEnable = geo.turnChestEnable = 1;
    geo.lookAtTargetMode = LOOKATMODE_NORMAL;
    geo.lookAtTargetPos[0] = 100, geo.lookAtTargetPos[1] = -120, geo.lookAtTargetPos[2] = 200;
    geo.rootBank = 600;
    // The two targets mirror each other at x = 20 and x = -20. At y = -90 they lie 30 above the
    // root, which stands at y = -60, because up is negative.
    geo.leftHandIKInfo.mode = geo.rightHandIKInfo.mode = HANDIKMODE_DIRECT_TARGET;
    geo.leftHandIKInfo.pos[0] = 20, geo.leftHandIKInfo.pos[1] = -90, geo.leftHandIKInfo.pos[2] = 20;
    geo.rightHandIKInfo.pos[0] = -20, geo.rightHandIKInfo.pos[1] = -90, geo.rightHandIKInfo.pos[2] = 20;
    const float root[4] = {0, -60, 0, 1};
    // Counts iterations to move the look-at target, and starts again at 0 on each call of the
    // benchmark.
    int frame = 0;
    for (auto _ : state) {
        // Sweeps the target sideways and replaces the x of 100 set above. Frame 0 gives -100,
        // frame 199 gives 99 and frame 200 jumps back to -100, so the head and chest are solved
        // for many angles and not just one.
        geo.lookAtTargetPos[0] = float(frame++ % 200 - 100);
        GetMatrixOfMotion(&g, pose.data(), root);
        benchmark::DoNotOptimize(matrices.data());
    }
}
BENCHMARK(BM_JointMatricesLookAtAndHands);

} // namespace
