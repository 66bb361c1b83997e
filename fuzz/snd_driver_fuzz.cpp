// The sound driver's tick call on any packet list: the input is the list's bytes, its first
// byte choosing the field rate and whether a cold init comes first.
#include "platform/iop.hpp"
#include "platform/snd_driver.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool started = [] {
        std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
        sndDriverStart();
        return true;
    }();
    (void)started;
    if (size == 0) return 0;
    if (data[0] & 1) {
        SndInitBlock b{};
        b.word[0] = 30, b.word[1] = (data[0] >> 1) & 1;
        sndDriverServe(SND_CALL_INIT, &b, sizeof b, &b, sizeof b);
    }
    SndStatusBlock st{};
    sndDriverServe(SND_CALL_TICK, data + 1, int(size - 1 > 1 << 20 ? 1 << 20 : size - 1), &st, sizeof st);
    return 0;
}
