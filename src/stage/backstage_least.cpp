// Back stage: no girl can be left behind yet.
#include "src/stage/backstage.hpp"

void backStageProcessOutStage() {}
