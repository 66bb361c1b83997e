// The console's 32 MiB main memory as one host arena. Addresses inside it are also known by
// their 32-bit offset from the base (the console address), which file formats and allocator
// headers store.
#pragma once

#include <cstdint>

inline constexpr uint32_t kMainMemSize = 32u * 1024 * 1024;

uint8_t* mainMemBase();

inline bool mainMemContains(const void* p, uint32_t size = 0) {
    auto a = reinterpret_cast<uintptr_t>(p), b = reinterpret_cast<uintptr_t>(mainMemBase());
    return a >= b && a - b <= kMainMemSize && size <= kMainMemSize - (a - b);
}

// Console address of a pointer into the arena (0 for null).
inline uint32_t mainMemAddr(const void* p) {
    return p ? uint32_t(reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(mainMemBase())) : 0;
}

// Pointer for a console address (null for 0).
template <class T = uint8_t> inline T* mainMemPtr(uint32_t addr) {
    return addr ? reinterpret_cast<T*>(mainMemBase() + addr) : nullptr;
}
