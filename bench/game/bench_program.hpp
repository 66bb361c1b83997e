// Runs a benchmark's body in a program thread of the kernel stand-in (headless, as the game's
// threads run); the body ends when it returns. The renderer's start-up for the drawing ones.
#pragma once

#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"

#include <benchmark/benchmark.h>

inline void benchInProgramThread(benchmark::State& state, void (*body)(benchmark::State&)) {
    static benchmark::State* current;
    static void (*run)(benchmark::State&);
    current = &state;
    run = body;
    krnReset();
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    krnRun(
        [](void*) {
            run(*current);
            krnStop(0);
        },
        nullptr, 1, 100000);
    krnReset();
}

// The memory partitions and the renderer as the game starts them, at 30 frames a second.
inline void benchRenderStart() {
    iosMallocInitSystemPartitions();
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    graphics_ready = 1;
    rzb_InitRZSystem();
}
