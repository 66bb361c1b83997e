// The debug menu, its list windows, stage select, Target Object and the rows without a page.
#include "src/debug/debug_tools_menu.hpp"

#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools_camedit.hpp"
#include "src/debug/debug_tools_efftool.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_tools_waytool.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_play.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/isys/stage_table.hpp"
#include "src/motion/motion.hpp"
#include "src/render/rzb_setting.hpp"
#include "src/render/tex.hpp"
#include "src/sound/sound.hpp"
#include "src/stage/backstage.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/gobj_create.hpp"
#include "src/stage/stgmgr.hpp"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Drives the debug menu as a three-state machine: debug_Menu opens the list on Select, lets the
// list window pick a row, then calls that row's function once a frame until it returns non-zero.
// The list windows are thin wrappers over _debug_SelectCsvWindow, which handles scrolling, drawing
// and buttons and shares the counter debugListReveal among them. Stage select and Target Object
// are pages built on those windows. Tools learn of their first frame through the `first` argument,
// which debug_Menu sets when a row is chosen and clears after one call.
constexpr uint32_t kR2 = 0x0002, kCircle = 0x0020, kCross = 0x0040, kSquare = 0x0080, kSelect = 0x0100,
                   kR3 = 0x0400, kUp = 0x1000, kDown = 0x4000;
constexpr uint32_t kWhite = 0xffffff00u, kCursorColour = 0xff404000u;

// selectMode is 0 when closed, 1 on the list and 2 in a tool; ctr times the blinking version line.
int selectMode, selectId, first, ctr;

// The three helpers read separate pad words, and with several bits in the mask one match is
// enough.
bool held(uint32_t b) {
    return (pad[0].button & b) != 0;
}
bool pressed(uint32_t b) {
    return (pad[0].press & b) != 0;
}
bool repeated(uint32_t b) {
    return (pad[0].repeat & b) != 0;
}

// The bound of 256 is the size of the line buffer in _debug_SelectCsvWindow and must change with
// it.
void plainLine(char* out, int, const char* text) {
    std::snprintf(out, 256, "%s", text);
}
// Index 7 gives "07:" before the text; an index of 100 or more simply takes more digits.
void indexedLine(char* out, int index, const char* text) {
    std::snprintf(out, 256, "%02d:%s", index, text);
}

// The typing-out of the lines: n characters shown, the last as the round mark.
void reveal(char* line, int counter) {
    // With counter 5 a nine-character line keeps four characters and the mark. "SAVE" at 5 is
    // whole with the mark behind it, and from 6 on it is left alone. The buffer needs one byte
    // beyond the terminator, because the mark may replace it.
    if (counter < 2) {
        line[0] = 0;
        return;
    }
    // The cap keeps line[n] inside a 256-byte buffer.
    const int n = counter > 255 ? 255 : counter;
    const size_t len = std::strlen(line);
    if (len + 1 >= size_t(n)) {
        line[n - 1] = char(0x92);
        line[n] = 0;
    }
}

int snapShotRow(int) {
    return debug_SnapShot(0);
}

} // namespace

// Back to 0 whenever a list is chosen from or left, so that the next list types itself out from
// the start.
int32_t debugListReveal;
int32_t selectedStage;

// debug_Menu walks this list up to the null entry, which must stay last.
const char* const fixedBugNumbers[] = {
    kLater ? "B2850   TOO HARD TO PICK UP LASER" : "B0911-2 SORRY!! LEVER UNDER WATER",
    kLater ? "B2890   ILLEGAL CAGE CHAIN DYNAMICS" : "REFINE WATER FLOAT BOX(B0672)",
    nullptr,
};

// Rows whose tool belongs to a page or editor not in this tree have no function: choosing one
// closes the menu.
// clang-format off
const DebugMenu_s debugMenu[27] = {
    {"Debug Mode",          debug_Mode,          0},
    {"Free Camera",         nullptr,             0},
    {"Stage Select",        debug_SelectStage,   1},
    {"Target Object",       debug_TargetGObj,    0},
    {"Stage Setting",       rzb_StageSetting,    0},
    {"Way Test",            debug_WayTest,       0},
    {"Camera Editor",       debug_CameraEditor,  0},
    {"Motion Viewer",       MotionViewer,        0},
    {"Effect Tool",         EffectTool,          0},
    {"TextureList",         tex_ListTool,        0},
    {"Snap Shot",           snapShotRow,         0},
    {"Memory Card",         debug_MemoryCard,    0},
    {"STAFF ROLL TEST",     debug_STAFFROLLTest, 0},
    {"ADPCM TEST",          debug_AdpcmTest,     0},
    {"SE TEST",             debug_SETest,        0},
    {"REVERB TEST",         debug_reverbTest,    0},
    {"Game Over",           debug_GameOver,      0},
    {"Ending Demo",         debug_EndingDemo,    0},
    {"BackStage Test",      debug_BackStageTest, 0},
    {"LoadINFO",            debugCdvdLoadInfoSegDisp, 0},
    {"Chara Info",          debug_SelectActGobj, 0},
    {"Pad2 Control",        debug_SelectPad2ControlGobj, 0},
    {"DispBox",             debug_DispBox,       0},
    {"DispBall",            debug_DispBall,      0},
    {"Collision Test",      debug_CollisionTest, 0},
    {"Hint Start",          debug_HintStart,     1}, // later edition
    {"Tsuresari Time Zero", debug_TsuresariTimeZero, 1}, // later edition
};
// clang-format on

int _debug_SelectCsvWindow(const char* title, int x, int y, int lines, const void* table, int stride,
                           int offset, int indirect, int count, int* cursor, DebugLineFormat format,
                           DebugLineColour colour) {
    // The title is drawn before the R2 test, so with R2 held it alone remains and the list takes
    // no input.
    debug_Printf(x, y, kWhite, "%s", title);
    if (held(kR2)) return 0;
    if (pressed(kSquare)) debug_font_flag ^= 2;
    // With no rows the cursor is not touched, yet Circle still returns 1; a caller must check its
    // index before using it.
    if (count <= 0) {
        if (pressed(kCircle)) return debugListReveal = 0, 1;
        if (pressed(kCross | kSelect)) return debugListReveal = 0, -1;
        return 0;
    }
    // The caller's cursor may lie outside the list, for instance when the count has shrunk since
    // the last call.
    int c = *cursor;
    if (c > count - 1) c = count - 1;
    if (c < 0) c = 0;
    // Both directions wrap: Down on the last row goes to the first, Up on the first to the last.
    if (repeated(kDown)) c = c >= count - 1 ? 0 : c + 1;
    if (repeated(kUp)) c = c <= 0 ? count - 1 : c - 1;
    if (lines > count) lines = count;
    if (lines < 1) lines = 1;
    // The cursor's resting row in the window: 11 lines give 5.25, so 5, and 10 lines give 4.75, so
    // 4.
    const int half = int((float(lines) - 0.5f) * 0.5f);
    // Keeps the window filled at both ends. With 27 items and 11 lines, cursor 3 sits on row 3
    // with item 0 on top, cursor 12 on row 5 with item 7 on top, and cursor 25 on row 9 with item
    // 16 on top, so the last line shows item 26.
    int row = half;
    if (c < half)
        row = c;
    else if (c > count - (lines - half))
        row = lines - (count - c);
    const int top = c - row;
    const auto* base = static_cast<const char*>(table);
    for (int k = 0; k < lines; k++) {
        const int item = top + k;
        const char* text = base + ptrdiff_t(item) * stride + offset;
        // An indirect table stores a pointer to the text at that offset, otherwise the characters
        // themselves are there. A null pointer is shown as an empty line.
        if (indirect) text = *reinterpret_cast<const char* const*>(text);
        char line[256];
        format(line, item, text ? text : "");
        reveal(line, debugListReveal);
        // The cursor's colour takes precedence over the one the callback would give.
        const uint32_t col = item == c ? kCursorColour : colour ? colour(item) : kWhite;
        debug_Printf(x, y + 8 * (k + 1), col, "  %s", line);
    }
    // Stops growing at about 65535, far past the 255 that reveal looks at, so a list left open
    // cannot overflow the counter.
    if (debugListReveal < 65535) debugListReveal += systemStatus.FRAME_STEP;
    *cursor = c;
    // The cursor has been stored by now, so on 1 the caller reads the chosen row from it.
    if (pressed(kCircle)) return debugListReveal = 0, 1;
    if (pressed(kCross | kSelect)) return debugListReveal = 0, -1;
    return 0;
}

int debug_SelectCsvWindow(const char* title, int x, int y, int lines, const void* table, int stride,
                          int offset, int indirect, int count, int* cursor) {
    return _debug_SelectCsvWindow(title, x, y, lines, table, stride, offset, indirect, count, cursor,
                                  plainLine, nullptr);
}

int debug_SelectCsvWindowWithLine(const char* title, int x, int y, int lines, const void* table, int stride,
                                  int offset, int indirect, int count, int* cursor) {
    return _debug_SelectCsvWindow(title, x, y, lines, table, stride, offset, indirect, count, cursor,
                                  indexedLine, nullptr);
}

int debug_SelectCsvWindowWithLineColor(const char* title, int x, int y, int lines, const void* table,
                                       int stride, int offset, int indirect, int count, int* cursor,
                                       DebugLineColour colour) {
    return _debug_SelectCsvWindow(title, x, y, lines, table, stride, offset, indirect, count, cursor,
                                  indexedLine, colour);
}

// Builds a temporary table of fixed-width rows and hands it to the plain window. The name callback
// runs for every item on every call, including those scrolled out of view.
int debug_SelectCsvWindowVal(const char* title, int x, int y, int lines, int count, int* cursor,
                             DebugValName name, void* context) {
    // Each row holds 36 characters and a terminator.
    constexpr int kLine = 37;
    static std::vector<char> text;
    if (count < 0) count = 0;
    // The extra byte keeps the buffer non-empty when count is 0; filling with zeros also
    // terminates each row.
    text.assign(size_t(count) * kLine + 1, 0);
    for (int i = 0; i < count; i++) {
        char buf[256];
        if (name)
            std::snprintf(buf, sizeof buf, "%3d %s", i, name(i, context));
        else
            std::snprintf(buf, sizeof buf, "%3d", i);
        size_t len = std::strlen(buf);
        // Longer text is logged and cut, as it would otherwise run into the next row.
        if (len > kLine - 1) {
            debug_StdPrintfDummy("debug_SelectCsvWindowVal: func return string length over\n");
            len = kLine - 1;
        }
        std::memcpy(text.data() + size_t(i) * kLine, buf, len); // the row's end stays 0
    }
    return debug_SelectCsvWindow(title, x, y, lines, text.data(), kLine, 0, 0, count, cursor);
}

void debugListRevealLine(char* line) {
    reveal(line, debugListReveal);
}

// _debug_SelectCsvWindow advances the same counter itself, so calling this in a frame that also
// draws a list window doubles the speed.
void debugListRevealStep() {
    if (debugListReveal < 65535) debugListReveal += systemStatus.FRAME_STEP;
}

void debug_Menu_off() {
    selectMode = 0;
}

void debug_Menu() {
    // R2 with R3 moves the girl to the boy's root position, whatever mode the menu is in; both
    // objects must exist.
    if (held(kR2) && pressed(kR3) && boyGObj && girlGObj) {
        float pos[4];
        GetRootPosition(boyGObj, pos);
        SetDirectRootPosition(girlGObj, pos);
    }
    // Returns at once because the list window reads Select as "leave" and the same press would
    // close the menu again.
    if (!held(kR2) && pressed(kSelect) && selectMode == 0) {
        debugBackGroundDisableFlag = 1;
        selectMode = 1;
        selectId = 0;
        return;
    }
    if (selectMode == 1) {
        const int r =
            debug_SelectCsvWindow("DEBUG MENU", 10, 50, 11, debugMenu, int(sizeof(DebugMenu_s)),
                                  int(offsetof(DebugMenu_s, debugName)), 1, kDebugMenuRows, &selectId);
        if (r == -1) {
            selectMode = 0;
            debugBackGroundDisableFlag = 0;
        } else if (r == 1) {
            // The tool is first called on the next frame, so the Circle that chose it is not
            // passed on to it.
            first = 1;
            selectMode = 2;
        }
        debug_Printf(220, 70, 0xffffff80u, "FIXED BUG ID LIST");
        int bx = 240, by = 80;
        // Each column starts at 80 and steps by 10; with the limit 201 it holds 13 lines, with 301
        // it holds 23, and the next column begins 200 further right.
        for (int i = 0; fixedBugNumbers[i]; i++) {
            debug_Printf(bx, by, 0x80808080u, "%s", fixedBugNumbers[i]);
            by += 10;
            if (by >= (kLater ? 301 : 201)) by = 80, bx += 200;
        }
        // ctr runs from 0 to 64, so the line is hidden for 16 frames and shown for 49.
        if (ctr / 16 != 0)
            debug_Printf(220, 60, 0x80c0ff80u, "DISC VER.%s %s", kLater ? "Dec  7 2001" : "Jun 29 2001",
                         kLater ? "19:07:26" : "09:15:42");
        if (++ctr >= 65) ctr = 0;
        return;
    }
    if (selectMode == 2) {
        // An index outside the edition's rows falls back to row 0, so the table is not read past
        // its end.
        const DebugMenu_s& row = debugMenu[selectId >= 0 && selectId < kDebugMenuRows ? selectId : 0];
        if (!row.func) {
            selectMode = 0;
            debugBackGroundDisableFlag = 0;
            return;
        }
        const int r = row.func(first);
        first = 0;
        // -1 returns to the list whatever the row's flag says; other non-zero values close the
        // menu only if menuCloseFlag is set. selectId is kept, so the list comes back on the same
        // row.
        if (r == -1) {
            selectMode = 1;
        } else if (r != 0) {
            if (row.menuCloseFlag) {
                selectMode = 0;
                debugBackGroundDisableFlag = 0;
            } else {
                selectMode = 1;
            }
        }
    }
}

int debugMenuSelectMode() {
    return selectMode;
}
int debugMenuSelectId() {
    return selectId;
}
void debugMenuReset() {
    selectMode = selectId = first = ctr = 0;
    debugListReveal = 0;
    debugBackGroundDisableFlag = 0;
}

// ---- stage select ----

int debug_SelectStage(int) {
    // selectedStage is kept between visits, so the list opens on the stage last pointed at.
    const int r =
        debug_SelectCsvWindowWithLine("stage select", 10, 80, 11, stageData.data(), int(sizeof(StageData)),
                                      int(offsetof(StageData, stageName)), 0, kStageDataRows, &selectedStage);
    return debug_SelectStageMain(r, selectedStage);
}

int debug_SelectStageMain(int result, int stage) {
    // While a stage is loading the answer is 0, so the page stays open and a choice has no effect.
    if (systemStatus.GAME_LOADING) return 0;
    if (result != 1) return result;
    debug_StdPrintfDummy("stage:%d\n", stage);
    // Stage 0 and numbers without a row start no switch, but the result 1 is still returned and
    // the page ends as usual.
    if (stage <= 0 || !stageIsRow(stage)) return result;
    // Stages whose data file name contains "NOCD_" are likewise passed over.
    if (std::strstr(stageData[size_t(stage)].datafilename, "NOCD_")) return result;
    // The current stage number is noted before the switch to the new one is requested.
    mpegPlayReturnStage = stage_no;
    soundDataSegAllClose(0, 2);
    enable_game_pause = 1;
    seEnvForceClose = 1;
    kanbanInit(0);
    gflagOn(GFLAG_LOADED_1ST_STAGE);
    stgmgrForceSwitch(stage);
    gflagOff(GFLAG_DEMO_SKIP_ENABLE);
    ACTGame_SetActors_Debug(stage, 1);
    return result;
}

// ---- Target Object ----

namespace {
int select_id, targetFrames;
// targetBefore is the camera's target on entry, wanted again on Cross; targetShown is the object
// now blinking, and targetSavedMask belongs to it.
GObj *targetBefore, *targetShown;
uint32_t targetSavedMask;

// The object of a scene id, when it is in use.
GObj* sceneObject(int id) {
    // An object whose own id is 0 counts as not in use.
    GObj* g = GetGObjP(id);
    return g && g->id ? g : nullptr;
}
} // namespace

// Only drops the pointers and writes nothing through them, so the objects they named need not
// exist any more.
void init_debug_menu() {
    select_id = 0;
    CurrentTargetGObjSub = nullptr;
    targetShown = targetBefore = nullptr;
}

// An id with no object, or a kind outside the table, gives an empty name, so its row shows the
// number alone.
const char* debug_TargetGObj_Func(int id, void*) {
    const GObj* g = sceneObject(id);
    if (!g || g->kind < 0 || g->kind >= kObjKindRows) return "";
    return objKindData[size_t(g->kind)].name;
}

int debug_TargetGObj(int firstFrame) {
    if (firstFrame) {
        targetBefore = CameraGetTarget();
        targetShown = nullptr;
        const int id = targetBefore ? GetGObjId(targetBefore) : -1;
        // Without a current target, or when its id is negative, the list starts at 0.
        select_id = id < 0 ? 0 : id;
        targetFrames = 0;
    }
    const int r = debug_SelectCsvWindowVal("object target", 10, 60, 10, GetMaxGObj(), &select_id,
                                           debug_TargetGObj_Func, nullptr);
    // Evaluated every frame and not just on Circle, so the camera follows the cursor. An id not in
    // use leaves the previous object shown.
    GObj* g = sceneObject(select_id);
    if (g && g != targetShown) {
        CameraSetMode(2);
        CameraChangeTargetParallel(targetShown ? targetShown : targetBefore, g);
        // The old object gets its mask back before the variable is reused for the new one; the
        // other way round its original value would be lost.
        if (targetShown) targetShown->target_obj = targetSavedMask;
        targetSavedMask = g->target_obj;
        targetShown = g;
        CurrentTargetGObj = g;
        Camctrl_SetTarget(g, nullptr, 3);
    }
    if (targetShown) debug_Printf(16, 16, 0xffffffffu, "GObj address:%p", static_cast<void*>(targetShown));
    // Inverting all bits every 8th frame makes the object blink, and a second inversion restores
    // the mask, giving a cycle of 16 frames.
    if (targetShown && ++targetFrames % 8 == 0) targetShown->target_obj = ~targetShown->target_obj;
    if (r == 1 || r == -1) {
        // The page may end while the mask is inverted, so the saved value is written back on both
        // ways out.
        if (targetShown) targetShown->target_obj = targetSavedMask;
        // Cross gives the camera back to its earlier target; Circle leaves it on the chosen
        // object.
        if (r == -1 && targetBefore) {
            Camctrl_SetTarget(targetBefore, nullptr, 3);
            CurrentTargetGObj = targetBefore;
        }
        targetShown = nullptr;
    }
    return r;
}

// ---- rows without a page ----

int debug_GameOver(int) {
    selectMode = 0;
    return -1;
}

int debug_EndingDemo(int) {
    selectMode = 0;
    return -1;
}

int debug_BackStageTest(int) {
    backStageProcessInStage(10000000.0f);
    return 1;
}

// Gives other sources access to snapShotRow, which is local to this one.
int debug_SnapShotTool(int f) {
    return snapShotRow(f);
}

// The girl's hint timers live in the interest objects' records, which this tree does not have
// yet: the walk finds no record to start.
int debug_HintStart(int) {
    return 1;
}

int debug_TsuresariTimeZero(int) {
    backStageChaseCntClear();
    return 1;
}

int debug_GirlPadControlReset(int value) {
    // Only the value 1 has an effect; any other leaves girlPadControl as it is.
    if (value == 1) girlPadControl = 1;
    return 1;
}
