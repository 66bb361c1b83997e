// The save, format and delete screens and the save's progress bar.
#pragma once

#include <cstdint>

// The progress bar's steps done and steps in all.
extern int32_t bar_block, total_bar_block;
// Both ports held usable cards when the screen last looked.
extern int32_t _ms_vyr_2;

// The save's progress bar (display list 12), drawn while a pack's file count is known.
void progressive_bar();

int la_mc_confirm_save_file(int first_call_flag, int result);
int la_save_game_memory_card_check(int first_call_flag, int result);
int la_mc_save_current_slot_select(int first_call_flag, int result);
int la_save_confirm_no_memory_card(int first_call_flag, int result);
int la_save_confirm_no_free_area(int first_call_flag, int result);
int la_mc_save_file_select(int first_call_flag, int result);
int la_save_start_check(int first_call_flag, int result);
int la_save_confirm_overwrite(int first_call_flag, int result);
int la_format_confirm(int first_call_flag, int result);
int la_format_processing(int first_call_flag, int result);
int la_system_save_processing(int first_call_flag, int result);
int la_save_processing(int first_call_flag, int result);
int la_save_confirm_complete(int first_call_flag, int result);
int la_format_confirm_fail(int first_call_flag, int result);
int la_delete_start_check(int first_call_flag, int result);
int la_delete_confirm(int first_call_flag, int result);
int la_delete_processing(int first_call_flag, int result);
int la_delete_confirm_complete(int first_call_flag, int result);
int la_delete_confirm_fail(int first_call_flag, int result);
// In no row of the table.
int la_save_confirm_yesno(int first_call_flag, int result);
int la_save_confirm_fail(int first_call_flag, int result);
