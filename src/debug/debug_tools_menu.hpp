// The debug menu (debug_Menu, once a frame), the list window every debug page picks an entry
// with, the option page debug_Mode with its table and its host file "thisIsYourDebugOption",
// stage select and the camera's target page. A tool function takes `first` (1 on its first
// frame) and returns 0 to run on, -1 for the list, anything else to finish.
#pragma once

#include "qr_config.hpp"

#include <cstdint>

struct GObj;

using DebugToolFunc = int (*)(int first);

struct DebugMenu_s {
    const char* debugName;
    DebugToolFunc func; // null: the row closes the menu
    int menuCloseFlag;  // 1 closes the menu when the tool finishes
};

// One option row: name is a blank, the name and blanks to 20 characters; label holds
// max - mini + 1 texts or is null for a plain number; resetFunc gets every new value.
struct MenuList {
    const char* name;
    uint32_t color;
    int32_t* flag;
    int32_t mini, max;
    const char* const* label;
    int (*resetFunc)(int value);
};

inline constexpr int kDebugModeRows = kLater ? 76 : 62;
inline constexpr int kDebugMenuRows = kLater ? 27 : 25;
// A default that debug_VariableInit leaves to the variable's owner.
inline constexpr int32_t kDebugModeKeep = INT32_MIN;

// The option rows and their defaults (sheet/debug_mode_data.cpp).
extern const MenuList (&DebugModeMenu)[kDebugModeRows];
extern const int32_t (&debugModeDefault)[kDebugModeRows];
extern const DebugMenu_s debugMenu[27]; // the first kDebugMenuRows are the edition's
extern const char* const fixedBugNumbers[];

void debug_Menu_off();

// List windows: item i's text at table + i * stride + offset (a pointer to it when indirect);
// 1 on Circle, -1 on Cross or Select, else 0.
int debug_SelectCsvWindow(const char* title, int x, int y, int lines, const void* table, int stride,
                          int offset, int indirect, int count, int* cursor);
int debug_SelectCsvWindowWithLine(const char* title, int x, int y, int lines, const void* table, int stride,
                                  int offset, int indirect, int count, int* cursor);
using DebugLineFormat = void (*)(char* out, int index, const char* text); // out holds 256 bytes
using DebugLineColour = uint32_t (*)(int index);
int _debug_SelectCsvWindow(const char* title, int x, int y, int lines, const void* table, int stride,
                           int offset, int indirect, int count, int* cursor, DebugLineFormat format,
                           DebugLineColour colour);
int debug_SelectCsvWindowWithLineColor(const char* title, int x, int y, int lines, const void* table,
                                       int stride, int offset, int indirect, int count, int* cursor,
                                       DebugLineColour colour);
using DebugValName = const char* (*)(int index, void* context);
int debug_SelectCsvWindowVal(const char* title, int x, int y, int lines, int count, int* cursor,
                             DebugValName name, void* context);

// The option page and its file.
int debug_Mode(int first);
void debug_SaveDebugOptionFile();
int debug_GetDebugOption();
int rzResetFunc(int value);

// Stage select: the page and the switch it asks for.
int debug_SelectStage(int first);
int debug_SelectStageMain(int result, int stage);

// Target Object: the camera's target picked from the scene's objects.
int debug_TargetGObj(int first);
const char* debug_TargetGObj_Func(int id, void* context);

// The rows that need no page of their own.
int debug_GameOver(int first);
int debug_EndingDemo(int first);
int debug_BackStageTest(int first);
int debug_SnapShotTool(int first);
int debug_HintStart(int first);
int debug_TsuresariTimeZero(int first);
int debug_GirlPadControlReset(int value);

// The box probe: six fields (the centre, then the half-widths) picked with Up and Down and moved
// by 100 with Right and Left; the box drawn about the centre in the hand camera. -1 on Cross.
int debug_DispBox(int first);

// The list windows' typing-out for a page that draws its own list: a line cut to the reveal
// counter, and the counter's step once a frame.
void debugListRevealLine(char* line);
void debugListRevealStep();

// The test pages.
int debug_MemoryCard(int first);
int debug_STAFFROLLTest(int first);
int debug_AdpcmTest(int first);
int debug_SETest(int first);
int debug_SETestCursor();
uint32_t debugSeLineColour(int row); // white, or grey when the row's kind has no list row
int debug_reverbTest(int first);
int debugCdvdLoadInfoSegDisp(int first);
const char* debugCdvdLoadInfoLine(int row, void* segment);
inline constexpr int kDebugActGobjMax = 64;
int debug_SelectActGobj(int first);
int debug_SelectPad2ControlGobj(int first);
int debug_DispBall(int first);
// The ball probe and the collision probe: radius 100 about the boy's root (the origin without
// him); the source 100 above it and the destination at it.
int debug_CollisionTest(int first);
void debug_CollisionTestPoints(float* src, float* dst);
// The memory-card page's card line: its text and colour from a finished card information.
struct IOSMcMsg;
const char* debug_mcStatusText(const IOSMcMsg* mc, uint32_t* colour);
// The error line of a failed card request (null when the result is not negative).
const char* debug_mcErrText(const IOSMcMsg* mc);
// 1 when the result is not negative; else the error line each frame, -1 once Circle or Cross.
int debug_mcRetErrCheck(IOSMcMsg* mc);

// The motion viewer (sets debug_now_motion_viewer while it runs) and its look-at marker: two
// circles of `radius` about the target's root (the second `height` along y) and a sparkle on
// the upper one at `angle` (16-bit units).
int MotionViewer(int first);
void lookAtTest(float radius, const int32_t* colour, const int32_t* colour2, float height, float angle);
int objMenuProc();
int motKindMenuProc();
int motOriMenuProc();
void modeMessage(); // the speed and root-mode panel of the motion and request pages
float debug_MotionViewerSpeed();
int debug_MotionViewerLevel();
// For tests: the viewer on `target` (taken over elsewhere) at `page` with `motion` chosen and no
// request list.
void debug_MotionViewerSet(GObj* target, int page, int motion);

// State for tests: the menu's mode (0 closed, 1 list, 2 tool), row, the list windows' reveal
// counter and the option page's cursor.
int debugMenuSelectMode();
int debugMenuSelectId();
void debugMenuReset();
extern int32_t debugListReveal;
extern int32_t debugModeCursor;
extern int32_t selectedStage;
