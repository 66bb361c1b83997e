/*
 * Builds point lists for the debug font and turns formatted text into draw calls through
 * registered hooks. The face and outline masks come from font8 and are packed into one shared
 * point array that dfont points into. Immediate text is recorded for the frame and drawn at once,
 * while window text waits in debug_font_printf_buf until the flush. debug_FlushFont also empties
 * the frame's record, so debugFontLine has to be read before it.
 */
#include "src/debug/debug_print.hpp"

#include "src/debug/debug_vars.hpp"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Every glyph's points: at most 10 x 10 each.
DFontPoint fontPoints[256 * 100];

} // namespace

uint16_t font8front[256][10];
uint16_t font8back[256][16];
DFont dfont[256];
DebugFontHooks debugFontHooks;
DebugFontLine debugFontLine[kDebugFontLines];
int32_t debugFontLines;
DFP debug_font_printf_buf[kDebugWindowLines];
int32_t debug_font_printf_counter, charNumH = 10;

namespace {
// The shared empty packet: no points, it only starts the program.
const DFontPoint emptyPacket[1] = {};
} // namespace

void debug_makeBackImage() {
    for (int g = 0; g < 256; g++) {
        uint16_t* face = font8front[g];
        uint16_t* back = font8back[g];
        std::memset(face, 0, sizeof font8front[g]);
        std::memset(back, 0, sizeof font8back[g]);
        for (int r = 0; r < 8; r++) face[r + 1] = uint16_t(font8[g][r] << 1);
        // A 3 x 3 dilation moved one column right, less the face: the rim lies above and
        // below each stroke and two columns to its right. Row 9 takes the rim under row 8.
        auto wide = [&](int r) -> uint32_t {
            // The rows asked for run from -1 to 10, so those outside the cell count as empty.
            if (r < 0 || r > 9) return 0;
            const uint32_t f = face[r];
            return f | f << 1 | f >> 1;
        };
        for (int r = 0; r <= 9; r++) {
            const uint32_t d = wide(r - 1) | wide(r) | wide(r + 1);
            // One font pixel in column 0 gives face 0x02, widened 0x07 and shifted 0x0e. Its own
            // row keeps 0x0c as rim, and the rows above and below keep 0x0e.
            back[r] = uint16_t((d << 1) & ~uint32_t(face[r]));
        }
    }
    debug_MakeFont();
}

void debug_MakeFont() {
    int used = 0;
    for (int g = 0; g < 256; g++) {
        // Glyphs are packed end to end. The array has room for 100 points for each of 256 glyphs,
        // so even full cells cannot overrun it, and a rebuild overwrites the same storage.
        DFontPoint* p = fontPoints + used;
        int n = 0;
        for (int r = 0; r <= 9; r++)
            for (int c = 0; c <= 9; c++) {
                const bool f = (font8front[g][r] >> c) & 1, o = (font8back[g][r] >> c) & 1;
                if (!f && !o) continue;
                p[n++] = {float(c), float(r), f ? kDebugFaceDepth : kDebugOutlineDepth, f ? 0u : 1u};
            }
        // An empty glyph keeps a valid pointer to the shared packet and adds nothing to the array.
        if (!n) {
            dfont[g] = {1, emptyPacket, 0};
            continue;
        }
        dfont[g] = {n + 3, p, n};
        used += n;
    }
}

void debug_PrintFont(int x, int y, uint32_t color, const char* text) {
    // Without a registered hook the text is dropped here, but printLine has already recorded it.
    if (text && debugFontHooks.printFont) debugFontHooks.printFont(x, y, color, text);
}

namespace {

void printLine(int x, int y, uint32_t color, const char* text) {
    // Once 128 lines are recorded, further ones are still drawn but leave no record. The record
    // keeps at most 95 characters, while the hook gets the whole string.
    if (debugFontLines < kDebugFontLines) {
        DebugFontLine& l = debugFontLine[debugFontLines++];
        l.x = int16_t(x), l.y = int16_t(y), l.color = color;
        const size_t n = strnlen(text, sizeof l.text - 1);
        std::memcpy(l.text, text, n);
        l.text[n] = 0;
    }
    debug_PrintFont(x, y, color, text);
}

} // namespace

void debug_Printf(int x, int y, uint32_t color, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    printLine(x, y, color, buf);
}

// The format may use int conversions only, four at most; spare arguments are ignored.
void debug_Printf2(int x, int y, uint32_t color, const char* fmt, int a0, int a1, int a2, int a3) {
    char buf[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(buf, sizeof buf, fmt, a0, a1, a2, a3);
#pragma GCC diagnostic pop
    printLine(x, y, color, buf);
}

void debug_PrintFontf(int x, int y, const char* fmt, ...) {
    if (!fmt) return;
    char line[256];
    int n = 0;
    auto put = [&](const char* s) {
        while (*s && n < int(sizeof line) - 1) line[n++] = *s++;
    };
    auto end = [&] {
        line[n] = 0;
        // The flag is tested at each line end, not at entry, so the arguments are consumed in the
        // same way whether or not anything is drawn. An empty line still moves y down by 8.
        if (debug_font_flag & 1) debug_Printf(x, y, 0xffffff00u, "%s", line);
        n = 0;
        y += 8;
    };
    va_list ap;
    va_start(ap, fmt);
    for (const char* s = fmt; *s; s++) {
        char part[64];
        if (*s == '\n') {
            end();
            continue;
        }
        if (*s != '%') {
            const char c[2] = {*s, 0};
            put(c);
            continue;
        }
        switch (*++s) {
            case 'f': std::snprintf(part, sizeof part, "%f", va_arg(ap, double)); break;
            case 'd': std::snprintf(part, sizeof part, "%d", va_arg(ap, int)); break;
            case 'x': std::snprintf(part, sizeof part, "%x", va_arg(ap, unsigned)); break;
            // A lone % at the end steps back, so that the loop's increment lands on the terminator
            // and not beyond it.
            case 0: s--; [[fallthrough]];
            // An unknown conversion prints nothing and takes no argument. With "%5d" the 5 is
            // swallowed, the d is printed as a letter, and the int stays for the next conversion.
            default: part[0] = 0; break; // "debug_PrintFontf error" on the switched-off console
        }
        put(part);
    }
    va_end(ap);
    // Text after the last newline still needs its own line; a format ending in a newline adds
    // none.
    if (n) end();
}

void debug_PrintfDummy(int, int, uint32_t, const char*, ...) {}
void debug_PrintFontWindowDummy(uint32_t, const char*, ...) {}
void debug_StdPrintfDummy(const char*, ...) {}

void debug_DispQW(const void* addr, int size) {
    const auto* b = static_cast<const uint8_t*>(addr);
    // Addresses below 4 GiB print as eight digits; longer host addresses keep all theirs.
    const unsigned long a = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(addr));
    if (size == 0) {
        std::printf("(addr 0x%08lx <fl>) : ", a);
        for (int i = 0; i < 4; i++) {
            float f;
            // The copy lets addr have any alignment.
            std::memcpy(&f, b + i * 4, 4);
            std::printf("%12f ", double(f));
        }
        std::printf("\n");
        return;
    }
    if (size != 1 && size != 2 && size != 4 && size != 8 && size != 16) return;
    std::printf("(addr 0x%08lx <%2d>) : ", a, size);
    for (int e = 0; e < 16; e += size) {
        if (e) std::printf(" ");
        // Bytes go from the highest address down, so 01 02 03 04 in memory with size 4 prints as
        // 04030201.
        for (int i = size - 1; i >= 0; i--) std::printf("%02x", b[e + i]);
    }
    std::printf("\n");
}

void debug_DispMatrix(const float (*m)[4]) {
    for (int r = 0; r < 4; r++) debug_DispQW(m[r], 0);
}

void debug_PrintMatrix(const float (*m)[4]) {
    for (int r = 0; r < 4; r++)
        debug_StdPrintfDummy("%f %f %f %f\n", double(m[r][0]), double(m[r][1]), double(m[r][2]),
                             double(m[r][3]));
    debug_StdPrintfDummy("\n");
}

namespace {

// A full window scrolls up by one line.
void scrollWindow() {
    // Callers run this after each step of the counter, which keeps it below charNumH and so a
    // valid index into the buffer.
    if (debug_font_printf_counter < charNumH) return;
    for (int i = 1; i < charNumH; i++) debug_font_printf_buf[i - 1] = debug_font_printf_buf[i];
    debug_font_printf_counter = charNumH - 1;
    debug_font_printf_buf[debug_font_printf_counter].str[0] = 0;
}

} // namespace

// Writes one window line at the counter. Only a newline at the start or end of the text moves the
// counter, and one in the middle is stored as a character. Without a closing newline the next call
// overwrites the line: "a" then "b" leaves just "b", while "a\n" then "b" leaves both.
void debug_PrintFontWindow(uint32_t color, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    const char* s = buf;
    if (*s == '\n') s++, debug_font_printf_counter++;
    scrollWindow();
    size_t len = std::strlen(s);
    const bool newline = len && s[len - 1] == '\n';
    if (newline) len--;
    // The length is cut to 50 after the newline is taken off, so a long line still advances the
    // window.
    if (len > size_t(kDebugWindowChars)) len = kDebugWindowChars;
    DFP& l = debug_font_printf_buf[debug_font_printf_counter];
    std::memcpy(l.str, s, len);
    l.str[len] = 0;
    l.col = color;
    if (newline) {
        debug_font_printf_counter++;
        scrollWindow();
    }
}

void debug_FlushFontWindow() {
    if (!debug_window_flag) return;
    // The window is anchored to the bottom of the 224-line layout. With 10 lines the text starts
    // at y 140 and the box covers 138 to 222.
    const int y = 224 - (charNumH * 8 + 4);
    if (debugFontHooks.windowBox)
        debugFontHooks.windowBox(16 - 4, y - 2, kDebugWindowChars * 12 + 8, charNumH * 8 + 4);
    // The counter can exceed the height after the window has been made smaller, so the last row
    // drawn is capped. The rows go straight to debug_PrintFont and never enter debugFontLine.
    const int last = debug_font_printf_counter < charNumH ? debug_font_printf_counter : charNumH - 1;
    for (int i = 0; i <= last; i++)
        debug_PrintFont(16, y + 8 * i, debug_font_printf_buf[i].col, debug_font_printf_buf[i].str);
}

void debug_FlushFont() {
    debug_FlushFontWindow();
    debugFontLines = 0;
}

void debug_ClearFontWindow() {
    for (DFP& l : debug_font_printf_buf) l = {};
    debug_font_printf_counter = 0;
}

void debug_ResizeFontWindowHeight(int lines) {
    // The window holds kDebugWindowLines lines.
    charNumH = lines < 1 ? 1 : lines > kDebugWindowLines ? kDebugWindowLines : lines;
}
