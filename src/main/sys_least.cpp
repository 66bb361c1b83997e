#include "src/main/sys_least.hpp"

#include "platform/kernel.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_thread.hpp"

#include <cstdio>

#define QR_LEAST __attribute__((weak))

QR_LEAST int iosCdvdMediaType;
QR_LEAST int IosCdvdMgrSleep;
QR_LEAST int iosCdvdBackGroundMgrRunning;

// Disc manager: no archive yet; release the stage manager's hand-shake at once.
QR_LEAST void iosCdvdManager(void*) {
    iosSemaSignal(&cdSema);
    for (;;) iosThreadSleep();
}

QR_LEAST void file_Init() {}
QR_LEAST int iosCdvdDiskStatusGet() { return 0; }
QR_LEAST void iosOmMain() {}
QR_LEAST void iosOmCreateDL() {}
QR_LEAST void eBrainProcess() {}
QR_LEAST void _InitRandom(float) {}

// Waits for the next vertical blank.
QR_LEAST int quvRzSyncV(int) {
    uint64_t f = krnFieldCount();
    while (krnFieldCount() == f) krnPoll();
    return 0;
}

QR_LEAST void quvRzResetPath() {}
