#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"

#include "src/debug/debug_bar.hpp"

#include "platform/host.hpp"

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
int32_t debug_fullscreen_effect = 1, debug_font_flag, debug_font_flag2;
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
    debug_ApplyHostVars();
}

void debug_ApplyHostVars() {
    struct Var {
        const char* name;
        int32_t* v;
    };
    static const Var kVars[] = {
        {"debug_bar_flag", &debug_bar_flag},
        {"debug_font_flag", &debug_font_flag},
        {"debug_font_flag2", &debug_font_flag2},
        {"debug_brain_bar_flag", &debug_brain_bar_flag},
        {"debug_profile_type", &debug_profile_type},
        {"debug_bar_scale", &debug_bar_scale},
        {"debug_debug_bar_start_item", &debug_debug_bar_start_item},
        {"debug_window_flag", &debug_window_flag},
        {"debug_brain_flag", &debug_brain_flag},
        {"debug_enemy_battle_type", &debug_enemy_battle_type},
    };
    for (const auto& [name, value] : hostOptions().debugVars) {
        bool found = false;
        for (const Var& d : kVars)
            if (name == d.name) *d.v = value, found = true;
        if (!found) std::printf("debug vars: no option %s\n", name.c_str());
    }
}

void debug_Menu() {}
