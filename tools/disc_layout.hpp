// Sample-disc builder: writes the program directory and every file the program reads.
#pragma once

#include <string>

struct DiscBuildOptions {
    std::string edition; // "first", "later" or "later-final"
    std::string out;     // host directory that stands for the disc
};

// Builds the whole sample disc; returns 0 or prints why it failed and returns 1.
int discBuild(const DiscBuildOptions& opt);

// Records of each sample subtitle file: record n shows "SUBTITLE n" (later edition: after the
// file's language and number, "EG01 SUBTITLE n").
inline constexpr int kSampleSubtitles = 6;
