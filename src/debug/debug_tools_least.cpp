// Least forms until the debug menu and the bars' display are built.
#include "src/debug/debug_tools.hpp"

#include "src/render/render_hooks.hpp"

void debug_Init() {}
void init_debug_menu() {}
void debug_SESlotDisp() {}

namespace {
void debug_DispBar() {}
} // namespace

void debugRegisterRenderHooks() {
    renderHooks.dispBar = debug_DispBar;
}
