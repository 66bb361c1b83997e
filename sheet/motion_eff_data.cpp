// The motions' effect rows (our values): row i emits particle package i at the node's origin;
// row 19 is the spark the bring-up check leaves alone.
#include "src/motion/motion_table.hpp"

#include <cstddef>

namespace {
std::array<MotionEffKind, kMotionEffKindRows> effRows() {
    std::array<MotionEffKind, kMotionEffKindRows> r{};
    for (int i = 0; i < kMotionEffKindRows; i++)
        r[std::size_t(i)] = MotionEffKind{{0, 0, 0}, {0, 0, 0}, i, 0, 0};
    return r;
}
} // namespace

const std::array<MotionEffKind, kMotionEffKindRows> motionEffKind = effRows();
