/*
 * Draws strings as one textured sprite per glyph in the DL_FONT list. Both font_Print forms open a
 * packet through openFontPacket, which uploads the texture and sets the drawing state and one
 * colour for the whole string, then walk the bytes and close the packet. The layout form applies
 * the case rule and places each glyph through disp; the aligned form measures the line first, then
 * repeats the walk to draw it. A null string or an absent font returns before a packet is open, so
 * every opened packet is closed exactly once.
 */
#include "src/render/font.hpp"

#include "qr_config.hpp"
#include "platform/rast.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"

#include <cstring>

namespace {

// Middle of the rasteriser's coordinate space in sixteenths of a pixel (2048 * 16); positions
// below are offsets from it.
constexpr uint32_t kCentre = 32768;

bool separator(char c) {
    return c == ' ' || c == '&' || c == '(' || c == ',' || c == '-' || c == '<' || c == '[' || c == '{';
}

// Uploads the font for list pri and opens its packet; false when there is no font.
bool openFontPacket(int pri, uint64_t rgbaq) {
    // The upload goes ahead of the packet start, and a false return leaves nothing open, so the
    // caller must then skip tqx_EndPacketPath1.
    const int no = tex_GetTextureNo("font");
    if (no < 0) return false;
    texturetranssize += tex_TransTexture(no, pri);
    tqx_StartPacketPriPath1(pri);
    tqx_SetRzReg(RAST_ZBUF_1, 0x300000c0);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ALPHA_1, 68);
    tqx_SetRzReg(RAST_TEX1_1, 96);
    tqx_SetRzReg(RAST_RGBAQ, rgbaq);
    return true;
}

void sprite(uint32_t u0, uint32_t v0, int32_t x0, int32_t y0, uint32_t u1, uint32_t v1, int32_t x1,
            int32_t y1) {
    tqx_SetRzReg(RAST_PRIM, 0x156);
    // Each corner sends its UV before its XYZ2, because the XYZ2 write submits the vertex with the
    // UV current at that moment.
    tqx_SetRzReg(RAST_UV, rastUV(u0, v0));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(uint32_t(x0), uint32_t(y0), 0xffffffffu));
    tqx_SetRzReg(RAST_UV, rastUV(u1, v1));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(uint32_t(x1), uint32_t(y1), 0xffffffffu));
}

} // namespace

// Keeps a capital only at the start or after a separator: "HELLO WORLD" becomes "Hello World". At
// most outBytes - 1 characters are copied, so outBytes 4 gives "Hel" and its terminator.
void font_ApplyCase(const char* in, char* out, int outBytes) {
    bool wordStart = true;
    int n = 0;
    for (; in[n] && n < outBytes - 1; n++) {
        char c = in[n];
        if (!wordStart && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        wordStart = separator(in[n]);
        out[n] = c;
    }
    if (outBytes > 0) out[n] = 0;
}

void disp(int code, int x, int y, int w, int h, int u, int v, int) {
    (void)code;
    // Multiplying by the screen size before dividing keeps the sixteenths. 5124 is half of 640
    // pixels in sixteenths plus 4, a quarter pixel; 1796 is the same for half of 224 lines.
    const int32_t x0 = ((x * 16 - 5124) * ScreenWidth) / 640 + int32_t(kCentre);
    const int32_t y0 = ((y * 16 - 1796) * ScreenHeight) / 224 + int32_t(kCentre);
    // Texel coordinates are in sixteenths, so the + 8 starts half a texel in. The factor 10
    // instead of 16 makes a 20-texel cell 12.5 layout lines tall.
    sprite(uint32_t(u * 16 + 8), uint32_t(v * 16 + 8), x0, y0, uint32_t((u + w) * 16), uint32_t((v + h) * 16),
           x0 + (w * 16) * ScreenWidth / 640, y0 + (h * 10) * ScreenHeight / 224);
}

void font_Print(int dx, int dy, uint32_t col, const char* str) {
    if (!str) return;
    if (!openFontPacket(DL_FONT, rastRGBAQ(col >> 24, col >> 16, col >> 8, col, 1.0f))) return;
    int x = dx;
    bool wordStart = true;
    for (const char* s = str; *s; s++) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (!wordStart && c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
        wordStart = separator(*s);
        if (c == ' ') {
            x += 4;
            continue;
        }
        int first, last;
        font_Extent(c, first, last);
        // An extent of 0-0 means no glyph, which includes bytes of 128 and above; it only moves
        // the pen.
        if (first == 0 && last == 0) {
            x += 10;
            continue;
        }
        const int w = last - first + 1;
        disp(c, x, dy, w, kFontCell, first + font_CellU(c), font_CellV(c), 0);
        x += w + 2;
    }
    tqx_EndPacketPath1();
}

void font_Print(uint32_t col, const char* str, int align, RGBA tint, float x, float y) {
    if (!str) return;
    // Colour tints are neutral at 255, but alpha is neutral at 128 because of the shift by 7.
    const uint32_t r = (col >> 24) * tint.r / 255, g = ((col >> 16) & 255) * tint.g / 255,
                   b = ((col >> 8) & 255) * tint.b / 255, a = ((col & 255) * tint.a) >> 7;
    if (!openFontPacket(DL_FONT, rastRGBAQ(r, g, b, a, 1.0f))) return;
    // Width of the line; "{...}" is neither measured nor drawn.
    int width = 0;
    bool skip = false;
    for (const char* s = str; *s; s++) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (skip || c == '{') {
            // An unclosed brace hides the rest of the line, while a lone closing brace is treated
            // as an ordinary character.
            skip = c != '}';
            continue;
        }
        int first, last;
        font_Extent(c, first, last);
        const int w = last - first + 1;
        // Must agree with the pen steps below: a glyph 5 wide counts 8, since drawing moves 1
        // before it, widens it to 6 and adds 1 after.
        width += (c == ' ' || (first == 0 && last == 0)) ? 8 : w < 7 ? w + 3 : w + 1;
    }
    float px = x * float(ScreenWidth) / 640.0f, py = y;
    switch (align) {
        case 0: px += float(ScreenWidth / 2 - width / 2); break;
        case 1: px += 4.0f; break;
        case 2: px += float(ScreenWidth - width - 4); break;
        default: px = 0.0f, py = 0.0f; break;
    }
    // Keeps glyph proportions as the width changes: 20 lines at 640, 25 at 512.
    const int h = 12800 / (ScreenWidth > 0 ? ScreenWidth : 1);
    skip = false;
    for (const char* s = str; *s; s++) {
        unsigned char c = static_cast<unsigned char>(*s);
        if (skip || c == '{') {
            skip = c != '}';
            continue;
        }
        if (c == ' ') {
            px += 8.0f;
            continue;
        }
        int first, last;
        font_Extent(c, first, last);
        if (first == 0 && last == 0) {
            px += 9.0f;
            continue;
        }
        int w = last - first + 1;
        if (w < 7) px += 1.0f, w += 1;
        const int cu = font_CellU(c), cv = font_CellV(c);
        const int32_t x0 = int32_t(px * 16.0f) - (ScreenWidth / 2) * 16 + int32_t(kCentre);
        const int32_t y0 = int32_t(py * 16.0f) - (ScreenHeight / 4) * 16 + int32_t(kCentre);
        // The texel span runs one past the glyph: extent 3 to 7 reads 6 texels and, after the
        // widening above, is drawn 6 pixels wide.
        sprite(uint32_t((cu + first) * 16), uint32_t(cv * 16), x0, y0, uint32_t((cu + last + 2) * 16),
               uint32_t((cv + kFontCell) * 16), x0 + w * 16, y0 + h * 16);
        px += float(w + 1);
    }
    tqx_EndPacketPath1();
}
