// The stage orientation table: each stage row's placement row, found by the first word of its
// name, and the direction between two stages in the castle frame turned into the first one's.
#include "src/stage/stage_orient.hpp"

#include "src/math/matrix.hpp"
#include "src/math/zoq0.hpp"

#include <cstdio>
#include <cstring>

int16_t stage_id[kStageDataRows];

int StageOrientRowOfName(const char* stageName) {
    char word[sizeof stageData[0].stageName] = {};
    if (std::sscanf(stageName, "%31s", word) != 1) return -1;
    for (int r = 0; r < kStageLayoutRows; r++)
        if (std::strncmp(word, stage_layout_data[size_t(r)].name, sizeof stage_layout_data[0].name) == 0 &&
            std::strlen(word) < sizeof stage_layout_data[0].name)
            return r;
    return -1;
}

void StageOrientInit() {
    for (int s = 0; s < kStageDataRows; s++)
        stage_id[s] = int16_t(StageOrientRowOfName(stageData[size_t(s)].stageName));
}

namespace {

int rowOf(int stage) {
    return stageIsRow(stage) ? stage_id[stage] : -1;
}

} // namespace

int StageOrientGet(float* dir, int from, int to) {
    const int a = rowOf(from), b = rowOf(to);
    // Two stages of one area (the gate's two visits) have no direction between them.
    if (a < 0 || b < 0 || a == b) {
        dir[0] = 1.0f, dir[1] = 0.0f, dir[2] = 0.0f, dir[3] = 1.0f;
        return 0;
    }
    const StageLayoutData& f = stage_layout_data[size_t(a)];
    const StageLayoutData& t = stage_layout_data[size_t(b)];
    quvZoq0FVECTOR d = {t.center[0] - f.center[0], t.center[1] - f.center[1], t.center[2] - f.center[2],
                        1.0f};
    _NormalizeVector(d, d);
    quvZoq0FMATRIX rot, inv;
    quvZoq0UnitMatrix(rot);
    quvZoq0RotMatrixY(rot, rot, f.heading);
    quvZoq0InversMatrix(inv, rot);
    quvZoq0ApplyMatrix(d, inv, d);
    d[1] = -d[1];
    for (int i = 0; i < 4; i++) dir[i] = d[i];
    return 1;
}
