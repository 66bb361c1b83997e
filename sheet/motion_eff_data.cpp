// The motions' effect rows. Rows 0-11 (ours) emit particle package i at the root; rows 12-18
// are the water effects, background animations 389 to 394 (row 18, the deep-water ring, reuses
// 394); row 19 is the empty row "no effect" names.
#include "src/motion/motion_table.hpp"

#include <cstddef>

namespace {
std::array<MotionEffKind, kMotionEffKindRows> effRows() {
    std::array<MotionEffKind, kMotionEffKindRows> r{};
    for (int i = 0; i < 12; i++) r[std::size_t(i)] = MotionEffKind{{0, 0, 0}, {0, 0, 0}, i, 0, -1};
    for (int i = 12; i < 19; i++)
        r[std::size_t(i)] = MotionEffKind{{0, 0, 0}, {0, 0, 0}, 389 + (i < 18 ? i - 12 : 5), 1, -1};
    return r;
}
} // namespace

const std::array<MotionEffKind, kMotionEffKindRows> motionEffKind = effRows();
