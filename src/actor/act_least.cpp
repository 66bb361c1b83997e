// Least forms until their owners land: the debug free move does nothing (no debug target yet).
#include "src/actor/act.hpp"

void ACTDebugMove(GObj*, float) {}
