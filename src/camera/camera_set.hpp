// Camera sets: the reader of camera-set files of every version, the stage's registry of
// converted sets, the working copy of the current set and the group queries, and the packer the
// camera-set editor saves with. Positions are in camera space (world x, y, z negated).
#pragma once

#include "formats/gcm.hpp"

#include <array>
#include <cstdint>

struct GObj;

// A group in memory: the file's group, its `pin` the address of the pin array its range indexes.
struct CameraGroup {
    char debugname[32];
    float center[3];
    float width[3];
    int32_t pin_start, pin_end;
    int32_t type;
    int32_t grpgrp;
    CameraPin* pin;
};

// A converted set: a version-3 header (id 0x1234, the counted pins), its groups and pins, in one
// block of the stage partition.
struct CameraSetData {
    CameraDataFileHeader header;
    CameraGroup* group;
    CameraPin* pin;
};

struct PluralCameraSet {
    int32_t id;
    CameraSetData* buffer;
};
inline constexpr int kPluralCameraSetMax = 10;

// The camera-set numbers' files; a row is read only to name a missing set. Rows in sheet/.
struct CameraSetListRow {
    char filepath[32];
};
inline constexpr int kCameraSetListRows = 86;
extern const std::array<CameraSetListRow, kCameraSetListRows> cameraSetList;

// The stage whose row gives version-0 pins their camera speed and the default set (set before
// its packs are read).
void SetCameraSetStage(int stage);
int GetCameraSetStage();

// Converts a file image of version 0 to 3 into a set of the stage partition; null (console
// line) when the file is refused: an unknown version, negative counts, a pin range that is
// reversed or reaches past the counted pins, a member shorter than its header, groups and pins.
CameraSetData* ReadCameraSet(const void* old_file, int32_t size, int stage_number);
// Converts and registers the file under id: 0, or -1 (console line, nothing registered) when
// the file is refused or ten sets are registered.
int AddPluralCameraSet(int id, const void* buffer, int32_t size);
void InitPluralCameraSet();
// Clears the current set and forgets the working copy (released by the stage switch, or in a
// partition made anew at boot).
void InitCameraSetManager();
// Releases the working copy: the stage switch, before it resets the partitions.
void ReleaseCameraSetWorkingCopy();
// The first set registered under id; null (console line naming its file) when none is.
CameraSetData* GetPluralCameraSet(int id);

// Makes the set registered under label current; an unknown label leaves an empty working copy.
void CameraSetCameraSet(int label);
void CameraSetCameraSet_Default();
extern CameraSetData* TopCameraSetDataOfCurrentStage;
extern int32_t NumOfGroup;

// The working copy (camera partition): groups, then their pins packed in group order.
extern CameraGroup* cameraSetGroup;
extern CameraPin* cameraSetPin;
extern int32_t cameraSetNumGroup;

// Builds the working copy from groups whose `pin` gives their pins; -1 (console line, an empty
// copy) for a reversed or negative range or a range without pins.
int ReflectCameraSetBinary(const CameraGroup* group, int n_group);
// Bytes of a file after its header: 76 per group, 92 per pin of the ranges.
int GetSizeOfCameraSetBinary(const CameraGroup* group, int n_group);
// Packs the groups (their `pin` words 0) and their pins into out, GetSizeOfCameraSetBinary bytes.
void MakeCameraSetBinary(const CameraGroup* group, int n_group, uint8_t* out);

// The first group of the working copy whose box holds the world point (faces inside), or -1.
int GetCameraGroupFromPosition(const float* pos);
int GetCameraGroupFromGObj(GObj* gop);
