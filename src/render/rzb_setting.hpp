// The stage-setting debug menu: its page of tools (lights, shadow, fog, the other settings),
// the editor of the other settings and the host file of the live record,
// "object/stagesetting/<stage base name>.ssb". A tool takes `first` and returns -1 to leave, 0 or
// 1 to stay.
#pragma once

#include "qr_config.hpp"

#include <array>
#include <cstdint>

struct SSMenu {
    const char* name;
    int (*Func)(int arg); // null: the row closes the page
    int arg;
};

// One editor row: the edited value (an int, or a float for type 1), its limits, default and
// step, and what runs after a change.
struct StageSettingRow {
    const char* name;
    void* flag;
    int32_t type; // 0 int, 1 float
    float mini, max, defval, pitch;
    int (*Func)(int);
};

inline constexpr int kStageSettingMenuRows = kLater ? 11 : 6;
inline constexpr int kStageSettingToolRows = kLater ? 21 : 17;
extern const std::array<SSMenu, kStageSettingMenuRows>& stageSettingMenu;
extern const std::array<StageSettingRow, kStageSettingToolRows>& StageSettingToolMenu;

// The stage bring-up names the stage whose file the menu loads and saves.
void rzb_SetStageBaseName(const char* name);
const char* rzb_GetStageBaseName();

int rzb_StageSetting(int first);
int rzb_StageSettingTool(int first);
int rzb_LoadStageSettings(int first);
int rzb_SaveStageSettings(int first);

// State for tests: the page's row, the open row (-1 none) and the editor's row.
int rzbStageSettingSelect();
int rzbStageSettingOpen();
int rzbStageSettingToolCursor();
void rzbStageSettingReset();
