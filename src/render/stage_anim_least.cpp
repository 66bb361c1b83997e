// Least forms: stage animations are recorded as loaded, but nothing evaluates or draws them yet.
#include "src/render/stage_anim.hpp"

#include <string>
#include <vector>

namespace {
struct StageData {
    std::string name;
    void* block;
    int32_t size;
};
std::vector<StageData> stageDataList;
} // namespace

void stage_ApplyData(const char* name, void* block, int32_t size) {
    stageDataList.push_back({name ? name : "", block, size});
}
void stage_ClearData() {
    stageDataList.clear();
}
int stage_DataCount() {
    return int(stageDataList.size());
}
const char* stage_DataName(int i, int32_t* size) {
    if (i < 0 || size_t(i) >= stageDataList.size()) return nullptr;
    if (size) *size = stageDataList[size_t(i)].size;
    return stageDataList[size_t(i)].name.c_str();
}

void stage_Init() {}
void InitStageMultiBgaManager() {}
void stage_DispAnimation() {}
void DispStageMultiBgaManager() {}
void stage_CalcAnimationNoParent() {}
void stage_CalcAnimationParent() {}
