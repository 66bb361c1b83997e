// The hands' effector directions, indexed by the motion row's leftHandIKEffect and
// rightHandIKEffect.
#include "src/motion/motion_hand.hpp"

// clang-format off
const std::array<MotionIKEffKind, kMotionIKEffKindRows> motionIKEffKind = {{
    {{0.0f, 0.0f, 0.0f}, -1}, // 0
    {{0.0f, 1.0f, 0.0f}, 2},  // 1
    {{1.0f, 0.0f, 0.0f}, 2},  // 2
    {{0.0f, 1.0f, 0.0f}, 3},  // 3
    {{0.0f, 1.0f, 0.0f}, 3},  // 4
    {{0.0f, 1.0f, 0.0f}, 3},  // 5
    {{0.0f, 1.0f, 0.0f}, 3},  // 6
}};
// clang-format on
