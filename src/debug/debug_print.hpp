// Debug text: debug_Printf queues formatted lines at layout positions (640 x 224, top left);
// the renderer's debug_FlushFont draws the frame's queue at the swap and empties it.
#pragma once

#include <cstdint>

inline constexpr int kDebugFontLines = 128;
inline constexpr int kDebugFontChars = 96;

struct DebugFontLine {
    int16_t x, y;
    uint32_t color; // 0xRRGGBB and a byte that is not used
    char text[kDebugFontChars];
};

// Filled by src/debug/debug_print.cpp; src/render/font.cpp draws and empties it.
extern DebugFontLine debugFontLine[kDebugFontLines];
// Written by src/debug/debug_print.cpp and src/render/font.cpp.
extern int32_t debugFontLines;

// The grey of the debug letters and lines.
inline constexpr uint32_t kDebugFontColour = 0xcccccc00u;

void debug_Printf(int x, int y, uint32_t color, const char* fmt, ...) __attribute__((format(printf, 4, 5)));
