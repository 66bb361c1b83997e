// A whole stage pack through the real loaders, then a few frames of the stage: the program boots
// in this process (as the in-process boot of the stage tests does) on a copy of the sample disc
// whose title pack is the input, deflated as the archive holds it, and runs 12 frames of the
// title. A fatal report halts the program, so the run does not end and aborts (a finding).
// Input: the pack in its plain form.
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "src/debug/debug_report.hpp"
#include "src/ios/ios_status.hpp"
#include "src/main/sys_main.hpp"
#include "tools/archive_write.hpp"
#include "tools/pack_write.hpp"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

const char* const kTitlePack = "STGONLYSAMPLE_E3_TITLE.DF";

struct Disc {
    fs::path dir, archive;
    std::vector<ArchiveMember> members;
};

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The sample disc copied once per process (without its movies), and its archive's members.
Disc& disc() {
    static Disc d = [] {
        Disc s;
        s.dir = fs::temp_directory_path() / ("qr_fuzz_stage." + std::to_string(getpid()));
        fs::remove_all(s.dir);
        for (const auto& e : fs::recursive_directory_iterator(QR_FUZZ_DISC)) {
            const fs::path to = s.dir / fs::relative(e.path(), QR_FUZZ_DISC);
            if (e.is_directory())
                fs::create_directories(to);
            else if (e.path().extension() != ".vjx")
                fs::copy_file(e.path(), to);
        }
        for (const auto& e : fs::recursive_directory_iterator(s.dir))
            if (e.path().filename() == "DATA.DF") s.archive = e.path();
        s.members = archiveMembers(readAll(s.archive));
        return s;
    }();
    return d;
}

void entry(void*) {
    static char name[] = "qr";
    char* av[] = {name, nullptr};
    gameMain(1, av);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Disc& d = disc();
    std::vector<ArchiveMember> members = d.members;
    for (ArchiveMember& m : members)
        if (m.name == kTitlePack)
            m.data = packDeflate(std::string(reinterpret_cast<const char*>(data), size));
    std::ofstream(d.archive, std::ios::binary) << archiveWrite(members);
    krnReset();
    hostResetRun();
    hostOptions() = HostOptions{};
    hostOptions().headless = true;
    hostOptions().frames = 12;
    hostOptions().disc = d.dir.string();
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    debug_SetStopMode(DEBUG_STOP_HALT);
    // Far more fields than 12 frames and the packs' loads take.
    const int rc = krnRun(entry, nullptr, 1, 100000);
    if (rc != 0) {
        std::fprintf(stderr, "fuzz_stage: the run did not end (%d)\n", rc);
        std::abort();
    }
    return 0;
}
