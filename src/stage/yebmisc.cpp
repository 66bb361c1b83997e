// Least working form of the per-frame services: only the demonstration time-out runs.
#include "src/stage/yebmisc.hpp"

#include "src/main/sys_main.hpp"

int32_t lock_execYebMisc;

void ExecYebMisc() { sampleModeExec(); }
