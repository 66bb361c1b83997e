// The screen table: its screens (texLayout), its items (texProperty) and the items' texture
// files (texFile). The rows are compiled in from sheet/screen_data.cpp.
#pragma once

#include "src/frontend/frontend.hpp"

#include <array>
#include <cstdint>

// A screen function: called with the first-call flag and the result of the function below it in
// the sub-screen chain; returns the screen to switch to, or -1.
using LayoutFunc = int (*)(int first_call_flag, int result);

struct TexLayout {
    int32_t property[2]; // first item, one past the last
    float fadein_time, fadeout_time;
    float bg_r, bg_g, bg_b, bg_a;
    LayoutFunc func;
    int32_t first_call_flag;
    int32_t first_item;
    int32_t current_item;
    int32_t sub_layout;
    int32_t max_layout_depth;
};

inline constexpr int TEX_FILE_ROWS = 52;

extern std::array<TexLayout, TEX_LAYOUT_ROWS> texLayout;
extern const std::array<const char*, TEX_FILE_ROWS> texFile;
extern std::array<TexProperty, TEX_PROPERTY_ROWS> texProperty;
