#include "src/motion/motion_table.hpp"

Motion* motionTable[kMotionTableRows];
