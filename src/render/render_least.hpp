// Least forms of what the rasteriser base and the post effects call in modules still to come:
// the debug bars, shadows and depth fog and the front end's staff roll and screen number.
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
struct PObj;
// Prepares a freshly loaded shadow model; the parsed file it keeps is already its own.
void shadow_MakeObjectData(PObj* o);
void staffRollMain();

extern int32_t staffRollStartFlag;
extern float staffRollCenterOffsetX;
extern int32_t current_layout_id;
// Screen number of the cut-scene screen in the screen table.
inline constexpr int32_t la_game_demo_first = 51, la_game_demo_later = 55;
