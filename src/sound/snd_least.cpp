// Least working form of the game's sound until the sound subsystem is in: the heap is taken,
// the sequencer is initialised, and the manager thread runs its tick once per vertical blank,
// so the driver renders in step with the fields.
#include "src/debug/debug_module.hpp"
#include "src/sound/sound.hpp"

#include "platform/kernel.hpp"

#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_cdvd_media.hpp"

#include <cstdio>

uint32_t soundWoxHeapAddrs;

namespace {
int soundOutputMode;
} // namespace

void soundAllocWoxHeap() {
    soundWoxHeapAddrs = iosDaxAllocWoxHeapDebug(0x78000, QR_MODULE, __LINE__);
    if (!soundWoxHeapAddrs) std::printf("\nCan't alloc heap \n");
}

void soundInit() {
    SgInit();
    // The digital output mode follows the disc's media type.
    soundOutputMode = iosCdvdMediaType == 1 ? 0 : 1;
}

void sndManager(void*) {
    std::printf("sound manager in\n");
    std::printf("SOUND MANAGER START\n");
    for (;;) {
        iosThreadCancelWakeup(nullptr);
        iosThreadSleep();
        sndManagerTick();
    }
}

void sndManagerTick() {
    while (SgPelm2RemoteSync()) krnPoll();
    SgCalledTickProc();
}

int soundOutputModeGet() {
    return soundOutputMode;
}

void soundOutputModeSet(int mode) {
    soundOutputMode = mode;
}

// Stage services.

int32_t sndInitBgmCancelFlag;
float scpSeEnvMasterVolRate = 1.0f;
float soundSeEnvMasterVolRate = 1.0f;

void sndBgmReadyNextStage(int, int) {}
void soundDataSegAllClose(int, int) {}
void sndInit(int) {}
void soundSeEnvPlay() {}
void soundReqTickProc() {}

namespace {
int seGroupCounter;
} // namespace

int soundSeGroupGet() {
    return seGroupCounter++;
}
