// Runs a program with arguments and collects its standard output and exit status.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int status = -1; // exit status, or -1 when it did not exit normally
    std::string out;
};

// With `withStderr` the program's standard error is collected with its output. A headless game run
// that writes no picture (no --frame-crc, --dump-frames or --host-dir) gets --no-draw, and one that
// names no --raster-workers draws on the game's thread (--raster-workers 0).
ProgramRun runProgram(const std::string& exe, const std::vector<std::string>& args, bool withStderr = false);
// The same with the arguments exactly as given (the program's own defaults).
ProgramRun runProgramAsGiven(const std::string& exe, const std::vector<std::string>& args,
                             bool withStderr = false);

// The whole content of a file the run wrote (empty when it is missing).
std::string fileBytes(const std::string& path);
