// Least forms until the shadow pass is built: nothing is registered or drawn.
#include "src/render/shadow.hpp"

void shadow_Init() {}
void shadow_Reset() {}
void shadow_Draw() {}
void shadow_KillShadow(int) {}
// The shadow model keeps its parsed file, which is already its own copy.
void shadow_MakeObjectData(PObj*) {}
void shadow_RenderVolume(DObj*) {}
void shadow_RenderVolumeMulti(DObj*, int) {}
void shadow_Render(GObj*) {}
