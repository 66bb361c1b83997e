// Least forms of the renderer services the stage bring-up and its display call: lights, the
// fog table, stage animations with their multi-background manager, and the debug text entry.
#pragma once

#include <cstdint>

void light_InitLight();
void light_DispVolume();
void fog_MakeFogClut();
void stage_Init();
void InitStageMultiBgaManager();
void stage_DispAnimation();
void DispStageMultiBgaManager();
