/*
 * Turns camera-set file images into in-memory sets, registers them under ids and keeps a packed
 * working copy of the current one, which the position queries search. SetCameraSetStage has to
 * come before AddPluralCameraSet, because the stage's row supplies the speed of version-0 pins.
 * Data flows from ReadCameraSet into the registry, then through CameraSetCameraSet to
 * ReflectCameraSetBinary, whose result GetCameraGroupFromPosition reads. The registry and the
 * working copy are file-level state that the Init functions reset. MakeCameraSetBinary goes the
 * other way, from groups back to the file layout.
 */
#include "src/camera/camera_set.hpp"

#include "src/ios/ios_memory.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion.hpp"

#include <cstdio>
#include <cstring>

// Points at a registered set, not at the working copy. NumOfGroup counts that set's groups and
// cameraSetNumGroup the copy's, so the two differ when building the copy fails.
CameraSetData* TopCameraSetDataOfCurrentStage;
int32_t NumOfGroup;
CameraGroup* cameraSetGroup;
CameraPin* cameraSetPin;
int32_t cameraSetNumGroup;

namespace {

PluralCameraSet pluralCameraSet[kPluralCameraSetMax];
int pluralCameraSetCount;
int cameraSetStage = -1;
void* workingCopy; // the block of cameraSetGroup and cameraSetPin

// Camera speed of version-0 pins on a stage without a row.
constexpr float kDefaultCameraSpeed = 10.0f;

// Copied bytewise, since a file image need not be aligned for an int32_t.
int32_t word(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void refuse(const char* why) {
    std::printf("ReadCameraSet:refused. %s\n", why);
}

// Groups and pins live in one block, so both pointers and the count are cleared with it; queries
// afterwards see zero groups instead of freed memory.
void releaseWorkingCopy() {
    if (workingCopy) iosFree(workingCopy);
    workingCopy = nullptr;
    cameraSetGroup = nullptr;
    cameraSetPin = nullptr;
    cameraSetNumGroup = 0;
}

// Pins of the groups' ranges; -1 when a range is reversed or negative.
int64_t countPins(const CameraGroup* group, int n_group) {
    // Summed in 64 bits, as the ranges together can exceed an int32_t. Overlaps count once per
    // group: ranges 0..3 and 2..5 make 6 pins, because packGroups copies the shared pin twice.
    int64_t n = 0;
    for (int i = 0; i < n_group; i++) {
        if (group[i].pin_start < 0 || group[i].pin_end < group[i].pin_start) return -1;
        n += group[i].pin_end - group[i].pin_start;
    }
    return n;
}

// The packing of the editor and of the working copy: groups in order, each group's pins copied
// after the ones before, its range renumbered and its pins at `pins`.
void packGroups(const CameraGroup* src, int n_group, CameraGroup* groups, CameraPin* pins) {
    int32_t r = 0;
    for (int i = 0; i < n_group; i++) {
        // src[i] is still read after groups[i] is renumbered, so source and destination must be
        // separate memory. Source ranges 4..6 and 0..3 come out as 0..2 and 2..5.
        groups[i] = src[i];
        groups[i].pin_start = r;
        groups[i].pin = pins;
        for (int32_t k = src[i].pin_start; k < src[i].pin_end; k++) pins[r++] = src[i].pin[k];
        groups[i].pin_end = r;
    }
}

// The width is a half extent: center 100 with width 50 covers 50 to 150, both ends included.
bool holds(const CameraGroup& g, const float p[3]) {
    for (int k = 0; k < 3; k++)
        if (p[k] < g.center[k] - g.width[k] || p[k] > g.center[k] + g.width[k]) return false;
    return true;
}

} // namespace

void SetCameraSetStage(int stage) {
    cameraSetStage = stage;
}

int GetCameraSetStage() {
    return cameraSetStage;
}

CameraSetData* ReadCameraSet(const void* old_file, int32_t size, int stage_number) {
    const auto* file = static_cast<const uint8_t*>(old_file);
    // The cast keeps the comparison signed, so a negative size is refused as well.
    if (!file || size < int32_t(sizeof(CameraDataFileHeader))) {
        refuse("shorter than its header");
        return nullptr;
    }
    CameraDataFileHeader head;
    std::memcpy(&head, file, sizeof head);
    std::printf("camera data version = [%d]\n", head.ver);
    // The version also indexes kGcmPinSize further down, so it has to be in range from here on.
    if (head.ver < 0 || head.ver > kGcmVersion) {
        std::printf("カメラデータのバージョンが異常です。報告してください。\n");
        std::printf("illegal camera data version [%d]\n", head.ver);
        return nullptr;
    }
    // Computed in 64 bits, because a huge group count times 76 could wrap in 32 bits and appear to
    // fit. A negative count makes this end small, hence its own test.
    const int64_t groupEnd = int64_t(sizeof head) + int64_t(sizeof(CameraGroupFile)) * head.n_group;
    if (head.n_group < 0 || groupEnd > size) {
        refuse(head.n_group < 0 ? "negative group count" : "groups past the member's end");
        return nullptr;
    }
    // The header's pin count is not trusted: the ranges say how many pins there are.
    int64_t n = 0;
    for (int i = 0; i < head.n_group; i++) {
        const uint8_t* g = file + sizeof head + sizeof(CameraGroupFile) * size_t(i);
        const int32_t start = word(g + offsetof(CameraGroupFile, pin_start));
        const int32_t end = word(g + offsetof(CameraGroupFile, pin_end));
        if (start < 0 || end < start) {
            refuse("a pin range reversed or negative");
            return nullptr;
        }
        n += end - start;
    }
    const int pinSize = kGcmPinSize[head.ver];
    // Pins past the member's end cannot be read (checked before the count is printed, which
    // may not fit an int otherwise).
    if (groupEnd + n * pinSize > size) {
        std::printf("n_group[%d], n_pin[%lld]\n", head.n_group, static_cast<long long>(n));
        refuse("pins past the member's end");
        return nullptr;
    }
    std::printf("n_group[%d], n_pin[%d]\n", head.n_group, int(n));
    // This needs a second pass, as the total is known after the first. Ranges 0..3 and 5..7 total
    // 5 pins, so the second one ends past them and is refused.
    for (int i = 0; i < head.n_group; i++) {
        const uint8_t* g = file + sizeof head + sizeof(CameraGroupFile) * size_t(i);
        if (word(g + offsetof(CameraGroupFile, pin_end)) > n) {
            refuse("a pin range past the pins");
            return nullptr;
        }
    }
    // Sized with the in-memory structures, which differ from the file's: a CameraGroup carries a
    // real pointer. The fit is tested on the 64-bit size before it is narrowed to int.
    const int64_t bytes = int64_t(sizeof(CameraSetData)) + int64_t(sizeof(CameraGroup)) * head.n_group +
                          int64_t(sizeof(CameraPin)) * n;
    void* block = iosMallocFits(ios_partition_tolv, bytes)
                      ? iosMallocAlign(ios_partition_tolv, int(bytes), 16)
                      : nullptr;
    if (!block) {
        refuse("no room in the stage partition");
        return nullptr;
    }
    auto* set = static_cast<CameraSetData*>(block);
    auto* groups = reinterpret_cast<CameraGroup*>(set + 1);
    auto* pins = reinterpret_cast<CameraPin*>(groups + head.n_group);
    // The header states the current version whatever was read, since the pins below are widened to
    // the current layout.
    set->header = {kGcmId, kGcmVersion, head.n_group, int32_t(n)};
    set->group = groups;
    set->pin = pins;
    for (int i = 0; i < head.n_group; i++) {
        CameraGroupFile f;
        std::memcpy(&f, file + sizeof head + sizeof f * size_t(i), sizeof f);
        CameraGroup& g = groups[i];
        std::memcpy(g.debugname, f.debugname, sizeof g.debugname);
        for (int k = 0; k < 3; k++) g.center[k] = f.center[k], g.width[k] = f.width[k];
        // Ranges keep the file's numbering and index one shared pin array; renumbering is left to
        // packGroups.
        g.pin_start = f.pin_start;
        g.pin_end = f.pin_end;
        g.type = f.type;
        g.grpgrp = f.grpgrp;
        g.pin = pins;
    }
    const float speed =
        stageIsRow(stage_number) ? stageData[size_t(stage_number)].camera_speed : kDefaultCameraSpeed;
    for (int64_t i = 0; i < n; i++) {
        CameraPin& p = pins[i];
        p = CameraPin{};
        // An older pin record is a shorter prefix of CameraPin. The tests below fill in what it
        // lacks: version 0 gets speeds and hand-camera limits, version 1 just the limits.
        std::memcpy(&p, file + groupEnd + pinSize * i, size_t(pinSize));
        if (head.ver < 1) {
            p.speed_camera = speed;
            p.speed_target = 10.0f;
        }
        if (head.ver < 2) {
            p.hand_camera_limit_p = 120.0f;
            p.hand_camera_limit_v = 80.0f;
        }
    }
    return set;
}

int AddPluralCameraSet(int id, const void* buffer, int32_t size) {
    if (pluralCameraSetCount >= kPluralCameraSetMax) {
        std::printf("１ステージに登録できるカメラセットは、最大[%d]個です。\n", kPluralCameraSetMax);
        return -1;
    }
    CameraSetData* set = ReadCameraSet(buffer, size, cameraSetStage);
    if (!set) return -1;
    // An id that is already registered is stored again, but GetPluralCameraSet keeps returning the
    // earlier entry.
    pluralCameraSet[pluralCameraSetCount++] = {id, set};
    return 0;
}

void InitPluralCameraSet() {
    // The set blocks are not freed here; old entries are simply overwritten as new sets arrive.
    pluralCameraSetCount = 0;
}

void InitCameraSetManager() {
    TopCameraSetDataOfCurrentStage = nullptr;
    NumOfGroup = 0;
    // The stage switch released the copy; at boot the partitions are new.
    workingCopy = nullptr;
    // With workingCopy null by now nothing is freed; the call just clears the pointers and the
    // count.
    releaseWorkingCopy();
}

void ReleaseCameraSetWorkingCopy() {
    releaseWorkingCopy();
}

CameraSetData* GetPluralCameraSet(int id) {
    for (int i = 0; i < pluralCameraSetCount; i++)
        if (pluralCameraSet[i].id == id) return pluralCameraSet[i].buffer;
    // An id outside the list has no name to print. The precision of 32 stops the output at the
    // field's end even if the name fills it without a terminator.
    if (id >= 0 && id < kCameraSetListRows)
        std::printf("[%.32s]が見つかりません\n", cameraSetList[size_t(id)].filepath);
    else
        std::printf("[camera set %d]が見つかりません\n", id);
    return nullptr;
}

void CameraSetCameraSet(int label) {
    CameraSetData* set = GetPluralCameraSet(label);
    TopCameraSetDataOfCurrentStage = set;
    NumOfGroup = set ? set->header.n_group : 0;
    if (!set) {
        releaseWorkingCopy();
        return;
    }
    // packGroups reads pins through each group's own pointer, so it must be the array the set's
    // ranges index.
    for (int i = 0; i < set->header.n_group; i++) set->group[i].pin = set->pin;
    ReflectCameraSetBinary(set->group, set->header.n_group);
}

void CameraSetCameraSet_Default() {
    const int first = stageIsRow(cameraSetStage) ? stageData[size_t(cameraSetStage)].camera_set[0] : -1;
    CameraSetCameraSet(first);
}

int ReflectCameraSetBinary(const CameraGroup* group, int n_group) {
    if (!group || n_group <= 0) {
        releaseWorkingCopy();
        return 0;
    }
    const int64_t n = countPins(group, n_group);
    // A count of -1 skips this loop and is reported further down.
    for (int i = 0; n > 0 && i < n_group; i++)
        if (group[i].pin_end > group[i].pin_start && !group[i].pin) {
            std::printf("ReflectCameraSetBinary: group %d has no pins\n", i);
            releaseWorkingCopy();
            return -1;
        }
    const int64_t bytes = int64_t(sizeof(CameraGroup)) * n_group + int64_t(sizeof(CameraPin)) * n;
    void* block = n < 0 || !iosMallocFits(ios_partition_vantel, bytes)
                      ? nullptr
                      : iosMallocAlign(ios_partition_vantel, int(bytes), 16);
    if (!block) {
        std::printf("ReflectCameraSetBinary: %s\n", n < 0 ? "a pin range reversed or negative" : "no room");
        // A failure drops the previous copy too, so queries find no group rather than those of an
        // earlier set.
        releaseWorkingCopy();
        return -1;
    }
    // The old copy goes after the new one is made: the groups given may be its own.
    auto* groups = static_cast<CameraGroup*>(block);
    auto* pins = reinterpret_cast<CameraPin*>(groups + n_group);
    packGroups(group, n_group, groups, pins);
    // Until this point both copies exist, so the partition needs room for the old and the new one
    // together.
    releaseWorkingCopy();
    workingCopy = block;
    cameraSetGroup = groups;
    cameraSetPin = pins;
    cameraSetNumGroup = n_group;
    return 0;
}

int GetSizeOfCameraSetBinary(const CameraGroup* group, int n_group) {
    const int64_t n = group && n_group > 0 ? countPins(group, n_group) : 0;
    if (n < 0) return 0;
    // Two groups with 5 pins in their ranges give 2 * 76 + 5 * 92 = 612 bytes.
    return int(int64_t(sizeof(CameraGroupFile)) * (n_group > 0 ? n_group : 0) +
               int64_t(sizeof(CameraPin)) * n);
}

void MakeCameraSetBinary(const CameraGroup* group, int n_group, uint8_t* out) {
    if (!group || n_group <= 0 || !out || countPins(group, n_group) < 0) return;
    uint8_t* pins = out + sizeof(CameraGroupFile) * size_t(n_group);
    // r runs on across the groups, so the ranges written match the packed order of the pins,
    // whatever gaps the source ranges had.
    int32_t r = 0;
    for (int i = 0; i < n_group; i++) {
        const CameraGroup& g = group[i];
        CameraGroupFile f{};
        std::memcpy(f.debugname, g.debugname, sizeof f.debugname);
        for (int k = 0; k < 3; k++) f.center[k] = g.center[k], f.width[k] = g.width[k];
        f.pin_start = r;
        for (int32_t k = g.pin_start; k < g.pin_end; k++, r++)
            std::memcpy(pins + sizeof(CameraPin) * size_t(r), &g.pin[k], sizeof(CameraPin));
        f.pin_end = r;
        f.type = g.type;
        f.grpgrp = g.grpgrp;
        f.pin = 0; // an address means nothing in a file
        std::memcpy(out + sizeof f * size_t(i), &f, sizeof f);
    }
}

int GetCameraGroupFromPosition(const float* pos) {
    // The boxes are in camera space, so the world point is negated before the test. Where boxes
    // overlap, the lower group index wins.
    const float p[3] = {-pos[0], -pos[1], -pos[2]};
    for (int i = 0; i < cameraSetNumGroup; i++)
        if (holds(cameraSetGroup[i], p)) return i;
    return -1;
}

int GetCameraGroupFromGObj(GObj* gop) {
    alignas(16) float pos[4];
    GetRootPosition(gop, pos);
    return GetCameraGroupFromPosition(pos);
}
