// The castle's placement table: where each castle area lies and how it is turned in one common
// frame, the map from stage rows to its rows, and the direction from one stage toward another.
#pragma once

#include "qr_config.hpp"
#include "src/isys/stage_table.hpp"

#include <array>
#include <cstdint>

struct StageLayoutData {
    char name[16];   // the area name that begins the stage rows' names
    float heading;   // the area's turn about the vertical, radians
    float center[4]; // the area's centre in the castle frame; w 0
};

inline constexpr int kStageLayoutRows = 35;

// Constant; its rows are in sheet/stage_orient_data.cpp.
extern const std::array<StageLayoutData, kStageLayoutRows> stage_layout_data;
// Per stage row: its placement row, or -1 (built by StageOrientInit).
extern int16_t stage_id[kStageDataRows];

void StageOrientInit();
// The placement row whose name is the first word of a stage name, or -1.
int StageOrientRowOfName(const char* stageName);
// The direction from stage `from` toward stage `to` in `from`'s own coordinates (four floats): 1;
// (1, 0, 0, 1) and 0 when either has no placement row or both share one.
int StageOrientGet(float* dir, int from, int to);
