#include "src/camera/camera.hpp"

int32_t NonLinearCameraMove;

void SetCameraMatrix(GObj*) {}
float* GetCameraPos() {
    return nullptr;
}
void InitCamera() {}
