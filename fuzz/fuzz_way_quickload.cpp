// The way editor's quick load of "test.wp" (a host file): at most 16 bytes land at byte 15 of
// the read buffer and every other byte keeps its 0xFF.
#include "platform/host.hpp"
#include "src/debug/debug_tools_waytool.hpp"
#include "src/enemy/way.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& hostDir() {
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path().string() + "/fuzz_way_quickload_" +
                        std::to_string(getpid());
        std::filesystem::create_directories(d);
        hostOptions().hostDir = d;
        return d;
    }();
    return dir;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream f(hostDir() + "/test.wp", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    if (quick_load_wpfile() != 1 || load_save_flag != 0) std::abort();
    const size_t n = size < 16 ? size : 16;
    for (size_t i = 0; i < kWayReadBuffer; i++) {
        const bool read = i >= 15 && i < 15 + n;
        if (read ? read_buffer[i] != data[i - 15] : read_buffer[i] != 0xff) std::abort();
    }
    return 0;
}
