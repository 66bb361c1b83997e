// Writes the seed inputs of the file readers' fuzz targets (fuzz/README.md): one directory per
// target under --out, each holding small well-formed files made by the format writers. (The
// DMA target's packets are not files: fuzz/dma_seeds_main.cpp writes those.)
#include "tools/archive_write.hpp"
#include "tools/kx2_write.hpp"
#include "tools/pack_write.hpp"
#include "tools/ssb_write.hpp"
#include "tools/svd_write.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> textures() {
    Kx2Picture user = kx2Pattern(KX2_RGB32, 16, 16, 3);
    user.hasUser = true;
    user.user.texScrollU = 0.5f;
    return {kx2Write(kx2Pattern(KX2_RGB16, 8, 8, 1)), kx2Write(kx2Pattern(KX2_RGB24, 16, 8, 1)),
            kx2Write(kx2Pattern(KX2_RGB32, 32, 32, 4)), kx2Write(user), kx2Write(kx2Pattern(KX2_IDTEX4, 16, 16, 1)),
            kx2Write(kx2Pattern(KX2_IDTEX8, 16, 16, 1))};
}

std::vector<PackMember> packMembers() {
    return {{"stage/a.kx2", kx2Write(kx2Pattern(KX2_RGB32, 8, 8, 1)), 1, 2, 0},
            {"stage/b.svd", svdWrite(svdSampleCommon()), 3, 4, 1},
            {"stage/c.ssb", ssbWrite(ssbSample(), false), 5, 6, 2},
            {"stage/d.tst", std::string(3000, 'd'), 7, 8, 3},
            {"noext", "x", 0, 0, 4}};
}

// One byte of the target's own (the pack form), then the bytes.
std::string tagged(uint8_t first, const std::string& bytes) {
    return std::string(1, char(first)) + bytes;
}

bool writeSeeds(const fs::path& dir, const std::vector<std::string>& seeds) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    for (size_t i = 0; i < seeds.size(); i++) {
        std::ofstream f(dir / ("seed" + std::to_string(i)), std::ios::binary);
        f << seeds[i];
        if (!f) return false;
    }
    return !ec;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || std::strcmp(argv[1], "--out") != 0) {
        std::fprintf(stderr, "usage: %s --out DIR\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[2];
    const std::vector<PackMember> members = packMembers();
    const std::string common = packWriteDF(members);
    const struct {
        const char* target;
        std::vector<std::string> seeds;
    } rows[] = {
        {"fuzz_kx2", textures()},
        {"fuzz_pack", {tagged(1, common), tagged(0, packWrite(members)), tagged(1, packWriteDF({}))}},
        {"fuzz_archive",
         {archiveWrite({{"COMMON.DF", common}, {"STAGE.DF", packWriteDF({})}}), archiveWrite({})}},
        {"fuzz_svd", {svdWrite(svdSampleCommon())}},
        {"fuzz_ssb", {ssbWrite(ssbSample(), false), ssbWrite(ssbSample(), true)}},
        {"fuzz_pad_script",
         {"0 128 128 128 128 9\n0x0900 128 128 128 128\n", "# comment\n64 0 255 12 200 3\n\nbad line\n"}},
    };
    for (const auto& r : rows) {
        if (!writeSeeds(out / r.target, r.seeds)) {
            std::fprintf(stderr, "fuzzseeds: cannot write %s\n", (out / r.target).string().c_str());
            return 1;
        }
    }
    return 0;
}
