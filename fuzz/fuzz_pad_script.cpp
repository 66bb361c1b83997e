// Scripted controller input (--input files).
#include "platform/pad.hpp"

#include <string>

// Copies the input, empty or not, into a string and parses it once as a script.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string file(reinterpret_cast<const char*>(data), size);
    padHostParseScript("fuzz", file.data(), file.size());
    return 0;
}
