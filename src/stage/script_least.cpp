// Stage-change scripts: no exit requests exist yet.
#include "src/stage/stage_least.hpp"

void InitStageChange() {}
