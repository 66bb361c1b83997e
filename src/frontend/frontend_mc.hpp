// The card screens' shared checks (per port, both ports, the port in use), the file grid with
// its preview, and the load screens that read a saved game and restart it in its stage.
#pragma once

#include "src/ios/ios_mc.hpp"

#include <cstdint>

struct McStat {
    uint32_t exist_card : 1;  // a card is present
    uint32_t vyr_card : 1;    // of this console
    uint32_t vyr_card2 : 1;   // both ports hold usable cards of this console
    uint32_t format : 1;      // formatted
    uint32_t free_area : 1;   // at least 400 free clusters
    uint32_t exist_data : 1;  // the save directory holds exactly its 10 game files
    uint32_t exist_data2 : 1; // both ports hold save directories
    uint32_t error : 1;       // the last save to this port failed
    uint32_t save_data;       // bit i: game file i is present
};

inline constexpr int kMcFreeClustersMin = 400;
inline constexpr int kMcGameFiles = 10;
inline constexpr int kMcCheckDone = 99;

extern McStat mc_stat[2];
extern int32_t current_mc_port, override_current_mc_port, _current_mc_port;
extern McStat* ms;
extern int32_t mc_error;
extern int32_t preview_fix;
extern int32_t current_select_file_num, save_select_id;
extern IOSMcPreviewInfo preview_info_buff;
extern int32_t port_lock_2_refresh;

// A card of this console that is not formatted-only (formatted, short of space, no saves).
bool laMcUsable(const McStat& s);

int _la_memory_card_check(IOSMcMsg* mc, int phase);
int _la_set_current_port_2(IOSMcMsg* mc, int restart);
int _la_set_current_port_lock_2(IOSMcMsg* mc, int restart);
int _la_set_current_port_new(IOSMcMsg* mc, int restart);
int _la_mcard_error_check(IOSMcMsg* mc);

int la_mc_file_select(int first_call_flag, int result);
int la_mc_preview_info(int first_call_flag, int result);
int la_mc_current_slot(int first_call_flag, int result);
int la_mc_load_current_slot_select(int first_call_flag, int result);
int la_mc_load_file_select(int first_call_flag, int result);
int la_load_game_memory_card_check(int first_call_flag, int result);
int la_load_start_check(int first_call_flag, int result);
int la_load_confirm_no_memory_card(int first_call_flag, int result);
int la_load_confirm_no_data(int first_call_flag, int result);
int la_load_processing(int first_call_flag, int result);
int la_general_mc_confirm(int first_call_flag, int result);
int la_mc_saved_file_select(int item);
void _la_set_preview_info();
void check_mc_stat();
void la_TESTFUNCTION();

// The screens' request record.
extern IOSMcMsg laMcMsg;
// Posting a screen's request and seeing it finished (traced once when it is).
void laMcPost(IOSMcMsg* mc, void (*fn)(IOSMcMsg*));
void laMcMarkPosted();
bool laMcRequestDone(IOSMcMsg* mc);
void laMcHidePreview();
void laMcHideMarkers();
// The slot's preview on the shown port is used.
bool laMcSlotUsed(int slot);
