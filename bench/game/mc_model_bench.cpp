// Vertices per second through the model programs: a strip piece as the converter lays it out,
// unpacked into vector unit 1 and drawn by entry 32 (unlit, clipped), 36 (unlit, scissoring)
// and 24 (skinned, lit, with highlight), register lists sent to the rasteriser. Triangles are
// about two pixels, as on a distant model.
#include "microcode/microcode.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <vector>

namespace {

void feed(std::vector<uint32_t> w) {
    vu1ifFeed(w.data(), w.size());
}

void put(std::vector<uint32_t>& w, std::initializer_list<float> f) {
    for (float x : f) w.push_back(std::bit_cast<uint32_t>(x));
}

void putMatrix(std::vector<uint32_t>& w, float s, float tx, float ty) {
    put(w, {s, 0, 0, 0, 0, s, 0, 0, 0, 0, 1, 0, tx, ty, 1000, 1});
}

// Rasteriser, program, common block and the double buffer of kind `kind`.
void setUp(uint32_t kind) {
    rastReset();
    vramClear();
    vu1ifReset();
    mcRegisterPrograms();
    size_t qw = 0;
    const uint32_t* img = static_cast<const uint32_t*>(mcProgramImage(kind, &qw));
    vu1ifFeed(img + 2, qw * 4 - 2); // the image's codes and instructions after its tag
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 8, 0));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(140, 0, false));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 2));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(1792 * 16, 1824 * 16));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 447));
    uint32_t* mem = vu1Mem();
    std::vector<uint32_t> c;
    put(c, {0, 0, 0, 1, 4095, 4095, 0, 16777215, 0, 0, 0, 0});
    uint64_t fan[2] = {rastTag(0, true, true, 0x5d, RAST_FLG_PACKED, 3),
                       uint64_t(RAST_ST) | uint64_t(RAST_RGBAQ) << 4 | uint64_t(RAST_XYZ2) << 8};
    for (uint64_t x : fan) c.push_back(uint32_t(x)), c.push_back(uint32_t(x >> 32));
    putMatrix(c, 1, 2048, 2048);                                                         // world-to-screen
    put(c, {100, 0, 0, 0, 0, 100, 0, 0, 0, 0, -499999.5f, 0, 2048, 2048, 500000.5f, 1}); // clip-to-screen
    put(c, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    std::memcpy(mem, c.data(), c.size() * 4);
    feed({vu1ifCode(VU1IF_BASE, 0, 256), vu1ifCode(VU1IF_OFFSET, 0, 384)});
}

// A strip of n vertices zig-zagging across the screen, one piece; stride 3 (rigid unlit) or 5
// (skinned: normal and weights to nodes 0 and 1). Undrawn: every vertex starts a strip, so the
// program does all its work but the rasteriser gets no triangle.
std::vector<uint32_t> piece(uint32_t n, uint32_t stride, float xFrom, bool drawn) {
    std::vector<uint32_t> w = {0, 0, 0, 0x6C008000u | (1 + n * stride) << 16};
    uint64_t tag = rastTag(n, true, true, 0x0C + 0x10, RAST_FLG_PACKED, 3);
    w.push_back(uint32_t(tag)), w.push_back(uint32_t(tag >> 32)), w.push_back(0x512), w.push_back(0);
    for (uint32_t i = 0; i < n; i++) {
        put(w, {xFrom + float(i), float(i % 2) * 2 - 1, 0, 1});
        if (stride == 5) {
            put(w, {0, 0, -1, 0});
            w.insert(w.end(), {16, std::bit_cast<uint32_t>(0.5f), 20, std::bit_cast<uint32_t>(0.5f)});
        }
        put(w, {float(i % 2), float(i) / float(n), 1, i && drawn ? 1.0f : 0.0f, 128, 100, 60, 127});
    }
    w.insert(w.end(), {vu1ifCode(VU1IF_MSCNT, 0, 0), 0, 0, 0});
    return w;
}

void run(benchmark::State& state, uint32_t kind, uint32_t entry, uint32_t n, uint32_t stride) {
    setUp(kind);
    std::vector<uint32_t> data;
    if (kind == MC_KIND_CLUSTER) {
        data = {4 * 2 + 1, 0, 0, std::bit_cast<uint32_t>(1.0f)};
        for (int k = 0; k < 2; k++) put(data, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(k), 0, 0, 1});
    } else {
        putMatrix(data, 1, 2048, 2048);
        put(data, {0.01f, 0, 0, 0, 0, 0.01f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}); // clip: inside
        putMatrix(data, 1, 0, 0);
    }
    std::vector<uint32_t> m = {vu1ifCode(0x6c, uint32_t(data.size() / 4), 0x8000)};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(vu1ifCode(VU1IF_MSCAL, 0, 16));
    feed(m);
    std::vector<uint32_t> light = {vu1ifCode(0x6c, 8, 0x8000)};
    put(light, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    put(light, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.25f, 0.25f, 1});
    light.push_back(vu1ifCode(VU1IF_MSCAL, 0, 18));
    feed(light);
    feed({vu1ifCode(VU1IF_MSCALF, 0, entry)});
    // Scissoring: the strip runs from inside across the edge of the clip volume at x = 100.
    const float from = entry == 36 ? 100.0f - float(n) / 2 : -float(n) / 2;
    std::vector<uint32_t> p = piece(n, stride, from, state.range(0) != 0);
    for (auto _ : state) feed(p);
    rastFinish();
    state.SetItemsProcessed(int64_t(state.iterations()) * n);
}

void BM_Entry32Unlit(benchmark::State& s) {
    run(s, MC_KIND_NORMALC, 32, 63, 3);
}
void BM_Entry36Scissor(benchmark::State& s) {
    run(s, MC_KIND_NORMALC, 36, 63, 3);
}
void BM_Entry24Skinned(benchmark::State& s) {
    run(s, MC_KIND_CLUSTER, 24, 38, 5);
}
// Argument 1: triangles drawn; 0: the program alone (with the unpack and the register-list feed).
BENCHMARK(BM_Entry32Unlit)->Arg(1)->Arg(0);
BENCHMARK(BM_Entry36Scissor)->Arg(1)->Arg(0);
BENCHMARK(BM_Entry24Skinned)->Arg(1)->Arg(0);

} // namespace
