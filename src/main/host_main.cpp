// Host entry of every executable: takes the host options, sets the clock and runs the game's
// start-up as the entry thread of the kernel.
#include "platform/audio_out.hpp"
#include "platform/frame_out.hpp"
#include "platform/host.hpp"
#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_report.hpp"
#include "src/main/sys_main.hpp"

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct EntryArgs {
    int argc;
    char** argv;
};

void entry(void* p) {
    auto* a = static_cast<EntryArgs*>(p);
    gameMain(a->argc, a->argv);
    krnStop(0);
}

} // namespace

int main(int argc, char** argv) {
    // A write past the file-size limit fails with EFBIG, and the writer ends the run with its
    // line, instead of the signal killing the program unseen.
    std::signal(SIGXFSZ, SIG_IGN);
    const char* program = kLater ? (kFinal ? "qrte_000_final" : "qrte_000") : "qrta_405";
    const char* edition =
        kLater ? (kFinal ? "later edition, final build; 50 or 60 Hz as chosen at boot (25 or 30 "
                           "game frames a second)"
                         : "later edition; 50 or 60 Hz as chosen at boot (25 or 30 game frames a second)")
               : "first edition; 60 Hz (30 game frames a second)";
    int rc = hostParseOptions(argc, argv, program, QR_DEFAULT_DISC, edition);
    if (rc >= 0) return rc;
    if (!hostCheckFiles(program)) return kExitUsage;
    const HostOptions& o = hostOptions();
    std::string why;
    if (!o.headless && !frameOutOpenWindow(why)) {
        std::fprintf(stderr, "%s: cannot open a window (%s); --headless runs without a display\n", program,
                     why.c_str());
        return kExitUsage;
    }
    krnSetClock(o.headless ? KrnClock::Virtual : KrnClock::Real);
    krnSetFieldRate(o.pal);
    rastSetWorkers(o.rasterWorkers < 0 ? rastDefaultWorkers() : o.rasterWorkers);
    rastSetDrawing(!o.noDraw);
    // A window keeps a fatal report on screen; headless runs end with status 3.
    debug_SetStopMode(o.headless ? DEBUG_STOP_EXIT : DEBUG_STOP_HALT);

    // The game's argument vector: the program name and the launcher values.
    std::vector<std::string> args;
    args.push_back(program);
    for (auto& s : o.launcher) args.push_back(s);
    std::vector<char*> argvGame;
    for (auto& s : args) argvGame.push_back(s.data());
    argvGame.push_back(nullptr);
    EntryArgs ea{int(args.size()), argvGame.data()};

    audioOutStart();
    int code = krnRun(entry, &ea, 1);
    std::fflush(stdout);
    hostRunAtEnd();
    if (o.stats) hostPrintStats();
    std::fflush(stdout);
    if (code == KRN_RUN_DEADLOCK) {
        std::fprintf(stderr, "%s: every thread is waiting and nothing can wake them\n", program);
        return kExitDeadlock;
    }
    return code < 0 ? 1 : code;
}
