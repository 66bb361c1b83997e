// Stage animations and their multi-background manager.
#pragma once

#include <cstdint>

void stage_Init();
struct BgaData;
struct SdfCameraMotion;

// Takes a stage animation (".bga") or camera path (".cam", by the name's extension) as read:
// the file is checked and parsed into records of the stage partition (freed with it at the next
// switch) and kept; the bytes may go after the call. -1 when the file is refused (after one
// console line). Least form: nothing plays the kept animations yet.
int stage_ApplyData(const char* name, const void* file, int32_t size);
// Forgets the recorded blocks (before a stage's packs are read).
void stage_ClearData();
// Recorded blocks: how many, and block i's name and size (null past the end).
int stage_DataCount();
const char* stage_DataName(int i, int32_t* size);
// Block i's parsed scene animation or camera path (null when it is the other kind or past the end).
BgaData* stage_DataBga(int i);
SdfCameraMotion* stage_DataCamera(int i);
void InitStageMultiBgaManager();
void stage_DispAnimation();
void DispStageMultiBgaManager();
void stage_CalcAnimationNoParent();
void stage_CalcAnimationParent();
