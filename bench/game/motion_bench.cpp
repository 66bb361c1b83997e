// Sampling the humanoid's walk at fractional frames: every node decoded twice and slerped (the
// per-object pose of a motion step), the cross-fade of two such poses, and the state machine's
// frame of a figure in a cross-fade.
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_file.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_orient.hpp"
#include "src/motion/motion_orient_local.hpp"
#include "src/motion/motion_pose.hpp"
#include "tools/motion_gen.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Owns all that a built walk needs. The motion record is built inside room, so a Walk must outlive
// each use of motion and should not be copied: the copy's pointer would still lead into the
// original's storage. The constructor also prepares the sine table and matrix drive for its users.
struct Walk {
    std::string bytes = humanoidMob(HM_WALK);
    std::vector<std::max_align_t> room;
    std::vector<Skelton> skel = humanoidSkeleton();
    Motion* motion = nullptr;
    Walk() {
        InitTableSin();
        InitMatrixDrive();
        // Adds one closing record with -1 links after the real nodes. Callers pass kHumanoidNodes
        // as the count, which leaves it out.
        skel.push_back({-1, 0, {}, {}, {}, -1, -1, -1, 0});
        MotionFileInfo info{};
        const char* why = nullptr;
        // The check fills in info, which both the size calculation and the build rely on, so it
        // has to come first.
        motionFileCheck(bytes.data(), int32_t(bytes.size()), &info, &why);
        // The division rounds down, and the extra element makes up for the remainder. With 16-byte
        // elements, a record of 100 bytes gives 6 + 1 = 7 elements, or 112 bytes. Using
        // max_align_t also gives the record suitable alignment.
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
        // An uneven step keeps the frame between whole frames nearly always: 0.3, 0.67, 1.04 and
        // so on. A whole number could spare the sampler its second decode and the slerp.
        frame += 0.37f;
    }
}
BENCHMARK(BM_GetFloatingMotionHumanoid);

void BM_CrossFadeHumanoid(benchmark::State& state) {
    Walk w;
    MotionRotElem a[kHumanoidNodes], b[kHumanoidNodes], d[kHumanoidNodes];
    const uint8_t flags[kHumanoidNodes] = {};
    float ra[4], rb[4], rd[4];
    // Both poses are sampled before the loop, so the timing covers only the blend, at a fixed
    // weight of 0.4.
    GetFloatingMotion(a, ra, w.motion, 3.25f, kHumanoidNodes, flags, w.skel.data());
    GetFloatingMotion(b, rb, w.motion, 11.5f, kHumanoidNodes, flags, w.skel.data());
    for (auto _ : state) {
        GetBlendedMotion(d, rd, a, ra, b, rb, 0.4f, flags, kHumanoidNodes);
        benchmark::DoNotOptimize(d);
    }
}
BENCHMARK(BM_CrossFadeHumanoid);

} // namespace

namespace {

// A humanoid figure in a long cross-fade from the walk to the run: the state machine's frame
// (sampling, bank, cross-fade, natural pose, triggers, frame counter).
void BM_ExecMotionOrientCrossFade(benchmark::State& state) {
    // Besides the walk's data, this sets up the sine table and matrix drive that the state
    // machine's frame needs.
    Walk w;
    const std::string runBytes = humanoidMob(HM_RUN);
    std::vector<std::max_align_t> runRoom;
    MotionFileInfo info{};
    const char* why = nullptr;
    motionFileCheck(runBytes.data(), int32_t(runBytes.size()), &info, &why);
    runRoom.resize(motionRecordBytes(info) / sizeof(std::max_align_t) + 1);
    Motion* run = motionRecordBuild(runRoom.data(), runBytes.data(), int32_t(runBytes.size()), info);

    std::array<MotionKind, 2> kinds{};
    // Both motions get the same settings. The ratios and the play speed must be set to 1, since
    // the zeros from the initialiser would scale the motion to nothing, and the frame fields get
    // -1 because 0 is a real frame number.
    for (MotionKind& k : kinds) {
        k.rootUpdateMode = 19;
        k.rootAdjustAtFirstFrameWithThisNode = -1;
        k.blendMotionID = kBlendMotionNone;
        k.speedRatio = k.slopePlaySpeedRatio = k.slopeStrideRatio = 1.0f;
        k.loopMode = 1;
        k.mirrorArea = k.frameFlagStart = k.frameFlagEnd = k.frameFlag2Start = k.frameFlag2End =
            k.mirrorStart = -1;
        k.keepAway = 5.0f;
        k.playSpeed50 = 1.0f;
    }
    // Requests 1 and 2 swap the motions with a cross-fade far longer than the run.
    const MotionOrient rows[2] = {{0, 1, 1, 0, 60000, 0}, {1, 2, 0, 0, 60000, 0}};
    // The order gives the motion numbers: 0 is the walk and 1 is the run, matching the entries of
    // kinds.
    Motion* motions[2] = {w.motion, run};
    // The global tables now point into this function's local arrays. They must be switched back
    // before the function returns, which the last statement does.
    motionOrientTables = {kinds.data(), 2, rows, 2, nullptr, 0, nullptr, 0, nullptr, 0, motions, 2};
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    motionFrameUpdate = 1;
    debug_motion_interporate = 1;

    std::vector<std::array<float, 16>> matrices(kHumanoidNodes);
    std::vector<std::array<float, 4>> quats(kHumanoidNodes);
    // The figure needs pose storage of its own for the cross-fade, one element per node. The
    // object only borrows these vectors, so their size must not change from here on.
    std::vector<MotionRotElem> blend(kHumanoidNodes), blended(kHumanoidNodes);
    std::vector<uint8_t> blendless(kHumanoidNodes, 0);
    InitMotionRotElem(blend.data(), kHumanoidNodes);
    InitMotionRotElem(blended.data(), kHumanoidNodes);
    std::array<int8_t, kSkeltonFocusLinks> focus{};
    focus.fill(-1);
    DObj d = initialDObj;
    d.skelton = w.skel.data();
    d.nbSkeltons = d.matrixnum = kHumanoidNodes;
    d.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
    d.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
    d.skelFocus = focus.data();
    InitMotionGeoInfo(&d.animation.geoInfo, 0, -60, 0, 0, 0, 0);
    InitMotionStateInfo(&d.animation.stateInfo);
    d.animation.blendMotion = blend.data();
    d.animation.blendedMotion = blended.data();
    d.animation.blendlessNodeFlag = blendless.data();
    GObj g{};
    g.d.dobj = &d;
    // Starts the figure only after its buffers, geometry and state are in place, because the state
    // machine reaches all of them through the object.
    InitMotionOrient(&g, 0, 2, -1, -1, 0);
    // Two frames run before the first request, so the cross-fade starts from a figure that is
    // already playing a motion.
    ExecMotionOrient(&g);
    ExecMotionOrient(&g);
    SetMotionRequest(&g, 1, nullptr);
    MotionStateInfo& s = d.animation.stateInfo;
    int64_t fades = 0;
    for (auto _ : state) {
        ExecMotionOrient(&g);
        // Counts the frames shown as a blend, to check that the loop really measures cross-fades.
        // If 950 of 1000 frames were blended, the counter reports 0.95.
        fades += d.animation.shownBlend;
        benchmark::DoNotOptimize(matrices.data());
        // The fade is over once its frame counter has passed the length, which the 60000 in the
        // rows makes rare. The restart is then left out of the timing.
        if (s.blendFrame < s.curBlendFrame) {
            // The cross-fade ran out: start the next one the other way.
            state.PauseTiming();
            // Motion 1 is the run, so request 2 leads back to the walk; from the walk, request 1
            // leads to the run again.
            SetMotionRequest(&g, s.motionKind == 1 ? 2 : 1, nullptr);
            state.ResumeTiming();
        }
    }
    // The share of measured frames that were cross-fades.
    state.counters["blending"] = state.iterations() ? double(fades) / double(state.iterations()) : 0.0;
    // Takes the global tables off the local arrays before these are destroyed, so that later users
    // of the state machine find the compiled ones.
    motionOrientUseCompiledTables();
}
BENCHMARK(BM_ExecMotionOrientCrossFade);

} // namespace
