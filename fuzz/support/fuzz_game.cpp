/*
 * Runs one reader function at a time inside the emulated game, as a program thread that lives for
 * a single kernel run. The two run starters fill the shared `run` record, and `go` resets the
 * kernel and starts `entry`, which builds the requested surroundings, calls the function and stops
 * the kernel. The process is reused from input to input, so whatever must not carry over is reset
 * before `go`. The sound helpers replace the driver's side with immediate answers.
 */
#include "fuzz/support/fuzz_game.hpp"

#include "microcode/microcode.hpp"
#include "platform/cdvd.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/snd_driver.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/ios/ios_cdvd.hpp"
#include "src/ios/ios_cdvd_local.hpp"
#include "src/ios/ios_cdvd_bg.hpp"
#include "src/ios/ios_cdvd_media.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/sound/sg_local.hpp"
#include "src/sound/sound.hpp"
#include "src/sound/sound_local.hpp"
#include "src/stage/loader_local.hpp"
#include "platform/iop.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Far more fields than any reader needs: a run that reaches it is a hang.
constexpr uint64_t kMaxFields = 20000;

struct Run {
    void (*fn)() = nullptr;
    bool render = false;
    bool disc = false;
};
// Hands the request to `entry`, whose thread argument is null, so it must be filled before `go` is
// called.
Run run;

IOSThread mgrThread;
int mgrTid;
alignas(16) uint8_t mgrStack[110592];

// The scheduler's part: wakes the disc manager after each vertical blank while it sleeps.
int waker(int) {
    if (IosCdvdMgrSleep && mgrTid > 0) iWakeupThread(mgrTid);
    return 0;
}

// Both branches of `entry` call this only after their memory or system initialisation.
void startRenderer() {
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    systemStatus.DISPLAY_BRIGHTNESS = 0;
    rzb_InitRZSystem();
    texLists = 0;
    malloc_SetPartition(1);
}

void entry(void*) {
    if (run.disc) {
        sndDriverStart(); // the module file_Init would have loaded from the disc
        iosInitialize();
        if (run.render) startRenderer();
        iosThreadCreate(&mgrThread, 5, iosCdvdManager, nullptr, mgrStack, sizeof mgrStack, IOS_PRI_APP_HIGH);
        // The id is stored before the handler is registered, because `waker` ignores a `mgrTid`
        // that is not positive.
        mgrTid = mgrThread.th_id;
        AddIntcHandler(INTC_VBLANK_S, waker, 0);
        EnableIntc(INTC_VBLANK_S);
        iosThreadStart(&mgrThread);
        // Holds this thread until `cdSema` is signalled, so `run.fn` cannot start earlier.
        iosSemaWait(&cdSema);
    } else {
        iosMallocInitSystemPartitions();
        if (run.render) startRenderer();
    }
    run.fn();
    krnStop(0);
}

void go() {
    krnReset();
    krnSetClock(KrnClock::Virtual); // fields pass as fast as the readers run
    int rc = krnRun(entry, nullptr, run.disc ? IOS_PRI_APP_NORMAL + 1 : 1, kMaxFields);
    // Any non-zero result aborts the process, including a run cut off by `kMaxFields`.
    if (rc != 0) {
        std::fprintf(stderr, "fuzz: the run did not end (%d)\n", rc);
        std::abort();
    }
}

fs::path discDir() {
    // The process id keeps fuzzers running in parallel out of each other's directories.
    static const fs::path d = fs::temp_directory_path() / ("qr_fuzz_disc." + std::to_string(getpid()));
    return d;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (!std::freopen("/dev/null", "w", stdout)) std::fprintf(stderr, "fuzz: console lines stay on\n");
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    mcRegisterPrograms();
    return 0;
}

void fuzzInGame(void (*fn)(), bool render) {
    run = Run{fn, render, false};
    go();
}

void fuzzFrame() {
    while (rzb_SyncRZSystem()) {
    }
    rzb_UpdateRZSystem();
}

void fuzzDropLists() {
    dl_Clear();
}

void fuzzOnDisc(const FuzzDiscFiles& files, void (*fn)(), bool render) {
    const fs::path dir = discDir();
    // Removes the previous input's files, which would otherwise stay visible in this run.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The directory layout and `iosCdvdMediaType` below both follow `kLater` and must agree.
    if (kLater) {
        std::ofstream(dir / "QRTE_000.00") << "check";
        std::ofstream(dir / ".disctype") << "20";
    } else {
        fs::create_directories(dir / "RTA40582");
        std::ofstream(dir / "RTA40582" / "QRTA_405.82") << "check";
    }
    for (const auto& [path, bytes] : files) {
        // Nested paths need their parents first: "a/b.bin" creates "a". A repeated path, or one
        // naming a file written above, overwrites the earlier content.
        fs::create_directories((dir / path).parent_path());
        std::ofstream(dir / path, std::ios::binary) << bytes;
    }
    // These globals outlive a run, so preload state from the last disc is cleared before the new
    // one is mounted.
    IOSCdvdSrhBuff_cnt = 0;
    stagePreLoadBuff = nullptr;
    stagePreLoadLsn = -1;
    stagePreLoadSectorCnt = stagePreLoadReadOffset = stagePreLoad2ndReadOffset = 0;
    iosCdvdMediaType = kLater ? 2 : 1;
    cdvdHostMount(dir.string());
    run = Run{fn, render, true};
    go();
    cdvdHostUnmount();
}

namespace {

void quietDriver(int function, const void*, int, void* recv, int recvSize) {
    // Other calls leave the reply buffer untouched.
    if (function == SND_CALL_TICK) std::memset(recv, 0, size_t(recvSize)); // every voice silent
}

void transfersDone() {
    // Reports the latest requested serial as the finished one, so a wait comparing the two ends.
    sgWox2Jx.word[SND_STATUS_SERIAL] = sgCom.dmaSerial;
}

} // namespace

bool fuzzSoundBind() {
    // The static initialiser runs once and keeps its result, failure included; the server is
    // registered before the remote tries to bind to it.
    static const bool bound = [] {
        iopRpcRegister(kSndServerId, quietDriver);
        return SgPelm2RemoteInit() == 0;
    }();
    return bound;
}

void fuzzSoundStart() {
    soundInit();
    semi_buf = nullptr;
    soundWoxHeapAddrs = 0x100000;
    soundDmaWaitPoll = transfersDone;
}

const char* fuzzProgramDir() {
    return iosCdvdProgramDir();
}
