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
// An item's rectangle in sixteenths about the layout centre (the drawn sprite before its
// half-line trim), and the points of its selection sparkle.
RECT layoutItemRect(const TexProperty& p);
int32_t layoutSparklePoints(const TexProperty& p);
// The screen trace's line for a finished card request a screen posted.
void layoutTraceMc(int cmd, int port, int file, int result);
