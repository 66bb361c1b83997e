// Motion registries: no motion member is registered yet, so there is nothing to reset.
#include "src/stage/stage_least.hpp"

void ResetStatic2MotionManager(int) {}
void ResetDynamicMotionManager() {}
