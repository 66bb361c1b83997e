// The sound tables: effect bank files (seFile), sound-effect rows (seDef), kind-to-bank rows
// (seList) and ambient sources (seEnv). Records in src/sound/sound_table.hpp.
//
// seFile: row = the bank's segment id; header path + ".hd"; body + ".bd3" for "_b-g", ".bd4"
// for "_obj", else ".bd"; the "share_amb" banks and "st27a_sys" are semi-resident.
// seDef: names in row order; rows 402 to 407 carry their own values, the 80 rows that
// recompute their 3-D volume every frame are listed in kCalc3D, the 69 rows that mail their
// listeners follow mailRow; the rest follow a rule: volume 1.0, 3-D on (row 0 off), no mail; rows named for
// running sounds (kLooping prefixes and
// "_move") loop with loop rule 1; rows of doors and gates opening or closing and of things
// appearing ("_open", "_close", "_appear") restart when played again (loop rule 2).
// seList: row k (1 to the last kind) plays kind k from group k / 128, index k % 128 of the
// common bank its name prefix selects (bankOf), a looping kind from group k / 128 + 16 (the
// banks' held tones); the remaining rows give the kinds, in turn, to the stage banks 7 to 103.
// seEnv: the stages' ambient sources in the order of their ranges (stageSeEnvRanges), each
// row's sound chosen by name and its position callback; the torches on sounds 404 to 407; the
// rest empty.
#include "qr_ids.hpp"
#include "src/actor/act.hpp"
#include "src/sound/sound_table.hpp"
#include "src/stage/stage_sound.hpp"

#include <array>
#include <cstddef>
#include <iterator>

namespace {

// clang-format off
constexpr const char* kBanks[kSeFileRows] = {
    "NULL", "com_b-g", "com_b-g2", "com_obj",
    "com_sys", "com_v", "com_amb", "st27a_sys",
    "st00a_b-g", "st00a_obj", "share_amb1", "st01b_b-g",
    "st01b_obj", "share_amb2", "st02a_b-g", "st02a_obj",
    "st02a_amb", "share_amb4", "st03t_b-g", "st03t_obj",
    "share_amb2", "st04a_b-g", "st04a_obj", "st04a_amb",
    "st04a_E3", "st04b_b-g", "st04b_obj", "share_amb3",
    "st04c_b-g", "st04c_obj", "share_amb3", "st04d_b-g",
    "st04d_obj", "share_amb3", "st04e_b-g", "st04e_obj",
    "share_amb3", "st06a_b-g", "st06a_obj", "st06a_amb",
    "share_amb4", "st07a_b-g", "st07a_obj", "share_amb1",
    "st08a_b-g", "st08a_obj", "share_amb1", "st08b_b-g",
    "st08b_obj", "share_amb1", "st09a_b-g", "st09a_obj",
    "share_amb2", "st10L_b-g", "st10L_obj", "st10L_amb",
    "share_amb2", "st10R_b-g", "st10R_obj", "share_amb4",
    "st13a_b-g", "st13a_obj", "share_amb4", "st13b_b-g",
    "st13b_obj", "st13c_b-g", "st13c_obj", "share_amb1",
    "st13d_b-g", "st13d_obj", "share_amb1", "st17a_b-g",
    "st17a_obj", "share_amb1", "st17b_b-g", "st17b_obj",
    "share_amb4", "st18a_b-g", "st18a_obj", "share_amb2",
    "st19a_b-g", "st19a_obj", "share_amb4", "st20a_b-g",
    "st20a_obj", "share_amb4", "st22a_b-g", "st22a_obj",
    "share_amb4", "st24a_b-g", "st24a_obj", "st24a_amb",
    "share_amb4", "st25a_b-g", "st25a_obj", "st26a_b-g",
    "st26a_obj", "st27a_b-g", "st27a_obj", "st27a_amb",
    "st47a_b-g", "st47a_obj", "st99_b-g", "st07a_obj",
};

// The position of a name is its row in seDef and its kind number in seList, so a name inserted in
// the middle shifts the kCalc3D ranges and the torch numbers 404 to 407 with it. The spelling is
// data too: prefixes and endings decide looping, bank and mail, and buildEnv looks rows up by
// exact text. The count check below catches a missing name but not two swapped ones.
constexpr const char* kNames[] = {
    "null", "b_turn", "b_jumpstart", "b_jumpend", "b_fall_damage", "b_fall_death",
    "b_down", "b_stone_hit_w", "b_stone_hit_w2", "b_stone_hit_w3", "b_stone_hit_w4", "b_stone_hit_w5",
    "b_stone_hit_w6", "b_stone_hit_s", "b_stone_hit_s2", "b_stone_hit_s3", "b_stone_hit_s4", "b_stone_hit_s5",
    "b_stone_hit_s6", "b_hand1", "b_hand2", "b_hand3", "b_hand4", "b_hand5",
    "b_hand6", "b_hang1", "b_hang2", "b_hang3", "b_hang4", "b_hang5",
    "b_hang6", "b_hang_up", "b_bhang", "b_bhang_up", "b_100up", "b_hang_up_girl",
    "b_fall", "b_stand", "b_stand_kussin", "b_stand_sit", "b_hitdamage1", "b_hitdamage2",
    "b_hitdamage3", "b_hitdamage4", "b_hitdamage5", "b_hitdamage6", "b_hitdamage7", "b_hitdamage8",
    "b_hitdamage9", "b_hitdamage10", "b_hitdamage11", "b_hitdamage12", "b_guard1_hit", "b_guard1_hug",
    "b_sway", "b_down_end", "b_pants_hit", "b_pants_wind", "b_cloth1", "b_cloth2",
    "b_item_pickup1", "b_item_pickup2", "b_item_pickup3", "b_item_pickup4", "b_item_pickup5", "b_item_pickup6",
    "b_item_thorw", "b_sofa", "b_hand2_1", "b_hand2_2", "b_hand2_3", "b_hand2_4",
    "b_hand2_5", "b_hand2_6", "b_bhang_down", "bvr_w_attack1_1", "bvr_w_attack1_2", "bvr_w_attack1_3",
    "bvr_w_attack2", "bvr_w_attack3", "bvr_s_attack1_1", "bvr_s_attack1_2", "bvr_s_attack1_3", "bvr_s_attack2",
    "bvr_s_attack3", "bvr_attack1", "bvr_attack2", "bvr_walk_stone_1", "bvr_walk_stone_2", "bvr_walk_stone_3",
    "bvr_walk_stone_4", "bvr_walk_stone_5", "bvr_walk_stone_6", "bvr_walk_stone_7", "bvr_walk_stone_8", "bvr_walk_stone_9",
    "bvr_walk_stone_10", "bvr_walk_stone_11", "bvr_walk_stone_12", "bvr_run_stone_1", "bvr_run_stone_2", "bvr_run_stone_3",
    "bvr_run_stone_4", "bvr_run_stone_5", "bvr_run_stone_6", "bvr_run_stone_7", "bvr_run_stone_8", "bvr_run_stone_9",
    "bvr_run_stone_10", "bvr_run_stone_11", "bvr_run_stone_12", "bvr_edge1", "bvr_edge2", "bvr_edge3",
    "bvr_edge4", "bvr_edge5", "bvr_edge6", "bvr_edge_hang1", "bvr_edge_hang2", "bvr_edge_hang3",
    "bvr_edge_hang4", "bvr_edge_hang5", "bvr_edge_hang6", "bvr_edge_stop1", "bvr_edge_stop2", "bvr_edge_stop3",
    "bvr_edge_stop4", "bvr_edge_stop5", "bvr_edge_stop6", "bvr_edge_down", "bvo_breath1", "bvo_breath2",
    "bvo_breath3", "bvo_breath4", "bvo_breath5", "bvo_breath6", "bvo_breath7", "bvo_breath8",
    "bvo_breath9", "bvo_breath10", "bvo_breath11", "bvo_breath12", "bvo_fall1", "bvo_fall2",
    "bvo_fall3", "bvo_fall4", "bvo_fall5", "bvo_fall6", "bvo_fall7", "bvo_fall8",
    "bvo_fall9", "bvo_fall10", "bvo_fall11", "bvo_fall12", "bvo_dmg1", "bvo_dmg2",
    "bvo_dmg3", "bvo_dmg4", "bvo_dmg5", "bvo_dmg6", "bvo_dmg7", "bvo_dmg8",
    "bvo_dmg9", "bvo_dmg10", "bvo_dmg11", "bvo_dmg12", "bvo_fall_death1", "bvo_fall_death2",
    "bvo_fall_death3", "bvo_fall_death4", "bvo_fall_death5", "bvo_fall_death6", "bvo_fall_death7", "bvo_fall_death8",
    "bvo_rikimi_s1", "bvo_rikimi_s2", "bvo_rikimi_s3", "bvo_rikimi_s4", "bvo_rikimi_s5", "bvo_rikimi_s6",
    "bvo_rikimi_s7", "bvo_rikimi_s8", "bvo_rikimi_s9", "bvo_rikimi_s10", "bvo_rikimi_s11", "bvo_rikimi_s12",
    "bvo_rikimi_l1", "bvo_rikimi_l2", "bvo_rikimi_l3", "bvo_rikimi_l4", "bvo_rikimi_l5", "bvo_rikimi_l6",
    "bvo_rikimi_l7", "bvo_rikimi_l8", "bvo_rikimi_l9", "bvo_rikimi_l10", "bvo_rikimi_l11", "bvo_rikimi_l12",
    "bvo_swing_l1", "bvo_swing_l2", "bvo_swing_l3", "bvo_swing_l4", "bvo_swing_l5", "bvo_swing_l6",
    "bvo_swing_l7", "bvo_swing_l8", "bvo_swing_m1", "bvo_swing_m2", "bvo_swing_m3", "bvo_swing_m4",
    "bvo_swing_m5", "bvo_swing_m6", "bvo_swing_m7", "bvo_swing_m8", "bvo_swing_s1", "bvo_swing_s2",
    "bvo_swing_s3", "bvo_swing_s4", "bvo_swing_s5", "bvo_swing_s6", "bvo_swing_s7", "bvo_swing_s8",
    "bvo_call_far1", "bvo_call_far2", "bvo_call_far3", "bvo_call_far4", "bvo_call_far5", "bvo_call_far6",
    "bvo_call_far7", "bvo_call_far8", "bvo_call_nea1", "bvo_call_nea2", "bvo_call_nea3", "bvo_call_nea4",
    "bvo_call_nea5", "bvo_call_nea6", "bvo_call_nea7", "bvo_call_nea8", "btm_land_damage", "btm_land_death",
    "btm_down", "btm_wall_hit", "btm_wall_down", "g_jumpstart", "g_land", "g_falldamage",
    "g_falldeath", "g_100up", "g_throw", "g_hangup_boy", "g_hang", "g_hangup",
    "g_bhang", "g_bhang_up", "g_fall", "g_kick", "g_zuri", "g_surprise",
    "g_wind1", "g_wind2", "g_cloth1", "g_cloth2", "g_sofa", "g_sit",
    "g_standup", "gvr_walk_stone_1", "gvr_walk_stone_2", "gvr_walk_stone_3", "gvr_walk_stone_4", "gvr_walk_stone_5",
    "gvr_walk_stone_6", "gvr_walk_stone_7", "gvr_walk_stone_8", "gvr_walk_stone_9", "gvr_walk_stone_10", "gvr_walk_stone_11",
    "gvr_walk_stone_12", "gvr_run_stone_1", "gvr_run_stone_2", "gvr_run_stone_3", "gvr_run_stone_4", "gvr_run_stone_5",
    "gvr_run_stone_6", "gvr_run_stone_7", "gvr_run_stone_8", "gvr_run_stone_9", "gvr_run_stone_10", "gvr_run_stone_11",
    "gvr_run_stone_12", "gtm_land_damage", "gtm_land_death", "gvo_breath1", "gvo_breath2", "gvo_breath3",
    "gvo_breath4", "gvo_breath5", "gvo_breath6", "gvo_breath7", "gvo_breath8", "gvo_breath9",
    "gvo_breath10", "gvo_breath11", "gvo_breath12", "gvo_stop_breath1", "gvo_stop_breath2", "gvo_stop_breath3",
    "gvo_stop_breath4", "gvo_stop_breath5", "gvo_stop_breath6", "gvo_ene_surprise1", "gvo_ene_surprise2", "gvo_ene_surprise3",
    "gvo_ene_surprise4", "gvo_ene_surprise5", "gvo_ene_surprise6", "gvo_fall_surprise1", "gvo_fall_surprise2", "gvo_fall_surprise3",
    "gvo_fall_surprise4", "gvo_fall_surprise5", "gvo_fall_surprise6", "gvo_dmg1", "gvo_dmg2", "gvo_dmg3",
    "gvo_dmg4", "gvo_dmg5", "gvo_dmg6", "gvo_fall_death1", "gvo_fall_death2", "gvo_fall_death3",
    "gvo_fall_death4", "gvo_fall_death5", "gvo_fall_death6", "gvo_rikimi_s1", "gvo_rikimi_s2", "gvo_rikimi_s3",
    "gvo_rikimi_s4", "gvo_rikimi_s5", "gvo_rikimi_s6", "gvo_rikimi_s7", "gvo_rikimi_s8", "gvo_rikimi_s9",
    "gvo_rikimi_s10", "gvo_rikimi_s11", "gvo_rikimi_s12", "gvo_rikimi_l1", "gvo_rikimi_l2", "gvo_rikimi_l3",
    "gvo_rikimi_l4", "gvo_rikimi_l5", "gvo_rikimi_l6", "gvo_rikimi_l7", "gvo_rikimi_l8", "gvo_rikimi_l9",
    "gvo_rikimi_l10", "gvo_rikimi_l11", "gvo_rikimi_l12", "gvo_hold_ene1", "gvo_hold_ene2", "gvo_hold_ene3",
    "gvo_hold_ene4", "gvo_hold_ene5", "gvo_hold_ene6", "e_appear", "e_attack1", "e_attack2",
    "e_down", "e_down_end", "e_back", "e_sink", "e_spider1", "e_spider2",
    "e_spider3", "e_spider4", "e_spider5", "e_spider6", "e_spider7", "e_spider8",
    "e_spider9", "e_spider10", "e_spider11", "e_spider12", "e_hitdamage1", "e_hitdamage2",
    "e_hitdamage3", "e_hitdamage4", "e_hitdamage5", "e_hitdamage6", "e_death1", "o_land1",
    "o_land2", "o_land3", "o_land4", "o_put", "pot_beak1", "pot_beak2",
    "pot_beak3", "pot_put", "pause", "move", "decide", "cancel",
    "start", "vibe", "torch_wall_0", "torch_wall_1", "torch_wall_2", "torch_wall_3",
    "torch1", "torch2", "torch_fire", "noise1_0", "noise1_1", "noise1_2",
    "noise1_3", "noise2_0", "noise2_1", "noise2_2", "noise2_3", "noise3_0",
    "noise3_1", "noise3_2", "noise3_3", "noise4_0", "noise4_1", "noise4_2",
    "noise4_3", "sea1_0", "sea1_1", "sea1_2", "sea1_3", "bird1",
    "bird2", "bird3", "bird4", "bird_narrow_indoor1", "bird_narrow_indoor2", "bird_wide_indoor1",
    "bird_wide_indoor2", "bird_wide_indoor3", "bird_wide_indoor4", "b_walk_water_1", "b_walk_water_2", "b_walk_water_3",
    "b_walk_water_4", "b_walk_water_5", "b_walk_water_6", "b_walk_water_7", "b_walk_water_8", "b_walk_water_9",
    "b_walk_water_10", "b_walk_water_11", "b_walk_water_12", "b_run_water_1", "b_run_water_2", "b_run_water_3",
    "b_run_water_4", "b_run_water_5", "b_run_water_6", "b_run_water_7", "b_run_water_8", "b_run_water_9",
    "b_run_water_10", "b_run_water_11", "b_run_water_12", "b_turn_water", "b_jump_water", "b_land_water_asai",
    "b_land_water_damage", "b_land_water_death", "b_swim_1", "b_swim_2", "b_swim_3", "b_swim_4",
    "b_swim_5", "b_swim_6", "b_float1", "b_float2", "b_float3", "b_float4",
    "b_float5", "b_float6", "b_walk_deepwater_1", "b_walk_deepwater_2", "b_walk_deepwater_3", "b_walk_deepwater_4",
    "b_walk_deepwater_5", "b_walk_deepwater_6", "b_walk_deepwater_7", "b_walk_deepwater_8", "b_walk_deepwater_9", "b_walk_deepwater_10",
    "b_walk_deepwater_11", "b_walk_deepwater_12", "b_land_water_fukai", "b_walk_wood_1", "b_walk_wood_2", "b_walk_wood_3",
    "b_walk_wood_4", "b_walk_wood_5", "b_walk_wood_6", "b_walk_wood_7", "b_walk_wood_8", "b_walk_wood_9",
    "b_walk_wood_10", "b_walk_wood_11", "b_walk_wood_12", "b_run_wood_1", "b_run_wood_2", "b_run_wood_3",
    "b_run_wood_4", "b_run_wood_5", "b_run_wood_6", "b_run_wood_7", "b_run_wood_8", "b_run_wood_9",
    "b_run_wood_10", "b_run_wood_11", "b_run_wood_12", "b_turn_wood", "b_jump_wood", "b_land_wood",
    "b_land_wood_damage", "b_land_wood_death", "b_down_wood", "b_crush_wood", "b_walk_steel_1", "b_walk_steel_2",
    "b_walk_steel_3", "b_walk_steel_4", "b_walk_steel_5", "b_walk_steel_6", "b_walk_steel_7", "b_walk_steel_8",
    "b_walk_steel_9", "b_walk_steel_10", "b_walk_steel_11", "b_walk_steel_12", "b_run_steel_1", "b_run_steel_2",
    "b_run_steel_3", "b_run_steel_4", "b_run_steel_5", "b_run_steel_6", "b_run_steel_7", "b_run_steel_8",
    "b_run_steel_9", "b_run_steel_10", "b_run_steel_11", "b_run_steel_12", "b_turn_steel", "b_jump_steel",
    "b_land_steel", "b_land_steel_damage", "b_land_steel_death", "b_down_steel", "b_crush_steel", "b_walk_steel2_1",
    "b_walk_steel2_2", "b_walk_steel2_3", "b_walk_steel2_4", "b_walk_steel2_5", "b_walk_steel2_6", "b_walk_steel2_7",
    "b_walk_steel2_8", "b_walk_steel2_9", "b_walk_steel2_10", "b_walk_steel2_11", "b_walk_steel2_12", "b_run_steel2_1",
    "b_run_steel2_2", "b_run_steel2_3", "b_run_steel2_4", "b_run_steel2_5", "b_run_steel2_6", "b_run_steel2_7",
    "b_run_steel2_8", "b_run_steel2_9", "b_run_steel2_10", "b_run_steel2_11", "b_run_steel2_12", "b_turn_steel2",
    "b_jump_steel2", "b_land_steel2", "b_land_steel2_damage", "b_land_steel2_death", "b_down_steel2", "b_crush_steel2",
    "b_walk_steel3_1", "b_walk_steel3_2", "b_walk_steel3_3", "b_walk_steel3_4", "b_walk_steel3_5", "b_walk_steel3_6",
    "b_walk_steel3_7", "b_walk_steel3_8", "b_walk_steel3_9", "b_walk_steel3_10", "b_walk_steel3_11", "b_walk_steel3_12",
    "b_run_steel3_1", "b_run_steel3_2", "b_run_steel3_3", "b_run_steel3_4", "b_run_steel3_5", "b_run_steel3_6",
    "b_run_steel3_7", "b_run_steel3_8", "b_run_steel3_9", "b_run_steel3_10", "b_run_steel3_11", "b_run_steel3_12",
    "b_turn_steel3", "b_jump_steel3", "b_land_steel3", "b_land_steel3_damage", "b_land_steel3_death", "b_down_steel3",
    "b_walk_grass_1", "b_walk_grass_2", "b_walk_grass_3", "b_walk_grass_4", "b_walk_grass_5", "b_walk_grass_6",
    "b_walk_grass_7", "b_walk_grass_8", "b_walk_grass_9", "b_walk_grass_10", "b_walk_grass_11", "b_walk_grass_12",
    "b_run_grass_1", "b_run_grass_2", "b_run_grass_3", "b_run_grass_4", "b_run_grass_5", "b_run_grass_6",
    "b_run_grass_7", "b_run_grass_8", "b_run_grass_9", "b_run_grass_10", "b_run_grass_11", "b_run_grass_12",
    "b_turn_grass", "b_jump_grass", "b_land_grass", "b_land_grass_damage", "b_land_grass_death", "b_down_grass",
    "b_walk_grasshigh_1", "b_walk_grasshigh_2", "b_walk_grasshigh_3", "b_walk_grasshigh_4", "b_walk_grasshigh_5", "b_walk_grasshigh_6",
    "b_run_grass_high_1", "b_run_grass_high_2", "b_run_grass_high_3", "b_run_grass_high_4", "b_run_grass_high_5", "b_run_grass_high_6",
    "b_jump_grasshigh", "b_land_grasshigh", "b_land_grasshigh_damege", "b_land_grasshigh_death", "b_down_grasshigh", "b_walk_soil_1",
    "b_walk_soil_2", "b_walk_soil_3", "b_walk_soil_4", "b_walk_soil_5", "b_walk_soil_6", "b_walk_soil_7",
    "b_walk_soil_8", "b_walk_soil_9", "b_walk_soil_10", "b_walk_soil_11", "b_walk_soil_12", "b_run_soil_1",
    "b_run_soil_2", "b_run_soil_3", "b_run_soil_4", "b_run_soil_5", "b_run_soil_6", "b_run_soil_7",
    "b_run_soil_8", "b_run_soil_9", "b_run_soil_10", "b_run_soil_11", "b_run_soil_12", "b_turn_soil",
    "b_jump_soil", "b_land_soil", "b_land_soil_damage", "b_land_soil_death", "b_down_soil", "b_walk_sand_1",
    "b_walk_sand_2", "b_walk_sand_3", "b_walk_sand_4", "b_walk_sand_5", "b_walk_sand_6", "b_walk_sand_7",
    "b_walk_sand_8", "b_walk_sand_9", "b_walk_sand_10", "b_walk_sand_11", "b_walk_sand_12", "b_run_sand_1",
    "b_run_sand_2", "b_run_sand_3", "b_run_sand_4", "b_run_sand_5", "b_run_sand_6", "b_run_sand_7",
    "b_run_sand_8", "b_run_sand_9", "b_run_sand_10", "b_run_sand_11", "b_run_sand_12", "b_turn_sand",
    "b_jump_sand", "b_land_sand", "b_land_sand_damage", "b_land_sand_death", "b_down_sand", "b_glass1",
    "b_glass2", "b_glass3", "b_glass4", "b_glass5", "b_glass6", "b_glass7",
    "b_glass8", "b_glass9", "b_glass10", "b_glass11", "b_glass12", "b_grab_ladder",
    "b_lad1", "b_lad2", "b_lad3", "b_lad4", "b_lad5", "b_lad6",
    "b_lad7", "b_lad8", "b_jump_ladder", "b_lad_down_start", "b_lad_down1", "b_lad_down2",
    "b_lad_down3", "b_lad_down4", "b_lad_down5", "b_lad_down6", "b_lad_down7", "b_lad_down8",
    "b_lad_hang", "b_cain_hang", "b_cain_hang2", "b_cain_up1", "b_cain_up2", "b_cain_up3",
    "b_cain_up4", "b_cain_up5", "b_cain_up6", "b_cain_up7", "b_cain_up8", "b_down_chain",
    "b_jump_chain", "b_chain_1_2", "b_chain_1_3", "b_chain_1_4", "b_chain_1_5", "b_chain_2_1",
    "b_chain_2_2", "b_chain_2_3", "b_chain_2_4", "b_chain_3_1", "b_chain_3_2", "b_chain_3_3",
    "b_chain_3_4", "b_rope_hang", "b_rope_hang2", "b_rope_up1", "b_rope_up2", "b_rope_up3",
    "b_rope_up4", "b_rope_up5", "b_rope_up6", "b_rope_up7", "b_rope_up8", "b_down_rope",
    "b_jump_rope", "b_rope_1_1", "b_rope_1_2", "b_rope_1_3", "b_rope_1_4", "b_rope_2_1",
    "b_rope_2_2", "b_rope_2_3", "b_rope_2_4", "b_rope_3_1", "b_rope_3_2", "b_rope_3_3",
    "b_rope_3_4", "b_pipe_up1", "b_pipe_up2", "b_pipe_up3", "b_pipe_up4", "b_pipe_up5",
    "b_pipe_up6", "b_pipe_up7", "b_pipe_up8", "b_pipe_move1", "b_pipe_move2", "b_pipe_move3",
    "b_pipe_move4", "b_pipe_move5", "b_pipe_move6", "b_pipe_move7", "b_pipe_move8", "b_pipe_down1",
    "b_pipe_down2", "b_pipe_down3", "b_pipe_down4", "b_pipe_down5", "b_pipe_down6", "b_pipe_loop",
    "b_slip1", "b_slip2", "b_slip3", "b_kakuzai_put1", "b_kakuzai_put2", "b_kakuzai_put3",
    "b_sword_put1", "b_sword_put2", "b_sword_put3", "b_kakuzai_hit_wood_1", "b_kakuzai_hit_wood_2", "b_kakuzai_hit_wood_3",
    "b_kakuzai_hit_wood_4", "b_kakuzai_hit_wood_5", "b_kakuzai_hit_wood_6", "b_sword_hit_wood_1", "b_sword_hit_wood_2", "b_sword_hit_wood_3",
    "b_sword_hit_wood_4", "b_sword_hit_wood_5", "b_sword_hit_wood_6", "b_kakuzai_hit_steel_1", "b_kakuzai_hit_steel_2", "b_kakuzai_hit_steel_3",
    "b_kakuzai_hit_steel_4", "b_kakuzai_hit_steel_5", "b_kakuzai_hit_steel_6", "b_sword_hit_steel_1", "b_sword_hit_steel_2", "b_sword_hit_steel_3",
    "b_sword_hit_steel_4", "b_sword_hit_steel_5", "b_sword_hit_steel_6", "b_kakuzai_hit_grass_1", "b_kakuzai_hit_grass_2", "b_kakuzai_hit_grass_3",
    "b_sword_hit_grass_1", "b_sword_hit_grass_2", "b_sword_hit_grass_3", "cage_land", "cage_land_damage", "g_walk_water_1",
    "g_walk_water_2", "g_walk_water_3", "g_walk_water_4", "g_walk_water_5", "g_walk_water_6", "g_walk_water_7",
    "g_walk_water_8", "g_walk_water_9", "g_walk_water_10", "g_walk_water_11", "g_walk_water_12", "g_run_water_1",
    "g_run_water_2", "g_run_water_3", "g_run_water_4", "g_run_water_5", "g_run_water_6", "g_run_water_7",
    "g_run_water_8", "g_run_water_9", "g_run_water_10", "g_run_water_11", "g_run_water_12", "g_land_water_asai",
    "g_land_water_damage", "g_land_water_death", "g_swim_1", "g_swim_2", "g_swim_3", "g_float",
    "g_walk_deepwater_1", "g_walk_deepwater_2", "g_walk_deepwater_3", "g_walk_deepwater_4", "g_walk_deepwater_5", "g_walk_deepwater_6",
    "g_land_water_fukai", "g_walk_wood_1", "g_walk_wood_2", "g_walk_wood_3", "g_walk_wood_4", "g_walk_wood_5",
    "g_walk_wood_6", "g_walk_wood_7", "g_walk_wood_8", "g_walk_wood_9", "g_walk_wood_10", "g_walk_wood_11",
    "g_walk_wood_12", "g_run_wood_1", "g_run_wood_2", "g_run_wood_3", "g_run_wood_4", "g_run_wood_5",
    "g_run_wood_6", "g_run_wood_7", "g_run_wood_8", "g_run_wood_9", "g_run_wood_10", "g_run_wood_11",
    "g_run_wood_12", "g_jump_wood", "g_land_wood", "g_land_wood_damage", "g_land_wood_death", "g_walk_steel_1",
    "g_walk_steel_2", "g_walk_steel_3", "g_walk_steel_4", "g_walk_steel_5", "g_walk_steel_6", "g_walk_steel_7",
    "g_walk_steel_8", "g_walk_steel_9", "g_walk_steel_10", "g_walk_steel_11", "g_walk_steel_12", "g_run_steel_1",
    "g_run_steel_2", "g_run_steel_3", "g_run_steel_4", "g_run_steel_5", "g_run_steel_6", "g_run_steel_7",
    "g_run_steel_8", "g_run_steel_9", "g_run_steel_10", "g_run_steel_11", "g_run_steel_12", "g_jump_steel",
    "g_land_steel", "g_land_steel_damage", "g_land_steel_death", "g_walk_steel2_1", "g_walk_steel2_2", "g_walk_steel2_3",
    "g_walk_steel2_4", "g_walk_steel2_5", "g_walk_steel2_6", "g_walk_steel2_7", "g_walk_steel2_8", "g_walk_steel2_9",
    "g_walk_steel2_10", "g_walk_steel2_11", "g_walk_steel2_12", "g_run_steel2_1", "g_run_steel2_2", "g_run_steel2_3",
    "g_run_steel2_4", "g_run_steel2_5", "g_run_steel2_6", "g_run_steel2_7", "g_run_steel2_8", "g_run_steel2_9",
    "g_run_steel2_10", "g_run_steel2_11", "g_run_steel2_12", "g_jump_steel2", "g_land_steel2", "g_land_steel2_damage",
    "g_land_steel2_death", "g_walk_steel3_1", "g_walk_steel3_2", "g_walk_steel3_3", "g_walk_steel3_4", "g_walk_steel3_5",
    "g_walk_steel3_6", "g_walk_steel3_7", "g_walk_steel3_8", "g_walk_steel3_9", "g_walk_steel3_10", "g_walk_steel3_11",
    "g_walk_steel3_12", "g_run_steel3_1", "g_run_steel3_2", "g_run_steel3_3", "g_run_steel3_4", "g_run_steel3_5",
    "g_run_steel3_6", "g_run_steel3_7", "g_run_steel3_8", "g_run_steel3_9", "g_run_steel3_10", "g_run_steel3_11",
    "g_run_steel3_12", "g_jump_steel3", "g_land_steel3", "g_land_steel3_damage", "g_land_steel3_death", "g_walk_grass_1",
    "g_walk_grass_2", "g_walk_grass_3", "g_walk_grass_4", "g_walk_grass_5", "g_walk_grass_6", "g_walk_grass_7",
    "g_walk_grass_8", "g_walk_grass_9", "g_walk_grass_10", "g_walk_grass_11", "g_walk_grass_12", "g_run_grass_1",
    "g_run_grass_2", "g_run_grass_3", "g_run_grass_4", "g_run_grass_5", "g_run_grass_6", "g_run_grass_7",
    "g_run_grass_8", "g_run_grass_9", "g_run_grass_10", "g_run_grass_11", "g_run_grass_12", "g_jump_grass",
    "g_land_grass", "g_land_grass_damage", "g_land_grass_death", "g_walk_grasshigh_1", "g_walk_grasshigh_2", "g_walk_grasshigh_3",
    "g_walk_grasshigh_4", "g_walk_grasshigh_5", "g_walk_grasshigh_6", "g_run_grass_high_1", "g_run_grass_high_2", "g_run_grass_high_3",
    "g_run_grass_high_4", "g_run_grass_high_5", "g_run_grass_high_6", "g_jump_grasshigh", "g_land_grasshigh", "g_land_grasshigh_damege",
    "g_land_grasshigh_death", "g_down_grasshigh", "g_walk_soil_1", "g_walk_soil_2", "g_walk_soil_3", "g_walk_soil_4",
    "g_walk_soil_5", "g_walk_soil_6", "g_walk_soil_7", "g_walk_soil_8", "g_walk_soil_9", "g_walk_soil_10",
    "g_walk_soil_11", "g_walk_soil_12", "g_run_soil_1", "g_run_soil_2", "g_run_soil_3", "g_run_soil_4",
    "g_run_soil_5", "g_run_soil_6", "g_run_soil_7", "g_run_soil_8", "g_run_soil_9", "g_run_soil_10",
    "g_run_soil_11", "g_run_soil_12", "g_jump_soil", "g_land_soil", "g_land_soil_damage", "g_land_soil_death",
    "g_walk_sand_1", "g_walk_sand_2", "g_walk_sand_3", "g_walk_sand_4", "g_walk_sand_5", "g_walk_sand_6",
    "g_run_sand_1", "g_run_sand_2", "g_run_sand_3", "g_run_sand_4", "g_run_sand_5", "g_run_sand_6",
    "g_jump_sand", "g_land_sand", "g_land_sand_damage", "g_land_sand_death", "g_glass1", "g_glass2",
    "g_glass3", "g_glass4", "g_glass5", "g_glass6", "g_glass7", "g_glass8",
    "g_glass9", "g_glass10", "g_glass11", "g_glass12", "g_lad_hang", "g_lad1",
    "g_lad2", "g_lad3", "g_lad4", "g_lad5", "g_lad6", "g_lad7",
    "g_lad8", "g_slip1", "g_slip2", "g_slip3", "q_atack1", "q_power1",
    "q_beem1", "qv_beem1", "qv_beem2", "qv_beem3", "qv_breath1", "qv_breath2",
    "qv_breath3", "qv_damege1", "qv_damege2", "qv_damege3", "qv_death", "q_sword_fly1",
    "q_sword_fly2", "q_sekika", "q_beem_break", "q_barrier_hit", "q_barrier_break", "q_sword_eff_loop",
    "bird_groom1", "bird_groom2", "bird_groom3", "bird_groom4", "bird_groom5", "bird_groom6",
    "bird_fly1", "bird_fly2", "bird_fly3", "bird_fly4", "bird_fly5", "bird_fly6",
    "creature_hit", "creature_crush", "sekizo_spark", "sekizo", "fence_up", "fence_stop",
    "door_switch", "door_wood_up", "door_wood_stop", "switch_on", "switch_off", "bridge_move",
    "bridge_stop", "item_land_water_1", "item_land_water_2", "item_land_water_3", "item_land_water_4", "item_put_water",
    "item_land_deepwater", "item_land_wood_1", "item_land_wood_2", "item_land_wood_3", "item_land_wood_4", "item_put_wood",
    "item_land_steel_1", "item_land_steel_2", "item_land_steel_3", "item_land_steel_4", "item_put_steel", "item_land_grass_1",
    "item_land_grass_2", "item_land_grass_3", "item_land_grass_4", "item_put_grass", "item_land_soil_1", "item_land_soil_2",
    "item_land_soil_3", "item_land_soil_4", "item_put_soil", "obj_move_push", "obj_move_pull", "obj_wallstop",
    "obj_fall", "obj_pull1", "obj_pull2", "obj_pull3", "obj_pull4", "obj_pull5",
    "obj_pull6", "obj_land1", "obj_land2", "obj_land3", "obj_land4", "obj_land5",
    "obj_land6", "obj_hold", "obj_land_grass_1", "obj_land_grass_2", "obj_land_grass_3", "obj_land_grass_4",
    "obj_land_grass_5", "obj_land_grass_6", "obj_land_soil_1", "obj_land_soil_2", "obj_land_soil_3", "obj_land_soil_4",
    "obj_land_soil_5", "obj_land_soil_6", "bomb_explode", "bomb_explode_steel", "bomb_explode_stone", "bomb_line",
    "rope_hit", "chain_release", "chain_release_stop", "girl_cage_stop", "17a_bridge_break", "truck_push_move",
    "truck_stop", "truck_pull_end", "truck_pull_start", "truck_move_start1", "truck_move_start2", "truck_move_start3",
    "truck_move_start4", "truck_move_start5", "truck_move_start6", "truck_move_start7", "truck_move_start8", "truck_move_start9",
    "truck_move_start10", "truck_move_start11", "truck_move_start12", "truck_auto_move", "truck_auto_stop", "truck_stop_13a",
    "chan_land", "7a_bridge_noise", "rope_cut", "glass_break1", "glass_break2", "gate_girl",
    "gondola_s_move", "gondola_s_stop", "gondola_s_open", "gondola_s_close", "chain_first_release", "wall_switch_on",
    "wall_switch_off", "fireball_move", "fireball_catch_fire", "4c_door_fall", "4c_door_stop", "block_appear",
    "turi_break", "wood_handle", "box_land_water", "elv_move", "elv_stop", "elv_fence",
    "solar_move", "quuenz_sword_get", "sekizo_queenz_sword", "00a_huta", "shaft_move", "shaft_move_end",
    "windmill1_0", "windmill1_1", "windmill1_2", "watermill1", "hgrm1", "hgrm2",
    "hgrm3", "13c_chain", "6a_door", "taimatsu_move", "taimatsu_stop", "boss_woo1",
    "e3_sys", "wind1_0", "wind1_1", "wind2_0", "wind2_1", "wind3_0",
    "wind3_1", "wind4_0", "wind4_1", "strong_wind1_0", "strong_wind1_1", "strong_wind2_0",
    "strong_wind2_1", "strong_wind3_0", "strong_wind3_1", "strong_wind4_0", "strong_wind4_1", "rain_0",
    "rain_1", "taki1", "taki2a", "taki2b", "taki3a", "taki3b",
    "taki3c", "taki4a", "taki4b", "river1a", "river1b", "river2_0",
    "river2_1", "river2_2", "river3_0", "river3_1", "queen_eff",
};
// clang-format on
static_assert(std::size(kNames) == 1337);

// Measures both texts, then compares the last m characters of s with t. A text counts as its own
// ending. The plain name "move" does not end with "_move", because it is one character too short.
constexpr bool endsWith(const char* s, const char* t) {
    std::size_t n = 0, m = 0;
    while (s[n]) n++;
    while (t[m]) m++;
    // Has to come before the comparison: the lengths are unsigned, so n - m would wrap to a huge
    // index when t is the longer text.
    if (m > n) return false;
    for (std::size_t i = 0; i < m; i++)
        if (s[n - m + i] != t[i]) return false;
    return true;
}
// Walks t only. When s is shorter, its terminating zero differs from the next character of t and
// ends the walk, so nothing is read past the end of s.
constexpr bool startsWith(const char* s, const char* t) {
    for (std::size_t i = 0; t[i]; i++)
        if (s[i] != t[i]) return false;
    return true;
}
// Tries startsWith at each position of s, so a match may lie at the front, in the middle or at the
// end. For "e3_sys" and "sys" it succeeds at position 3.
constexpr bool contains(const char* s, const char* t) {
    for (std::size_t i = 0; s[i]; i++)
        if (startsWith(s + i, t)) return true;
    return false;
}

// Writes a and then b into a fixed array whose size N is taken from the argument, so it needs a
// real array and not a pointer. The result is always terminated. Text that doesn't fit is cut
// without notice: with N = 4, "abc" followed by "de" leaves just "abc".
template <std::size_t N> constexpr void copyText(char (&dst)[N], const char* a, const char* b = "") {
    std::size_t i = 0;
    // The test i + 1 < N holds back the last element for the terminating zero; b goes on from the
    // same i, so both pieces share one limit.
    for (std::size_t j = 0; a[j] && i + 1 < N; j++) dst[i++] = a[j];
    for (std::size_t j = 0; b[j] && i + 1 < N; j++) dst[i++] = b[j];
    // Clears the whole tail and not just one terminator, so nothing from an earlier, longer text
    // is left in dst.
    for (; i < N; i++) dst[i] = 0;
}

// Turns each bank name into its paths and residency flag. The row number is kept as the index,
// which is why a shared bank such as "share_amb2" appears in several rows with the same files:
// each of those rows is a segment of its own.
constexpr std::array<SeFile, kSeFileRows> buildFiles() {
    std::array<SeFile, kSeFileRows> t{};
    for (int r = 0; r < kSeFileRows; r++) {
        const char* n = kBanks[r];
        // Rows 1 to 6, the common banks, and the "share_" banks lie in the upper directory, the
        // others in its "stage/" subdirectory. Row 0 has to be tested first, because r <= 6 would
        // take it in as well.
        const char* dir = r == 0                              ? ""
                          : r <= 6 || startsWith(n, "share_") ? "sound/YEB_SE/"
                                                              : "sound/YEB_SE/stage/";
        SeFile& f = t[std::size_t(r)];
        // Room enough for the present names: the longest result is the 19 characters of the stage
        // directory plus 9 of the name, 28 in all. A much longer bank name would be cut here by
        // copyText without an error.
        char path[48]{};
        copyText(path, dir, n);
        copyText(f.hd, path);
        // The ending of the bank name picks the extension of the body file. Row 8, "st00a_b-g",
        // gives "sound/YEB_SE/stage/st00a_b-g.bd3", row 9, "st00a_obj", the same directory with
        // ".bd4", and an ambience bank such as "st02a_amb" falls through to ".bd".
        copyText(f.bd, path,
                 r == 0                ? ""
                 : endsWith(n, "_b-g") ? ".bd3"
                 : endsWith(n, "_obj") ? ".bd4"
                                       : ".bd");
        // Row 7 is picked by number and not by name, so the flag stays with that position if
        // kBanks is reordered.
        f.semi = startsWith(n, "share_amb") || (r == 7);
    }
    return t;
}

// Rows that recompute their 3-D volume every frame.
constexpr int kCalc3D[][2] = {{0, 0}, {389, 397}, {1152, 1157}, {1166, 1174}, {1177, 1219}, {1290, 1301}};
// Running sounds (with names ending "_move"): looping, one instance at a time.
constexpr const char* kLooping[] = {"wind",  "strong_wind", "rain_",     "taki",
                                    "river", "windmill",    "watermill", "torch_wall"};

// The one test for running sounds, used by buildDefs for the loop settings and by buildList and
// bankOf for the group and bank, so a new prefix in kLooping changes all three tables at once.
// Prefixes match loosely: "wind" already takes in "windmill1_0". The "_move" test looks at the
// very end, so "shaft_move" loops while "shaft_move_end" and "truck_move_start1" do not.
constexpr bool looping(const char* n) {
    for (const char* p : kLooping)
        if (startsWith(n, p)) return true;
    return endsWith(n, "_move");
}

// The sound rows that mail their listeners: hearing distance, targets, the data that rides with
// the mail (the guard of repeated reactions in the hit rows).
constexpr bool sameText(const char* a, const char* b) {
    std::size_t i = 0;
    // Stops at the first difference or at the end of a. If b ends first, its zero differs from a's
    // character, so b is not read past its end either.
    for (; a[i] && a[i] == b[i]; i++) {
    }
    // Equal here only if both texts ended together. "b_turn" against "b_turn_water" stops with a
    // zero on one side and '_' on the other, which gives false.
    return a[i] == b[i];
}

// Decides by name which rows get mail settings; setMail then picks the values. Exact matches are
// used where longer names share the beginning: "bomb_explode" mails, "bomb_explode_steel" does
// not. The numbered families check the digit and then the end of the text, so "obj_land1" passes
// by the first obj_land_ style test, while "obj_land_grass_1" fails there on its '_' and is taken
// by the grass test. The fixed indices are only read after startsWith has proved that the text
// reaches that far.
constexpr bool mailRow(const char* n) {
    return sameText(n, "null") || sameText(n, "b_turn") || sameText(n, "b_fall_death") ||
           sameText(n, "e_appear") || sameText(n, "bomb_explode") || sameText(n, "e_death1") ||
           startsWith(n, "b_stone_hit_") || startsWith(n, "b_kakuzai_hit_") ||
           startsWith(n, "b_sword_hit_") ||
           (startsWith(n, "pot_beak") && n[8] >= '1' && n[8] <= '3' && !n[9]) ||
           (startsWith(n, "obj_land") && n[8] >= '1' && n[8] <= '6' && !n[9]) ||
           (startsWith(n, "obj_land_grass_") && n[15] >= '1' && n[15] <= '6' && !n[16]) ||
           (startsWith(n, "obj_land_soil_") && n[14] >= '1' && n[14] <= '6' && !n[15]);
}

// Fills the mail fields of one row from the name already stored in d, so the name has to be copied
// in first. It does not ask whether the row should mail at all: that is mailRow's part. A name
// added only to mailRow gets the general values 300, 2 and 182; a name added only here has no
// effect.
constexpr void setMail(SeDef& d) {
    const char* n = d.name;
    // These two rows carry the message and the check function like the others, but with distance
    // and target both 0.
    const bool silent = sameText(n, "null") || sameText(n, "b_turn");
    d.message = INTR_SOUND_ONEACTION;
    d.mailBeforeFunc = seMailTargetDistCheck;
    // Three loud events reach 1000, the other mailing rows 300. "e_death1" is among the 300 ones
    // even though its target below is special.
    d.mailBeforeParm0 =
        silent                                                                                    ? 0
        : (sameText(n, "b_fall_death") || sameText(n, "e_appear") || sameText(n, "bomb_explode")) ? 1000
                                                                                                  : 300;
    // The order of the tests matters only for reading, as no name meets two of them: 0 for the
    // silent pair, 4 for "e_death1", 2 for the rest, such as "pot_beak1".
    d.mailTarget = silent ? 0 : sameText(n, "e_death1") ? 4 : 2;
    // Only "e_appear" carries 0; the silent rows get 182 like the others.
    d.addinfo = sameText(n, "e_appear") ? 0 : 182;
    // Set for the stone, kakuzai and sword hit families on all their surfaces; pots, falling
    // objects and the single events leave it unset.
    d.reactionGuard =
        startsWith(n, "b_stone_hit_") || startsWith(n, "b_kakuzai_hit_") || startsWith(n, "b_sword_hit_");
}

// Works in three passes: names and the general values for every row, then the 3-D recomputation
// ranges, then the mail fields. The mail pass has to follow the first one, because setMail reads
// the name stored in the row. Fields that no pass touches keep the zero or default value from the
// initialisation.
constexpr std::array<SeDef, kSeDefRows> buildDefs() {
    std::array<SeDef, kSeDefRows> t{};
    for (int r = 0; r < kSeDefRows; r++) {
        SeDef& d = t[std::size_t(r)];
        // Rows past the name list still need a distinct name, so they get one made from their
        // number.
        if (r < 1337)
            copyText(d.name, kNames[r]);
        else {
            // Spells "se" and four decimal digits: row 1337 becomes "se1337", from 1337 / 1000 =
            // 1, 13 % 10 = 3, 133 % 10 = 3 and 1337 % 10 = 7. This holds up to row 9999; beyond
            // that the thousands place would no longer be a digit. The char casts are needed
            // because braces refuse to narrow an int.
            char num[8] = {'s',
                           'e',
                           char('0' + r / 1000),
                           char('0' + r / 100 % 10),
                           char('0' + r / 10 % 10),
                           char('0' + r % 10),
                           0,
                           0};
            copyText(d.name, num);
        }
        // The kind equals the row number, which lets buildList use one k for both the kind and the
        // index into kNames.
        d.kindId = r;
        d.volume = 1.0f;
        d.enable3D = r != 0;
        // Tests the copied name and not kNames, so a name too long for the field would lose its
        // ending and with it the "_move", "_open", "_close" or "_appear" rule. The generated names
        // match none of these.
        if (looping(d.name)) {
            d.loop = 1;
            d.gSongMode = 1;
        } else if (endsWith(d.name, "_open") || endsWith(d.name, "_close") || endsWith(d.name, "_appear")) {
            // Reached only by names that don't loop. In the present list these are "e_appear",
            // "gondola_s_open", "gondola_s_close" and "block_appear"; the loop flag itself stays
            // off for them.
            d.gSongMode = 2;
        }
    }
    // Both ends of a range belong to it, hence the <=: {0, 0} marks row 0 alone and {389, 397}
    // marks nine rows, "o_land1" to "pot_put". The ranges are row numbers and do not follow a name
    // that moves.
    for (const auto& range : kCalc3D)
        for (int r = range[0]; r <= range[1]; r++) t[std::size_t(r)].calc3DMode = 1;
    // Stops at the named rows, since kNames has nothing to read beyond 1336; generated rows
    // therefore never mail.
    for (int r = 0; r < 1337; r++)
        if (mailRow(kNames[r])) setMail(t[std::size_t(r)]);
    return t;
}

// The common bank of a name: 5 voices, 1 the boy, 2 the girl, 6 ambience, 4 system, else 3.
constexpr uint16_t bankOf(const char* n) {
    // Has to come before the two first-letter tests, which would otherwise send the voices to
    // banks 1 and 2.
    if (startsWith(n, "bvo_") || startsWith(n, "gvo_")) return 5;
    // Only the first letter counts here and in the next test, so a new name starting with b or g
    // goes to bank 1 or 2 whatever follows, and the later tests never see it.
    if (n[0] == 'b') return 1;
    if (n[0] == 'g') return 2;
    // Wind, rain, falls, rivers, mills and wall torches go to bank 6. The "_move" sounds loop as
    // well but belong to moving objects, so they pass on: "truck_push_move" ends in bank 3.
    if (looping(n) && !endsWith(n, "_move")) return 6;
    if (startsWith(n, "start") || startsWith(n, "vibe")) return 6;
    // Looks for "sys" anywhere in the name, which is how "e3_sys" gets bank 4.
    if (contains(n, "sys") || startsWith(n, "menu") || startsWith(n, "cursor")) return 4;
    return 3;
}

// The first group of held (looping) effects in the common banks.
constexpr int kHoldGroup = 16;

// Writes one row per kind first, at the row equal to the kind, and then fills the rest of the
// table with stage bank rows. Each row holds bank, group, index within the group, and kind. Row 0
// is left as initialised, since kind 0 is the null sound.
constexpr std::array<SeList, kSeListRows> buildList() {
    std::array<SeList, kSeListRows> t{};
    // The smaller of the two sizes, so that a kind always has a row in seDef. It has to be at
    // least 2, because the second loop divides by kinds - 1.
    constexpr int kinds = kSeKindRows < kSeDefRows ? kSeKindRows : kSeDefRows;
    for (int k = 1; k < kinds; k++) {
        const char* n = k < 1337 ? kNames[k] : "";
        // A group holds 128 kinds, and looping kinds are moved up by 16 groups. The two sets stay
        // apart as long as kinds do not exceed 16 * 128 = 2048; the last name, 1336, is in group
        // 10.
        const int group = k / 128 + (looping(n) ? kHoldGroup : 0);
        // Kind 404, "torch_wall_0", gives bank 6, group 3 + 16 = 19 and index 404 - 384 = 20; kind
        // 388, "e_death1", does not loop and gives bank 3, group 3, index 4. The casts are
        // explicit because braces refuse to narrow an int.
        t[std::size_t(k)] = {bankOf(n), uint16_t(group), uint16_t(k % 128), uint16_t(k)};
    }
    // Starts right after the last kind's row, so it overwrites nothing from the first loop.
    for (int r = kinds; r < kSeListRows; r++) {
        // Counts the kinds round from 1 to kinds - 1 and starts again at 1, so the null kind is
        // never handed to a stage bank.
        int n = r - kinds, k = 1 + n % (kinds - 1);
        // Bank and kind advance together but wrap separately: n = 0 gives bank 7 with kind 1, n =
        // 96 bank 103 with kind 97, and n = 97 bank 7 again with kind 98. The 97 is the number of
        // banks from 7 to 103, the last entry of kBanks, and has to change with that list. The
        // group is the plain k / 128 here, without kHoldGroup.
        t[std::size_t(r)] = {uint16_t(7 + n % 97), uint16_t(k / 128), uint16_t(k % 128), uint16_t(k)};
    }
    return t;
}

// Finds a sound's row by its full name, so the ambient table follows when rows of kNames move. It
// is a plain search from the front, and the first match wins.
constexpr int rowOf(const char* name) {
    for (int r = 0; r < 1337; r++)
        if (sameText(kNames[r], name)) return r;
    // An unknown name gives 0, the same as the "null" row, and does not stop the build; check the
    // spelling when adding an ambient row.
    return 0;
}

// An ambient row without position, one with position (a buffer for it), a wall torch's.
constexpr SeEnv plain(const char* name, SePosFunc f) {
    // The callback may be nullptr, as in the first stage's wind. The values are positional, so a
    // change in the order of SeEnv's fields has to be repeated in all four of these helpers.
    return {rowOf(name), f, 0, 0, 0, 0, 0, 0, 1, 0};
}
constexpr SeEnv placed(const char* name, SePosFunc f) {
    // Differs from plain only in the seventh value, 1 instead of 0, which asks for the position
    // buffer.
    return {rowOf(name), f, 0, 0, 0, 0, 1, 0, 1, 0};
}
// Takes the sound as a row number and not as a name, so unlike its neighbours it does not follow
// kNames: 404 to 407 are "torch_wall_0" to "torch_wall_3" only while those keep their rows.
// Besides the buffer it sets two values of its own, 2.0 and 580.0.
constexpr SeEnv torch(int sound, SePosFunc f) {
    return {sound, f, 2.0f, 0, 580.0f, 0, 1, 0, 1, 0};
}
// The sea: heard at full volume at any distance.
constexpr SeEnv unlimited(const char* name, SePosFunc f) {
    // Like placed, but with 1.0e7 in the fourth and sixth values, far more than the 580 of a
    // torch.
    return {rowOf(name), f, 0, 1.0e7f, 0, 1.0e7f, 1, 0, 1, 0};
}

// Lists the ambient rows by hand and copies them to the front of the table. The position matters:
// the stages refer to their rows by ranges, so a row inserted for one stage moves the ranges of
// all that follow, and the numbers at the line ends have to be kept in step. Equal rows are not
// merged, since each stage needs its own unbroken run: rows 14 to 16 repeat 11 to 13 for a second
// stage.
constexpr std::array<SeEnv, kSeEnvRows> buildEnv() {
    std::array<SeEnv, kSeEnvRows> t{};
    // clang-format off
    constexpr SeEnv rows[] = {
        {},
        // The first play stage (94): an ambience, a wall torch.
        plain("wind1_0", nullptr),                      // 1
        torch(404, stageSEtaimatsu),                    // 2
        // 02a (22)
        placed("strong_wind1_0", stageSE02astrong),     // 3
        placed("taki1", stageSE02ataki),                // 4
        // 03t (16)
        plain("river1a", stageSE03tsuiro),              // 5
        plain("wind1_1", stageSE03tnotSuiro),           // 6
        // 04a (11)
        plain("strong_wind2_0", stageSE04agate),        // 7
        torch(404, stageSEtaimatsu),                    // 8
        torch(406, stageSEtaimatsu),                    // 9
        // 04b (18)
        plain("strong_wind2_1", stageSE04bstrong),      // 10
        // 04e (21) and the right wing's third crest stage (30), which reads the other river flag
        plain("wind2_0", stageSE04ewind),               // 11
        plain("river2_0", stageSE04eriverDown),         // 12
        plain("river2_1", stageSE04eriver),             // 13
        plain("wind2_0", stageSE04ewind),               // 14
        plain("river2_0", stageSE04eriverDown),         // 15
        plain("river2_1", stageSE04eriver),             // 16
        // 06a (23)
        placed("strong_wind3_0", stageSE06astrong),     // 17
        placed("river3_0", stageSE06ariver),            // 18
        plain("bird_narrow_indoor1", stageSE06abirdIn), // 19
        plain("bird1", stageSE06abirdOut),              // 20
        torch(404, stageSE06ataimatsu),                 // 21
        torch(406, stageSE06ataimatsu),                 // 22
        // 08a and its crane hall (8)
        plain("strong_wind3_1", stageSE08astrong),      // 23
        plain("wind3_0", stageSE08astrong2),            // 24
        plain("noise3_0", stageSE08anoise3),            // 25
        torch(405, stageSE08ataimatsu),                 // 26
        torch(407, stageSE08ataimatsu),                 // 27
        placed("noise2_0", stageSE08bcrane),            // 28
        placed("noise2_1", stageSE08brail),             // 29
        // 09a (15)
        unlimited("sea1_0", stageSE09asea),             // 30
        // 10l (17)
        plain("strong_wind4_0", stageSE10lstrong),      // 31
        plain("strong_wind4_1", stageSE10lstrong2),     // 32
        // 10r (26)
        plain("wind4_0", stageSE10rstrong),             // 33
        plain("wind4_1", stageSE10rstrong2),            // 34
        // 13a (34)
        placed("rain_0", stageSE13arain),               // 35
        // 13c (4)
        placed("noise4_0", stageSE13cNoise),            // 36
        // 13d (5)
        plain("wind1_1", stageSE13dterrace),            // 37
        plain("strong_wind1_1", stageSE13dstrong),      // 38
        // 17a (6)
        plain("strong_wind2_0", stageSE17astrong),      // 39
        // 17b (33)
        plain("rain_1", stageSE17brain),                // 40
        plain("strong_wind2_1", stageSE17bstrong),      // 41
        placed("taki2a", stageSE17btaki),               // 42
        // 18a (13)
        plain("wind3_1", stageSE18awind),               // 43
        // 19a (24)
        placed("strong_wind3_0", stageSE19astrong),     // 44
        placed("taki3a", stageSE19ataki),               // 45
        placed("rain_0", stageSE19arain),               // 46
        // 20a (25)
        placed("strong_wind4_0", stageSE20astrong),     // 47
        plain("wind2_1", stageSE20astrong2),            // 48
        // 22a (31)
        plain("strong_wind1_0", stageSE22astrong),      // 49
        plain("rain_1", stageSE22arain),                // 50
        // 24a (35)
        plain("strong_wind3_1", stageSE24astrong),      // 51
        placed("rain_0", stageSE24arain),               // 52
        placed("river1b", stageSE24ariver),             // 53
        // 47a (10)
        plain("noise1_0", stageSE47anoise),             // 54
        // The test stage TEMP: members that read only the camera, the wind and flags.
        torch(404, stageSEtaimatsu),                    // 55
        torch(406, stageSEtaimatsu),                    // 56
        unlimited("sea1_0", stageSE09asea),             // 57
        plain("strong_wind2_0", stageSE04agate),        // 58
    };
    // clang-format on
    for (std::size_t r = 0; r < std::size(rows); r++) t[r] = rows[r];
    // Rows after 58 keep their initial values. The list may not grow past kSeEnvRows, as the copy
    // above is bounded only by the list's own length.
    return t;
}

} // namespace

// constinit makes the compiler run the builder and reject the program if it can't, so an index
// outside a table stops the build instead of failing at run time. It also means the four tables
// are ready before any constructor of a global object runs.
constinit const std::array<SeFile, kSeFileRows> seFile = buildFiles();
// Built by many text comparisons over all the names at compile time; compilers limit the steps of
// such an evaluation, so a costly new name rule may need that limit raised.
constinit const std::array<SeDef, kSeDefRows> seDef = buildDefs();
// Relies on the same name rules as seDef: a sound that loops there has its common bank row in a
// group from 16 up, so the two should be changed together.
constinit const std::array<SeList, kSeListRows> seList = buildList();
// The callbacks are stored as function addresses, which are constants, so this table can be built
// at compile time although the functions themselves run later.
constinit const std::array<SeEnv, kSeEnvRows> seEnv = buildEnv();
