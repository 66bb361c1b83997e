/*
 * Loads a pack from disc: a header, a table of member records, then the members' data back to back
 * in one stream. Each member goes to the loader its extension selects, and that loader has to
 * consume exactly the member's size, because nothing here seeks to the next one. Header and table
 * are checked against the file's size before any loader runs. A read fault shows up in
 * msg->readFault, which is tested after the table and after each member.
 */
#include "src/ios/ios_pack.hpp"

#include "src/debug/debug_stats.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pack_inflate.hpp"
#include "src/ios/ios_status.hpp"

#include <array>
#include <cstdio>
#include <cstring>

namespace {

// The most plain bytes a raw DEFLATE stream of `compressed` bytes can produce.
uint64_t plainBound(uint32_t compressed) {
    // DEFLATE expands at most about 1032 to 1, and 64 bytes are added as slack: 1000 compressed
    // bytes give 1032064. The product is formed in 64 bits because it would overflow 32.
    return uint64_t(compressed) * 1032 + 64;
}

} // namespace

int iosPackFindExt(const char* name) {
    const char* dot = std::strrchr(name, '.');
    if (!dot) return -1;
    for (int i = 0; i < kInitFuncRows; i++)
        if (std::strcmp(initFunc[i].ext, dot + 1) == 0) return i;
    return -1;
}

int32_t temp_loadfunc(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t, int32_t, int32_t,
                      int32_t segid) {
    // A member too large for the partition is read through the drop buffer instead.
    void* block =
        size > 0 && iosMallocFits(ios_partition_tolv, size) ? iosMalloc(ios_partition_tolv, size) : nullptr;
    // The data is thrown away, but the read is still needed: it moves the stream on to the next
    // member.
    iosCdvdHandlerRead(msg, block, size);
    std::printf("temp_loadfunc::%s  (size:%d)(segid=%d)\n", filename, size, segid);
    if (block) iosFree(block);
    return 0;
}

int32_t iosPackLoaderPending(IOSCdvdMsg* msg, const char* filename, int32_t size, int32_t linenumber,
                             int32_t csvid, int32_t rowid, int32_t segid) {
    iosCdvdHandlerRead(msg, nullptr, size);
    std::printf("pending loader::%s  (size:%d)(line=%d csv=%d row=%d segid=%d)\n", filename, size, linenumber,
                csvid, rowid, segid);
    return 0;
}

void iosCdvdMgrPackLoad(IOSCdvdMsg* msg) {
    uint64_t startField = krnFieldCount();
    if (!iosCdvdMgrLoadOpen(msg)) return;
    debug_BeginTimer(0);
    std::printf("try load %s\n", msg->fileName);
    PackHeader hdr{};
    iosCdvdHandlerRead(msg, &hdr, sizeof hdr);
    uint32_t n = hdr.count;
    std::printf("n=%d\n", int(n));
    std::printf("------------------------------------------------files %d -----\n", int(n));
    systemStatus.TOTAL_LOAD_FILES = int32_t(n);
    systemStatus.LOADED_FILES = 0;

    // Counts and sizes come from the disc: the pack must be able to hold what it claims.
    uint64_t room = msg->inflate ? plainBound(msg->fp.size) : msg->fp.size;
    // Formed in 64 bits, since a huge claimed count times the record size would wrap in 32 bits
    // and pass the test.
    uint64_t need = sizeof hdr + uint64_t(n) * sizeof(IDBUFFER);
    IDBUFFER* ids = nullptr;
    bool ok = !msg->readFault && need <= room;
    if (ok && n > 0) {
        ok = iosMallocFits(ios_partition_tolv, int64_t(need - sizeof hdr));
        if (ok) ids = static_cast<IDBUFFER*>(iosMalloc(ios_partition_tolv, int(n * sizeof(IDBUFFER))));
        ok = ids != nullptr;
    }
    if (ok && n > 0) {
        iosCdvdHandlerRead(msg, ids, int32_t(n * sizeof(IDBUFFER)));
        ok = !msg->readFault;
        for (uint32_t i = 0; ok && i < n; i++) {
            // Forces a terminator, because iosPackFindExt and the log lines use the name as a C
            // string.
            ids[i].name[sizeof ids[i].name - 1] = 0;
            // The running total is tested, so all members together must fit and not just each
            // alone. The 0x7fffffff limit keeps the later cast to int32_t from going negative.
            need += ids[i].size;
            if (ids[i].size > 0x7fffffffu || need > room) ok = false;
        }
    }
    if (!ok) {
        std::printf("iosCdvdMgrPackLoad: %s is damaged (%u members), not loaded\n", msg->fileName, n);
        systemStatus.TOTAL_LOAD_FILES = 0;
        // Zero members skips the loop below, while the table is still freed and the stream still
        // stopped.
        n = 0;
    }

    for (uint32_t i = 0; i < n; i++) {
        const IDBUFFER& id = ids[i];
        debug_BeginTimer(0);
        inflateSec = 0;
        int row = iosPackFindExt(id.name);
        // An unknown extension and a row with an empty loader both end in temp_loadfunc; only a
        // known row is entered in the load statistics.
        IOSPackLoader fn = row >= 0 && initFunc[row].funcname ? initFunc[row].funcname : temp_loadfunc;
        fn(msg, id.name, int32_t(id.size), int32_t(id.label), int32_t(id.csvid), int32_t(id.num), msg->segid);
        if (row >= 0) debugCdvdLoadInfoSegAdd(msg->segid, row, int32_t(id.size));
        std::printf("file id %s %d time %f read %d \n", id.name, int(id.size), double(debug_GetTimerSec()),
                    int(msg->readSize));
        std::printf("inflate time %f\n", double(inflateSec));
        if (msg->readFault) {
            // The rest of the stream is not where the headers say: stop here.
            std::printf("iosCdvdMgrPackLoad: %s broken at member %u of %u\n", msg->fileName, i + 1, n);
            break;
        }
    }
    if (ids) iosFree(ids);
    std::printf("load time %d %f Sec\n", int(krnFieldCount() - startField), double(debug_GetTimerSec()));
    std::printf("read done\n");
    iosCdvdMgrStStop(msg);
    iosCdvdBackGroundMgr();
}
