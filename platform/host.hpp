// Host program interface: the options every executable takes, and the per-frame host work
// (frame limit, frame-time report).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The test traces (--actor-trace FILE ...): one writer, src/debug/debug_trace.
enum HostTrace {
    kTraceActor,
    kTraceCamera,
    kTraceWay,
    kTraceEnemy,
    kTraceObject,
    kTraceScript,
    kTraceScreen,
    kTraceCount
};
// The trace's name as its option has it ("actor" for --actor-trace).
const char* hostTraceName(int trace);

struct HostOptions {
    std::string disc;               // host directory that stands for the disc
    std::string card;               // host directory of the memory cards
    bool headless = false;          // no window, virtual clock
    int64_t frames = 0;             // stop after this many game frames (0 = run on)
    std::string input;              // scripted controller input (headless)
    std::string input2;             // scripted input of the second controller
    std::string dumpFrames;         // directory for PNG frames
    std::string frameCrc;           // file for per-frame checksums
    std::string wav;                // file for the sound output (headless)
    std::string dumpMotion;         // file for the per-frame motion state of animated objects
    std::string trace[kTraceCount]; // trace files (empty = off)
    bool stats = false;             // frame-time report at the end
    bool noDraw = false;            // decode the drawing but fill no pixel (headless, no picture output)
    bool pal = false;               // start with 50 Hz fields (overridden by the game's own setting)
    int64_t testDiscError = -1;     // from this game frame on the disc tray reads open (-1 = never)
    int64_t testAssert = -1;        // at this game frame the main loop reports a fatal check (-1 = never)
    int rasterWorkers = -1;         // rasteriser workers (0: none; -1: rastDefaultWorkers())
    int startStage = -1;            // stage row the start-up switches to instead of the title (-1)
    std::vector<int> gameFlags;     // game flags set once boot has reset them
    std::string route;              // steps driving the run (src/debug/debug_tools_route)
    std::vector<std::pair<std::string, int>> debugVars; // debug options set at start-up (tests)
    std::string hostDir;                                // the development host's directory for debug files
    std::vector<std::string> launcher;                  // values after "--", handed to the launcher interface
};

HostOptions& hostOptions();

// Exit statuses of every executable.
inline constexpr int kExitDone = 0;     // the run ended as asked (or the game returned)
inline constexpr int kExitUsage = 2;    // bad option, or an input/output file that cannot be used
inline constexpr int kExitFatal = 3;    // a fatal report (headless)
inline constexpr int kExitDeadlock = 4; // every thread waits and nothing can wake them
inline constexpr int kExitWaiting = 5;  // headless: no frame was shown while the game waited
inline constexpr int kExitRoute = 6;    // a --route step waited too long

// Parses argv. Returns -1 to go on, else an exit status (after --help or a usage error). `edition`
// (which edition and its frame rate) heads the --help text.
int hostParseOptions(int argc, char** argv, const char* program, const char* defaultDisc,
                     const char* edition = nullptr);

// Checks the files the options name before the boot: --disc a readable directory, --input a
// readable file, --dump-frames a writable (or creatable) directory, --frame-crc and --wav
// creatable files, and --no-draw only where no picture is asked for. Prints one line and returns
// false for the first that is not.
bool hostCheckFiles(const char* program);

// An option the game refuses once it knows its tables (the stage row of --start-stage): the line
// on the error output, and the run ends with kExitUsage.
[[noreturn]] void hostOptionRefused(const char* line);

// An output file that fails during the run: one line, and the run ends with kExitUsage.
[[noreturn]] void hostOutputFailed(const char* what, const char* path);

// Called in every round of a wait for the disc or the I/O processor. A headless run in which
// no frame has been shown for the fields of its --frames limit (2 per frame; 1,800 frames
// without a limit) ends here with a line naming `what` and kExitWaiting. A window waits on.
void hostWaiting(const char* what);

// Called by the frame scheduler each time a game frame has been shown; ends the run cleanly
// after the --frames limit.
void hostFrameShown(uint32_t globalTimer);

// Prints the --stats report (frames, median and 99th-percentile ms per frame). Frame times
// are kept only with --stats.
void hostPrintStats();

// Forgets the last run's frame counts and times (a second in-process boot).
void hostResetRun();

// Registers work to run when the program ends (flushing output files).
void hostAtEnd(void (*fn)());
void hostRunAtEnd();
