// Stage animations and their multi-background manager.
#pragma once

#include <cstdint>

void stage_Init();
// Takes a stage animation or camera path read into a render-heap block of the stage partition
// (freed with it at the next switch). Least form: the block is only recorded.
void stage_ApplyData(const char* name, void* block, int32_t size);
// Forgets the recorded blocks (before a stage's packs are read).
void stage_ClearData();
// Recorded blocks: how many, and block i's name and size (null past the end).
int stage_DataCount();
const char* stage_DataName(int i, int32_t* size);
void InitStageMultiBgaManager();
void stage_DispAnimation();
void DispStageMultiBgaManager();
void stage_CalcAnimationNoParent();
void stage_CalcAnimationParent();
