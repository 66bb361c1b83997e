// Shadow volumes, the shadow buffer and the shadow pass.
#pragma once

void shadow_Init();
void shadow_Reset();
void shadow_Draw();
void shadow_KillShadow(int mode);
struct PObj;
// Prepares a freshly loaded shadow model (called before the loader drops its buffer).
void shadow_MakeObjectData(PObj* o);
