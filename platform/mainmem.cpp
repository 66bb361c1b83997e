#include "platform/mainmem.hpp"

#include <sys/mman.h>

#include <cstdio>
#include <cstdlib>

uint8_t* mainMemBase() {
    static uint8_t* base = [] {
        // A fixed place keeps printed addresses the same from run to run where the host allows.
        void* want = reinterpret_cast<void*>(uintptr_t(0x200000000));
        void* p = mmap(want, kMainMemSize, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (p == MAP_FAILED)
            p = mmap(nullptr, kMainMemSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) {
            std::fprintf(stderr, "cannot map the main memory arena\n");
            std::abort();
        }
        return static_cast<uint8_t*>(p);
    }();
    return base;
}
