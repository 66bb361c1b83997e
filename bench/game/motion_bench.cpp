// Sampling the humanoid's walk at fractional frames: every node decoded twice and slerped (the
// per-object pose of a motion step), and the cross-fade of two such poses.
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_pose.hpp"
#include "tools/motion_gen.hpp"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Walk {
    std::string bytes = humanoidMob(HM_WALK);
    std::vector<std::max_align_t> room;
    std::vector<Skelton> skel = humanoidSkeleton();
    Motion* motion = nullptr;
    Walk() {
        InitTableSin();
        InitMatrixDrive();
        skel.push_back({-1, 0, {}, {}, {}, -1, -1, -1, 0});
        MotionFileInfo info{};
        const char* why = nullptr;
        motionFileCheck(bytes.data(), int32_t(bytes.size()), &info, &why);
        room.resize(motionRecordBytes(info) / sizeof(std::max_align_t) + 1);
        motion = motionRecordBuild(room.data(), bytes.data(), int32_t(bytes.size()), info);
    }
};

void BM_GetFloatingMotionHumanoid(benchmark::State& state) {
    Walk w;
    MotionRotElem pose[kHumanoidNodes];
    const uint8_t flags[kHumanoidNodes] = {};
    float root[4];
    float frame = 0.3f;
    for (auto _ : state) {
        GetFloatingMotion(pose, root, w.motion, frame, kHumanoidNodes, flags, w.skel.data());
        benchmark::DoNotOptimize(pose);
        frame += 0.37f;
    }
}
BENCHMARK(BM_GetFloatingMotionHumanoid);

void BM_CrossFadeHumanoid(benchmark::State& state) {
    Walk w;
    MotionRotElem a[kHumanoidNodes], b[kHumanoidNodes], d[kHumanoidNodes];
    const uint8_t flags[kHumanoidNodes] = {};
    float ra[4], rb[4], rd[4];
    GetFloatingMotion(a, ra, w.motion, 3.25f, kHumanoidNodes, flags, w.skel.data());
    GetFloatingMotion(b, rb, w.motion, 11.5f, kHumanoidNodes, flags, w.skel.data());
    for (auto _ : state) {
        GetBlendedMotion(d, rd, a, ra, b, rb, 0.4f, flags, kHumanoidNodes);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_CrossFadeHumanoid);

} // namespace
