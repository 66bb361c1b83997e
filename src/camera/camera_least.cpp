#include "src/camera/camera.hpp"

int32_t NonLinearCameraMove;
