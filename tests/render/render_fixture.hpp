// Renderer tests: boots the rasteriser base inside the kernel and reads video memory.
#pragma once

#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"

#include <gtest/gtest.h>

#include <functional>

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// Pixel of the draw buffer (block 2048) and of the display buffer (page 0).
inline Rgb drawPixel(int x, int y) {
    rastFinish(); // the workers may still be drawing
    uint32_t v = vramRead(PSM_CT32, kDrawBufferBlock, 8, uint32_t(x), uint32_t(y));
    return Rgb{int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255)};
}
inline Rgb displayPixel(int x, int y) {
    rastFinish();
    uint32_t v = vramRead(PSM_CT32, 0, 8, uint32_t(x), uint32_t(y));
    return Rgb{int(v & 255), int(v >> 8 & 255), int(v >> 16 & 255)};
}
// (a - b) * c / 128 + d as the rasteriser blends, clamped.
inline int blend(int a, int b, int c, int d) {
    int v = (((a - b) * c) >> 7) + d;
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// One frame boundary as the scheduler runs it: the drawing-done test, then the swap.
inline void frame() {
    while (rzb_SyncRZSystem()) {
    }
    rzb_UpdateRZSystem();
}

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { krnReset(); }
    void TearDown() override { krnReset(); }
    // Runs f in a program thread after the renderer's start-up (blur and veil off unless a test
    // sets them); vsync 1 starts the 50 Hz screen (512 lines).
    void run(std::function<void()> f, int vsync = 0) {
        static std::function<void()> body;
        static int timing;
        body = std::move(f);
        timing = vsync;
        hostOptions() = HostOptions{};
        hostOptions().headless = true;
        int rc = krnRun(
            [](void*) {
                iosMallocInitSystemPartitions();
                systemStatus.VSYNC_TIMING = timing;
                systemStatus.FRAME_STEP = 2;
                systemStatus.DISPLAY_BRIGHTNESS = 0;
                graphics_ready = 1;
                rzb_InitRZSystem();
                GlobalStageSetting.AntiAliasLevel[0] = GlobalStageSetting.AntiAliasLevel[1] = 0;
                body();
                krnStop(0);
            },
            nullptr, 1, 100000);
        ASSERT_EQ(rc, 0);
    }
};
