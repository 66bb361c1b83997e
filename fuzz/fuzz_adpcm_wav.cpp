// The ADPCM encoder's WAV reader on any bytes, then the encoder on what it read.
#include "tools/adpcm_write.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WavData w;
    std::string err;
    if (wavRead(std::string(reinterpret_cast<const char*>(data), size), w, err) && !w.channels.empty() &&
        w.channels[0].size() < 4096)
        adpcmEncodeStream(w.channels);
    return 0;
}
