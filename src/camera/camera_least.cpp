#include "src/camera/camera.hpp"

#include "src/math/matrix.hpp"

#include <cstdio>
#include <vector>

int32_t NonLinearCameraMove;

namespace {
bool fixedView;
alignas(16) quvZoq0FVECTOR fixedPos, fixedDir;
} // namespace

void camera_SetFixedView(const float* pos, const float* target) {
    fixedView = pos && target;
    if (!fixedView) return;
    for (int i = 0; i < 3; i++) fixedPos[i] = pos[i], fixedDir[i] = target[i] - pos[i];
    fixedPos[3] = 1.0f;
    fixedDir[3] = 0.0f;
}

void SetCameraMatrix(GObj*) {
    if (!fixedView || !matrixptr) return;
    // Screen y follows world y (down).
    alignas(16) const quvZoq0FVECTOR down = {0.0f, 1.0f, 0.0f, 0.0f};
    _SetCameraMatrix(matrixptr[WORLD_VIEW], fixedPos, fixedDir, down);
}
float* GetCameraPos() {
    return nullptr;
}
void InitCamera() {}

namespace {
// Kept camera-set files: nothing reads them before the camera modes exist.
struct KeptSet {
    int id;
    std::vector<uint8_t> bytes;
};
constexpr size_t kMaxCameraSets = 64;
std::vector<KeptSet> cameraSets;
} // namespace

void InitPluralCameraSet() {
    cameraSets.clear();
}
void InitCameraSetManager() {}

int AddPluralCameraSet(int id, const void* buf, int32_t size) {
    if (cameraSets.size() >= kMaxCameraSets) {
        std::printf("AddPluralCameraSet: no room for camera set %d\n", id);
        return -1;
    }
    const auto* p = static_cast<const uint8_t*>(buf);
    cameraSets.push_back({id, p && size > 0 ? std::vector<uint8_t>(p, p + size) : std::vector<uint8_t>{}});
    return 0;
}

int GetPluralCameraSetCount() {
    return int(cameraSets.size());
}

const void* GetPluralCameraSet(int i, int* id, int32_t* size) {
    if (i < 0 || size_t(i) >= cameraSets.size()) return nullptr;
    if (id) *id = cameraSets[size_t(i)].id;
    if (size) *size = int32_t(cameraSets[size_t(i)].bytes.size());
    return cameraSets[size_t(i)].bytes.data();
}
