// The accessory table (accessary, rows in sheet/): per accessory id two model ids, a further row
// and seven floats that the kind using the row reads (truck wheels, lever models and places).
#pragma once

#include "qr_ids.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

struct Accessary_s {
    int32_t parts_number[2];
    int32_t subAccessary;
    float commonFloatValue1, commonFloatValue2, commonFloatValue3, commonFloatValue4, commonFloatValue5,
        commonFloatValue6, commonFloatValue7;
};

inline constexpr int kAccessaryRows = 64;
// Constant; its rows are in sheet/accessary_data.cpp.
extern const std::array<Accessary_s, kAccessaryRows> accessary;

// The row of an accessory id; an id outside the table reads as the row of no accessory.
inline const Accessary_s& accessaryRow(int id) {
    return accessary[std::size_t(id >= 0 && id < kAccessaryRows ? id : ACCESSARY_NONE)];
}
