// A matrix table with a unit world-to-view matrix, for tests that read debug lines back through
// the line recorder; the game's table is put back at the end.
#pragma once

#include "src/math/drive.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/rzb_view.hpp"

struct UnitView {
    UnitView() {
        InitTableSin();
        InitMatrixDrive();
        saved = matrixptr;
        matrixptr = table;
        _UnitMatrix(table[WORLD_VIEW]);
    }
    ~UnitView() { matrixptr = saved; }
    UnitView(const UnitView&) = delete;
    UnitView& operator=(const UnitView&) = delete;

    quvZoq0FMATRIX* saved;
    alignas(16) static inline quvZoq0FMATRIX table[MATRIX_MAX] = {};
};
