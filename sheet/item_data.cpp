// The carryable items' types: the break effects (background animations; 771 none) and whether a
// hard hit breaks the item.
#include "src/object/item.hpp"

// clang-format off
const std::array<ItemKind_s, kItemTypes> itemKind = {{
    //  wall  floor attack dead
    {   771,  771,  771,   0 }, // 0
    {   771,  771,  771,   0 }, // 1 the bomb
    {   407,  406,  406,   1 }, // 2
    {   409,  408,  408,   1 }, // 3
    {   404,  404,  404,   1 }, // 4
    {   392,  392,  392,   1 }, // 5
}};
// clang-format on
