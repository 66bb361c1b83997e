// Least forms: no stage animations are loaded yet, so there is nothing to evaluate or draw.
#include "src/render/stage_anim.hpp"

void stage_Init() {}
void InitStageMultiBgaManager() {}
void stage_DispAnimation() {}
void DispStageMultiBgaManager() {}
void stage_CalcAnimationNoParent() {}
void stage_CalcAnimationParent() {}
