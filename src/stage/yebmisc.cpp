// Least working form of the per-frame services: the enemy brain pass and the demonstration
// time-out run.
#include "src/stage/yebmisc.hpp"

#include "src/enemy/enemy.hpp"
#include "src/main/sys_main.hpp"

int32_t lock_execYebMisc;

void ExecYebMisc() {
    eBrainProcess();
    sampleModeExec();
}
