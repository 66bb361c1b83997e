// One game frame of the character room's stream: the manager's frame step and both actors'
// streamed poses (29 nodes each), the ring rewound when the primed frames run out.
#include "src/ios/ios_memory.hpp"
#include "src/math/drive.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/motion/motion_stream.hpp"
#include "src/render/dobj.hpp"
#include "tools/motion_gen.hpp"
#include "tools/smb_write.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

// Times one frame of streamed motion for two actors that share one sample stream. An Actor owns
// its bones, matrices and quaternions and gives its DObj raw pointers to them, so it must not be
// copied or moved, nor its vectors grown. Priming hands over the bytes and then enters both
// actors; after that, a frame steps the stream once and poses each actor from it.
struct Actor {
    std::vector<Skelton> skel = humanoidSkeleton();
    // Sized from skel, which is declared above and so is built first.
    std::vector<std::array<float, 16>> matrices = std::vector<std::array<float, 16>>(skel.size());
    std::vector<std::array<float, 4>> quats = std::vector<std::array<float, 4>>(skel.size());
    DObj dobj = initialDObj;
    GObj gobj{};
    Actor() {
        dobj.skelton = skel.data();
        dobj.nbSkeltons = int(skel.size());
        dobj.matrixnum = int(skel.size());
        dobj.matrix = reinterpret_cast<float(*)[4][4]>(matrices.data());
        dobj.quaternion = reinterpret_cast<float(*)[4]>(quats.data());
        InitMotionGeoInfo(&dobj.animation.geoInfo, 0, 0, 0, 0, 0, 0);
        InitMotionStateInfo(&dobj.animation.stateInfo);
        gobj.d.dobj = &dobj;
    }
};

void BM_StreamMotionFrameTwoActors(benchmark::State& state) {
    // A static initialiser runs once per process, so repeat calls of the benchmark do not set up
    // the partitions again.
    static const bool ready = [] {
        InitTableSin();
        InitMatrixDrive();
        iosMallocInitSystemPartitions();
        return true;
    }();
    benchmark::DoNotOptimize(ready);
    const std::string bytes = smbSampleStream(false).substr(0, 300 * 2 * 248);
    Actor a, b;
    auto prime = [&] {
        streamMotionPrime(reinterpret_cast<const uint8_t*>(bytes.data()), int(bytes.size()));
        EntryStreamMotion(&a.gobj);
        EntryStreamMotion(&b.gobj);
    };
    prime();
    int frames = 0;
    for (auto _ : state) {
        // The 290th frame primes the stream again, off the clock, before the 300 frames' worth of
        // bytes run out.
        if (++frames == 290) {
            state.PauseTiming();
            prime();
            frames = 0;
            state.ResumeTiming();
        }
        _infoUpdate();
        getStreamMotion(&a.gobj);
        getStreamMotion(&b.gobj);
        benchmark::DoNotOptimize(a.matrices.data());
    }
}
BENCHMARK(BM_StreamMotionFrameTwoActors);

} // namespace
