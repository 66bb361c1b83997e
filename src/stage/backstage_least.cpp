// Back stage: no girl can be left behind yet.
#include "src/stage/stage_least.hpp"

void backStageProcessOutStage() {}
