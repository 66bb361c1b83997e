/*
 * Holds the storage and starting values of the debug options, and lets the host overwrite some of
 * them by name. The variables are plain globals that other code reads directly, so a change takes
 * effect at the next read. debug_ApplyHostVars matches each host setting against a fixed table and
 * writes the value through the pointer found there.
 */
#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"

#include "src/debug/debug_bar.hpp"

#include "platform/host.hpp"

#include <cstdio>
#include <cstring>

// Variables without an initializer start at 0, because static storage is zeroed before any code
// runs. Only options that must start otherwise are given a value.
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
int32_t debug_stick_input, debug_stick_simulate = 1, debugBackGroundDisableFlag, debug_new_queen_battle;
int32_t debugKindOld, debug_collision_ray, debug_face_rot_w_ratio, debug_chara_target, debug_mot_debug_target,
    debug_mot_slope_interp, debug_gbrain_info_flag, debug_snapshot_num, debug_jimaku, debug_ripple_roughness,
    debug_ambient_volume, debug_act_sub_thread, debug_use_new_queen_battle, debug_disp_enemy_state,
    debug_face_chest_ratio, debug_def_smpmin;
int32_t debug_ignore_demo_camera, debug_font_flag3, debug_collision_old_proc, debug_hair_tight_level,
    debug_hair_gravity_level, debug_hair_bend_angle, debug_hair_collision, debug_fly_limit_info,
    debug_snapshot_view, debug_girl_detour, debug_lwskyomi_lookonly, debug_one_hit_only, debug_ignore_dodge,
    debug_game_clear_count, debug_girl_pad_control, debug_no_breast_hang;
int32_t girlPadControl;

int debug_TryToGetStartStage() {
    return -1;
}

void debug_ApplyHostVars() {
    struct Var {
        const char* name;
        int32_t* v;
    };
    // Only names in this table can be set from the host, so a new option needs a row here as well
    // as its definition. The name is what the user types and need not match the variable:
    // debug_bar_scale writes debug_debug_bar_multiply.
    static const Var kVars[] = {
        {"debug_bar_flag", &debug_bar_flag},
        {"debug_font_flag", &debug_font_flag},
        {"debug_font_flag2", &debug_font_flag2},
        {"debug_brain_bar_flag", &debug_brain_bar_flag},
        {"debug_profile_type", &debug_profile_type},
        {"debug_bar_scale", &debug_debug_bar_multiply},
        {"debug_debug_bar_start_item", &debug_debug_bar_start_item},
        {"debug_window_flag", &debug_window_flag},
        {"debug_brain_flag", &debug_brain_flag},
        {"debug_enemy_battle_type", &debug_enemy_battle_type},
        {"debug_wayline", &debug_wayline},
        {"debug_ambient_volume", &debug_ambient_volume},
        {"debug_disp_mesh", &debug_disp_mesh},
    };
    // Settings are applied in the order the host holds them, so if a name occurs twice the later
    // value stays. Values are stored as given, with no range check.
    for (const auto& [name, value] : hostOptions().debugVars) {
        bool found = false;
        // The comma joins both assignments into the one statement under the if, so found is raised
        // only on a match. Names must match exactly, including case.
        for (const Var& d : kVars)
            if (name == d.name) *d.v = value, found = true;
        // An unknown name is only reported; the settings after it are still applied.
        if (!found) std::printf("debug vars: no option %s\n", name.c_str());
    }
}
