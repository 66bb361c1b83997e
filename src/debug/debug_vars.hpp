// Debug variables and the per-frame debug entry points.
#pragma once

#include <cstdint>

// Written by src/debug/debug_vars.cpp.
extern int32_t debug_frame;
// Written by src/debug/debug_vars.cpp.
extern int32_t debug_printf_flag;
// Debug options, set by the debug menu, read by the passes that draw their views.
extern int32_t debug_mem_partition_flag, debug_seslotdisp_flag, debug_memory_bar, debug_bar_flag,
    debug_wallcheck_flag, debug_skel_flag, debug_fieldcollision_flag, debug_brain_bar_flag;
// Act-node and last-node markers of the motion geometry pass.
extern int32_t debug_actnode_flag;
// Switches the enemies and the camera read: enemy brains run (1 at start), the enemies' battle
// type (3 at start), carrying the girl off by air, the game camera's pin markers, way lines.
extern int32_t debug_brain_flag, debug_enemy_battle_type, debug_enemy_fly_with_girl, debug_camera_flag,
    debug_wayline;
extern int32_t debug_shadow_flag; // 1 marks skinned materials NoShadow; 2 wire volumes; 3 no volumes
// Model drawing switches: scissoring (0 never, 2 always for boxes that ask), box display bits,
// the three model kinds drawn, the debug window.
extern int32_t debug_scissor, debug_bounding_flag, debug_disp_cluster, debug_disp_normal, debug_disp_lws,
    debug_window_flag;
// Procedural meshes and particle sets drawn (both on by default).
extern int32_t debug_disp_mesh, debug_disp_particle;
// Frame statistics of the model renderer, cleared by debug_ResetBar.
extern int32_t polygons, strips, packets;
// 1 while the motion viewer runs (the characters' common step then does nothing).
extern int32_t debug_now_motion_viewer;

extern int32_t debug_motion_interporate; // cross-fades between motions on
// The hanging chain's debug-menu speeds: the amplitude decay step and the period shortening (0).
extern int32_t debug_chain_slow_speed, debug_chain_cycle_speed;
extern int32_t debug_cloth_info; // cloth wireframes and collision cylinders
// Raised while a snapshot is wanted: passes that would spoil it (the pools' refraction) skip.
extern int32_t debug_snapshot_reserve;
// The boy's control: the stick's magnitude shown, the stick simulation (off while the debug menu
// is open, debugBackGroundDisableFlag), the new queen battle on any stage.
extern int32_t debug_stick_input, debug_stick_simulate, debugBackGroundDisableFlag, debug_new_queen_battle;
// Options of the debug menu's option page that no module of this tree reads yet.
extern int32_t debugKindOld, debug_collision_ray, debug_face_rot_w_ratio, debug_chara_target,
    debug_mot_debug_target, debug_mot_slope_interp, debug_gbrain_info_flag, debug_snapshot_num, debug_jimaku,
    debug_ripple_roughness, debug_ambient_volume, debug_act_sub_thread, debug_use_new_queen_battle,
    debug_disp_enemy_state, debug_face_chest_ratio, debug_def_smpmin;
// The later edition's added options.
extern int32_t debug_ignore_demo_camera, debug_font_flag3, debug_collision_old_proc, debug_hair_tight_level,
    debug_hair_gravity_level, debug_hair_bend_angle, debug_hair_collision, debug_fly_limit_info,
    debug_snapshot_view, debug_girl_detour, debug_lwskyomi_lookonly, debug_one_hit_only, debug_ignore_dodge,
    debug_game_clear_count, debug_girl_pad_control, debug_no_breast_hang;
// The girl's pad-control mode (the later edition's options screen and save keep it).
extern int32_t girlPadControl;

// 0 switches the shadows and the depth fog off (1 at start-up); bit 0 of the font flag shows
// the debug letters and lines.
extern int32_t debug_fullscreen_effect, debug_font_flag;
// The two statistics lines of the bars' display (DebugFont2).
extern int32_t debug_font_flag2;

int debug_TryToGetStartStage();
// Every option row's default and the variables no row shows (the debug tools).
void debug_VariableInit();
// The --debug-vars settings of the host (called by debug_VariableInit).
void debug_ApplyHostVars();
// Once a frame after the display lists (the debug tools; not called in the final variant).
void debug_Menu();
void debug_SetBar(const char* name, uint32_t rgba, const char* filename, int line);
void debug_SetBar2(const char* name, uint32_t rgba, const char* filename, int line);
void debug_ResetBar();
