// Least forms of what the rasteriser base and the post effects call in modules still to come:
// the debug bars, shadows and depth fog, the
// model packet builder and the front end's staff roll and screen number.
#pragma once

#include "src/debug/debug_print.hpp"
#include "src/render/tex.hpp"

#include <cstdint>

void debug_DispBar();
void shadow_Init();
void shadow_Reset();
void shadow_Draw();
void shadow_KillShadow(int mode);
void fog_DrawFog();
void pac_Init();
void staffRollMain();

extern int32_t staffRollStartFlag;
extern float staffRollCenterOffsetX;
extern int32_t current_layout_id;
// Screen number of the cut-scene screen in the screen table.
inline constexpr int32_t la_game_demo_first = 51, la_game_demo_later = 55;
