// The loader of host data files into a chosen memory partition.
#include "src/debug/debug_tools.hpp"

#include "platform/hostfile.hpp"
#include "platform/kernel.hpp"
#include "platform/rz.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/ios/ios_memory.hpp"

#include <cstdio>

namespace {

// The selector's partitions; any other value is the stage's scratch partition.
IOSMallocPtn* loadPartition(int partition) {
    switch (partition) {
        case MEM_PARTITIONID_MARV:
        case MEM_PARTITIONID_COMMON:
        case MEM_PARTITIONID_SMOTION:
        case MEM_PARTITIONID_DMOTION:
        case MEM_PARTITIONID_ZABRO:
        case MEM_PARTITIONID_VANTEL:
        case MEM_PARTITIONID_WIMBEL:
        case MEM_PARTITIONID_SOUND:
        case MEM_PARTITIONID_SOUND_SEMI: return iosMallocPartitionFromId(partition);
        default: return ios_partition_tolv;
    }
}

// Names the area for the loading message alone. Partitions outside the three cases give their own
// name, so p must not be null for them.
const char* areaName(int partition, const IOSMallocPtn* p) {
    switch (partition) {
        case MEM_PARTITIONID_COMMON: return "static object";
        case MEM_PARTITIONID_SMOTION: return "static motion";
        case MEM_PARTITIONID_DMOTION: return "dynamic motion";
        default: return p->name;
    }
}

} // namespace

// Returns size on success and -1 on failure. *out is null until the whole file has been read, so a
// caller never gets a partly filled block; on success the block is the caller's to free.
int debug_Load(const char* name, void** out, int size, int partition) {
    char path[256];
    std::snprintf(path, sizeof path, "yeb2Data/%s", name ? name : "");
    if (out) *out = nullptr;
    const int fd = debugQuvOpen(path, 1);
    if (fd < 0) {
        debug_StdPrintfDummy("debug_Load: host file open error.(%s)\n", path);
        return -1;
    }
    IOSMallocPtn* ptn = loadPartition(partition);
    // Rounds up to 16 bytes and adds 16 more: a size of 100 takes 112 + 16 = 128. The sum is made
    // in 64 bits, so a size near the int limit does not overflow before the check below.
    const int64_t bytes = ((int64_t(size) + 15) & ~int64_t(15)) + 16;
    // A size the partition cannot hold is refused rather than a fatal stop.
    if (!out || size < 0 || !ptn || !iosMallocFits(ptn, bytes)) {
        debug_StdPrintfDummy("debug_Load: no room for %d bytes.(%s)\n", size, path);
        debugQuvClose(fd);
        return -1;
    }
    void* block = iosMalloc(ptn, int(bytes));
    const double total = double(ptn->total_qwsize) * 16.0;
    // Measured after the allocation, so the first percentage already includes this block and the
    // second is the block's own share. An empty partition gives 0 and avoids a division by zero.
    const double used = total > 0 ? 100.0 * (total - double(iosMallocFreeBytes(ptn))) / total : 0.0;
    const double share = total > 0 ? 100.0 * double(bytes) / total : 0.0;
    debug_StdPrintfDummy("loading:\"\033[33m%s\033[m\"\n\t(address:\033[35m%p\033[m/size:\033[35m%d\033[m)",
                         path, block, size);
    debug_StdPrintfDummy(" to %s area.(%2.1f%%/%2.1f%%)\n", areaName(partition, ptn), used, share);
    // Reads the size asked for, not the rounded one, so the padding after the data is not filled
    // here.
    const int got = quvFsRead(fd, block, size);
    debugQuvClose(fd);
    // A file shorter than asked for leaves no half-filled block behind.
    if (got != size) {
        debug_StdPrintfDummy("debug_Load: host file read error.(%s)\n", path);
        iosFree(block);
        return -1;
    }
    *out = block;
    FlushCache(0);
    quvRzSyncPath(0, 0);
    return size;
}
