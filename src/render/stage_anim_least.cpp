// Least working form: no stage animations are loaded yet, so there is nothing to evaluate.
#include "src/render/rzb.hpp"

void stage_CalcAnimationNoParent() {}

void stage_CalcAnimationParent() {}
