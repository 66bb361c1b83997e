// The sound driver's tick call on any packet list: the first byte chooses whether a cold or hot
// init comes first, the rest is the list.
#include "platform/iop.hpp"
#include "platform/snd_driver.hpp"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        sndDriverStart();
        return true;
    }();
    (void)started;
    if (size == 0 || size > (1 << 20) + 1) return 0;
    if (data[0] & 1) {
        SndInitBlock b{};
        b.word[0] = 30, b.word[1] = (data[0] >> 1) & 1;
        sndDriverServe(SND_CALL_INIT, &b, sizeof b, &b, sizeof b);
    }
    std::string list(reinterpret_cast<const char*>(data) + 1, size - 1);
    SndStatusBlock st{};
    sndDriverServe(SND_CALL_TICK, list.data(), int(list.size()), &st, sizeof st);
    return 0;
}
