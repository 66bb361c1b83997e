// The saturating conversion of file values: NaN to 0, past the range to the limit, the rest
// truncated toward zero.
#include "src/math/saturate.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

// Sends one table of doubles through saturateInt at three signed widths, so a row shows where they
// part: 40000.0 fits 32 and 64 bits but stops at 32767 in 16. Two unsigned cases follow.
TEST(Saturate, NaNIsZeroAndOutOfRangeIsTheLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN(),
                 inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int32_t i32;
        int16_t i16;
        int64_t i64;
    };
    // 2147483647.9 truncates to the 32-bit limit while 2147483648.0 is clamped to it; only the
    // 64-bit column differs. 9.3e18 lies just above 2^63, about 9.22e18.
    const Case cases[] = {
        {nan, 0, 0, 0},
        {-nan, 0, 0, 0},
        {inf, INT32_MAX, INT16_MAX, INT64_MAX},
        {-inf, INT32_MIN, INT16_MIN, INT64_MIN},
        {1.6e38, INT32_MAX, INT16_MAX, INT64_MAX},
        {-1.6e38, INT32_MIN, INT16_MIN, INT64_MIN},
        {2147483647.9, INT32_MAX, INT16_MAX, 2147483647},
        {2147483648.0, INT32_MAX, INT16_MAX, 2147483648},
        {-2147483648.5, INT32_MIN, INT16_MIN, -2147483648},
        {32767.5, 32767, 32767, 32767},
        {40000.0, 40000, INT16_MAX, 40000},
        {-2.9, -2, -2, -2},
        {2.9, 2, 2, 2},
        {9.3e18, INT32_MAX, INT16_MAX, INT64_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturateInt<int32_t>(c.v), c.i32) << c.v;
        EXPECT_EQ(saturateInt<int16_t>(c.v), c.i16) << c.v;
        EXPECT_EQ(saturateInt<int64_t>(c.v), c.i64) << c.v;
    }
    // Wrapping would give 65535 for -1 and 4464 for 70000.
    EXPECT_EQ(saturateInt<uint16_t>(-1.0), 0);
    EXPECT_EQ(saturateInt<uint16_t>(70000.0), UINT16_MAX);
}

} // namespace
