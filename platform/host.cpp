/*
 * Reads and checks the command line, then follows the run: frames shown, waits that last too long,
 * frame times and the functions to call at the end. The options sit in one static object that
 * hostParseOptions fills, so it has to come before hostCheckFiles, which tests the stored paths.
 * The run's own state sits in a second object that hostResetRun replaces as a whole.
 * hostFrameShown notes the field of each shown frame, hostWaiting measures a stall from that
 * field, and both end the run through krnStop.
 */
#include "platform/host.hpp"

#include "platform/cdvd.hpp"
#include "platform/kernel.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numeric>

namespace {

struct HostState {
    // Times between neighbouring shown frames in milliseconds, collected only with --stats.
    std::vector<double> frameMs;
    std::chrono::steady_clock::time_point last;
    // Tells whether last holds a real time; until then there is nothing to measure from.
    bool haveLast = false;
    int64_t shown = 0;
    uint64_t lastShownField = 0;
    bool discErrorStarted = false;
    std::vector<void (*)()> atEnd;
};

// Built on first use, so code that registers an end function early does not depend on the order in
// which static objects are set up.
HostState& S() {
    static HostState s;
    return s;
}

// Used by both the help text and the option check, so the two cannot disagree.
constexpr int kMaxRasterWorkers = 16;

void usage(const char* program, const char* edition) {
    if (edition) std::printf("%s: %s\n", program, edition);
    std::printf("usage: %s [options] [-- launcher values]\n"
                "  --disc DIR          disc directory (default: the sample disc)\n"
                "  --card DIR          memory-card directory (port0/, port1/ inside)\n"
                "  --headless          no window; virtual clock, reproducible runs\n"
                "  --frames N          stop cleanly after N game frames (0 = no limit, the default)\n"
                "  --input FILE        scripted controller input\n"
                "  --input2 FILE       scripted input of the second controller\n"
                "  --dump-frames DIR   write every shown frame as PNG\n"
                "  --frame-crc FILE    write a checksum per shown frame\n"
                "  --wav FILE          write the sound output\n"
                "  --dump-motion FILE  write the motion state of animated objects each frame\n"
                "  --actor-trace FILE, --camera-trace FILE, --way-trace FILE, --enemy-trace FILE,\n"
                "  --object-trace FILE, --script-trace FILE, --screen-trace FILE\n"
                "                      write that test trace (a line per event or per object and frame)\n"
                "  --stats             print the frame-time report at the end\n"
                "  --no-draw           headless runs without pictures: the drawing is decoded, no pixel\n"
                "                      filled (not with --frame-crc, --dump-frames or --host-dir)\n"
                "  --pal               start with 50 Hz fields\n"
                "  --test-disc-error N from game frame N on the disc tray reads open (N >= 1)\n"
                "  --test-assert N     at game frame N the main loop reports a fatal check (N >= 1)\n"
                "  --raster-workers N  rasteriser threads beside the game, 0 to %d (0: on the game's own\n"
                "                      thread; default: one fewer than the processors the run may use,\n"
                "                      at most 4); the pictures are the same for any N\n"
                "  --start-stage N     start on stage row N instead of the title (tests; a row outside\n"
                "                      the stage table is refused)\n"
                "  --game-flags LIST   set these game flags (comma-separated) after boot's reset\n"
                "  --route FILE        drive the run by the file's steps (exit status 6: a step timed out)\n"
                "  --debug-vars LIST   set debug options at start-up: NAME=VALUE split by commas (tests)\n"
                "  --host-dir DIR      the development host's directory for the debug files: read\n"
                "                      first, and every write goes there (without it writes fail)\n"
                "  --help              this text\n",
                program, kMaxRasterWorkers);
}

// "name=value,name=value": names of letters, digits and '_', values decimal integers.
bool parseDebugVars(const char* v, std::vector<std::pair<std::string, int>>& out) {
    // Emptied first, so a repeated option replaces the earlier list. After a refusal the list may
    // still hold the pairs before the bad one.
    out.clear();
    std::string s = v;
    size_t at = 0;
    // The comparison includes the end of the string, so a trailing comma yields one more, empty
    // item: "a=1," is refused, while "a=1" ends after one round.
    while (at <= s.size()) {
        size_t end = s.find(',', at);
        if (end == std::string::npos) end = s.size();
        const std::string item = s.substr(at, end - at);
        const size_t eq = item.find('=');
        if (eq == 0 || eq == std::string::npos) return false;
        const std::string name = item.substr(0, eq), value = item.substr(eq + 1);
        for (char c : name)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
        char* e = nullptr;
        const long n = std::strtol(value.c_str(), &e, 10);
        // An empty value needs its own test, since strtol also stops at the terminator there. The
        // range check makes the conversion to int lossless and also catches overflow, which strtol
        // reports as the largest or smallest long.
        if (value.empty() || *e || n < -1000000 || n > 1000000) return false;
        out.emplace_back(name, int(n));
        at = end + 1;
    }
    return true;
}

// Frames a wait may last without a --frames limit (a minute of game frames).
constexpr int64_t kWaitFramesDefault = 1800;

// Returns false so that hostCheckFiles can report and fail in one statement.
bool refuse(const char* program, const char* opt, const std::string& path, const char* why) {
    std::fprintf(stderr, "%s: %s %s: %s\n", program, opt, path.c_str(), why);
    return false;
}

bool readableDirectory(const std::string& path) {
    // Read permission allows listing the directory, execute permission reaching the files inside;
    // both are needed.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), R_OK | X_OK) == 0;
}

bool readableFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat st {};
    // A directory can be opened for reading too, so the type is checked, on the open descriptor so
    // that it concerns the very file that was opened.
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return ok;
}

// The file can be written: opened for appending, and removed again when this made it.
bool creatableFile(const std::string& path) {
    struct stat st {};
    // Has to be noted before the opening, which creates a missing file; otherwise a user's
    // existing file could not be told from the one made here.
    const bool existed = stat(path.c_str(), &st) == 0;
    if (existed && S_ISDIR(st.st_mode)) return false;
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) return false;
    std::fclose(f);
    if (!existed) std::remove(path.c_str());
    return true;
}

bool writableDirectory(const std::string& path) {
    std::error_code ec;
    // Makes missing parents as well. Its error is not looked at because the stat and access calls
    // below decide the result.
    std::filesystem::create_directories(path, ec);
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(path.c_str(), W_OK | X_OK) == 0;
}

// The position in this table is the index into the options' trace array, so the order has to match
// the trace numbers used elsewhere.
constexpr const char* kTraceNames[kTraceCount] = {"actor",  "camera", "way",   "enemy",
                                                  "object", "script", "screen"};

// "3,17,351": numbers from 0 to 9999 split by commas, nothing else.
bool parseFlagList(const char* v, std::vector<int>& out) {
    out.clear();
    for (const char* p = v;;) {
        char* end = nullptr;
        // strtol would accept leading spaces and signs, so a digit is required first. This also
        // refuses an empty list, "3,,17" and a trailing comma.
        if (*p < '0' || *p > '9') return false;
        const long n = std::strtol(p, &end, 10);
        if (n > 9999) return false;
        out.push_back(int(n));
        if (*end == 0) return true;
        if (*end != ',') return false;
        p = end + 1;
    }
}

// The trace an option names ("--actor-trace"), or -1.
int traceOption(const char* a) {
    for (int t = 0; t < kTraceCount; t++) {
        // The name has to be followed by exactly "-trace". For "--way-trace" the test skips 2
        // characters, matches 3 and compares the rest, giving 2. The comparisons run left to
        // right, so a short argument is not read past its end.
        const size_t n = std::strlen(kTraceNames[t]);
        if (!std::strncmp(a, "--", 2) && !std::strncmp(a + 2, kTraceNames[t], n) &&
            !std::strcmp(a + 2 + n, "-trace"))
            return t;
    }
    return -1;
}

bool needValue(int i, int argc, const char* opt) {
    // Whatever follows counts as the value, even with a leading dash, so "--frames -1" gets as far
    // as the number check.
    if (i + 1 < argc) return true;
    std::fprintf(stderr, "option %s needs a value\n", opt);
    return false;
}

} // namespace

const char* hostTraceName(int trace) {
    // An index outside the table gives "?", so the result can be printed without a check.
    return trace >= 0 && trace < kTraceCount ? kTraceNames[trace] : "?";
}

HostOptions& hostOptions() {
    static HostOptions o;
    return o;
}

// Returns -1 when the run should go on; another result is the exit status, 0 after the help text
// and 2 after a bad option. Options stored before an error stay set.
int hostParseOptions(int argc, char** argv, const char* program, const char* defaultDisc,
                     const char* edition) {
    HostOptions& o = hostOptions();
    o.disc = defaultDisc ? defaultDisc : "";
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--")) {
            // Everything after the separator is passed on unread, so a launcher value may look
            // like an option.
            for (int j = i + 1; j < argc; j++) o.launcher.push_back(argv[j]);
            break;
        }
        if (!std::strcmp(a, "--help")) {
            usage(program, edition);
            return 0;
        } else if (!std::strcmp(a, "--headless"))
            o.headless = true;
        else if (!std::strcmp(a, "--stats"))
            o.stats = true;
        else if (!std::strcmp(a, "--no-draw"))
            o.noDraw = true;
        else if (!std::strcmp(a, "--pal"))
            o.pal = true;
        else if (!std::strcmp(a, "--disc") || !std::strcmp(a, "--card") || !std::strcmp(a, "--frames") ||
                 !std::strcmp(a, "--input") || !std::strcmp(a, "--input2") ||
                 !std::strcmp(a, "--dump-frames") || !std::strcmp(a, "--frame-crc") ||
                 !std::strcmp(a, "--wav") || !std::strcmp(a, "--dump-motion") ||
                 !std::strcmp(a, "--test-disc-error") || !std::strcmp(a, "--test-assert") ||
                 !std::strcmp(a, "--raster-workers") || !std::strcmp(a, "--start-stage") ||
                 !std::strcmp(a, "--game-flags") || !std::strcmp(a, "--route") ||
                 !std::strcmp(a, "--debug-vars") || !std::strcmp(a, "--host-dir")) {
            if (!needValue(i, argc, a)) return 2;
            // Advancing i here keeps the loop from reading the value as the next option.
            const char* v = argv[++i];
            if (!std::strcmp(a, "--disc"))
                o.disc = v;
            else if (!std::strcmp(a, "--card"))
                o.card = v;
            else if (!std::strcmp(a, "--input"))
                o.input = v;
            else if (!std::strcmp(a, "--input2"))
                o.input2 = v;
            else if (!std::strcmp(a, "--dump-frames"))
                o.dumpFrames = v;
            else if (!std::strcmp(a, "--frame-crc"))
                o.frameCrc = v;
            else if (!std::strcmp(a, "--wav"))
                o.wav = v;
            else if (!std::strcmp(a, "--dump-motion"))
                o.dumpMotion = v;
            else if (!std::strcmp(a, "--route"))
                o.route = v;
            else if (!std::strcmp(a, "--host-dir"))
                o.hostDir = v;
            else if (!std::strcmp(a, "--debug-vars")) {
                if (!parseDebugVars(v, o.debugVars)) {
                    std::fprintf(stderr, "--debug-vars takes NAME=VALUE pairs split by commas\n");
                    return 2;
                }
            } else if (!std::strcmp(a, "--raster-workers")) {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                // The number must fill the whole argument: "4x" stops at the x and is refused, and
                // an empty value fails the first test. Numbers too large for a long are caught by
                // the upper limit.
                if (!*v || !end || *end || n < 0 || n > kMaxRasterWorkers) {
                    std::fprintf(stderr, "--raster-workers takes a count from 0 to %d\n", kMaxRasterWorkers);
                    return 2;
                }
                o.rasterWorkers = int(n);
            } else if (!std::strcmp(a, "--game-flags")) {
                if (!parseFlagList(v, o.gameFlags)) {
                    std::fprintf(stderr, "--game-flags takes flag numbers split by commas\n");
                    return 2;
                }
            } else if (!std::strcmp(a, "--start-stage")) {
                char* end = nullptr;
                long n = std::strtol(v, &end, 10);
                // Only the form and a rough range are tested here, not the stage table, so 9999
                // passes this point.
                if (!*v || !end || *end || n < 0 || n > 9999) {
                    std::fprintf(stderr, "--start-stage takes a stage row number\n");
                    return 2;
                }
                o.startStage = int(n);
            } else {
                // The three remaining options share this branch. The two test options start at 1,
                // while --frames also takes 0 for no limit; the conditional expression at the end
                // picks the field that receives the number.
                const bool discError = !std::strcmp(a, "--test-disc-error");
                const bool assertAt = !std::strcmp(a, "--test-assert");
                char* end = nullptr;
                long long n = std::strtoll(v, &end, 10);
                if (!*v || !end || *end || n < (discError || assertAt ? 1 : 0)) {
                    std::fprintf(stderr, "%s\n",
                                 discError  ? "--test-disc-error takes a frame number of 1 or more"
                                 : assertAt ? "--test-assert takes a frame number of 1 or more"
                                            : "--frames takes a whole number");
                    return 2;
                }
                (discError ? o.testDiscError : assertAt ? o.testAssert : o.frames) = n;
            }
        } else if (const int t = traceOption(a); t >= 0) {
            if (!needValue(i, argc, a)) return 2;
            // A trace option given twice keeps the last path.
            o.trace[t] = argv[++i];
        } else {
            std::fprintf(stderr, "unknown option %s (see --help)\n", a);
            return 2;
        }
    }
    return -1;
}

// Stops at the first problem after printing one line. Files are only tried out, but missing
// directories for --dump-frames and --host-dir are created and remain.
bool hostCheckFiles(const char* program) {
    const HostOptions& o = hostOptions();
    if (o.noDraw && (!o.headless || !o.frameCrc.empty() || !o.dumpFrames.empty() || !o.hostDir.empty())) {
        std::fprintf(stderr,
                     "%s: --no-draw needs --headless and no --frame-crc, --dump-frames or --host-dir\n",
                     program);
        return false;
    }
    // The disc directory is the one path tested without asking whether it was given, because a run
    // cannot do without it.
    if (!readableDirectory(o.disc)) return refuse(program, "--disc", o.disc, "not a readable directory");
    if (!o.input.empty() && !readableFile(o.input))
        return refuse(program, "--input", o.input, "not a readable file");
    if (!o.input2.empty() && !readableFile(o.input2))
        return refuse(program, "--input2", o.input2, "not a readable file");
    if (!o.route.empty() && !readableFile(o.route))
        return refuse(program, "--route", o.route, "not a readable file");
    if (!o.dumpFrames.empty() && !writableDirectory(o.dumpFrames))
        return refuse(program, "--dump-frames", o.dumpFrames, "not a writable directory");
    if (!o.frameCrc.empty() && !creatableFile(o.frameCrc))
        return refuse(program, "--frame-crc", o.frameCrc, "cannot be created");
    if (!o.wav.empty() && !creatableFile(o.wav)) return refuse(program, "--wav", o.wav, "cannot be created");
    if (!o.hostDir.empty() && !writableDirectory(o.hostDir))
        return refuse(program, "--host-dir", o.hostDir, "not a writable directory");
    if (!o.dumpMotion.empty() && !creatableFile(o.dumpMotion))
        return refuse(program, "--dump-motion", o.dumpMotion, "cannot be created");
    for (int t = 0; t < kTraceCount; t++)
        if (!o.trace[t].empty() && !creatableFile(o.trace[t])) {
            // The option's name is put together from the table, so the message shows it as it was
            // typed.
            const std::string opt = std::string("--") + kTraceNames[t] + "-trace";
            return refuse(program, opt.c_str(), o.trace[t], "cannot be created");
        }
    // The card root may be missing (it is made at the first card access), but not another file.
    std::error_code ec;
    if (!o.card.empty() && std::filesystem::exists(o.card, ec) && !std::filesystem::is_directory(o.card, ec))
        return refuse(program, "--card", o.card, "not a directory");
    return true;
}

void hostOptionRefused(const char* line) {
    // Flushed first so that log lines already printed come before the message when both streams go
    // to the same place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line);
    krnStop(kExitUsage);
}

void hostOutputFailed(const char* what, const char* path) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: cannot write %s (%s); run ended\n", what, path, std::strerror(errno));
    krnStop(kExitUsage);
}

void hostWaiting(const char* what) {
    const HostOptions& o = hostOptions();
    // With a window the wait has no limit; only headless runs are ended here.
    if (!o.headless) return;
    // The limit is in fields, two for a game frame: the default 1800 allows 3600 fields, and
    // --frames 100 allows 200.
    const int64_t limit = 2 * (o.frames > 0 ? o.frames : kWaitFramesDefault);
    // Until a first frame is shown the start value 0 stands in, so a stall during boot counts from
    // field 0.
    const int64_t waited = int64_t(krnFieldCount() - S().lastShownField);
    if (waited < limit) return;
    std::printf("host: no frame shown for %lld fields while the game waited for %s; run ended\n",
                (long long)waited, what);
    // Pushed out before the stop, so the reason is in the log however the process ends.
    std::fflush(stdout);
    krnStop(kExitWaiting);
}

void hostFrameShown(uint32_t globalTimer) {
    HostState& s = S();
    const HostOptions& o = hostOptions();
    if (o.stats) {
        auto now = std::chrono::steady_clock::now();
        // The first frame only sets the starting point, so five shown frames give four times.
        if (s.haveLast) s.frameMs.push_back(std::chrono::duration<double, std::milli>(now - s.last).count());
        s.last = now;
        s.haveLast = true;
    }
    // Starts hostWaiting's count afresh with each shown frame.
    s.lastShownField = krnFieldCount();
    // Game frame globalTimer + 1 runs next: from frame N on the tray reads open.
    if (o.testDiscError > 0 && !s.discErrorStarted && int64_t(globalTimer) + 1 >= o.testDiscError) {
        // The flag makes this happen once in a run. With N = 10 the call for timer value 9 opens
        // the tray, ahead of game frame 10.
        s.discErrorStarted = true;
        cdvdHostSetTrayOpen(-1);
    }
    // Frames shown, counted here: the game's timer stands still while paused with a disc
    // problem, and the run must still end.
    s.shown++;
    // Whichever count gets there first ends the run: with --frames 100, a timer value of 100 or
    // the hundredth shown frame.
    if (o.frames > 0 && (int64_t(globalTimer) >= o.frames || s.shown >= o.frames)) krnStop(0);
}

void hostPrintStats() {
    // Sorted as a copy, so the recorded times keep their order.
    std::vector<double> v = S().frameMs;
    std::sort(v.begin(), v.end());
    // With an even number of times this takes the upper of the middle two: index 2 of 4. An empty
    // list gives 0 throughout.
    double median = v.empty() ? 0.0 : v[v.size() / 2];
    // The index is rounded down, 148 for 150 times, and held to the last element.
    double p99 = v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(double(v.size()) * 0.99))];
    // The mean is the throughput: drawing queued ahead of the game shows in it, not in the median.
    double mean = v.empty() ? 0.0 : std::accumulate(v.begin(), v.end(), 0.0) / double(v.size());
    // One is added for the first frame, which has no time of its own.
    std::printf("stats: game frames %zu, median %.3f ms mean %.3f ms p99 %.3f ms a frame\n",
                v.size() + (S().haveLast ? 1 : 0), median, mean, p99);
}

void hostResetRun() {
    // Registered end functions are dropped without being called, so hostRunAtEnd has to come first
    // if they matter. The options stay as they are.
    S() = HostState{};
}

void hostAtEnd(void (*fn)()) {
    // Duplicates are not filtered: a function registered twice runs twice.
    S().atEnd.push_back(fn);
}

void hostRunAtEnd() {
    // The list is copied and emptied before the first call, so a function that registers another
    // does not disturb the loop, and a nested or second call does not run the same ones again.
    auto fns = S().atEnd;
    S().atEnd.clear();
    // Last registered, first called, so a part set up later is closed before the parts it may rely
    // on.
    for (auto it = fns.rbegin(); it != fns.rend(); ++it) (*it)();
}
