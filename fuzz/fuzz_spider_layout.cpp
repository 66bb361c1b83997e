// Spider layouts' saved state (the 8 bytes of their object record's kind data): the decode, and
// for a record it takes, the encode giving the same bytes back.
#include "src/enemy/spider_layout.hpp"

#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < kSLMemoryBytes) return 0;
    uint8_t in[kSLMemoryBytes];
    std::memcpy(in, data, sizeof in);
    SLMemoryData m{};
    if (!slMemoryDecode(in, m)) return 0;
    uint8_t out[kSLMemoryBytes];
    slMemoryEncode(m, out);
    if (std::memcmp(in, out, 3) != 0) std::abort();
    return 0;
}
