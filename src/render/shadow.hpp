// Shadow volumes, the shadow buffer and the shadow pass.
#pragma once

void shadow_Init();
void shadow_Reset();
void shadow_Draw();
void shadow_KillShadow(int mode);
struct PObj;
// Prepares a freshly loaded shadow model (called before the loader drops its buffer).
void shadow_MakeObjectData(PObj* o);
struct DObj;
struct GObj;
// Shadow volumes of drawn models: the whole model, one node of a model drawn node by node, and
// a shadow-volume object.
void shadow_RenderVolume(DObj* d);
void shadow_RenderVolumeMulti(DObj* d, int node);
void shadow_Render(GObj* gop);
