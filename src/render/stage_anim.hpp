// Stage animations and their multi-background manager.
#pragma once

void stage_Init();
void InitStageMultiBgaManager();
void stage_DispAnimation();
void DispStageMultiBgaManager();
void stage_CalcAnimationNoParent();
void stage_CalcAnimationParent();
