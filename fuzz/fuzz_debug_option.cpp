// The debug option file "thisIsYourDebugOption" (a host file): read back into the option rows;
// every value the reader stores lies in its row's range.
#include "platform/host.hpp"
#include "src/debug/debug_tools_menu.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& hostDir() {
    static const std::string dir = [] {
        std::string d = std::filesystem::temp_directory_path().string() + "/fuzz_debug_option_" +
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
        std::ofstream f(hostDir() + "/thisIsYourDebugOption", std::ios::binary | std::ios::trunc);
        f.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    int32_t before[kDebugModeRows];
    for (int i = 0; i < kDebugModeRows; i++) before[i] = *DebugModeMenu[i].flag;
    debug_GetDebugOption();
    for (int i = 0; i < kDebugModeRows; i++) {
        const MenuList& m = DebugModeMenu[i];
        if (*m.flag != before[i] && (*m.flag < m.mini || *m.flag > m.max)) std::abort();
        *m.flag = before[i];
    }
    return 0;
}
