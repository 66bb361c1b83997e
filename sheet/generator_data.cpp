// The generators' alternative spawn positions (`generatorSubPosition`; record in
// src/enemy/generator.hpp): the position as stored (negated like layout positions), the row.
#include "src/enemy/generator.hpp"

// clang-format off
const GeneratorSubPosition generatorSubPosition[kGeneratorSubPositions] = {
    {{2015.0f, 1945.0f, -2872.0f}, 299},
    {{2020.0f, 1945.0f, -2872.0f}, 300},
    {{833.0f, -295.0f, 1679.0f}, 873},
    {{1192.0f, -1195.0f, -956.0f}, 1505},
    {{926.0f, -1195.0f, -674.0f}, 1506},
    {{-15.0f, -995.0f, -180.0f}, 2921},
};
// clang-format on
