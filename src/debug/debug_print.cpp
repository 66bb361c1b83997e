#include "src/debug/debug_print.hpp"

#include "src/render/dl.hpp"
#include "src/render/font.hpp"

#include <cstdarg>
#include <cstdio>

DebugFontLine debugFontLine[kDebugFontLines];
int32_t debugFontLines;
int32_t texturetranssize, textures, texregs;

void debug_Printf(int x, int y, uint32_t color, const char* fmt, ...) {
    // A full queue drops the line: the text is for this frame only.
    if (debugFontLines >= kDebugFontLines) return;
    DebugFontLine& l = debugFontLine[debugFontLines++];
    l.x = int16_t(x), l.y = int16_t(y), l.color = color;
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(l.text, sizeof l.text, fmt, ap);
    va_end(ap);
}

void debug_FlushFont() {
    for (int i = 0; i < debugFontLines; i++) {
        const DebugFontLine& l = debugFontLine[i];
        font_PrintCells(l.x, l.y, l.color, l.text, DL_DEBUG);
    }
    debugFontLines = 0;
}
