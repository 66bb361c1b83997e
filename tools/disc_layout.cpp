#include "tools/disc_layout.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

bool writeFile(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), std::streamsize(bytes.size()));
    return bool(f);
}

} // namespace

int discBuild(const DiscBuildOptions& opt) {
    bool later = opt.edition != "first";
    fs::path root(opt.out);
    std::error_code ec;
    fs::create_directories(root, ec);
    if (ec) {
        std::fprintf(stderr, "discbuild: cannot create %s: %s\n", opt.out.c_str(), ec.message().c_str());
        return 1;
    }
    // The check file of the program directory.
    const char* check = later ? "YEBDEMO" : "RTA40582";
    if (!writeFile(root / check, std::string("sample disc\n"))) {
        std::fprintf(stderr, "discbuild: cannot write %s\n", check);
        return 1;
    }
    return 0;
}
