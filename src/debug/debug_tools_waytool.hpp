// The way editor: a cursor object (layout row 2) that the camera follows, a menu of edit modes
// (create, select, delete, insert and flag points, the girl's way following, quick save and load,
// the text export), and the drawing of every group, bridge and point over the scene.
#pragma once

#include "src/ios/ios_pad.hpp"

#include <cstdint>
#include <string>

struct GObj;
struct WayPointGroup;

struct DebugWayMenu_s {
    const char* debugName;
    int (*func)(); // 0 stays in the mode, non-zero returns to the menu
};

struct DebugWayGroupSelect_s {
    char name[32]; // "% 2d (% 2d) " and "b" for a bridge
    int32_t uso;   // the group id the row lists
};

inline constexpr int kWayMenuRows = 9, kWayGroupSelectRows = 64, kWayReadBuffer = 32;
inline constexpr uint32_t kWayConfirm = 0x20, kWayBack = 0x40, kWayClose = 0x80, kWayBridge = 0x2000,
                          kWayUnbridge = 0x8000;

extern const DebugWayMenu_s debugWayMenu[kWayMenuRows];
extern DebugWayGroupSelect_s debugWayGroupSelect[kWayGroupSelectRows];
extern IOSPad way_pad;
extern IOSPadStick way_stick;
extern int select_wp_id, insert_mode;
extern uint8_t read_buffer[kWayReadBuffer];
extern float d3_cur_pos[4];

// One frame of the tool: -1 once it is closed, else 0.
int debug_WayTool();
// The debug menu's "Way Test" row.
int debug_WayTest(int first);
void cursor_control(GObj* gop);
void way_toolDL(GObj* gop);
void draw_way_group(const WayPointGroup* g, const int32_t colour[4]);

int group_create();
int group_select();
int point_delete();
int point_insert();
int point_nige();
int play_way();
int quick_save_wpfile();
int quick_load_wpfile();
int wp_print_out();

// The text export of the graph with the label, appended to out.
void wayExportText(std::string& out, const char* label);
// The group list of the select mode: its row count.
int wayBuildGroupList();

// State for tests: the menu's state (1 menu, 2 in a mode), its row, and a reset to closed.
int wayToolState();
int wayToolMenuRow();
void wayToolReset();
// Enters mode `row` as a confirm in the menu does (its first frame next).
void wayToolEnter(int row);
// One frame of the current mode (the tool's state 2): the mode's result.
int wayToolModeFrame();
