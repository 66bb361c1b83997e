// Camera state read by the system layer.
#pragma once

#include <cstdint>

extern int32_t NonLinearCameraMove;
