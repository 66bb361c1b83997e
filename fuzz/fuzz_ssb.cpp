// Stage settings (".ssb" members).
#include "src/render/rzb_view.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    StageSetting s{};
    rzb_ReadStageSetting(file.data(), file.size(), &s);
    return 0;
}
