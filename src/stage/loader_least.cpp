// Motion registries: no motion member is registered yet, so there is nothing to reset.
#include "src/stage/loader.hpp"

void ResetStatic2MotionManager(int) {}
void ResetDynamicMotionManager() {}
