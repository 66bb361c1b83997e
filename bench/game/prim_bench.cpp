// The procedural primitives through their programs: a lit 40 x 40 grid mesh (39 strips of 80
// vertices, entry 22) and a set of 80 particles (entry 18), packets as the primitive module
// builds them, unpacked into vector unit 1 and drawn by the rasteriser.
#include "microcode/microcode.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/render/prim.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/kx2_write.hpp"

#include <benchmark/benchmark.h>

#include <bit>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times ready-made packets on their way through vector unit 1 to the rasteriser. Each benchmark
// makes and fills its object, calls setUp to load the program and its buffers, sends the matrix
// (and the lights, for the mesh) and starts the drawing entry once; the timed loop then only feeds
// one saved packet again and again. The common block is copied straight into the unit's memory,
// while the rest goes in as a stream of words.
void feed(const std::vector<uint32_t>& w) {
    vu1ifFeed(w.data(), w.size());
}
// Floats go in as their bit patterns because the feed takes 32-bit words; a plain conversion would
// turn 0.25f into 0.
void put(std::vector<uint32_t>& w, std::initializer_list<float> f) {
    for (float x : f) w.push_back(std::bit_cast<uint32_t>(x));
}

// Rasteriser, the program of `kind` with its double buffer, and the common block's guard.
void setUp(uint32_t kind, uint32_t base, uint32_t offset) {
    rastReset();
    vramClear();
    vu1ifReset();
    mcRegisterPrograms();
    size_t qw = 0;
    const uint32_t* img = static_cast<const uint32_t*>(mcProgramImage(kind, &qw));
    // The first two words of the image are skipped, so 2 comes off the count of qw * 4 words as
    // well.
    vu1ifFeed(img + 2, qw * 4 - 2);
    rastWriteReg(RAST_FRAME_1, rastFRAME(0, 8, 0));
    rastWriteReg(RAST_ZBUF_1, rastZBUF(140, 0, false));
    rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 2));
    rastWriteReg(RAST_XYOFFSET_1, rastXYOFFSET(1792 * 16, 1824 * 16));
    rastWriteReg(RAST_SCISSOR_1, rastSCISSOR(0, 511, 0, 447));
    std::vector<uint32_t> c;
    put(c, {0, 0, 0, 1, 4095, 4095, 0, 16777215, 0, 0, 0, 0});
    // The twelve floats fill the first three quadwords of the unit's memory, below the buffer base
    // of 16 that both benchmarks pass.
    std::memcpy(vu1Mem(), c.data(), c.size() * 4);
    feed({vu1ifCode(VU1IF_BASE, 0, base), vu1ifCode(VU1IF_OFFSET, 0, offset)});
}

// Data quadwords unpacked to the input buffer, then entry e started.
void send(const std::vector<uint32_t>& data, uint32_t entry) {
    // The count is in quadwords, so data must hold a multiple of four words: the 16 floats of a
    // matrix give 4. A remainder would be missing from the count, and its words would be taken for
    // codes.
    std::vector<uint32_t> m = {vu1ifCode(0x6c, uint32_t(data.size() / 4), 0x8000)};
    m.insert(m.end(), data.begin(), data.end());
    m.push_back(vu1ifCode(VU1IF_MSCAL, 0, entry));
    feed(m);
}

void BM_Mesh40x40Lit(benchmark::State& state) {
    iosMallocInitSystemPartitions();
    constexpr int n = 40;
    MESHOBJECT* m = prim_InitMesh3D(n, n, 0, 0x0c, 0xc0a08080u, 1);
    for (int y = 0; y < n; y++)
        for (int x = 0; x < n; x++) {
            float* v = m->vertex[y * n + x];
            v[0] = float(x) * 4 - 80, v[1] = float(y) * 4 - 80, v[2] = 0, v[3] = 1;
            float* nn = m->normal[y * n + x];
            nn[0] = 0.01f * float(x - 20), nn[1] = 0, nn[2] = -1, nn[3] = 0;
        }
    // Vertices and normals were both written above, so both flags are passed; this has to come
    // before packet[0] is copied out below.
    prim_UpdateMesh3D(m, MESH_UPDATE_VERTEX | MESH_UPDATE_NORMAL, 0);
    setUp(MC_KIND_MESH, 16, 504);
    std::vector<uint32_t> mat;
    put(mat, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2048, 2048, 1000, 1});
    send(mat, SET_MESH_MATRIX);
    std::vector<uint32_t> light;
    put(light, {1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25f, 0.25f, 0.25f, 1}); // colour
    put(light, {0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});            // direction
    send(light, SET_MESH_LIGHT);
    feed({vu1ifCode(VU1IF_MSCALF, 0, BEGIN_MESH_LIGHT)});
    std::vector<uint32_t> packet(size_t(m->packet_size) * 4);
    // packet_size counts quadwords: four words each, and four bytes to a word.
    std::memcpy(packet.data(), m->packet[0], packet.size() * 4);
    for (auto _ : state) feed(packet);
    rastFinish();
    state.SetItemsProcessed(int64_t(state.iterations()) * m->sn * m->sc);
}
BENCHMARK(BM_Mesh40x40Lit)->Unit(benchmark::kMicrosecond);

void BM_Particles80(benchmark::State& state) {
    iosMallocInitSystemPartitions();
    malloc_SetPartition(0);
    texLists = 0;
    const std::string f = kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1));
    tex_InitTexture("bench_spark", f.data(), int32_t(f.size()));
    PARTICLEOBJECT* p = prim_InitParticle(80, 1.0f, 0.5f, 0.5f, 128, "bench_spark", 0);
    for (int k = 0; k < 80; k++) {
        PARTICLEPACKET& e = p->pac[k];
        // Ten columns by eight rows, x from -180 to 180 and y from -140 to 140. Particle 25 is at
        // (20, -60).
        e.xyzr[0] = float(k % 10) * 40 - 180, e.xyzr[1] = float(k / 10) * 40 - 140, e.xyzr[2] = 0;
        e.xyzr[3] = 6;
        e.uvca[0] = e.uvca[1] = 0, e.uvca[2] = 128, e.uvca[3] = 64;
    }
    setUp(MC_KIND_PARTICLE, 16, 362);
    // Works on a copy, so the matrix can be replaced without touching the object's own
    // environment.
    PARTICLEDRAWENV env = p->env[0];
    const float ls[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {2048, 2048, 1000, 1}};
    std::memcpy(env.lsmatrix, ls, sizeof ls);
    std::vector<uint32_t> e(sizeof env / 4);
    std::memcpy(e.data(), &env, sizeof env);
    feed(e);
    feed({vu1ifCode(VU1IF_MSCALF, 0, BEGIN_PARTICLE)});
    std::vector<uint32_t> packet(size_t(p->packet_size) * 4);
    std::memcpy(packet.data(), p->packet[0], packet.size() * 4);
    for (auto _ : state) feed(packet);
    rastFinish();
    state.SetItemsProcessed(int64_t(state.iterations()) * 80);
}
BENCHMARK(BM_Particles80)->Unit(benchmark::kMicrosecond);

} // namespace
