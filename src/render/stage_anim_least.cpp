// Stage animations are checked and parsed as loaded and kept; nothing plays or draws them yet.
#include "src/render/bga.hpp"
#include "src/render/bga_local.hpp"
#include "src/render/stage_anim.hpp"

#include <cstring>
#include <string>
#include <vector>

namespace {
// One accepted file: exactly one of bga and camera is non-null, and destroying the record frees
// neither.
struct StageData {
    std::string name;
    int32_t size;
    BgaData* bga;
    SdfCameraMotion* camera;
};
std::vector<StageData> stageDataList;

bool isCamera(const char* name) {
    // The length test keeps name + n - 4 inside the string: "cam" (3) fails before any comparison.
    const size_t n = std::strlen(name);
    return n >= 4 && std::strcmp(name + n - 4, ".cam") == 0;
}
} // namespace

int stage_ApplyData(const char* name, const void* file, int32_t size) {
    const char* n = name ? name : "";
    StageData d{n, size, nullptr, nullptr};
    if (isCamera(n))
        d.camera = bga_InitSdfCamera(file, size, n);
    else
        d.bga = bga_InitData(file, size, n);
    // A refused file leaves the list unchanged, so indices count accepted files only; a repeated
    // name gets a second record.
    if (!d.bga && !d.camera) return -1;
    stageDataList.push_back(d);
    return 0;
}
void stage_ClearData() {
    stageDataList.clear();
    lightningChainHead = nullptr; // its blocks went with the stage partition
    bga_ResetCamera();
}
int stage_DataCount() {
    return int(stageDataList.size());
}
const char* stage_DataName(int i, int32_t* size) {
    // When i is out of range, *size is left untouched.
    if (i < 0 || size_t(i) >= stageDataList.size()) return nullptr;
    if (size) *size = stageDataList[size_t(i)].size;
    // The pointer belongs to the list: a later stage_ApplyData can move it and stage_ClearData
    // destroys it.
    return stageDataList[size_t(i)].name.c_str();
}
BgaData* stage_DataBga(int i) {
    // Null also marks a camera file, so loops should end at stage_DataCount.
    return i < 0 || size_t(i) >= stageDataList.size() ? nullptr : stageDataList[size_t(i)].bga;
}
SdfCameraMotion* stage_DataCamera(int i) {
    return i < 0 || size_t(i) >= stageDataList.size() ? nullptr : stageDataList[size_t(i)].camera;
}

void stage_Init() {}
void InitStageMultiBgaManager() {}
void stage_DispAnimation() {}
void DispStageMultiBgaManager() {}
void stage_CalcAnimationNoParent() {}
void stage_CalcAnimationParent() {}
