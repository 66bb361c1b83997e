/*
 * Turns the launch arguments into 16-bit settings, remembers the most recent reset calls by name,
 * and at the end of the demo prints those names before stopping the kernel.
 */
#include "platform/demo.hpp"

#include "platform/kernel.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
int endReason = -1;
constexpr int kResets = 8;
const char* resets[kResets];
int resetCount;
} // namespace

void quvDemoNoteReset(const char* call) {
    // Overwrites the oldest entry once eight are held. Only the pointer is stored, so the name
    // must outlive the call, as a string literal does.
    resets[resetCount++ % kResets] = call;
}

std::string quvDemoResets() {
    std::string s;
    // Starts at the oldest name still held: after 10 resets, numbers 2 to 9 are listed.
    const int first = resetCount > kResets ? resetCount - kResets : 0;
    for (int i = first; i < resetCount; i++) {
        if (!s.empty()) s += ' ';
        s += resets[i % kResets];
    }
    return s;
}

int quvDemoStart(int argc, char** argv, uint16_t* language, uint16_t* aspect, uint16_t* playmode,
                 uint16_t* toAttract, uint16_t* toGameplay, uint16_t* mediaType) {
    uint16_t* out[6] = {language, aspect, playmode, toAttract, toGameplay, mediaType};
    for (int i = 0; i < 6; i++) {
        if (!out[i]) continue;
        long v = 0;
        if (i + 1 < argc && argv[i + 1]) {
            char* end = nullptr;
            // Base 0 also accepts hexadecimal and octal, so "0x10" gives 16.
            v = std::strtol(argv[i + 1], &end, 0);
            if (!end || *end || v < 0 || v > 0xffff) {
                std::fprintf(stderr, "launcher value %d (%s) is not a number from 0 to 65535; 0 taken\n",
                             i + 1, argv[i + 1]);
                v = 0;
            }
        }
        *out[i] = uint16_t(v);
    }
    return 0;
}

void quvDemoEnd(int reason) {
    endReason = reason;
    std::printf("demo: resets %s\n", quvDemoResets().c_str());
    std::fflush(stdout);
    krnStop(0);
}

int quvDemoEndReason() {
    return endReason;
}
