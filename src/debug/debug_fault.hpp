// The fault screens: a text screen of 26 x 256 coloured cells shown 50 columns at a time in the
// 8 x 8 font, drawn straight to the rasteriser in direct packets (two halves of a scratchpad
// stand-in, sent on channel 1), because the game's lists and threads cannot be trusted then.
// The assertion report (debug_assert), the processor exception report (debugJXExceptionMain,
// built, never installed) with its trace-file lookups, and "WOX DEAD".
#pragma once

#include "platform/rz.hpp"

#include <cstdint>

struct Letter {
    int32_t col; // red bits 24-31, green 16-23, blue 8-15
    uint8_t c;
};
inline constexpr int kScrRows = 26, kScrCols = 256, kWinCols = 50;
extern Letter scr[kScrRows][kScrCols];
extern int32_t locX, locY, hScr;
extern int32_t kru1DoubleBufferID;
extern char messageFromOutside[1024];

// What the screens need of the layers above (registered by the program at start-up; without it
// the reports are printed only): the display's double buffer and index, its re-initialisation
// and frame reduction, the controllers, the threads, the disc.
struct DebugFaultHooks {
    QuvRzDBuff* db;
    void (*resetDisplay)();
    void (*reduction)();
    void (*destroyThreads)();
    void (*padEnable)();
    void (*keyInput)();
    uint32_t (*padPress)();
    uint32_t (*padRepeat)();
    void (*discIdle)();
};
extern DebugFaultHooks debugFaultHooks;

// Text screen.
void clearScreen();
void putString(uint32_t colour, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void drawWin();
void baseFunc();
void saveBack();
void syncRZ();

// Direct drawing (centre origin, depth 0x800000).
void OpenKru1DirectPacket();
void CloseKru1DirectPacket();
void SendKru1DirectPacket();
void drawSprite(int cr, int cg, int cb, int ca, int x0, int y0, int x1, int y1, int textured);
void PutFont(int c, int x, int y);
void SetPrimColor(uint32_t prim, int cr, int cg, int cb, int ca);
void SetPrimColorTex(uint32_t prim, int cr, int cg, int cb, int ca, int uv);
void SetDrawEnvironment(int mode);
void SetTextureWithFrameBuffer(int frameBase);
void SetTexDrawEnvironment(int areaBase);
void SetDrawnTextureEnvironment(int areaBase);
void RestoreNormalDrawEnvironment(QuvRzDBuff* disp, int buffer, int field);
void resetPath();
void resetRZ();
// Packets sent on channel 1 since start (tests).
int debugFaultPackets();

// The assertion report written into the cleared text screen.
void debugAssertReport(const char* file, int line, const char* msg);
// The fault hook's screen: the console lines, then (with a display registered) the report
// drawn into both buffers; false when it was only printed. `again`: an assertion during one.
bool debugAssertScreen(const char* file, int line, const char* msg, bool& again);
// One more frame of the report (the endless loop of an assertion during an assertion).
void debugAssertRedraw();

// The exception screen.
struct TraceUnit {
    int32_t adr, ofs, stackSize, raOffset;
};
struct GPRInfo {
    uint32_t value;
    const char* name;
};
struct DebugExceptionInfo {
    int32_t code;
    const char* name;
};
inline constexpr int kDebugExceptionCodes = 11;
extern const DebugExceptionInfo debugExceptionInfo[kDebugExceptionCodes];
extern GPRInfo gprInfo[32];
extern int32_t nbLtts;
// The stack the walk may read: host bytes standing for console addresses base .. base + bytes.
struct DebugStackBlock {
    const uint8_t* host;
    uint32_t base, bytes;
};
extern DebugStackBlock debugExceptionStack;

void debug_SetExceptionMessage(const char* message);
// Installs the handler for the 11 codes; the line-trace table goes into buffer (at most
// capacity bytes are read into it).
void debugExceptionInit(void* tableBuffer, int capacity);
void debugWOXExceptionInit();
void initLineTraceTable();
TraceUnit* traceLine(TraceUnit* out, char* text, uint32_t address);
void dispSource(const TraceUnit* unit, int lines);
void display(int code, uint32_t cause, uint32_t epc, uint32_t badVAddr, uint32_t badPAddr);
const char* debugExceptionName(int code);
// One frame of the report's views: 0x20 newly pressed goes 0 -> 1 -> 2 -> 0, the screen rebuilt.
// Returns the view.
int debugExceptionView(uint32_t press, int code, uint32_t cause, uint32_t epc, uint32_t badVAddr,
                       uint32_t badPAddr);
void debugJXExceptionMain(uint32_t status, uint32_t cause, uint32_t epc, uint32_t badVAddr, uint32_t badPAddr,
                          const uint32_t (*regs)[4]);
[[noreturn]] void debugWOXExceptionMain();
