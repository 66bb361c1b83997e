// State of this module that only its own sources and its tests reach.
#pragma once

#include "src/frontend/screen_table.hpp"
#include "src/render/tqx.hpp"

// The screen engine's own state, for the tests and the screen trace.
struct LayoutEngineState {
    int32_t reserve_layout_id, current_property_item, first_call_flag, status_for_fading, fade_mode;
    int32_t counter, counter_max;
    uint8_t alpha; // the fade alpha of ordinary items
};
LayoutEngineState layoutEngineState();
// Items drawn by the last engine run, in drawing order (at most the table's rows).
int layoutDrawnItems(const int16_t** items);
// Whether the layout boot flag is set (the boot sequence sets it; least form: never).
extern int32_t layoutBootFlag;
// The full-width background sprite in a screen's colour from layout line `top` (about the centre)
// down `lines` lines, depth test and write off; nothing at alpha 0.
void layoutBackground(const TexLayout& tl, int32_t top, int32_t lines);
// An item's rectangle in sixteenths about the layout centre (the drawn sprite before its
// half-line trim), and the points of its selection sparkle.
RECT layoutItemRect(const TexProperty& p);
int32_t layoutSparklePoints(const TexProperty& p);
// Binds the textures of items first..end - 1 by their file's base name ("no texture loaded.(<file>)"
// and the item left unbound when the name is not loaded).
void init_textures_of_specified_property(int first, int end);
// Binds every screen of the stage row's screen range (nothing for a row outside the table).
void layoutBindStageTextures(int stage);
// The screen trace's line for a finished card request a screen posted.
void layoutTraceMc(int cmd, int port, int file, int result);
