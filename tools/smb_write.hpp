// Writer of streamed cut-scene motions (".smb", formats/smb.hpp): frames of one record per
// actor, packed with no alignment; the sample disc's stream of the character test room.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct SmbRecordSpec {
    bool noData = false;
    std::array<float, 3> root{};         // file axes
    std::vector<std::array<float, 4>> q; // per node, x y z w
    std::vector<float> shapes;           // percent
    int nbNodes = -1, nbShapes = -1;     // the counts written (-1: the sizes of q and shapes)
};

struct SmbFrameSpec {
    uint8_t flag = 0; // the first record's first byte: end flag (later edition: cut byte)
    std::vector<SmbRecordSpec> records;
};

std::string smbRecord(const SmbRecordSpec& r, uint8_t flag);
std::string smbWrite(const std::vector<SmbFrameSpec>& frames);

// The character test room's stream: two humanoid actors (29 nodes each) over kSmbSampleFrames
// frames, then an end frame. Actor 0 walks, actor 1 runs, both in place with their root
// tracks; actor 1 stands 80 to the side (+x in the file's axes). With `later`, frame 200
// starts a new cut and the end frame carries 255.
inline constexpr int kSmbSampleFrames = 400;
inline constexpr float kSmbSampleSide = 80.0f;
std::vector<SmbFrameSpec> smbSampleFrames(bool later);
std::string smbSampleStream(bool later);

// The demonstration gate's stream ("object/sdf/demo/conte06/e3d6.smb"): `actors` humanoids standing
// 80 apart over `frames` frames, then an end frame.
std::string smbStandStream(int actors, int frames, bool later);
