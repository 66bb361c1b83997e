#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"

#include <cstdio>
#include <cstring>

int32_t debug_frame;
int32_t debug_printf_flag;
int32_t debug_profile_type;
int32_t debug_mem_partition_flag, debug_seslotdisp_flag, debug_memory_bar, debug_bar_flag,
    debug_wallcheck_flag, debug_skel_flag, debug_fieldcollision_flag, debug_brain_bar_flag;
int32_t debug_actnode_flag;
int32_t debug_brain_flag = 1, debug_enemy_battle_type = 3, debug_enemy_fly_with_girl, debug_camera_flag,
        debug_wayline;
int32_t debug_shadow_flag;
int32_t debug_fullscreen_effect = 1, debug_font_flag;
int32_t debug_scissor = 1, debug_bounding_flag, debug_disp_cluster = 1, debug_disp_normal = 1,
        debug_disp_lws = 1, debug_window_flag;
int32_t debug_disp_mesh = 1, debug_disp_particle = 1;
int32_t debug_snapshot_reserve;
int32_t polygons, strips, packets;
int32_t debug_now_motion_viewer;
int32_t debug_motion_interporate;
int32_t debug_chain_slow_speed, debug_chain_cycle_speed;
int32_t debug_cloth_info;
int32_t debug_stick_disp, debug_bg_flag, debug_new_queen_battle;

namespace {

struct DebugBar {
    char name[16];
    uint32_t rgba;
    const char* file;
    int line;
    uint32_t count;
};
DebugBar debug_bar[1024];
int bar_counter;

void addBar(const char* name, uint32_t rgba, const char* filename, int line) {
    if (!debug_profile_type || bar_counter >= 1024) return;
    DebugBar& b = debug_bar[bar_counter++];
    std::snprintf(b.name, sizeof b.name, "%s", name ? name : "");
    b.rgba = rgba;
    b.file = filename;
    b.line = line;
    b.count = 0;
}

} // namespace

int debug_TryToGetStartStage() {
    return -1;
}

void debug_VariableInit() {
    debug_frame = 15;
    debug_printf_flag = 0;
    debug_now_motion_viewer = 0;
    debug_profile_type = 0;
    debug_shadow_flag = 0;
    debug_scissor = 1;
    debug_bounding_flag = 0;
    debug_disp_cluster = debug_disp_normal = debug_disp_lws = 1;
    debug_disp_mesh = debug_disp_particle = 1;
    debug_window_flag = 0;
    debug_motion_interporate = 1;
    debug_cloth_info = 0;
    debug_stick_disp = debug_bg_flag = debug_new_queen_battle = 0;
    debug_fullscreen_effect = 1;
    debug_font_flag = 0;
    debug_brain_flag = 1;
    debug_enemy_battle_type = 3;
    debug_enemy_fly_with_girl = debug_camera_flag = debug_wayline = 0;
}

void debug_Menu() {}

void debug_SetBar(const char* name, uint32_t rgba, const char* filename, int line) {
    addBar(name, rgba, filename, line);
}

void debug_SetBar2(const char* name, uint32_t rgba, const char* filename, int line) {
    addBar(name, rgba, filename, line);
}

void debug_ResetBar() {
    bar_counter = 0;
    polygons = strips = packets = 0;
}
