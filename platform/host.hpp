// Host program interface: the options every executable takes, and the per-frame host work
// (frame limit, frame-time report).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct HostOptions {
    std::string disc;                  // host directory that stands for the disc
    std::string card;                  // host directory of the memory cards
    bool headless = false;             // no window, virtual clock
    int64_t frames = 0;                // stop after this many game frames (0 = run on)
    std::string input;                 // scripted controller input (headless)
    std::string dumpFrames;            // directory for PNG frames
    std::string frameCrc;              // file for per-frame checksums
    std::string wav;                   // file for the sound output (headless)
    bool stats = false;                // frame-time report at the end
    bool pal = false;                  // start with 50 Hz fields (overridden by the game's own setting)
    int64_t testDiscError = -1;        // from this game frame on the disc tray reads open (-1 = never)
    int rasterWorkers = 0;             // rasteriser worker threads (0 = on the game's thread)
    int startStage = -1;               // stage row the start-up switches to instead of the title (-1)
    std::vector<std::string> launcher; // values after "--", handed to the launcher interface
};

HostOptions& hostOptions();

// Parses argv. Returns -1 to go on, else an exit status (after --help or a usage error).
int hostParseOptions(int argc, char** argv, const char* program, const char* defaultDisc);

// Called by the frame scheduler each time a game frame has been shown; ends the run cleanly
// after the --frames limit.
void hostFrameShown(uint32_t globalTimer);

// Prints the --stats report (frames, median and 99th-percentile ms per frame).
void hostPrintStats();

// Registers work to run when the program ends (flushing output files).
void hostAtEnd(void (*fn)());
void hostRunAtEnd();
