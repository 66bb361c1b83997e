// Float to integer for values that come from files (bounding boxes, camera sets, stage settings,
// motion keys): NaN gives 0, a value past the type's range gives the type's limit, the rest is
// truncated toward zero as a plain conversion does.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

template <typename I> constexpr I saturateInt(double v) {
    static_assert(std::is_integral_v<I>);
    if (v != v) return 0;
    if (v <= double(std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
    // The largest I of 64 bits is no double: compare with the power of two above it.
    if (v >= double(std::numeric_limits<I>::max()) + 1.0) return std::numeric_limits<I>::max();
    return I(v);
}
