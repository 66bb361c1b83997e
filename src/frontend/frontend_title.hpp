// The title menus (continue or new game, new game only) with their card watch, the vibration
// choice that starts a new game, and the options reached from the pause menu: sound output and
// vibration, the key configuration of the eight configurable buttons and the brightness.
#pragma once

#include <cstdint>

// Raw buttons the key configuration may move, and the eight in display order.
inline constexpr uint32_t config_able = 0x00ff;
inline constexpr uint32_t sheet_btn_order[8] = {0x10, 0x80, 0x20, 0x40, 0x08, 0x02, 0x01, 0x04};
// Entry l: the index (in sheet_btn_order) of the button that gives line l's function.
extern int32_t key_assign_num[8];

int la_title_continue_or_new(int first_call_flag, int result);
int la_title_new_game_only(int first_call_flag, int result);
int la_vibe_select(int first_call_flag, int result);
int la_game_option(int first_call_flag, int result);
int la_key_config(int first_call_flag, int result);
int la_adjust_screen(int first_call_flag, int result);

// The key configuration's rows: key_assign_num from a key_config, and back.
void keyAssignFromConfig(const uint32_t key_config[16]);
void keyAssignToConfig(uint32_t key_config[16]);
