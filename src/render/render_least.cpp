// Least forms until the debug bars, shadows, fog and the front end are built: nothing is registered, drawn or moved.
#include "src/render/render_least.hpp"

int32_t staffRollStartFlag;
float staffRollCenterOffsetX;
int32_t current_layout_id;

void debug_DispBar() {}
void shadow_Init() {}
void shadow_Reset() {}
void shadow_Draw() {}
void shadow_KillShadow(int) {}
void fog_DrawFog() {}
void shadow_MakeObjectData(PObj*) {}
void staffRollMain() {}
