#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"

#include "src/isys/isys_gobj.hpp"
#include "src/render/render_hooks.hpp"

#include <array>

int32_t kanbanCommonRead;
int32_t lt_current_layout = -1;

void lt_switch_layout(int layout) {
    lt_current_layout = layout;
}
int lt_get_current_layout() {
    return lt_current_layout;
}
// Without the screen table every stage starts straight in play, and play runs object list 0.
void init_layout_texture(int) {
    isysGObjActiveLink(0, 1);
}
void exec_layout_texture() {}
void kanbanInit(int) {}
void kanbanBootInit() {}
void kanbanBootStart() {}
void kanbanBootMain() {}
void kanbanExec() {}
void staffRollMain() {}

void frontendRegisterRenderHooks() {
    renderHooks.staffRollMain = staffRollMain;
}

namespace {

// One half of the caption: layout (x, 144), texture rectangle (0, v) 256 x 48, no links.
constexpr TexProperty captionHalf(int32_t x, int32_t v) {
    TexProperty p{};
    p.tolvtex_id = -1;
    p.a7 = p.a6 = p.a5 = p.a4 = p.a3 = p.a2 = p.a1 = p.a0 = -1;
    p.selectable = 1;
    p.y = 144, p.x = x;
    p.vh = 48, p.uw = 256, p.v = v, p.u = 0;
    return p;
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
