// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/math/drive.hpp"

extern quvZoq0FMATRIX matrixDriveStackArray[kMatrixDriveStackSize];
extern int32_t matrixDriveStackPointer;
extern const quvZoq0FVECTOR XUnitVector;
extern const quvZoq0FVECTOR YUnitVector;
extern const quvZoq0FVECTOR ZUnitVector;
