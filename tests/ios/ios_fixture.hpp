// A disc built in the test's temp dir, the disc manager running on it, and a waker that plays
// the scheduler's part (wakes the manager after each vertical blank while it sleeps).
#pragma once

#include "platform/cdvd.hpp"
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
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace cdvdtest {

namespace fs = std::filesystem;

inline IOSThread mgrThread;
inline int mgrTid;
inline std::function<void()> body;
inline uint8_t mgrStack[110592];

inline int waker(int) {
    if (IosCdvdMgrSleep && mgrTid > 0) iWakeupThread(mgrTid);
    return 0;
}

inline std::string dataFile(const std::string& p) {
    return std::string(kLater ? "YEBDEMO/" : "RTA40582/") + p;
}

struct Disc : ::testing::Test {
    fs::path dir;
    std::vector<ArchiveMember> archive;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(QR_TEST_TMP) / "cdvd" /
              (std::string(info->test_suite_name()) + "." + info->name() + "." + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        if (kLater)
            put("QRTE_000.00", "check");
        else
            put("RTA40582/QRTA_405.82", "check");
        if (kLater) put(".disctype", "20");
        IOSCdvdSrhBuff_cnt = 0;
        stagePreLoadBuff = nullptr;
        stagePreLoadLsn = -1;
        stagePreLoadSectorCnt = stagePreLoadReadOffset = stagePreLoad2ndReadOffset = 0;
        iosCdvdMediaType = kLater ? 2 : 1;
        krnReset();
    }
    void TearDown() override {
        krnReset();
        cdvdHostUnmount();
    }
    void put(const std::string& rel, const std::string& bytes) {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    void writeArchive() { put(dataFile("DFDATAS/DATA.DF"), archiveWrite(archive)); }

    // Boots the disc manager on the disc and runs `fn` as a thread above it once IosCdLock is given.
    int run(std::function<void()> fn, uint32_t firstLsn = 24, uint64_t maxFields = 5000) {
        cdvdHostMount(dir.string(), firstLsn);
        cdvdHostClearLog();
        body = std::move(fn);
        sndDriverStart(); // the boot modules' sound driver, which the I/O start-up binds
        return krnRun(
            [](void*) {
                iosInitialize();
                iosThreadCreate(&mgrThread, 5, iosCdvdManager, nullptr, mgrStack, sizeof mgrStack,
                                IOS_PRI_APP_HIGH);
                mgrTid = mgrThread.th_id;
                AddIntcHandler(INTC_VBLANK_S, waker, 0);
                EnableIntc(INTC_VBLANK_S);
                iosThreadStart(&mgrThread);
                iosSemaWait(&cdSema);
                body();
                krnStop(0);
            },
            nullptr, IOS_PRI_APP_NORMAL + 1, maxFields);
    }
};

// Handler parameter: reads the file in the given pieces into `out`.
struct ReadPlan {
    std::vector<int32_t> pieces;
    std::string out;
    int calls = 0;
};

inline int32_t planHandler(IOSCdvdMsg* msg, void* parm) {
    auto* p = static_cast<ReadPlan*>(parm);
    p->calls++;
    for (int32_t n : p->pieces) {
        std::string b(size_t(n), '\0');
        iosCdvdHandlerRead(msg, b.data(), n);
        p->out += b;
    }
    return 0;
}

inline IOSCdvdMsg& request() {
    static IOSCdvdMsg m;
    std::memset(static_cast<void*>(&m), 0, sizeof m);
    return m;
}

// Posts a load of `path` and waits for it.
inline int32_t load(const char* path, ReadPlan* plan, int inflate = 0) {
    IOSCdvdMsg& m = request();
    std::snprintf(m.fileName, sizeof m.fileName, "%s", path);
    m.handlerFunc = plan ? planHandler : nullptr;
    m.handlerFuncParm = plan;
    iosCdvdLoad(&m, inflate);
    iosCdvdSync(&m);
    return m.result;
}

inline std::string bytes(size_t n, uint32_t seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; i++) {
        seed = seed * 1664525u + 1013904223u;
        s[i] = char(seed >> 24);
    }
    return s;
}

inline int countKind(char k) {
    int n = 0;
    for (auto& a : cdvdHostLog()) n += a.kind == k;
    return n;
}

} // namespace cdvdtest
