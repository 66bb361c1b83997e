/*
 * Defines the debug option values, which start at zero, and three entry points that do nothing.
 */
#include "src/debug/debug_print_least.hpp"

#include <cstdarg>
#include <cstdio>

int32_t debug_mem_partition_flag, debug_seslotdisp_flag, debug_memory_bar, debug_bar_flag,
    debug_wallcheck_flag, debug_skel_flag, debug_fieldcollision_flag, debug_brain_bar_flag;

void debug_Init() {}
void init_debug_menu() {}
void debug_SESlotDisp() {}
