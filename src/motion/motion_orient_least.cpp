// Least forms of the services the state machine calls whose own code is not built yet: the
// frame-dependent sequence and sound packages (call sites only).
#include "src/motion/motion_orient.hpp"

void ExecFrameDependSequence(GObj*) {}
void StopSEPackageWithGroupVariation(GObj*, int) {}
void ExecuteSEPackageWithGroupVariation(GObj*, int, int) {}
