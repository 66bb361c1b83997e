// Least forms of the debug tools' text queue and options read by the per-frame services: the
// text is formatted and kept (the last one and a count) until the debug font exists.
#pragma once

#include <cstdint>

extern int32_t debug_mem_partition_flag, debug_seslotdisp_flag, debug_memory_bar, debug_bar_flag,
    debug_wallcheck_flag, debug_skel_flag, debug_fieldcollision_flag, debug_brain_bar_flag;

extern char debugPrintfLast[128];
extern int32_t debugPrintfCount;

void debug_Printf(int x, int y, uint32_t color, const char* fmt, ...);
void debug_Init();
void init_debug_menu();
void debug_SESlotDisp();
