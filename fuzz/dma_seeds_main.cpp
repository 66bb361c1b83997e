// Writes the seeds of the DMA fuzz target into --out DIR: register-list packets (a point, a
// shaded triangle, a textured sprite) sent straight and through the vector-unit interface, and
// a microprogram upload image; and those of the model-program target: one strip piece per
// program as the model converter lays it out, with its continue code. Packets are built at run time by the
// game, so no format writer of tools/ makes them; these use the platform's own packet helpers.
#include "platform/dma.hpp"
#include "platform/rast.hpp"
#include "platform/vu1.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One byte of the target's own (bit 0: channel 1), then the memory.
std::string tagged(uint8_t first, const std::string& bytes) {
    return std::string(1, char(first)) + bytes;
}

void put64(std::string& s, uint64_t v) {
    s.append(reinterpret_cast<const char*>(&v), 8);
}

// A register-list packet: the primitive, then (colour, position) pairs, addresses and data.
std::string primitive(uint32_t prim, const std::vector<std::pair<uint64_t, uint64_t>>& writes) {
    std::string s;
    put64(s, rastTag(uint32_t(writes.size()) + 1, true, false, 0, RAST_FLG_PACKED, 1));
    put64(s, RAST_AD);
    put64(s, prim), put64(s, RAST_PRIM);
    for (auto& [data, reg] : writes) put64(s, data), put64(s, reg);
    return s;
}

std::string dmaChain(const std::string& payload, bool vif) {
    std::string s;
    std::string body = payload;
    if (vif) {
        std::string codes(16, '\0');
        uint32_t direct = vu1ifCode(VU1IF_DIRECT, 0, uint32_t(payload.size() / 16));
        std::memcpy(&codes[12], &direct, 4);
        body = codes + payload;
    }
    put64(s, dmaTag(DMA_CNT, uint32_t(body.size() / 16), 0)), put64(s, 0);
    s += body;
    put64(s, dmaTag(DMA_END, 0, 0)), put64(s, 0);
    return s;
}

std::vector<std::string> dmaSeeds() {
    const std::string point = primitive(
        RAST_POINT, {{rastRGBAQ(255, 0, 0, 128), RAST_RGBAQ}, {rastXYZ(100 * 16, 100 * 16, 1), RAST_XYZ2}});
    const std::string triangle =
        primitive(RAST_TRIANGLE | 1 << 3, {{rastRGBAQ(0, 255, 0, 128), RAST_RGBAQ},
                                           {rastXYZ(10 * 16, 10 * 16, 5), RAST_XYZ2},
                                           {rastRGBAQ(0, 0, 255, 128), RAST_RGBAQ},
                                           {rastXYZ(200 * 16, 20 * 16, 5), RAST_XYZ2},
                                           {rastXYZ(50 * 16, 300 * 16, 5), RAST_XYZ2}});
    const std::string sprite =
        primitive(RAST_SPRITE | 1 << 4 | 1 << 8, {{rastRGBAQ(128, 128, 128, 128), RAST_RGBAQ},
                                                  {rastUV(0, 0), RAST_UV},
                                                  {rastXYZ(0, 0, 1), RAST_XYZ2},
                                                  {rastUV(64 * 16, 64 * 16), RAST_UV},
                                                  {rastXYZ(64 * 16, 64 * 16, 1), RAST_XYZ2}});
    std::vector<std::string> out;
    for (const std::string* p : {&point, &triangle, &sprite}) {
        out.push_back(tagged(0, dmaChain(*p, false)));
        out.push_back(tagged(1, dmaChain(*p, true)));
    }
    std::vector<uint64_t> image(vu1ImageQwords(64) * 2);
    size_t qw = vu1BuildImage(1, 64, image.data(), image.size() / 2);
    out.push_back(tagged(1, std::string(reinterpret_cast<const char*>(image.data()), qw * 16)));
    return out;
}

void putF(std::string& s, std::initializer_list<float> f) {
    for (float x : f) s.append(reinterpret_cast<const char*>(&x), 4);
}
void put32(std::string& s, std::initializer_list<uint32_t> w) {
    for (uint32_t x : w) s.append(reinterpret_cast<const char*>(&x), 4);
}

// A textured strip of four vertices; records of `stride` quadwords (3 unlit, 4 lit, 5 skinned).
std::string stripPiece(uint32_t stride) {
    std::string s;
    put32(s, {0, 0, 0, 0x6C008000u | (1 + 4 * stride) << 16});
    put64(s, rastTag(4, true, true, 0x1c, RAST_FLG_PACKED, 3)), put64(s, 0x512);
    for (uint32_t i = 0; i < 4; i++) {
        putF(s, {float(i % 2) * 40, float(i / 2) * 40, 0, 1});
        if (stride >= 4) putF(s, {0, 0, -1, 0});
        if (stride == 5) put32(s, {16, 0x3f000000u, 20, 0x3f000000u}); // nodes 0 and 1, 0.5 each
        putF(s, {float(i % 2), float(i / 2), 1, i ? 1.0f : 0.0f, 128, 128, 128, 127});
    }
    put32(s, {0x17000000u, 0, 0, 0});
    return s;
}

// Byte 0: program (kind - 1) and entry choice (bits 2-3), then the stream.
std::vector<std::string> modelSeeds() {
    std::vector<std::string> out;
    for (uint32_t kind = 1; kind <= 3; kind++)
        for (uint32_t e = 0; e < 4; e++)
            out.push_back(tagged(uint8_t((kind - 1) | e << 2), stripPiece(kind + 2)));
    return out;
}

int writeSeeds(const std::filesystem::path& dir, const std::vector<std::string>& seeds) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (size_t i = 0; i < seeds.size(); i++) {
        std::ofstream f(dir / ("seed" + std::to_string(i)), std::ios::binary);
        f << seeds[i];
        if (!f) {
            std::fprintf(stderr, "dma seeds: cannot write %s\n", dir.string().c_str());
            return 1;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: %s --out DIR\n", argv[0]);
        return 2;
    }
    const std::filesystem::path out = argv[2];
    if (writeSeeds(out / "fuzz_dma", dmaSeeds())) return 1;
    return writeSeeds(out / "fuzz_vu1_model", modelSeeds());
}
