// The wind field's debug lines: one per grid point, ten times the wind there, read back through
// the line recorder.
#include "src/motion/wind.hpp"
#include "src/render/line.hpp"
#include "src/stage/yebmisc_local.hpp"
#include "support/unit_view.hpp"

#include <gtest/gtest.h>

namespace {

TEST(WindDisplay, GridLinesFollowTheWind) {
    const UnitView view;
    alignas(16) const quvZoq0FVECTOR source = {-500, -200, 0, 1}, dir = {1, 0, 0, 0};
    InitWindField(WIND_PARALLEL, source, dir, 2.0f);
    lineRecordStart();
    DispWindField();
    lineRecordStop();
    ASSERT_EQ(lineRecordCount(), 30 * 20);
    int blown = 0;
    for (int n = 0; n < lineRecordCount(); n++) {
        const LineRecord& l = lineRecordAt(n);
        const int i = n / 20 - 10, j = n % 20 - 10;
        ASSERT_FLOAT_EQ(l.a[0], 100.0f * float(i)) << n;
        ASSERT_FLOAT_EQ(l.a[1], -10.0f);
        ASSERT_FLOAT_EQ(l.a[2], 100.0f * float(j));
        alignas(16) const quvZoq0FVECTOR p = {l.a[0], l.a[1], l.a[2], 1.0f};
        const float* w = GetWindVector(nullptr, p);
        for (int k = 0; k < 3; k++) ASSERT_NEAR(l.b[k], l.a[k] + 10.0f * w[k], 1e-3f) << n;
        blown += l.b[0] > l.a[0];
    }
    // The field blows along +x.
    EXPECT_GT(blown, 0);
    StopWindField();
}

} // namespace
