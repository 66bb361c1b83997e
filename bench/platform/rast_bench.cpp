// Rasteriser throughput: full-screen sprites (textured, bilinear, blended; untextured, blended) and
// small Gouraud triangles, textured triangles (synthetic, and a frame of the character room's),
// each drawn to the end (rastFinish) at the worker count of the argument.
#include "platform/rast.hpp"
#include "platform/vram.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Times the rasteriser at several worker counts, taken from the benchmark argument. Each benchmark
// calls this setup first, since it resets the registers, then adds its own texture and test state,
// and in the timed loop writes registers and waits in rastFinish. The sprites and Gouraud
// triangles derive their throughput from known sizes; the textured ones take the difference of the
// rasteriser's own pixel counter. The last benchmark replays register writes parsed from a text
// file.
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
    // Red is x, green y and blue x ^ y, under a constant alpha of 0x60: texel (3, 5) is
    // 0x60060503. Neighbours differ, so the filter works on changing colours.
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++)
            vramWrite(PSM_CT32, 10240, 4, x, y, x | y << 8 | (x ^ y) << 16 | 0x60u << 24);
    rastWriteReg(RAST_TEX0_1, rastTEX0(10240, 4, PSM_CT32, 8, 8, true, 0));
    rastWriteReg(RAST_TEX1_1, 0x60);
    for (auto _ : st) {
        // 0x10 turns on texturing, 0x40 blending, and 0x100 selects UV texel coordinates instead
        // of STQ.
        rastWriteReg(RAST_PRIM, RAST_SPRITE | 0x10 | 0x40 | 0x100);
        rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, 128));
        rastWriteReg(RAST_UV, rastUV(8, 8));
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 - 256) * 16, (2048 - 224) * 16, 0));
        rastWriteReg(RAST_UV, rastUV(8 + 256 * 16 - 1, 8 + 224 * 16));
        // The second corner completes the sprite. Less the offset it lies at (512, 448), one past
        // the scissor's inclusive 511 and 447, so exactly the 512 x 448 pixels counted below are
        // covered.
        rastWriteReg(RAST_XYZ2, rastXYZ((2048 + 256) * 16, (2048 + 224) * 16, 0));
        // Inside the timed loop, so that an iteration includes the drawing itself and not just the
        // queuing of register writes.
        rastFinish();
    }
    // Puts the worker count back to 0, so the setting does not outlast this benchmark.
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
        // Restarting the seed makes every iteration draw the same 10,000 triangles. The first one
        // lands at about pixel (441.6, 337.4).
        uint32_t seed = 1;
        for (int i = 0; i < 10000; i++) {
            seed = seed * 1664525u + 1013904223u;
            uint32_t x = (2048 - 256) * 16 + (seed >> 8) % (500 * 16),
                     y = (2048 - 224) * 16 + (seed >> 4) % (436 * 16);
            // Edges of (10, 2) and (3, 11) pixels give an area of (10 * 11 - 2 * 3) / 2 = 52
            // pixels.
            const uint32_t d[3][2] = {{0, 0}, {160, 32}, {48, 176}};
            for (int k = 0; k < 3; k++) {
                rastWriteReg(RAST_RGBAQ, rastRGBAQ(seed >> (k * 8), 255 - k * 60, k * 90, 128));
                // Depth rises with i, so under the greater-or-equal test a later triangle covers
                // an earlier one where they overlap.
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

// Textured triangles as the rooms draw them: perspective (STQ), bilinear from a 32-bit texture,
// modulated by Gouraud colour, an alpha test, greater-or-equal depth. 1,000 triangles of about
// 708 pixels (legs of 37.6 pixels) spread over the screen, q changing across each.
void BM_TexturedTriangles708(benchmark::State& st) {
    setupScreen(st);
    // Alpha runs from 96 to 127 across each 32 columns, so it straddles the alpha test's reference
    // below.
    for (uint32_t y = 0; y < 256; y++)
        for (uint32_t x = 0; x < 256; x++)
            vramWrite(PSM_CT32, 10240, 4, x, y, x | y << 8 | (x ^ y) << 16 | (0x60u + (x & 31)) << 24);
    rastWriteReg(RAST_TEX0_1, rastTEX0(10240, 4, PSM_CT32, 8, 8, true, 0));
    rastWriteReg(RAST_TEX1_1, 0x60);
    // Replaces the test from setupScreen: alpha must be greater than 96, and a pixel that fails
    // still writes colour but leaves depth alone.
    rastWriteReg(RAST_TEST_1, rastTEST(true, 6, 96, 1, false, false, true, 2));
    const GsStats before = rastStats();
    for (auto _ : st) {
        rastWriteReg(RAST_PRIM, RAST_TRIANGLE | 0x08 | 0x10);
        uint32_t seed = 7;
        for (int i = 0; i < 1000; i++) {
            seed = seed * 1664525u + 1013904223u;
            // The legs are 602 / 16 = 37.6 pixels, so the furthest corner stays under 508 across
            // and 443 down, inside the scissor.
            const uint32_t x = (2048 - 256) * 16 + (seed >> 8) % (470 * 16),
                           y = (2048 - 224) * 16 + (seed >> 4) % (405 * 16);
            const uint32_t d[3][2] = {{0, 0}, {602, 0}, {0, 602}};
            const float q[3] = {1.0f, 0.8f + float(seed & 63) / 256.0f, 1.3f};
            for (int k = 0; k < 3; k++) {
                rastWriteReg(RAST_RGBAQ, rastRGBAQ(128, 100 + k * 40, 90, 128, q[k]));
                // s and t carry a factor of q because the rasteriser divides by the interpolated
                // q. At q = 1.3, texel 64 gives s = 0.325, which divides back to 0.25. The largest
                // coordinate is about 127 + 602 / 12 = 177 texels, so the 256-texel texture never
                // wraps.
                const float s = (float((seed >> 12) & 127) + float(d[k][0]) / 12.0f) / 256.0f * q[k],
                            t = (float((seed >> 20) & 127) + float(d[k][1]) / 12.0f) / 256.0f * q[k];
                rastWriteReg(RAST_ST, rastST(s, t));
                rastWriteReg(RAST_XYZ2, rastXYZ(x + d[k][0], y + d[k][1], 1000 + uint32_t(i)));
            }
        }
        rastFinish();
    }
    // A difference, because the counter may already hold pixels from before the loop; it spans all
    // iterations.
    const double pixels = double(rastStats().pixels - before.pixels);
    rastSetWorkers(0);
    st.counters["px/triangle"] = pixels / double(st.iterations()) / 1000.0;
    // The inverted rate of billions of pixels is nanoseconds per pixel: 0.5 billion in 2 s is a
    // rate of 0.25, shown as 4.
    st.counters["ns/px"] =
        benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TexturedTriangles708)->ArgName("workers")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

// The character room's textured triangles of one frame (923, as drawn at its 87th frame; its
// textures replaced by a pattern): "r REG VALUE" register writes, "v X Y Z RGBA Q S T" vertices
// (window 12.4, hexadecimal words).
struct RoomWrite {
    uint32_t reg;
    uint64_t value;
};
// Returns an empty list if the file cannot be opened. A malformed line ends the reading, and the
// writes gathered up to there are kept.
std::vector<RoomWrite> room77Writes() {
    std::vector<RoomWrite> w;
    FILE* f = std::fopen(QR_BENCH_DATA "/room77_textured_triangles.txt", "r");
    if (!f) return w;
    // File positions are relative to the window and may be negative. Adding 1024 pixels here and
    // taking them off again through XYOFFSET keeps the written coordinates unsigned: -32 becomes
    // 16352.
    constexpr uint32_t off = 1024 * 16;
    w.push_back({RAST_XYOFFSET_1, rastXYOFFSET(off, off)});
    char kind;
    while (std::fscanf(f, " %c", &kind) == 1) {
        if (kind == 'r') {
            unsigned reg;
            unsigned long long v;
            // A register number out of range stops the parse before it can reach rastWriteReg.
            if (std::fscanf(f, "%x %llx", &reg, &v) != 2 || reg >= RAST_REG_COUNT) break;
            w.push_back({reg, v});
        } else {
            int x, y;
            unsigned z, rgba, q, s, t;
            if (kind != 'v' || std::fscanf(f, "%d %d %x %x %x %x %x", &x, &y, &z, &rgba, &q, &s, &t) != 7)
                break;
            // q, s and t are read as raw float bits and packed unconverted, q above the colour and
            // t above s. XYZ2 comes last because it submits the vertex.
            w.push_back({RAST_RGBAQ, rgba | uint64_t(q) << 32});
            w.push_back({RAST_ST, s | uint64_t(t) << 32});
            w.push_back({RAST_XYZ2, rastXYZ(uint32_t(x + int(off)), uint32_t(y + int(off)), z)});
        }
    }
    std::fclose(f);
    return w;
}
void BM_Room77TexturedTriangles(benchmark::State& st) {
    const std::vector<RoomWrite> writes = room77Writes();
    // An opened file always yields the offset write, so fewer than two entries means that nothing
    // was captured.
    if (writes.size() < 2) {
        st.SkipWithError("no capture of the room's triangles");
        return;
    }
    setupScreen(st);
    // Has to follow setupScreen, which resets the rasteriser. The low 14 bits of TEX0 are the
    // texture's base and the next 6 its buffer width, the same pair passed as 10240 and 4 above.
    for (const RoomWrite& w : writes) // the pattern where the texture was
        if (w.reg == RAST_TEX0_1)
            for (uint32_t y = 0; y < 64; y++)
                for (uint32_t x = 0; x < 64; x++)
                    vramWrite(PSM_CT32, uint32_t(w.value & 0x3fff), uint32_t(w.value >> 14) & 63, x, y,
                              x * 40 | y * 40 << 8 | 0x80804000u);
    const GsStats before = rastStats();
    for (auto _ : st) {
        // The list begins with its own XYOFFSET, which overrides the one from setupScreen.
        for (const RoomWrite& w : writes) rastWriteReg(w.reg, w.value);
        rastFinish();
    }
    const double pixels = double(rastStats().pixels - before.pixels);
    rastSetWorkers(0);
    // Three XYZ2 writes make a triangle, so 923 triangles show up as 2,769 writes.
    const auto triangles = double(std::count_if(writes.begin(), writes.end(),
                                                [](const RoomWrite& w) { return w.reg == RAST_XYZ2; })) /
                           3;
    st.counters["px/triangle"] = pixels / double(st.iterations()) / triangles;
    st.counters["ns/px"] =
        benchmark::Counter(pixels * 1e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Room77TexturedTriangles)->ArgName("workers")->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace
