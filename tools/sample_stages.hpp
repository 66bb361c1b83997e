// The sample disc's scripted stages: one table of what each stage's pack and the archive carry
// for its scripts (its layout rows as the sheet places them, its stage animations with their
// frames, its floors, its exits and its streamed tracks), and the one builder that writes them.
#pragma once

#include "tools/archive_write.hpp"
#include "tools/model_fixtures.hpp"

#include <cstdint>
#include <string>
#include <vector>

struct SampleStageAnim {
    int group;        // the stage-animation row's group
    std::string file; // the member name the stage-animation row names
    int frames;
};

// A floor patch of the stage's floor model: x0..x1, z0..z1 at height y (world y points down).
struct SampleFloor {
    float x0, x1, z0, z1, y;
    uint32_t attrib;
};

struct SampleTrack {
    const char* name; // the stream file's name in the stream table
    double hz;        // its 3-s tone
};

struct SampleStage {
    int stage;             // the first edition's stage row
    const char* pack;      // its pack (the same in both editions)
    int floorModel;        // the model row of its floor, 0 for none
    std::vector<int> rows; // the layout rows its scripts run on
    std::vector<SampleStageAnim> anims;
    std::vector<SampleFloor> floors;
    std::vector<int> exits; // the stage row's exits its scripts take (1-based)
    std::vector<SampleTrack> tracks;
    // A castle stage of the first edition (its rows are the later edition's to renumber): the
    // floor's files under this name, a slab per patch; the pack also carries the chain link, the
    // enemies and the spiders (and with `box` the wooden box) and the view from `eye` at `at`.
    const char* room = nullptr;
    bool box = false;
    float eye[3] = {0.0f, -300.0f, -900.0f}, at[3] = {0.0f, 0.0f, 0.0f};
    // On the first edition's disc only (a castle stage is).
    bool firstOnly = false;
    // Further pack members (models, skeletons).
    std::vector<FixtureMember> (*members)() = nullptr;
    // The shadow creatures' models and skeleton.
    bool enemies = false;
};

const std::vector<SampleStage>& sampleStages();

// The packs of the table's stages and their tracks' stream files, appended to the archive.
void sampleStagesBuild(std::vector<ArchiveMember>& archive, bool later);
