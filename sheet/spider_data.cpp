// The spider definitions: hop velocity, model, members a layout creates, host target, walk speed,
// attacks allowed. A layout row's common integer chooses the row.
#include "src/object/spider.hpp"

// clang-format off
const SpiderDef_s spiderDef[kSpiderDefRows] = {
    //  swaySpeed        type nbSpiders hostTarget walkSpeed enableAttack
    {{0.0f, -5.0f, -8.0f}, 7, 5,        0,         6.0f,     1.0f}, // 0
    {{0.0f, -5.0f, -8.0f}, 7, 5,        1,         6.0f,     0.0f}, // 1
    {{0.0f, -5.0f, -8.0f}, 7, 5,        1,         6.0f,     0.0f}, // 2
    {{0.0f, -5.0f, -8.0f}, 7, 3,        0,         6.0f,     1.0f}, // 3
    {{0.0f, -5.0f, -8.0f}, 7, 9,        0,         6.0f,     1.0f}, // 4
    {{0.0f, -5.0f, -8.0f}, 7, 9,        1,         6.0f,     0.0f}, // 5
};
// clang-format on
