// Sample-disc builder: writes the program directory and every file the program reads.
#pragma once

#include <string>
#include <vector>

struct DiscBuildOptions {
    std::string edition; // "first", "later" or "later-final"
    std::string out;     // host directory that stands for the disc
};

// Builds the whole sample disc; returns 0 or prints why it failed and returns 1.
int discBuild(const DiscBuildOptions& opt);

// Records of each sample subtitle file: record n shows "SUBTITLE n" (later edition: after the
// file's language and number, "EG01 SUBTITLE n").
inline constexpr int kSampleSubtitles = 20;

// The title stage pack's members beside its models and stage setting: a stage vibration set, a
// camera set and the stage's own motion (partition 4); its stage has no stream.
inline constexpr int kTitleStageMotion = 961, kTitleStageMotionLater = 980;
inline constexpr int kMotion2 = 962, kMotion2Later = 981; // the second motion pack's motion
inline constexpr int kMotionBoxTopple = 1116;             // the common motion pack's box topple
struct PackMember;
std::vector<PackMember> titleStageMembers(bool later);
