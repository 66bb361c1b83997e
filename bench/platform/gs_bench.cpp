// Rasteriser throughput: full-screen sprites (textured, bilinear, blended; untextured, blended) and
// small Gouraud triangles.
#include "platform/gs.hpp"
#include "platform/vram.hpp"

#include <benchmark/benchmark.h>

namespace {

// Times the rasteriser through its register interface: each benchmark sets up a 512 x 448 target
// once, outside the timed loop, then submits the same primitives on every iteration. Colour and
// texture coordinates are latched, so they are written before the XYZ2 that submits their vertex;
// the last vertex of a primitive draws it. The sprites count pixels as items, the triangles count
// primitives.
void setupScreen() {
    gsReset();
    // In the GS's 8 KB pages, colour takes 64 to 175 (8 x 14 pages) and depth 192 to 303; the
    // texture at block 10240 starts at page 320, clear of both.
    gsWriteReg(GS_FRAME_1, gsFRAME(64, 8, PSM_CT32));
    gsWriteReg(GS_ZBUF_1, gsZBUF(192, 0, false));
    gsWriteReg(GS_XYOFFSET_1, gsXYOFFSET((2048 - 256) * 16, (2048 - 224) * 16));
    gsWriteReg(GS_SCISSOR_1, gsSCISSOR(0, 511, 0, 447));
    gsWriteReg(GS_TEST_1, gsTEST(false, 0, 0, 0, false, false, true, 2));
    gsWriteReg(GS_ALPHA_1, gsALPHA(0, 1, 0, 1, 128));
}

void BM_FullScreenBilinearBlendedSprite(benchmark::State& st) {
    setupScreen();
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++)
            vramWrite(PSM_CT32, 10240, 4, x, y, x | y << 8 | (x ^ y) << 16 | 0x60u << 24);
    gsWriteReg(GS_TEX0_1, gsTEX0(10240, 4, PSM_CT32, 8, 8, true, 0));
    gsWriteReg(GS_TEX1_1, 0x60);
    for (auto _ : st) {
        gsWriteReg(GS_PRIM, GS_SPRITE | 0x10 | 0x40 | 0x100);
        gsWriteReg(GS_RGBAQ, gsRGBAQ(128, 128, 128, 128));
        gsWriteReg(GS_UV, gsUV(8, 8));
        gsWriteReg(GS_XYZ2, gsXYZ((2048 - 256) * 16, (2048 - 224) * 16, 0));
        // u covers 256 texels over 512 pixels and v 224 over 448, so neighbouring pixels lie half
        // a texel apart and the filter has to blend.
        gsWriteReg(GS_UV, gsUV(8 + 256 * 16 - 1, 8 + 224 * 16));
        gsWriteReg(GS_XYZ2, gsXYZ((2048 + 256) * 16, (2048 + 224) * 16, 0));
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 512 * 448);
    st.counters["Mpixel/s"] =
        benchmark::Counter(double(st.iterations()) * 512 * 448 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenBilinearBlendedSprite)->Unit(benchmark::kMillisecond);

// A full-screen colour veil: untextured, blended with a constant source colour, depth tested.
void BM_FullScreenUntexturedBlendedSprite(benchmark::State& st) {
    setupScreen();
    for (auto _ : st) {
        gsWriteReg(GS_PRIM, GS_SPRITE | 0x40);
        // Alpha 96 out of 128 weighs the veil at three quarters: red 20 over black gives 15.
        gsWriteReg(GS_RGBAQ, gsRGBAQ(20, 40, 60, 96));
        gsWriteReg(GS_XYZ2, gsXYZ((2048 - 256) * 16, (2048 - 224) * 16, 0));
        gsWriteReg(GS_XYZ2, gsXYZ((2048 + 256) * 16, (2048 + 224) * 16, 0));
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 512 * 448);
    st.counters["Mpixel/s"] =
        benchmark::Counter(double(st.iterations()) * 512 * 448 / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FullScreenUntexturedBlendedSprite)->Unit(benchmark::kMillisecond);

void BM_SmallGouraudTriangles(benchmark::State& st) {
    setupScreen();
    for (auto _ : st) {
        gsWriteReg(GS_PRIM, GS_TRIANGLE | 8);
        uint32_t seed = 1;
        for (int i = 0; i < 10000; i++) {
            seed = seed * 1664525u + 1013904223u;
            // In sixteenths of a pixel: the corner stays below (500, 436) and the triangle spans
            // 10 x 11 pixels, so none reaches the scissor edge.
            uint32_t x = (2048 - 256) * 16 + (seed >> 8) % (500 * 16),
                     y = (2048 - 224) * 16 + (seed >> 4) % (436 * 16);
            const uint32_t d[3][2] = {{0, 0}, {160, 32}, {48, 176}};
            for (int k = 0; k < 3; k++) {
                gsWriteReg(GS_RGBAQ, gsRGBAQ(seed >> (k * 8), 255 - k * 60, k * 90, 128));
                gsWriteReg(GS_XYZ2, gsXYZ(x + d[k][0], y + d[k][1], 1000 + uint32_t(i)));
            }
        }
    }
    st.SetItemsProcessed(int64_t(st.iterations()) * 10000);
}
BENCHMARK(BM_SmallGouraudTriangles)->Unit(benchmark::kMillisecond);

} // namespace
