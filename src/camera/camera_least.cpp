#include "src/camera/camera.hpp"

#include "src/math/matrix.hpp"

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
void InitPluralCameraSet() {}
void InitCameraSetManager() {}
