// The debug menu's option rows (the option page debug_Mode, its file and debug_VariableInit's
// defaults), one row per line in table order; each edition has its own table. kKeep: the
// variable keeps the value its owner gives it (the system status, the hanging chain's speeds).
#include "src/debug/debug_tools_menu.hpp"

#include "src/actor/actor.hpp"
#include "src/actor/fieldcollision.hpp"
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/debug/debug_vars_local.hpp"
#include "src/ios/ios_status.hpp"
#include "src/motion/motion_geometry.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/wire_local.hpp"
#include "src/sound/snd_adpcm_local.hpp"

namespace {

// Describes the debug options as two parallel tables per edition: one ties a label and colour to a
// variable's address, its lowest and highest value, optional value names and an optional function,
// the other holds the starting value at the same index. The name lists come first because the rows
// point to them. Both editions' tables are compiled, and kLater then picks one pair, which is
// exported as DebugModeMenu and debugModeDefault. A row and its default are matched by position
// alone, so they must be added, moved or removed together.
constexpr int32_t kKeep = kDebugModeKeep;

// Shared by the plain switches, with 0 as Off. Some 0 to 1 rows carry a null list instead and so
// have no value names, just like number rows such as DebugFrameStep.
const char* const kOffOn[] = {"Off", "On"};
// The row's range is 1 to 2, so names are counted from the row's minimum, not from 0: value 1 is
// Single and value 2 is Double.
const char* const kFrameStep[] = {"Single", "Double"};
// A row with these names carries rzResetFunc, as the FrameStep row does; no other rows have it.
const char* const kNtscPal[] = {"NTSC", "PAL"};
// The low bit picks Low or High and the next bit Through or Hide, so value 2 is Hide-Low.
const char* const kDebugFont[] = {"Through-Low", "Through-High", "Hide-Low", "Hide-High"};
// Needs three names for its row's range of 0 to 2.
const char* const kDebugBar[] = {"Off", "Low-Deco", "High-Deco"};
const char* const kProfileType[] = {"Variable", "Process"};
// Fourteen names for the range -9 to 4, counted from the minimum: -9 is x512, 0 is x1 and 4 is
// /16. Each step up halves the scale. The default of 1 is therefore /2, not x256. Changing the
// row's minimum without changing this list would shift every name.
const char* const kBarScale[] = {"x512", "x256", "x128", "x64", "x32", "x16", "x8",
                                 "x4",   "x2",   "x1",   "/2",  "/4",  "/8",  "/16"};
// The order is the meaning of debug_mot_debug_target, 0 to 4, so a new name belongs at the end,
// along with a higher maximum in both editions' rows.
const char* const kMotTarget[] = {"BOY", "GIRL", "BIRD", "ENEMY", "QUEEN"};
const char* const kSnapForm[] = {"KPX2", "BMP"};
// The names combine like two bits: 1 is Object, 2 is Material and 3 is both.
const char* const kBounding[] = {"AllOff", "Object", "Material", "AllOn"};
// The value equals the number of layers, and both editions start at 1.
const char* const kSpecular[] = {"AllOff", "1Layer", "2Layer"};
// Combines like kBounding: 1 is light, 2 is ambient and 3 is both. The starting value is 0,
// AllOff.
const char* const kLightVolume[] = {"AllOff", "LightOnly", "AmbientOnly", "Light+Ambient"};
// Runs the other way from kOffOn: 0 is On and 3 is Off, which fits the row's label, ShadowOff. The
// default of 0 therefore means On.
const char* const kShadow[] = {"On", "ExceptCharacter", "Line", "Off"};
// Here the low bit picks Positive or Negative and the next bit Low or High. Both editions start at
// 3, Negative-High.
const char* const kBattleType[] = {"Positive-Low", "Negative-Low", "Positive-High", "Negative-High"};
// Belongs to kFirstRows, range 0 to 3. Its value 0 is Normal, while in the later list 0 is None,
// so the same debug_snapshot_size reads differently in each edition.
[[maybe_unused]] const char* const kSnapSize[] = {"Normal", "Half", "Double", "Double+Wide"};
// Used by kFirstRows, range 0 to 2, where AllOn is 2.
[[maybe_unused]] const char* const kScissor[] = {"AllOff", "CarryZOnly", "AllOn"};
// Five names for the later row's range of 0 to 4; from 1 on, each step doubles the side, so 3 is
// 4x4.
[[maybe_unused]] const char* const kSnapSizeLater[] = {"None", "1x1", "2x2", "4x4", "8x8"};
// IgnoreCarryZ takes value 2 and pushes AllOn to 3, so code that tests debug_scissor for AllOn has
// to know the edition. The default of 1 is CarryZOnly in both.
[[maybe_unused]] const char* const kScissorLater[] = {"AllOff", "CarryZOnly", "IgnoreCarryZ", "AllOn"};

// clang-format off
constexpr MenuList kLaterRows[76] = {
    {" FrameStep          ", 0x0080FF80u, &systemStatus.FRAME_STEP, 1, 2, kFrameStep, rzResetFunc},
    {" NTSC/PAL           ", 0x0080FF80u, &systemStatus.VSYNC_TIMING, 0, 1, kNtscPal, rzResetFunc},
    {" IgnoreDemoCamera   ", 0xC0C0C080u, &debug_ignore_demo_camera, 0, 1, nullptr, nullptr},
    {" DebugFrameStep     ", 0xC0C0C080u, &debug_frame, 0, 60, nullptr, nullptr},
    {" DebugFont          ", 0xC0C0C080u, &debug_font_flag, 0, 3, kDebugFont, nullptr},
    {" DebugFont2         ", 0xC0C0C080u, &debug_font_flag2, 0, 1, kOffOn, nullptr},
    {" DebugFont3         ", 0xC0C0C080u, &debug_font_flag3, 0, 1, nullptr, nullptr},
    {" Printf             ", 0xC0C0C080u, &debug_printf_flag, 0, 1, kOffOn, nullptr},
    {" MemPartition       ", 0xC0C0C080u, &debug_mem_partition_flag, 0, 1, kOffOn, nullptr},
    {" WireString         ", 0xC0C0C080u, &debug_wire_string, 0, 1, kOffOn, nullptr},
    {" KIND ROUTINE OLD   ", 0xC0C0C080u, &debugKindOld, 0, 1, kOffOn, nullptr},
    {" DebugBar           ", 0xFF808080u, &debug_bar_flag, 0, 2, kDebugBar, nullptr},
    {" DebugBarProfileType", 0xFF808080u, &debug_profile_type, 0, 1, kProfileType, nullptr},
    {" DebugBarStartItem  ", 0xFF808080u, &debug_debug_bar_start_item, 0, 1000, nullptr, nullptr},
    {" DebugBarScale      ", 0xFF808080u, &debug_debug_bar_multiply, -9, 4, kBarScale, nullptr},
    {" DebugMemoryBar     ", 0xFF808080u, &debug_memory_bar, 0, 1, kOffOn, nullptr},
    {" ADPCM PLAY         ", 0xFFC0C080u, &debugAdpcmOn, 0, 1, kOffOn, nullptr},
    {" SE SLOT DISP       ", 0xFFC0C080u, &debug_seslotdisp_flag, 0, 1, kOffOn, nullptr},
    {" WallCheck          ", 0x90C0FF80u, &debug_wallcheck_flag, 0, 1, kOffOn, nullptr},
    {" WallHitColDisp     ", 0x90C0FF80u, &debug_wallhitcoldisp, 0, 1, kOffOn, nullptr},
    {" FieldCollision     ", 0x90C0FF80u, &debug_fieldcollision_flag, 0, 1, kOffOn, nullptr},
    {" CollisionRayDisp   ", 0x90C0FF80u, &debug_collision_ray, 0, 1, kOffOn, ChangeFieldCollisionDebugMode},
    {" CollisionOldProc   ", 0x90C0FF80u, &debug_collision_old_proc, 0, 1, nullptr, nullptr},
    {" Skelton            ", 0x80FFC080u, &debug_skel_flag, 0, 1, kOffOn, nullptr},
    {" ClothInfo          ", 0x80FFC080u, &debug_cloth_info, 0, 1, kOffOn, nullptr},
    {" HairTightLevel     ", 0x80FFC080u, &debug_hair_tight_level, 0, 100, nullptr, nullptr},
    {" HairGravityLevel   ", 0x80FFC080u, &debug_hair_gravity_level, 0, 500, nullptr, nullptr},
    {" HairBendAngle      ", 0x80FFC080u, &debug_hair_bend_angle, 0, 512, nullptr, nullptr},
    {" HairCollision      ", 0x80FFC080u, &debug_hair_collision, 0, 1, nullptr, nullptr},
    {" FaceWInterpRatio   ", 0x80FFC080u, &debug_face_rot_w_ratio, 0, 100, nullptr, nullptr},
    {" CharaTarget        ", 0x80FFC080u, &debug_chara_target, 0, 1, kOffOn, nullptr},
    {" MotionActNode      ", 0x80FFC080u, &debug_actnode_flag, 0, 1, kOffOn, nullptr},
    {" MotionInterporate  ", 0x80FFC080u, &debug_motion_interporate, 0, 1, kOffOn, nullptr},
    {" MotionDebugWin     ", 0x80FFC080u, &debug_window_flag, 0, 1, kOffOn, nullptr},
    {" MotionDebugTgt     ", 0x80FFC080u, &debug_mot_debug_target, 0, 4, kMotTarget, nullptr},
    {" MotionSlopeInterp  ", 0x80FFC080u, &debug_mot_slope_interp, 0, 10, nullptr, nullptr},
    {" Fly Limit Info     ", 0x80FFC080u, &debug_fly_limit_info, 0, 1, nullptr, nullptr},
    {" BrainBar           ", 0xFF80FF80u, &debug_brain_bar_flag, 0, 1, kOffOn, nullptr},
    {" BrainOnOff         ", 0xFF80FF80u, &debug_brain_flag, 0, 1, kOffOn, nullptr},
    {" GBrainInfo         ", 0xFF80FF80u, &debug_gbrain_info_flag, 0, 1, kOffOn, nullptr},
    {" WayTool            ", 0xFF80FF80u, &debug_wayline, 0, 1, kOffOn, nullptr},
    {" SnapShotView       ", 0xC0C0C080u, &debug_snapshot_view, 20, 500, nullptr, nullptr},
    {" SnapSize           ", 0xC0C0C080u, &debug_snapshot_size, 0, 4, kSnapSizeLater, nullptr},
    {" SnapForm           ", 0xC0C0C080u, &debug_snapshot_format, 0, 1, kSnapForm, nullptr},
    {" Jimaku Test        ", 0xC0C0C080u, &debug_jimaku, 0, 1, kOffOn, nullptr},
    {" Camera             ", 0xC0C0C080u, &debug_camera_flag, 0, 1, kOffOn, nullptr},
    {" RippleRoughness    ", 0xFFFF8080u, &debug_ripple_roughness, 0, 100, nullptr, nullptr},
    {" Bounding           ", 0xFFFF8080u, &debug_bounding_flag, 0, 3, kBounding, nullptr},
    {" Specular           ", 0xFFFF8080u, &debug_specular_flag, 0, 2, kSpecular, nullptr},
    {" LightVolume        ", 0xFFFF8080u, &debug_ambient_volume, 0, 3, kLightVolume, nullptr},
    {" ShadowOff          ", 0xFFFF8080u, &debug_shadow_flag, 0, 3, kShadow, nullptr},
    {" Scissoring         ", 0xFFFF8080u, &debug_scissor, 0, 3, kScissorLater, nullptr},
    {" FullScreenEffect   ", 0xFFFF8080u, &debug_fullscreen_effect, 0, 1, kOffOn, nullptr},
    {" DispClusterModel   ", 0xFFFF8080u, &debug_disp_cluster, 0, 1, kOffOn, nullptr},
    {" DispNormalModel    ", 0xFFFF8080u, &debug_disp_normal, 0, 1, kOffOn, nullptr},
    {" DispLwsModel       ", 0xFFFF8080u, &debug_disp_lws, 0, 1, kOffOn, nullptr},
    {" DispParticle       ", 0xFFFF8080u, &debug_disp_particle, 0, 1, kOffOn, nullptr},
    {" DispMesh           ", 0xFFFF8080u, &debug_disp_mesh, 0, 1, kOffOn, nullptr},
    {" DISPLAY BRIGHTNESS ", 0xFFFF8080u, &systemStatus.DISPLAY_BRIGHTNESS, 0, 15, nullptr, nullptr},
    {" STICK INPUT        ", 0xC0C0C080u, &debug_stick_input, 0, 1, kOffOn, nullptr},
    {" STICK SIMULATE     ", 0xC0C0C080u, &debug_stick_simulate, 0, 1, kOffOn, nullptr},
    {" DEBUG SUB THREAD   ", 0xC0C0C080u, &debug_act_sub_thread, 0, 1, kOffOn, nullptr},
    {" NEW QUEEN BATTLE   ", 0xC0C0C080u, &debug_use_new_queen_battle, 0, 1, kOffOn, nullptr},
    {" CHAIN CYCLE SPEED  ", 0xC0C0C080u, &debug_chain_cycle_speed, 1, 10, nullptr, nullptr},
    {" CHAIN SLOW  SPEED  ", 0xC0C0C080u, &debug_chain_slow_speed, 1, 10, nullptr, nullptr},
    {" DISP ENEMY STATE   ", 0x80C0FF80u, &debug_disp_enemy_state, 0, 1, kOffOn, nullptr},
    {" ENEMY BATTLE TYPE  ", 0x80C0FF80u, &debug_enemy_battle_type, 0, 3, kBattleType, nullptr},
    {" ENEMY FLY WITH GIRL", 0x80C0FF80u, &debug_enemy_fly_with_girl, 0, 1, nullptr, nullptr},
    {" DISP ESCORT BALL   ", 0xC0C0C080u, &debug_disp_escort_ball, 0, 1, kOffOn, nullptr},
    {" GIRL DETOUR        ", 0xC0C0C080u, &debug_girl_detour, 0, 1, nullptr, nullptr},
    {" LWSKYOMI LOOKONLY  ", 0xC0C0C080u, &debug_lwskyomi_lookonly, 0, 1, nullptr, nullptr},
    {" ONE HIT ONLY       ", 0xC0C0C080u, &debug_one_hit_only, 0, 1, nullptr, nullptr},
    {" IGNORE DODGE       ", 0xC0C0C080u, &debug_ignore_dodge, 0, 1, nullptr, nullptr},
    {" GAME CLEAR COUNT   ", 0xC0C0C080u, &debug_game_clear_count, 0, 9, nullptr, nullptr},
    {" GIRL PAD CONTROL   ", 0xC0C0C080u, &debug_girl_pad_control, 0, 1, nullptr, debug_GirlPadControlReset},
    {" NO BREAST HANG     ", 0xC0C0C080u, &debug_no_breast_hang, 0, 1, nullptr, nullptr},
};
// Entry n belongs to kLaterRows[n]: entry 3 is 15 for DebugFrameStep, entry 27 is 256 for
// HairBendAngle, the middle of its 0 to 512. kKeep stands at 0, 1, 58, 63 and 64, for the three
// system status rows and the two chain speeds. Too many values won't compile, but too few do: the
// tail is filled with 0, and a value left out in the middle shifts all those after it onto the
// wrong rows.
constexpr int32_t kLaterDefault[76] = {
    kKeep, kKeep, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 20, 0, 256, 0, 0, 0, 0, 1, 0, 0, 5, 0, 0, 1, 1, 1, 100, 0, 0, 0, 0, 25, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, kKeep, 0, 1, 0, 1, kKeep, kKeep, 0, 3, 0, 0, 1, 0, 0, 0, 0, 0, 0};
// Shares 60 rows with kLaterRows and has two of its own, SnapShotNum and DebugZoom, while the
// later table adds 16. Row numbers therefore differ between editions: DebugFrameStep is row 2 here
// and row 3 there. Being constexpr, the table can hold only addresses fixed at link time, so each
// row's variable needs static storage. Labels are padded with blanks to one width.
constexpr MenuList kFirstRows[62] = {
    {" FrameStep          ", 0x0080FF80u, &systemStatus.FRAME_STEP, 1, 2, kFrameStep, rzResetFunc},
    {" NTSC/PAL           ", 0x0080FF80u, &systemStatus.VSYNC_TIMING, 0, 1, kNtscPal, rzResetFunc},
    {" DebugFrameStep     ", 0xC0C0C080u, &debug_frame, 0, 60, nullptr, nullptr},
    {" DebugFont          ", 0xC0C0C080u, &debug_font_flag, 0, 3, kDebugFont, nullptr},
    {" DebugFont2         ", 0xC0C0C080u, &debug_font_flag2, 0, 1, kOffOn, nullptr},
    {" Printf             ", 0xC0C0C080u, &debug_printf_flag, 0, 1, kOffOn, nullptr},
    {" MemPartition       ", 0xC0C0C080u, &debug_mem_partition_flag, 0, 1, kOffOn, nullptr},
    {" WireString         ", 0xC0C0C080u, &debug_wire_string, 0, 1, kOffOn, nullptr},
    {" KIND ROUTINE OLD   ", 0xC0C0C080u, &debugKindOld, 0, 1, kOffOn, nullptr},
    {" DebugBar           ", 0xFF808080u, &debug_bar_flag, 0, 2, kDebugBar, nullptr},
    {" DebugBarProfileType", 0xFF808080u, &debug_profile_type, 0, 1, kProfileType, nullptr},
    {" DebugBarStartItem  ", 0xFF808080u, &debug_debug_bar_start_item, 0, 1000, nullptr, nullptr},
    {" DebugBarScale      ", 0xFF808080u, &debug_debug_bar_multiply, -9, 4, kBarScale, nullptr},
    {" DebugMemoryBar     ", 0xFF808080u, &debug_memory_bar, 0, 1, kOffOn, nullptr},
    {" ADPCM PLAY         ", 0xFFC0C080u, &debugAdpcmOn, 0, 1, kOffOn, nullptr},
    {" SE SLOT DISP       ", 0xFFC0C080u, &debug_seslotdisp_flag, 0, 1, kOffOn, nullptr},
    {" WallCheck          ", 0x90C0FF80u, &debug_wallcheck_flag, 0, 1, kOffOn, nullptr},
    {" WallHitColDisp     ", 0x90C0FF80u, &debug_wallhitcoldisp, 0, 1, kOffOn, nullptr},
    {" FieldCollision     ", 0x90C0FF80u, &debug_fieldcollision_flag, 0, 1, kOffOn, nullptr},
    {" CollisionRayDisp   ", 0x90C0FF80u, &debug_collision_ray, 0, 1, kOffOn, ChangeFieldCollisionDebugMode},
    {" Skelton            ", 0x80FFC080u, &debug_skel_flag, 0, 1, kOffOn, nullptr},
    {" ClothInfo          ", 0x80FFC080u, &debug_cloth_info, 0, 1, kOffOn, nullptr},
    {" FaceWInterpRatio   ", 0x80FFC080u, &debug_face_rot_w_ratio, 0, 100, nullptr, nullptr},
    {" CharaTarget        ", 0x80FFC080u, &debug_chara_target, 0, 1, kOffOn, nullptr},
    {" MotionActNode      ", 0x80FFC080u, &debug_actnode_flag, 0, 1, kOffOn, nullptr},
    {" MotionInterporate  ", 0x80FFC080u, &debug_motion_interporate, 0, 1, kOffOn, nullptr},
    {" MotionDebugWin     ", 0x80FFC080u, &debug_window_flag, 0, 1, kOffOn, nullptr},
    {" MotionDebugTgt     ", 0x80FFC080u, &debug_mot_debug_target, 0, 4, kMotTarget, nullptr},
    {" MotionSlopeInterp  ", 0x80FFC080u, &debug_mot_slope_interp, 0, 10, nullptr, nullptr},
    {" BrainBar           ", 0xFF80FF80u, &debug_brain_bar_flag, 0, 1, kOffOn, nullptr},
    {" BrainOnOff         ", 0xFF80FF80u, &debug_brain_flag, 0, 1, kOffOn, nullptr},
    {" GBrainInfo         ", 0xFF80FF80u, &debug_gbrain_info_flag, 0, 1, kOffOn, nullptr},
    {" WayTool            ", 0xFF80FF80u, &debug_wayline, 0, 1, kOffOn, nullptr},
    {" SnapShotNum        ", 0xC0C0C080u, &debug_snapshot_num, 0, 3000000, nullptr, nullptr},
    {" SnapSize           ", 0xC0C0C080u, &debug_snapshot_size, 0, 3, kSnapSize, nullptr},
    {" SnapForm           ", 0xC0C0C080u, &debug_snapshot_format, 0, 1, kSnapForm, nullptr},
    {" Jimaku Test        ", 0xC0C0C080u, &debug_jimaku, 0, 1, kOffOn, nullptr},
    {" DebugZoom          ", 0xC0C0C080u, &debug_zoom_per, 50, 300, nullptr, nullptr},
    {" Camera             ", 0xC0C0C080u, &debug_camera_flag, 0, 1, kOffOn, nullptr},
    {" RippleRoughness    ", 0xFFFF8080u, &debug_ripple_roughness, 0, 100, nullptr, nullptr},
    {" Bounding           ", 0xFFFF8080u, &debug_bounding_flag, 0, 3, kBounding, nullptr},
    {" Specular           ", 0xFFFF8080u, &debug_specular_flag, 0, 2, kSpecular, nullptr},
    {" LightVolume        ", 0xFFFF8080u, &debug_ambient_volume, 0, 3, kLightVolume, nullptr},
    {" ShadowOff          ", 0xFFFF8080u, &debug_shadow_flag, 0, 3, kShadow, nullptr},
    {" Scissoring         ", 0xFFFF8080u, &debug_scissor, 0, 2, kScissor, nullptr},
    {" FullScreenEffect   ", 0xFFFF8080u, &debug_fullscreen_effect, 0, 1, kOffOn, nullptr},
    {" DispClusterModel   ", 0xFFFF8080u, &debug_disp_cluster, 0, 1, kOffOn, nullptr},
    {" DispNormalModel    ", 0xFFFF8080u, &debug_disp_normal, 0, 1, kOffOn, nullptr},
    {" DispLwsModel       ", 0xFFFF8080u, &debug_disp_lws, 0, 1, kOffOn, nullptr},
    {" DispParticle       ", 0xFFFF8080u, &debug_disp_particle, 0, 1, kOffOn, nullptr},
    {" DispMesh           ", 0xFFFF8080u, &debug_disp_mesh, 0, 1, kOffOn, nullptr},
    {" DISPLAY BRIGHTNESS ", 0xFFFF8080u, &systemStatus.DISPLAY_BRIGHTNESS, 0, 15, nullptr, nullptr},
    {" STICK INPUT        ", 0xC0C0C080u, &debug_stick_input, 0, 1, kOffOn, nullptr},
    {" STICK SIMULATE     ", 0xC0C0C080u, &debug_stick_simulate, 0, 1, kOffOn, nullptr},
    {" DEBUG SUB THREAD   ", 0xC0C0C080u, &debug_act_sub_thread, 0, 1, kOffOn, nullptr},
    {" NEW QUEEN BATTLE   ", 0xC0C0C080u, &debug_use_new_queen_battle, 0, 1, kOffOn, nullptr},
    {" CHAIN CYCLE SPEED  ", 0xC0C0C080u, &debug_chain_cycle_speed, 1, 10, nullptr, nullptr},
    {" CHAIN SLOW  SPEED  ", 0xC0C0C080u, &debug_chain_slow_speed, 1, 10, nullptr, nullptr},
    {" DISP ENEMY STATE   ", 0x80C0FF80u, &debug_disp_enemy_state, 0, 1, kOffOn, nullptr},
    {" ENEMY BATTLE TYPE  ", 0x80C0FF80u, &debug_enemy_battle_type, 0, 3, kBattleType, nullptr},
    {" ENEMY FLY WITH GIRL", 0x80C0FF80u, &debug_enemy_fly_with_girl, 0, 1, nullptr, nullptr},
    {" DISP ESCORT BALL   ", 0xC0C0C080u, &debug_disp_escort_ball, 0, 1, kOffOn, nullptr},
};
// Follows kFirstRows, so the kKeep entries sit at 0, 1, 51, 56 and 57. Entry 37 is 100 for
// DebugZoom, inside its 50 to 300; the later edition's 100, at 41, belongs to SnapShotView.
constexpr int32_t kFirstDefault[62] = {
    kKeep, kKeep, 15, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5, 0, 1, 1, 1, 0, 0, 0, 0, 100, 0, 25, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, kKeep, 0, 1, 0, 1, kKeep, kKeep, 0, 3, 0, 0};
// clang-format on

template <bool L> constexpr const auto& rowsOf() {
    // The two tables have different array types, 76 and 62 rows, so a plain if would give two
    // conflicting return types. if constexpr drops the other branch before the type is deduced.
    // Returning by reference keeps the row count in the type; by value, the array would decay to a
    // pointer.
    if constexpr (L)
        return kLaterRows;
    else
        return kFirstRows;
}
// Must choose by the same flag as rowsOf, or rows would meet the other edition's defaults.
template <bool L> constexpr const auto& defaultsOf() {
    // Dropped at compile time when false, for the same reason as in rowsOf.
    if constexpr (L)
        return kLaterDefault;
    else
        return kFirstDefault;
}

} // namespace

// Binds straight to the chosen table without a copy. The reference type names kDebugModeRows, so
// the build fails unless that count is exactly the table's size, 76 for the later edition or 62
// for the first. Change the count together with the table.
const MenuList (&DebugModeMenu)[kDebugModeRows] = rowsOf<kLater>();
// The same size check on the defaults, which also stops one edition's rows from being paired with
// the other's values. Equal sizes don't prove the order matches, though; that has to be kept by
// hand.
const int32_t (&debugModeDefault)[kDebugModeRows] = defaultsOf<kLater>();
