#include "src/debug/debug_print.hpp"

#include <cstdarg>
#include <cstdio>

DebugFontLine debugFontLine[kDebugFontLines];
int32_t debugFontLines;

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
