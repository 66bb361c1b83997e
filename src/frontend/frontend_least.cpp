#include "src/frontend/frontend.hpp"

#include "src/isys/isys_gobj.hpp"
#include "src/render/render_hooks.hpp"

#include <array>

int32_t kanbanCommonRead;
int32_t lt_current_layout = -1;

void lt_switch_layout(int layout) {
    lt_current_layout = layout;
}
// Without the screen table every stage starts straight in play, and play runs object list 0.
void init_layout_texture(int) { isysGObjActiveLink(0, 1); }
void exec_layout_texture() {}
void kanbanInit(int) {}
void kanbanBootInit() {}
void kanbanBootStart() {}
void kanbanBootMain() {}
void kanbanExec() {}
void staffRollMain() {}

void frontendRegisterRenderHooks() { renderHooks.staffRollMain = staffRollMain; }

namespace {

constexpr TexProperty captionHalf(int32_t x, int32_t v) {
    return TexProperty{.tolvtex_data = nullptr, .tolvtex_id = -1, .a7 = -1, .a6 = -1, .a5 = -1, .a4 = -1,
                       .a3 = -1, .a2 = -1, .a1 = -1, .a0 = -1, .selectable = 1, .centering = 0, .h = 0, .w = 0,
                       .y = 144, .x = x, .vh = 48, .uw = 256, .v = v, .u = 0};
}

// The screen items of the least form: only the subtitle caption's two halves.
constexpr std::array<TexProperty, TEX_PROPERTY_ROWS> screenItems() {
    std::array<TexProperty, TEX_PROPERTY_ROWS> t{};
    t[kJimakuCaptionLeft] = captionHalf(64, 0);
    t[kJimakuCaptionRight] = captionHalf(320, 48);
    return t;
}

} // namespace

std::array<TexProperty, TEX_PROPERTY_ROWS> texProperty = screenItems();
