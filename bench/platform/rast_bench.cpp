// Rasteriser throughput: full-screen sprites (textured, bilinear, blended; untextured, blended) and
// small Gouraud triangles, each drawn to the end (rastFinish) at the worker count of the argument.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <benchmark/benchmark.h>

namespace {

void setupScreen(const benchmark::State& st) {
    rastSetWorkers(int(st.range(0)));
    rastReset();
    rastWriteReg(RAST_FRAME_1, rastFRAME(64, 8, PSM_CT32));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(192, 0, false));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET((2048 - 256) * 16, (2048 - 224) * 16));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 447));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 2));
    rastWriteReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 128));
}

void BM_FullScreenBilinearBlendedSprite(benchmark::State& st) {
    setupScreen(st);
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++)
            vramWrite(PSM_CT32, 10240, 4, x, y, x | y << 8 | (x ^ y) << 16 | 0x60u << 24);
    rastWriteReg(RAST_TEX0_1, rastTEX0(10240, 4, PSM_CT32, 8, 8, true, 0));
    rastWriteReg(RAST_TEX1_1, 0x60);
    for (auto _ : st) {
        rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | 0x40 | 0x100);
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 128));
        rastWriteReg(RAST_UV, rastUV(8, 8));
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 - 256) * 16, (2048 - 224) * 16, 0));
        rastWriteReg(RAST_UV, rastUV(8 + 256 * 16 - 1, 8 + 224 * 16));
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 + 256) * 16, (2048 + 224) * 16, 0));
        rastFinish();
    }
    rastSetWorkers(0);
    st.SetItemsProcessed(int64_t(st.iterations()) * 512 * 448);
    st.counters["Mpixel/s"] =
        benchmark::Counter(double(st.iterations()) * 512 * 448 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenBilinearBlendedSprite)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

// A full-screen colour veil: untextured, blended with a constant source colour, depth tested.
void BM_FullScreenUntexturedBlendedSprite(benchmark::State& st) {
    setupScreen(st);
    for (auto _ : st) {
        rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x40);
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(20, 40, 60, 96));
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 - 256) * 16, (2048 - 224) * 16, 0));
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 + 256) * 16, (2048 + 224) * 16, 0));
        rastFinish();
    }
    rastSetWorkers(0);
    st.SetItemsProcessed(int64_t(st.iterations()) * 512 * 448);
    st.counters["Mpixel/s"] =
        benchmark::Counter(double(st.iterations()) * 512 * 448 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenUntexturedBlendedSprite)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

void BM_SmallGouraudTriangles(benchmark::State& st) {
    setupScreen(st);
    for (auto _ : st) {
        rastWriteReg(RAST_PRIM, RAST_TRIANGLE | 8);
        uint32_t seed = 1;
        for (int i = 0; i < 10000; i++) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t x = (2048 - 256) * 16 + (seed >> 8) % (500 * 16),
                     y = (2048 - 224) * 16 + (seed >> 4) % (436 * 16);
            const uint32_t d[3][2] = {{0, 0}, {160, 32}, {48, 176}};
            for (int k = 0; k < 3; k++) {
                rastWriteReg(RAST_RGBAQ, rastRGBAQ(seed >> (k * 8), 255 - k * 60, k * 90, 128));
                rastWriteReg(RAST_XYZ2, rastXYZ(x + d[k][0], y + d[k][1], 1000 + uint32_t(i)));
            }
        }
        rastFinish();
    }
    rastSetWorkers(0);
    st.SetItemsProcessed(int64_t(st.iterations()) * 10000);
}
BENCHMARK(BM_SmallGouraudTriangles)
    ->ArgName("workers")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond);

} // namespace
