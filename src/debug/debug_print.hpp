// Debug text: the 8 x 8 font `font8` and the glyphs built from it at each stage start (a face
// and an outline a glyph, one point each pixel), `debug_Printf` and its relatives, which draw at
// once through the drawing the debug tools register, and the text window drawn at the swap.
// Positions are layout units (640 x 224, top left).
#pragma once

#include "src/debug/debug_font8.hpp"

#include <cstdint>

// Built by debug_makeBackImage: rows of 16-bit masks (bit n column n), the face one column right
// and one row down of font8 (rows 1..8), the outline around it (rows 0..9).
extern uint16_t font8front[256][10];
extern uint16_t font8back[256][16];

inline constexpr uint32_t kDebugFaceDepth = 0x7f7fffffu, kDebugOutlineDepth = 0x7effffffu;
// One point of a glyph's ready packet: cell column and row, depth bits, kind 0 face / 1 outline.
struct DFontPoint {
    float x, y;
    uint32_t depth, kind;
};
// A glyph: `size` 16-byte packet words (points + 3; 1 for an empty glyph), `p` its points
// (null before the font is built), `n` the number of points.
struct DFont {
    int32_t size;
    const DFontPoint* p;
    int32_t n;
};
extern DFont dfont[256];

void debug_makeBackImage(); // ends with debug_MakeFont
void debug_MakeFont();

// Drawing registered by the debug tools: one line of text (box and glyphs) and the window's box.
struct DebugFontHooks {
    void (*printFont)(int x, int y, uint32_t color, const char* text);
    void (*windowBox)(int x, int y, int w, int h);
};
extern DebugFontHooks debugFontHooks;

// The lines printed in this frame (for tests and traces), emptied by debug_FlushFont.
inline constexpr int kDebugFontLines = 128;
inline constexpr int kDebugFontChars = 96;
struct DebugFontLine {
    int16_t x, y;
    uint32_t color; // 0xRRGGBB and a byte that is not used
    char text[kDebugFontChars];
};
extern DebugFontLine debugFontLine[kDebugFontLines];
extern int32_t debugFontLines;

// The grey of the debug letters and lines.
inline constexpr uint32_t kDebugFontColour = 0xcccccc00u;

void debug_Printf(int x, int y, uint32_t color, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
void debug_Printf2(int x, int y, uint32_t color, const char* fmt, int a0, int a1, int a2, int a3);
void debug_PrintFont(int x, int y, uint32_t color, const char* text);
// Only %f, %d and %x; lines drawn in white while value 1 of debug_font_flag is set.
void debug_PrintFontf(int x, int y, const char* fmt, ...);
void debug_PrintfDummy(int x, int y, uint32_t color, const char* fmt, ...);
void debug_PrintFontWindowDummy(uint32_t color, const char* fmt, ...);
void debug_StdPrintfDummy(const char* fmt, ...);

// Console dumps. debug_DispQW: 16 bytes at addr as four floats (size 0) or as elements of 1, 2,
// 4, 8 or 16 bytes in hexadecimal, most significant byte first; other sizes print nothing.
void debug_DispQW(const void* addr, int size);
// A 4 x 4 float matrix, row by row as debug_DispQW's floats.
void debug_DispMatrix(const float (*m)[4]);
// The rows with "%f %f %f %f" on the switched-off console.
void debug_PrintMatrix(const float (*m)[4]);

// The text window: 27 lines of 50 characters, charNumH shown.
inline constexpr int kDebugWindowLines = 27;
inline constexpr int kDebugWindowChars = 50;
struct DFP {
    uint32_t col;
    char str[kDebugWindowChars + 1];
};
extern DFP debug_font_printf_buf[kDebugWindowLines];
extern int32_t debug_font_printf_counter, charNumH;

void debug_PrintFontWindow(uint32_t color, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void debug_FlushFont();
void debug_FlushFontWindow();
void debug_ClearFontWindow();
void debug_ResizeFontWindowHeight(int lines);
