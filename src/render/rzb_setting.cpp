/*
 * Lets a developer view, change, load and save the live stage settings with the first controller.
 * rzb_StageSetting shows a menu and hands control to the chosen page until that page returns -1;
 * one of the pages is rzb_StageSettingTool, which edits table rows pointing straight into
 * GlobalStageSetting. Changes therefore act at once, without a confirm step. Loading and saving
 * use a file named after the stage base name, so rzb_SetStageBaseName has to come first.
 */
#include "src/render/rzb_setting.hpp"

#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/fog.hpp"
#include "src/render/light.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/shadow.hpp"
#include "src/render/tex.hpp"

#include "platform/hostfile.hpp"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kTriangle = 0x10, kCircle = 0x20, kCross = 0x40, kUp = 0x1000, kRight = 0x2000,
                   kDown = 0x4000, kLeft = 0x8000;
constexpr uint32_t kSelected = 0xff000000u, kPlain = 0xffffff00u;

char baseName[32];
// menuOpen is the index of the running page, or -1 while the menu itself is shown.
int menuSel, menuOpen = -1, toolCursor;

int lightRow(int first) {
    return light_Tool(first);
}
int shadowRow(int) {
    return shadow_Tool();
}
int fogRow(int) {
    return fog_FogTool();
}
int texRemake(int) {
    return tex_RemakeRegistersSampleMin(0);
}

// The longest result is 20 + 31 + 4 = 55 characters, which fits the callers' 64-byte buffers.
void fileName(char* out, int bytes) {
    std::snprintf(out, size_t(bytes), "object/stagesetting/%s.ssb", baseName);
}

bool isSwitch(const StageSettingRow& r) {
    return r.mini == 0.0f && r.max == 1.0f;
}

// The row's type decides how its untyped pointer is read: 1 is a float, anything else a 32-bit
// integer. A wrong type would reinterpret the bits of the setting.
float rowValue(const StageSettingRow& r) {
    return r.type == 1 ? *static_cast<float*>(r.flag) : float(*static_cast<int32_t*>(r.flag));
}

void setRow(const StageSettingRow& r, float v) {
    if (r.type == 1)
        *static_cast<float*>(r.flag) = v;
    else
        *static_cast<int32_t*>(r.flag) = int32_t(v);
}

void printRow(const StageSettingRow& r) {
    if (r.type == 1)
        std::printf("StageSetting %s => %f\n", r.name, double(rowValue(r)));
    else if (isSwitch(r))
        std::printf("StageSetting %s => %s\n", r.name, rowValue(r) != 0.0f ? "On" : "Off");
    else
        std::printf("StageSetting %s => %d\n", r.name, *static_cast<int32_t*>(r.flag));
}

} // namespace

namespace {

// Builds integer rows only, hence the int32_t pointer; a float setting has to be written out with
// type 1, as the film noise row is.
StageSettingRow row(const char* name, int32_t* v, float mini, float max, float def, float step,
                    int (*func)(int) = nullptr) {
    return {name, v, 0, mini, max, def, step, func};
}

// Collects the rows in a vector because their number depends on the edition: 21 in the later one,
// 17 otherwise. kStageSettingToolRows must match, since surplus rows are dropped and a missing one
// would leave an empty row whose null pointer rzb_StageSettingTool reads through.
std::array<StageSettingRow, kStageSettingToolRows> toolRows() {
    StageSetting& s = GlobalStageSetting;
    std::vector<StageSettingRow> r = {
        row(" HighLight Color R   ", &s.HighLightColor[0], 0, 255, 128, 1),
        row(" HighLight Color G   ", &s.HighLightColor[1], 0, 255, 128, 1),
        row(" HighLight Color B   ", &s.HighLightColor[2], 0, 255, 128, 1),
        row(" Zoom Offset         ", &s.ZoomOffset, 50, 400, 100, 1),
        row(" Def Tex Sample Mode ", &s.DefaultTextureSampleMode, 0, 5, 5, 1, texRemake),
        row(" Post Effect         ", &s.EffectMode, 0, 8, 0, 1),
        row(" Feedback Effect     ", &s.FeedBackEffectMode, 0, 3, 0, 1),
        row(" Feedback Effect R   ", &s.FeedBackEffectColor[0], 0, 255, 0, 1),
        row(" Feedback Effect G   ", &s.FeedBackEffectColor[1], 0, 255, 0, 1),
        row(" Feedback Effect B   ", &s.FeedBackEffectColor[2], 0, 255, 0, 1),
        row(" Feedback Effect A   ", &s.FeedBackEffectColor[3], 0, 255, 0, 1),
        row(" DepthField Level    ", &s.DepthFieldLevel, 0, 1000, 100, 1),
        row(" DepthField Start    ", &s.DepthFieldStart, 0, 20000, 2000, 20),
        row(" DepthField Width    ", &s.DepthFieldWidth, 0, 20000, 10000, 20),
    };
    if constexpr (kLater) {
        // The camera's working copies of these belong to the camera tools, not built yet.
        r.push_back(row(" HandCamera Limit P  ", &s.HandCameraLimitP, 0, 180, 120, 1));
        r.push_back(row(" HandCamera Limit V  ", &s.HandCameraLimitV, 0, 90, 80, 1));
        r.push_back(row(" ZOOM MAX IN DEMO    ", &s.ZoomMaxInDemo, 0, 300, 200, 1));
    }
    const float anti = kLater ? 0.0f : 24.0f;
    r.push_back(row(" Motion Blur         ", &s.MotionBlur, 0, 127, 32, 1));
    r.push_back(row(" AntiLevel0          ", &s.AntiAliasLevel[0], 0, 255, anti, 1));
    r.push_back(row(" AntiLevel1          ", &s.AntiAliasLevel[1], 0, 255, anti, 1));
    if constexpr (kLater)
        r.push_back({" Film Noise Tex Rep  ", &s.FilmNoiseTexRepeat, 1, 1.0f, 8.0f, 6.0f, 0.1f, nullptr});
    std::array<StageSettingRow, kStageSettingToolRows> out{};
    for (size_t i = 0; i < out.size() && i < r.size(); i++) out[i] = r[i];
    return out;
}

std::array<SSMenu, kStageSettingMenuRows> menuRows() {
    // The film-noise editors and the edit lock of the later edition are not in this tree: their
    // rows close the page.
    std::vector<SSMenu> r = {
        {"Light Tool", lightRow, 0}, {"Shadow Tool", shadowRow, 0}, {"Fog Tool", fogRow, 0}};
    if constexpr (kLater)
        for (int k = 0; k < 4; k++)
            r.push_back({k == 0   ? "Film Noise 1"
                         : k == 1 ? "Film Noise 2"
                         : k == 2 ? "Film Noise 3"
                                  : "Film Noise 4",
                         nullptr, k});
    r.push_back({"Other Settings", rzb_StageSettingTool, 0});
    r.push_back({"Load Settings", rzb_LoadStageSettings, 0});
    r.push_back({"Save Settings", rzb_SaveStageSettings, 0});
    if constexpr (kLater) r.push_back({"UnLock Quit", nullptr, 0});
    std::array<SSMenu, kStageSettingMenuRows> out{};
    for (size_t i = 0; i < out.size() && i < r.size(); i++) out[i] = r[i];
    return out;
}

// Built during static initialisation. The rows store addresses of the settings, not values, so it
// does not matter whether GlobalStageSetting has been filled by then.
const std::array<StageSettingRow, kStageSettingToolRows> toolTable = toolRows();
const std::array<SSMenu, kStageSettingMenuRows> menuTable = menuRows();

} // namespace

const std::array<StageSettingRow, kStageSettingToolRows>& StageSettingToolMenu = toolTable;
const std::array<SSMenu, kStageSettingMenuRows>& stageSettingMenu = menuTable;

void rzb_SetStageBaseName(const char* name) {
    // Keeps at most 31 characters, and a null name becomes an empty one.
    std::snprintf(baseName, sizeof baseName, "%s", name ? name : "");
}

const char* rzb_GetStageBaseName() {
    return baseName;
}

// Runs one step a frame and returns -1 when the menu should close, otherwise 0. An open page gets
// the whole call, so the menu neither draws nor reads the pad meanwhile. Only -1 ends a page:
// loading and saving always return it and so run once, while the 1 from rzb_StageSettingTool keeps
// the page open.
int rzb_StageSetting(int) {
    if (menuOpen >= 0) {
        const SSMenu& row = stageSettingMenu[menuOpen];
        if (!row.Func || row.Func(row.arg) == -1) menuOpen = -1;
        return 0;
    }
    const int top = kLater ? 38 : 58;
    for (int i = 0; i < kStageSettingMenuRows; i++)
        debug_Printf(18, top + 8 * i, i == menuSel ? kSelected : kPlain, "%s", stageSettingMenu[i].name);
    const PadData& p = pad[0];
    // The cursor wraps at both ends.
    if (p.repeat & kDown) menuSel = menuSel >= kStageSettingMenuRows - 1 ? 0 : menuSel + 1;
    if (p.repeat & kUp) menuSel = menuSel <= 0 ? kStageSettingMenuRows - 1 : menuSel - 1;
    if (p.press & kCircle) {
        if (!stageSettingMenu[menuSel].Func) return -1;
        // The page first runs on the next call, so the button press that opened it is not handed
        // to it in this frame.
        menuOpen = menuSel;
    }
    if (p.press & kCross) return -1;
    return 0;
}

int rzb_StageSettingTool(int) {
    debug_Printf(10, 50, 0xff800000u, "StageSetting Tool");
    for (int i = 0; i < kStageSettingToolRows; i++) {
        const StageSettingRow& r = StageSettingToolMenu[i];
        const uint32_t col = i == toolCursor ? kSelected : kPlain;
        if (r.type == 1)
            debug_Printf(18, 58 + 8 * i, col, "%s : %f", r.name, double(rowValue(r)));
        else if (isSwitch(r))
            debug_Printf(18, 58 + 8 * i, col, "%s : %s", r.name, rowValue(r) != 0.0f ? "On" : "Off");
        else
            debug_Printf(18, 58 + 8 * i, col, "%s : %d", r.name, *static_cast<int32_t*>(r.flag));
    }
    const PadData& p = pad[0];
    if (p.repeat & kDown) toolCursor = toolCursor >= kStageSettingToolRows - 1 ? 0 : toolCursor + 1;
    if (p.repeat & kUp) toolCursor = toolCursor <= 0 ? kStageSettingToolRows - 1 : toolCursor - 1;
    const StageSettingRow& r = StageSettingToolMenu[toolCursor];
    bool changed = false;
    if (p.repeat & kRight) {
        const float v = rowValue(r) + r.pitch;
        // Passing the limit wraps to the other end instead of stopping: a highlight colour of 255
        // goes to 0, and a zoom offset of 50 stepped down becomes 400.
        setRow(r, v > r.max ? r.mini : v);
        changed = true;
    }
    if (p.repeat & kLeft) {
        const float v = rowValue(r) - r.pitch;
        setRow(r, v < r.mini ? r.max : v);
        changed = true;
    }
    // The default runs the row's function too, so that what it feeds follows the value.
    if (p.press & kTriangle) {
        setRow(r, r.defval);
        changed = true;
    }
    // Called after the value is stored, because the function takes no value and has to find the
    // new one in the settings. Its result is ignored.
    if (changed && r.Func) r.Func(0);
    if (p.press & kCircle) {
        for (const StageSettingRow& row : StageSettingToolMenu) printRow(row);
        toolCursor = 0;
        return (p.press & kCross) ? -1 : 1;
    }
    if (p.press & kCross) {
        toolCursor = 0;
        return -1;
    }
    return 0;
}

// Replaces the live settings from the stage's file. It returns -1 on success and failure alike,
// which closes the menu row after one run; the outcome shows only in the printed text.
int rzb_LoadStageSettings(int) {
    char name[64];
    fileName(name, sizeof name);
    const int fd = debugQuvOpen(name, kDebugOpenRead);
    if (fd < 0) {
        std::printf("rzb_LoadStageSettings: host file open error.\n");
        return -1;
    }
    std::printf("Load stage settings file. %s\n", name);
    const int size = quvFsLseek(fd, 0, SEEK_END);
    std::vector<char> buf;
    bool ok = size >= 0 && quvFsLseek(fd, 0, SEEK_SET) == 0;
    // The size is checked before reading, so buf stays empty for a file of any other length.
    if (ok && size_t(size) == kStageSettingBytes) {
        buf.resize(kStageSettingBytes);
        ok = quvFsRead(fd, buf.data(), int(kStageSettingBytes)) == int(kStageSettingBytes);
    }
    debugQuvClose(fd);
    // Only a whole record is taken; any other size leaves the live one as it was.
    if (!ok || !rzb_ReadStageSetting(buf.data(), buf.size(), &GlobalStageSetting)) {
        std::printf("rzb_LoadStageSettings: illegal file size %d. %s\n", size, name);
        return -1;
    }
    // Run only after the record has been replaced, so that the lights, the fog table and the
    // texture registers follow the loaded values.
    light_resetFlatLight();
    fog_MakeFogClut();
    tex_RemakeRegistersSampleMin(0);
    return -1;
}

// Writes the settings record as it lies in memory, so a change to its layout or size makes older
// files unreadable or wrong.
int rzb_SaveStageSettings(int) {
    char name[64];
    fileName(name, sizeof name);
    const int fd = debugQuvOpen(name, kDebugOpenWrite);
    if (fd < 0) {
        std::printf("rzb_SaveStageSettings: host file open error.\n");
        return -1;
    }
    // The result is kept rather than acted on, because the file has to be closed after a short
    // write as well.
    const bool wrote =
        quvFsWrite(fd, &GlobalStageSetting, int(kStageSettingBytes)) == int(kStageSettingBytes);
    // The close puts the file in place only after a whole write.
    if (debugQuvClose(fd) != 0 || !wrote) {
        std::printf("rzb_SaveStageSettings: host file write error.\n");
        return -1;
    }
    std::printf("Save stage settings file. %s\n", name);
    return -1;
}

int rzbStageSettingSelect() {
    return menuSel;
}
int rzbStageSettingOpen() {
    return menuOpen;
}
int rzbStageSettingToolCursor() {
    return toolCursor;
}
// Returns the menu to its first row with no page open. The base name and the settings themselves
// are not touched.
void rzbStageSettingReset() {
    menuSel = toolCursor = 0;
    menuOpen = -1;
}
