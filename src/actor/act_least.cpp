// Least form of the debug free move until a debug target exists: it does nothing.
#include "src/actor/act.hpp"

void ACTDebugMove(GObj*, float) {}
