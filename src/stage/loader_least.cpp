// Loader registries: nothing is registered by the members yet, so there is nothing to reset.
#include "src/stage/loader.hpp"

void InitCharFileManager() {}
void ResetCharFileManager() {}
void ResetStatic2MotionManager(int) {}
void ResetDynamicMotionManager() {}
