// Least forms until their tools are built.
#include "src/debug/debug_tools.hpp"

void debug_SESlotDisp() {}
