/*
 * Hands out renderer memory from one of two partitions picked by a module-wide selector, which
 * must be set before the first allocation. Allocating and asking for free room follow the
 * selector, while freeing and resizing work from the pointer alone.
 */
#include "src/render/render_heap.hpp"
#include "src/render/render_heap_local.hpp"

#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_memory.hpp"

#include <cstdio>
#include <cstring>

int32_t commonsize;

namespace {
int32_t partition = -1;
} // namespace

void malloc_SetPartition(int p) {
    partition = p;
}

int malloc_GetPartition() {
    return partition;
}

void* malloctolv(int size) {
    switch (partition) {
        case -1: std::printf("set partition first!\n"); debug_assert(QR_MODULE, __LINE__);
        case 0:
            // Only the common partition is counted, and this module only adds: a 100-byte request
            // adds 148, and freetolv takes nothing off.
            commonsize += size + 48;
            return iosMallocDebug(ios_partition_common, size, QR_MODULE, __LINE__);
        case 1: return iosMallocDebug(ios_partition_tolv, size, QR_MODULE, __LINE__);
        default: return nullptr;
    }
}

void* malloctolvstage(int size) {
    // The selector is put back afterwards, so the caller's partition choice survives.
    int keep = partition;
    partition = 1;
    void* p = malloctolv(size);
    partition = keep;
    return p;
}

void freetolv(void* p) {
    if (p) iosFree(p);
}

void* realloctolv(void* p, int size) {
    return iosReallocDebug(p, size, QR_MODULE, __LINE__);
}

int malloc_FreeRoom() {
    switch (partition) {
        case 0: return iosMallocLargestFree(ios_partition_common);
        case 1: return iosMallocLargestFree(ios_partition_tolv);
        default: return 0;
    }
}

void resetmalloctolv() {}

void* malloc_MemCpy(void* dst, const void* src, size_t n) {
    return std::memcpy(dst, src, n);
}
