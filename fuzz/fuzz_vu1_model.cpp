// The model programs on any vector-interface stream: the strip pieces they read come from model
// files. Input: one byte choosing the program (kinds 1 to 3, bits 0-1) and its drawing entry
// (bits 2-3), then the stream, fed after the program's upload, its double buffer, a common
// block, flat matrices, lights and nodes, and the start of the drawing entry; pieces, continue
// codes, further matrices and node addresses all come from the input.
#include "microcode/microcode.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

void feed(std::initializer_list<uint32_t> w) {
    std::vector<uint32_t> v(w);
    vu1ifFeed(v.data(), v.size());
}

void putQw(uint32_t qw, const float (&f)[4]) {
    std::memcpy(vu1Mem() + qw * 4, f, 16);
}

void setUp(uint32_t kind) {
    rastReset();
    vramClear();
    vu1ifReset();
    size_t qw = 0;
    const uint32_t* img = static_cast<const uint32_t*>(mcProgramImage(kind, &qw));
    vu1ifFeed(img + 2, qw * 4 - 2);
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 8, 0));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(140, 0, false));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(1792 * 16, 1824 * 16));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 447));
    std::memset(vu1Mem(), 0, VU1_MEM_QW * 16);
    putQw(0, {0, 0, 0, 1});
    putQw(1, {4095, 4095, 0, 16777215});
    uint64_t fan[2] = {rastTag(0, true, true, 0x5d, RAST_FLG_PACKED, 3),
                       uint64_t(RAST_ST) | uint64_t(RAST_RGBAQ) << 4 | uint64_t(RAST_XYZ2) << 8};
    std::memcpy(vu1Mem() + 12, fan, 16);
    // World-to-screen, clip-to-screen and view-to-sun.
    const float rows[12][4] = {{1, 0, 0, 0},   {0, 1, 0, 0},   {0, 0, 0, 0},     {2048, 2048, 1000, 1},
                               {200, 0, 0, 0}, {0, 200, 0, 0}, {0, 0, -5e5f, 0}, {2048, 2048, 5e5f, 1},
                               {1, 0, 0, 0},   {0, 1, 0, 0},   {0, 0, 1, 0},     {0, 0, 0, 1}};
    for (uint32_t i = 0; i < 12; i++) putQw(4 + i, rows[i]);
    feed({vu1ifCode(VU1IF_BASE, 0, 256), vu1ifCode(VU1IF_OFFSET, 0, 384)});
    // Matrices (rigid: local-to-screen, -clip, -view; skinned: two identity nodes), then lights.
    const float flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2048, 2048, 1000, 1};
    const float unit[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::vector<uint32_t> w;
    auto put = [&](const float* f, int n) {
        for (int i = 0; i < n; i++) w.push_back(std::bit_cast<uint32_t>(f[i]));
    };
    if (kind == MC_KIND_CLUSTER) {
        w = {vu1ifCode(0x6c, 9, 0x8000), 9, 0, 0, std::bit_cast<uint32_t>(1.0f)};
        put(unit, 16), put(unit, 16);
    } else {
        w = {vu1ifCode(0x6c, 12, 0x8000)};
        put(flat, 16), put(unit, 16), put(unit, 16);
    }
    w.push_back(vu1ifCode(VU1IF_MSCAL, 0, 16));
    w.push_back(vu1ifCode(0x6c, 8, 0x8000));
    put(unit, 16), put(unit, 16);
    w.push_back(vu1ifCode(VU1IF_MSCAL, 0, 18));
    vu1ifFeed(w.data(), w.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const uint32_t kEntries[3][4] = {{32, 34, 36, 32}, {32, 34, 36, 38}, {20, 22, 24, 20}};
    uint32_t kind = 1 + (data[0] & 3) % 3;
    uint32_t entry = kEntries[kind - 1][(data[0] >> 2) & 3];
    setUp(kind);
    feed({vu1ifCode(VU1IF_MSCALF, 0, entry)});
    size_t n = (size - 1) / 4;
    if (n > 1 << 16) n = 1 << 16;
    std::vector<uint32_t> w(n);
    if (n) std::memcpy(w.data(), data + 1, n * 4);
    vu1ifFeed(w.data(), w.size());
    rastFinish();
    return 0;
}
