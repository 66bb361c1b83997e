// The object trigger table: the trigger mails and the levers' rows (label, trigger). The later
// edition's labels are not known yet: its rows name no object (-1) until its stages fill them.
#include "src/object/objtrigger.hpp"

#include "qr_config.hpp"

#include <cstddef>

constinit const std::array<ObjTriggerDef, kObjTriggerDefs> objTriggerDef = {{
    {-1},
    {INTR_TRIGGER_LEVER1},
    {INTR_TRIGGER_LEVER2},
    {INTR_TRIGGER_LEVER3},
    {INTR_TRIGGER_LEVER4},
    {INTR_STATUS1_ON},
    {INTR_STATUS1_OFF},
    {INTR_STATUS2_ON},
    {INTR_STATUS2_OFF},
    {INTR_STATUS3_ON},
    {INTR_STATUS3_OFF},
}};

namespace {

// clang-format off
constexpr ObjTrigger kFirst[31] = {
    {1806, 1}, {2166, 1}, {93, 2},    {120, 1},  {1513, 1}, {1514, 2}, {1580, 1}, {328, 1},
    {329, 2},  {831, 2},  {2947, 2},  {3204, 2}, {1727, 1}, {1728, 2}, {1774, 1}, {1775, 2},
    {460, 1},  {461, 2},  {859, 1},   {860, 2},  {861, 3},  {1443, 3}, {1144, 1}, {1403, 1},
    {988, 1},  {1061, 1}, {1062, 2},  {1249, 1}, {1323, 1}, {1324, 2}, {2767, 1},
};
constexpr int32_t kLaterTriggers[33] = {1, 1, 2, 1, 1, 2, 1, 2, 1, 2, 3, 2, 2, 2, 1, 2, 1,
                                        2, 1, 2, 1, 2, 3, 3, 1, 1, 1, 1, 2, 1, 1, 2, 1};
// clang-format on

constexpr std::array<ObjTrigger, kObjTriggerRows> build() {
    std::array<ObjTrigger, kObjTriggerRows> t{};
    for (std::size_t i = 0; i < t.size(); i++) t[i] = kLater ? ObjTrigger{-1, kLaterTriggers[i]} : kFirst[i];
    return t;
}

} // namespace

constinit const std::array<ObjTrigger, kObjTriggerRows> objTrigger = build();
