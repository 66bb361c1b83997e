// Writes the seeds of the stage target into --out DIR: the title pack and the first play
// stage's pack of the sample disc(s) given (--disc DIR, one or more), in the plain pack form the
// target takes. The disc builder makes those packs from many writers; this takes them whole.
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::vector<fs::path> discs;
    fs::path out;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--disc") == 0) discs.push_back(argv[i + 1]);
        if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    }
    if (discs.empty() || out.empty()) {
        std::fprintf(stderr, "usage: %s --out DIR --disc DIR [--disc DIR]\n", argv[0]);
        return 2;
    }
    const fs::path dir = out / "fuzz_stage";
    fs::create_directories(dir);
    int n = 0;
    for (const fs::path& d : discs) {
        for (const auto& e : fs::recursive_directory_iterator(d)) {
            if (e.path().filename() != "DATA.DF") continue;
            std::ifstream in(e.path(), std::ios::binary);
            const std::string archive{std::istreambuf_iterator<char>(in), {}};
            for (const ArchiveMember& m : archiveMembers(archive)) {
                if (m.name != "STGONLYSAMPLE_E3_TITLE.DF" && m.name != "STGONLYSAMPLE_ST13B.DF") continue;
                std::ofstream(dir / ("seed" + std::to_string(n++)), std::ios::binary)
                    << packWrite(packMembersDF(m.data));
            }
        }
    }
    if (n == 0) {
        std::fprintf(stderr, "stage_seeds: no stage pack on the discs given\n");
        return 1;
    }
    return 0;
}
