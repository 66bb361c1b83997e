// The sample disc's script stages of ours, as data: per stage its pack, the stage animations its
// scripts name (each an empty animation of a frame count), the floor patches of its collision,
// its tracks and its view; one builder makes each stage's pack members.
#pragma once

#include "tools/pack_write.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct ScriptStageAnim {
    const char* file; // the stage-animation table's file name
    int group;
    float frames;
};

// A flat floor patch: x0..x1, z0..z1 at height y (world, y down) with its attribute.
struct ScriptStageFloor {
    float x0, z0, x1, z1, y;
    uint32_t attr;
};

struct ScriptStageTrack {
    const char* name; // the stream file, archived under its base name
    double hz;        // a 3-s tone
};

struct ScriptStage {
    const char* pack;
    int roomModel;    // the floor's model id (its collision under the same label)
    const char* room; // the floor's files, without ".w4n" and ".cl"
    std::vector<ScriptStageAnim> anims;
    std::vector<ScriptStageFloor> floors;
    std::vector<ScriptStageTrack> tracks;
    bool box; // the wooden box's model and collisions
    float eye[3], at[3];
};

// The shadow hall (stage row 14) and the second left crest stage (row 20).
const ScriptStage& st01bSampleStage();
const ScriptStage& st04dSampleStage();
// The left symmetry room (row 18).
const ScriptStage& st04bSampleStage();
// The pack members of a stage (the members of the boy, the girl, the chain and the enemies).
std::vector<PackMember> scriptStageMembers(const ScriptStage& s, bool later);
