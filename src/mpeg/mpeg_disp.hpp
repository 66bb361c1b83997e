// Movie display: two field buffers shown in turn on an interlaced field-mode display, the
// packet lists that upload a decoded picture and draw one field of it, and the clear.
#pragma once

#include "platform/rz.hpp"

#include <cstdint>

struct Display {
    QuvRzDispEnv dispenv;
    int fbp0, fbp1; // field buffers (pages)
    int fb_w, fb_h;
    int disp_w, disp_h;
};

// 16-byte entries of the set-up and clear lists.
inline constexpr int kDispTagsEntries = 80;
// Entries of a ring entry's list for field `index` of a picture of at most w × h.
constexpr int dispTagsEntries(int index, int w, int h) {
    return (index ? 0 : 4 + 6 * (w / 16) * (h / 16)) + 18;
}

void dispCreate(Display* d, int disp_w, int disp_h, int disp_x, int disp_y);
void setDispEnv(Display* d, int disp_w, int disp_h, int disp_x, int disp_y);
void sendDispEnv(Display* d);
// Clears both field buffers and the areas below them to colour (red in the low byte).
void dispClear(Display* d, uint32_t colour);
void dispSwitch(Display* d, int id);
// Starts the rasteriser's DMA channel on a list.
void loadImage(uint64_t* tags);
// The list of field `index` (0 or 1) of a picture in macroblock order: field 0 uploads it
// first; both sample every second line (from line 0 or 1) and draw disp_w × disp_h at
// (disp_x, disp_y) of their field buffer.
void dispSetTags(Display* d, uint64_t* tags, const uint8_t* image, int index, int disp_x, int disp_y,
                 int disp_w, int disp_h, int image_w, int image_h);
