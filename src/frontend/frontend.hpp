// Front end: the screen table, the sign boards and the staff roll; the services the stage
// layer calls.
#pragma once

#include "qr_ids.hpp"

#include <array>
#include <cstdint>

// 1 once the boot sign boards' textures are bound (kanbanInit(0)): the boot sequence may run.
extern int32_t kanbanCommonRead;
// 1 once the boot's logo board has faded out (the title scripts and screen 4 wait for it).
extern int32_t kanbanBootEnd;

// The screen table's services (the engine in frontend_screen.cpp).
enum : int32_t {
    NO_FADE = 0,
    FADE_IN,
    FADE_IN_COMPLETE,
    FADE_OUT_READY,
    FADE_OUT,
    FADE_OUT_COMPLETE,
    FADE_OUT_COMPLETE2,
};
enum : int32_t { FADE_MODE_ON = 0, FADE_MODE_OFF = 1 };

// The screen that is current (written by the engine; the renderer's hooks hold the variable).
extern int32_t current_layout_id;
// Item selection and its sparkle are off for the rest of the frame while set.
extern int32_t lt_item_select_disable;

void lt_switch_layout(int layout);
// The screen asked for last: the one a switch under way leads to, else the current one.
int lt_get_current_layout();
int lt_fade_status();
int lt_current_property_item();
int lt_link_layout(int button);
uint32_t lt_mask_property(int id, int mask);
void lt_default_mask_property(int id, int mask);
void lt_set_item_select_func(int (*func)(int item));
void lt_set_fade_mode(int mode);
int lt_prev_layout(int stage);
int lt_next_layout(int stage);
void init_layout_texture(int stage);
void exec_layout_texture();
// A stage's bring-up: binds its screen range; 0 (the first bring-up) binds the boot screens and
// frees every sign board.
void kanbanInit(int mode);
void kanbanBootInit();
void kanbanBootStart();
void kanbanBootMain();
void kanbanExec();
void staffRollMain();
// Gives the renderer's passes the staff roll (once, at start-up).
void frontendRegisterRenderHooks();

// One screen item. The subtitle caption is the table's last two rows; the subtitle manager
// writes their texture number every frame while a subtitle is visible.
struct TexProperty {
    void* tolvtex_data;                     // bound texture record
    int32_t tolvtex_id;                     // texture number
    int32_t a7, a6, a5, a4, a3, a2, a1, a0; // links, -1 empty
    int32_t selectable;
    int32_t centering;    // non-zero centres the item horizontally
    int32_t h, w;         // size in layout pixels, 0 = the texture rectangle's
    int32_t y, x;         // layout position
    int32_t vh, uw, v, u; // texture rectangle in texels
    int32_t tex_id;
    uint32_t flags; // kItemMaskDefault, kItemMask, kItemFadeCancel
};
inline constexpr uint32_t kItemMaskDefault = 1, kItemMask = 2, kItemFadeCancel = 4;
inline constexpr int kJimakuCaptionLeft = TEX_PROPERTY_ROWS - 2, kJimakuCaptionRight = TEX_PROPERTY_ROWS - 1;

// Registers the subtitle manager's texture and caption calls (start-up).
void jimakuCaptionInit();
