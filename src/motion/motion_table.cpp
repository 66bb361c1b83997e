/*
 * Holds the loaded motions and their refusal flags, both zeroed at start-up.
 */
#include "src/motion/motion_table.hpp"

Motion* motionTable[kMotionTableRows];
uint8_t motionRefused[kMotionTableRows];
