/*
 * Starts the I/O processor with its image and modules, and loads whole disc files in the calling
 * thread by polling the drive until each step is done. file_Init has to come first, because it
 * sets up the drive that file_LoadCDFile reads from.
 */
#include "src/ios/ios_file.hpp"

#include "platform/cdvd.hpp"
#include "platform/iop.hpp"
#include "platform/kernel.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_assert.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_memory.hpp"

#include <cstdio>
#include <cstring>

namespace {

// Loaded in this order by file_Init.
constexpr const char* kModules[] = {"TRELVOK.QMX", "QORBIN.QMX", "ZELTA.QMX",
                                    "NIMBOR.QMX",  "KOSTR.QMX",  "PELMARID.QMX"};
// Upper bound on the polls that wait for the restarted processor.
constexpr int kIopSyncFields = 600;

void modulePath(char* out, size_t cap, const char* file) {
    std::snprintf(out, cap, "disc0:\\%s\\%s;1", iosCdvdProgramDir(), file);
}

void waitPaused() {
    while (quvCdStatus() != CD_STAT_PAUSE) krnPoll();
}

} // namespace

IOSMallocPtn* file_PartitionOf(int partition) {
    // COMMON, S2MOTION, SHOCK and unknown ids load into the stage partition.
    switch (partition) {
        case MEM_PARTITIONID_COMMON:
        case MEM_PARTITIONID_S2MOTION:
        case MEM_PARTITIONID_SHOCK: return ios_partition_tolv;
    }
    IOSMallocPtn* p = iosMallocPartitionFromId(partition);
    // An id without a partition falls back to the stage partition.
    return p ? p : ios_partition_tolv;
}

void file_Init() {
    quvDaxInitRpc();
    quvCdInit(0);
    if constexpr (kLater) {
        int type = quvCdGetDiskType();
        if (type == CD_TYPE_CD)
            iosCdvdMediaType = 1;
        else if (type == CD_TYPE_DVD)
            iosCdvdMediaType = 2;
        else
            std::printf("Unknown disc type");
    }
    quvCdMmode(iosCdvdMediaType);
    char path[64];
    modulePath(path, sizeof path, "WESKOL71.IMG");
    if constexpr (kLater) waitPaused();
    while (!quvDaxRebootWox(path)) krnPoll();
    // The stand-in answers at once; a processor that never answers must not hold the boot.
    int fields = 0;
    while (!quvDaxSyncWox(0) && fields++ < kIopSyncFields) krnPoll();
    // The restart drops the earlier set-up, so the calls, the drive and the media type are set
    // again before modules load.
    quvDaxInitRpc();
    quvDaxLoadFileReset();
    quvFsReset();
    quvCdInit(0);
    quvCdMmode(iosCdvdMediaType);
    if constexpr (kLater) waitPaused();
    // A module that fails is tried again until it loads; the next one does not start before that.
    for (const char* m : kModules) {
        modulePath(path, sizeof path, m);
        while (quvDaxLoadModule(path, 0, nullptr) < 0) krnPoll();
    }
}

int32_t file_LoadCDFile(void** buffer, const char* filename, int partition) {
    if (buffer) *buffer = nullptr;
    char name[300];
    std::snprintf(name, sizeof name - 4, "%s", filename ? filename : "");
    iosCdvdChgFileName(name);
    while (quvCdDiskReady(0) == CD_READY_NOTREADY) krnPoll();
    quvCdlFILE fp;
    if (!quvCdSearchFile(&fp, name)) return -1;
    // Always allocates beyond the last full sector: with 2048-byte sectors, 2048 bytes take 4096
    // and an empty file takes 2048. The rounded-up read below therefore fits.
    int32_t blockSize = int32_t((fp.size / kCdSectorSize + 1) * kCdSectorSize);
    void* block = iosMallocDebug(file_PartitionOf(partition), blockSize, "ios/file", __LINE__);
    if (!block) {
        std::printf("file_LoadCDFile: no memory for %s (%d)\n", name, blockSize);
        return -1;
    }
    if (buffer) *buffer = block;
    quvCdRMode mode = {0, 1, 0, 0};
    // Writes cached data back first, so that old lines cannot land on top of what the drive puts
    // in the block.
    FlushCache(0);
    quvCdRead(fp.lsn, fp.size ? (fp.size - 1) / kCdSectorSize + 1 : 0, block, &mode);
    while (quvCdSync(1) != 0) krnPoll();
    quvCdDiskReady(0);
    // A read error stops in the assert rather than returning -1.
    if (quvCdGetError() != 0) debug_assert("ios/file", __LINE__);
    return int32_t(fp.size);
}

// Drops the size, so a null *buffer is the only sign of failure.
void file_LoadFile(void** buffer, const char* filename, int partition) {
    file_LoadCDFile(buffer, filename, partition);
}
