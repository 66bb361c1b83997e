// Route files (--route): read into steps.
#include "src/debug/debug_tools_route.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    routeParse(file.data(), file.size());
    return 0;
}
