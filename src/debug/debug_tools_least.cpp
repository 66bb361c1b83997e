// Least forms until the debug menu is built.
#include "src/debug/debug_tools.hpp"

void init_debug_menu() {}
void debug_SESlotDisp() {}
