// Sign boards: screens of the screen table shown as overlays over everything else, each fading
// by itself, drawn in priority order over a dimming sprite; one board at a time reads pad 0.
// The boot sequence shows the logo as a board, and the boot screens 0 to 4 live here too.
#pragma once

#include "src/frontend/screen_table.hpp"
#include "src/render/tqx.hpp"

#include <cstdint>

struct KanbanReqBox {
    TexLayout* tl;              // the screen shown; null marks a free box
    int32_t pri;                // the display list is in ascending order of it
    int32_t keyRet;             // this frame's key: 0 none, 1 accept, 2 back (the focused board only)
    uint32_t deleteRequest : 1; // fading out, then freed
    float now_fade_value;       // 0.0 to 127.0
    RGBA rgba;                  // the items' colour: grey 128, alpha the fade value
    KanbanReqBox *disp_next, *disp_prev;
};

inline constexpr int kKanbanReqBoxes = 30;
extern KanbanReqBox kanbanReqBox[kKanbanReqBoxes];
extern KanbanReqBox* kanbanDispHead;
extern KanbanReqBox* activeItemSelectKanban;

// A board of screen `layout`: the first free box, or null (with a console line) when all 30
// are in use or the screen is not in the table.
KanbanReqBox* kanbanReqAdd(int layout, int pri);
// Freed at once; the focus stays where it is.
void kanbanReqDel(KanbanReqBox* box);
// Fades out with its screen's fade-out time, then freed; a focused board loses the focus.
void kanbanReqDelFade(KanbanReqBox* box);
void kanbanReqAllDel();
void kanbanReqAllDelFade();
// The screen row's number in the table, for traces and owners.
int kanbanLayoutId(const TexLayout* tl);

// The boot sequence's phase (0 to 8) and the boot card check's, for tests.
extern int32_t Mainphase, Mcphase;
// One step of the boot card check: 0 while it runs, 1 when finished. Nothing calls it.
int kanbanBootMcCheck();

// The boot screens' functions.
int la_marl_logo(int first_call_flag, int result);
int la_boot_no_memory_card(int first_call_flag, int result);
int la_boot_no_free_area(int first_call_flag, int result);
int la_boot_confirm_memory_card(int first_call_flag, int result);
int la_boot_memory_card_check(int first_call_flag, int result);
