// Least forms until the texture registry, fonts, shadows, fog, the model packet builder and the
// front end are built: nothing is registered, drawn or moved.
#include "src/render/render_least.hpp"

int32_t staffRollStartFlag;
float staffRollCenterOffsetX;
int32_t current_layout_id;

void tex_Init() {}
void tex_ResetVram() {}

int tex_GetTWTH(int n) {
    int p = 0;
    while ((1 << p) < n && p < 10) p++;
    return p;
}

void debug_FlushFont() {}
void debug_DispBar() {}
void shadow_Init() {}
void shadow_Reset() {}
void shadow_Draw() {}
void shadow_KillShadow(int) {}
void fog_DrawFog() {}
void pac_Init() {}
void staffRollMain() {}
