// A test room's headless run: its object trace and frame checksums, and on request its dumped
// frames; the mean brightness of a square of a dumped frame.
#pragma once

#include "support/dumped_frame.hpp"
#include "support/run_program.hpp"

#include <string>

struct RoomRun {
    ProgramRun program;
    std::string trace, crc, dir; // dir: the dumped frames (when asked for)
};

// Runs exe on stage row `stage` for `frames` game frames; its files go under tmp, named by tag.
RoomRun runRoom(const std::string& exe, const std::string& tmp, const std::string& tag, int stage, int frames,
                bool pictures);

double meanBrightness(const Picture& p, int x, int y, int r = 8);
