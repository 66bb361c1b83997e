/*
 * Satisfies the stage code's renderer calls with empty bodies that change nothing.
 */
#include "src/render/render_stage_least.hpp"

void light_InitLight() {}
void light_DispVolume() {}
void fog_MakeFogClut() {}
void stage_Init() {}
void InitStageMultiBgaManager() {}
void stage_DispAnimation() {}
void DispStageMultiBgaManager() {}
