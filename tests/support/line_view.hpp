// The debug drawings' tests: a plain view to project through and the lines a drawing records.
#pragma once

#include "src/math/matrix.hpp"
#include "src/render/line.hpp"

#include <cstring>
#include <functional>
#include <vector>

// WORLD_VIEW identity; VIEW_SCREEN: x, y = 2048 + 256 * (x, y) / z, depth 1000 / z, w = z.
inline void lineViewMatrices() {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    quvZoq0FMATRIX& vs = matrixptr[VIEW_SCREEN];
    std::memset(vs, 0, sizeof vs);
    vs[0][0] = vs[1][1] = 256.0f;
    vs[2][0] = vs[2][1] = 2048.0f;
    vs[2][3] = 1.0f;
    vs[3][2] = 1000.0f;
}

// The lines `draw` records.
inline std::vector<LineRecord> recordedLines(const std::function<void()>& draw) {
    lineRecordStart();
    draw();
    std::vector<LineRecord> v;
    for (int i = 0; i < lineRecordCount(); i++) v.push_back(lineRecordAt(i));
    lineRecordStop();
    return v;
}
