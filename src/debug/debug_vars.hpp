// Debug variables and the per-frame debug entry points.
#pragma once

#include <cstdint>

extern int32_t debug_frame;
extern int32_t debug_printf_flag;
extern int32_t debug_profile_type;
// Debug options, set by the debug menu, read by the passes that draw their views.
extern int32_t debug_mem_partition_flag, debug_seslotdisp_flag, debug_memory_bar, debug_bar_flag,
    debug_wallcheck_flag, debug_skel_flag, debug_fieldcollision_flag, debug_brain_bar_flag;
extern int32_t debug_shadow_flag; // 1 marks skinned materials NoShadow; 2 wire volumes; 3 no volumes

extern int32_t debug_motion_interporate; // cross-fades between motions on

int debug_TryToGetStartStage();
void debug_VariableInit();
void debug_Menu();
void debug_SetBar(const char* name, uint32_t rgba, const char* filename, int line);
void debug_SetBar2(const char* name, uint32_t rgba, const char* filename, int line);
void debug_ResetBar();
