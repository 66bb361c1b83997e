// The debug text's drawing (a point a pixel of each glyph's face and outline), the performance
// bars, the girl's brain bars and the statistics lines, drawn at the frame swap.
#include "src/debug/debug_tools.hpp"

#include "qr_config.hpp"
#include "platform/rast.hpp"
#include "platform/timer.hpp"
#include "src/actor/actor.hpp"
#include "src/actor/brain.hpp"
#include "src/camera/camera.hpp"
#include "src/motion/motion.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/tqx.hpp"

#include <cstdio>
#include <cstring>

namespace {

// Packed colours hold red in the top byte and alpha in the lowest, the order rgba() unpacks.
// White's alpha of 0 does not matter for text, since printCharacter puts in its own 112.
constexpr uint32_t kWhite = 0xffffff00u;
constexpr uint32_t kMarkColour = 0x0000ff80u;
constexpr uint32_t kCentre = 32768; // 2-D packets: 1/16 pixel around the centre

RGBA rgba(uint32_t c) {
    return RGBA{uint8_t(c >> 24), uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
}

// Each character's points from the glyph's ready packet, one pixel each: the face in the
// text's colour (alpha 112), the outline black.
void printCharacter(int x, int y, uint32_t color, const char* text) {
    // Scales the 640 x 224 layout to screen pixels. py is already relative to the centre (y = 112
    // gives -1), while px still counts from the left edge and is centred in the glyph loop.
    const int px = x * ScreenWidth / 640, py = y * ScreenHeight / 224 - 1 - ScreenHeight / 2;
    // Kept as a float so that fractions add up over the string instead of being lost at each
    // glyph: a ScreenWidth of 512 would give 9.6, and offsets of 0, 9, 19 and 28 pixels.
    const float advance = float(12 * ScreenWidth) / 640.0f;
    const RGBA face = {uint8_t(color >> 24), uint8_t(color >> 16), uint8_t(color >> 8), 112};
    const RGBA rim = {0, 0, 0, 112};
    tqx_StartPacketPri(DL_FONT);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    // One primitive setting and a colour a pass: a point costs one register write.
    tqx_SetRzReg(RAST_PRIM, RAST_POINT);
    // Pass 0 draws the points of the whole string's faces, pass 1 those of its outlines, so the
    // colour register is written twice per string and not once per point.
    for (uint32_t kind = 0; kind < 2; kind++) {
        const RGBA c = kind ? rim : face;
        tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(c.r, c.g, c.b, c.a, 1.0f));
        float cx = float(px);
        for (const unsigned char* s = reinterpret_cast<const unsigned char*>(text); *s; s++, cx += advance) {
            const DFont& g = dfont[*s];
            // A character without points draws nothing, but the loop step still advances cx, so it
            // leaves a gap one cell wide.
            if (!g.p) continue;
            const int ox = int(cx) - ScreenWidth / 2;
            for (int i = 0; i < g.n; i++) {
                const DFontPoint& p = g.p[i];
                if (p.kind != kind) continue;
                // Points left of or above the centre are negative here; adding kCentre brings them
                // back into the unsigned range, as -10 pixels becomes -160 and then 32608.
                const uint32_t sx = uint32_t((ox + int(p.x)) * 16) + kCentre,
                               sy = uint32_t((py + int(p.y)) * 16) + kCentre;
                tqx_SetRzReg(RAST_XYZ2, rastXYZ(sx, sy, p.depth));
            }
        }
    }
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

// Draws one string, given in layout units, by way of debugFontHooks. It needs to start packets of
// its own, so a string that arrives while another packet is open is dropped. Bit 1 of
// debug_font_flag (value 2) puts a dark box behind the text.
void printFont(int x, int y, uint32_t color, const char* text) {
    if (tqx_CheckOpen()) return;
    if (debug_font_flag & 2) {
        tqx_StartPacketPri(DL_DEBUG);
        tqx_SetZTest(0);
        tqx_SetZWrite(0);
        tqx_SetAlpha(0, SEMI_HALF, 128);
        // Moves the layout origin to the centre (320, 112) with a margin of 2 units at the left
        // and 1 at the top. The 12 units a character match printCharacter's advance: three
        // characters give a width of 40.
        const RECT box = {x - 322, y - 113, 12 * int(std::strlen(text)) + 4, 9};
        tqx_Sprite(&box, 0, nullptr, RGBA{0, 0, 0, 0x80}, 1);
        tqx_SetZWrite(1);
        tqx_SetZTest(1);
        tqx_EndPacket();
    }
    printCharacter(x, y, color, text);
}

// The window's background, from the same layout units as printFont's box but much fainter (32
// against 128). It too draws nothing while a packet is open.
void windowBox(int x, int y, int w, int h) {
    if (tqx_CheckOpen()) return;
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetAlpha(0, SEMI_HALF, 32);
    const RECT box = {x - 320, y - 112, w, h};
    tqx_Sprite(&box, 0, nullptr, RGBA{0, 0, 0, 32}, 1);
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

// Share of a timer count: 1/9000 a sixtieth (the later edition: the frame period).
float barFactor() {
    // A step of 0 or less counts as 1, which keeps the division below defined. VSYNC_TIMING 0 with
    // a step of 2 gives 30 / 270000, or 1/9000 a tick.
    if constexpr (kLater) {
        const int step = systemStatus.FRAME_STEP > 0 ? systemStatus.FRAME_STEP : 1;
        return float((60 - 10 * systemStatus.VSYNC_TIMING) / step) / 270000.0f;
    }
    return 1.0f / float(kDebugTicksPerSixtieth);
}

// The zoom as a power of two, held to -9..9 because callers use it as a shift count. Positive
// values fit 2^s periods into the strip, negative ones magnify by 2^-s.
int scale() {
    return debug_debug_bar_multiply < -9 ? -9 : debug_debug_bar_multiply > 9 ? 9 : debug_debug_bar_multiply;
}

// Turns a tick count into an x on the graph, where one period at zoom 0 runs from -256 to 256. A
// full period lands on 256 at zoom 0, on 0 at zoom 1, and on 768, cut to 320, at zoom -1.
int barX(uint32_t c) {
    const int s = scale();
    const float k = barFactor();
    const float x = s > 0 ? float(c) * 512.0f * k / float(1 << s) - 256.0f
                          : float(c) * float(1 << -s) * 512.0f * k - 256.0f;
    // The cap is applied before the conversion to int, and debug_DrawBar takes 320 as the sign
    // that the bars have run off the right edge.
    return x > 320.0f ? 320 : int(x);
}

void line(int x0, int y0, int x1, int y1, uint32_t c) {
    const int32_t a[2] = {x0, y0}, b[2] = {x1, y1};
    tqx_Line(a, b, 0, 0, rgba(c), 1);
}

void sprite(int x, int y, int w, int h, RGBA c) {
    const RECT r = {x, y, w, h};
    tqx_Sprite(&r, 0, nullptr, c, 1);
}

// bar_length is cumulative, so a mark's own time is its difference from the mark before: lengths
// of 3000 and 4500 give mark 1 a time of 1500. Mark 0 has no predecessor and keeps its whole
// length.
uint32_t markTime(int i) {
    return i > 0 ? debug_bar[i].bar_length - debug_bar[i - 1].bar_length : debug_bar[i].bar_length;
}

// State kept between frames: ctr's low bit makes the start bar flicker, and wMax and wMin hold the
// extremes for the mark that lastTarget and lastLine identify.
uint8_t ctr;
float wMax, wMin;
int lastTarget = -1, lastLine = -1;

} // namespace

// "$P" becomes the mark's own time, "$T" its time since the start item (hundredths of a percent
// of a sixtieth); any other "$x" is dropped.
void debug_MakeBarString(char* out, int outBytes, int mark) {
    if (outBytes <= 0) return;
    const DEBUG_BAR& b = debug_bar[mark];
    // The end of the mark before the start item, where "$T" counts from. A start item of 0 or less
    // counts from the beginning of the frame.
    const uint32_t base =
        debug_debug_bar_start_item > 0 ? debug_bar[debug_debug_bar_start_item - 1].bar_length : 0;
    const float k = barFactor();
    int n = 0;
    for (int i = 0; i < kDebugBarName && b.bar_name[i]; i++) {
        const char c = b.bar_name[i];
        if (c != '$') {
            // Characters beyond the buffer are skipped, which keeps the last byte for the
            // terminator.
            if (n < outBytes - 1) out[n++] = c;
            continue;
        }
        // The name may fill its array without a terminator, so the bound is checked before looking
        // ahead. A "$" at the very end stops the copy.
        const char what = i + 1 < kDebugBarName ? b.bar_name[i + 1] : 0;
        if (!what) break;
        i++;
        uint32_t t;
        if (what == 'P')
            t = markTime(mark);
        else if (what == 'T')
            t = b.bar_length - base;
        else
            continue;
        n += std::snprintf(out + n, size_t(outBytes - n), "%d", int(float(t) * 10000.0f * k));
        // snprintf returns the length it wanted, not the length it wrote, so n could pass the end
        // of the buffer; pulling it back keeps the final terminator inside.
        if (n > outBytes - 1) n = outBytes - 1;
    }
    out[n] = 0;
}

// Draws the strip, a bar per mark from the start item on, and the fill lines inside one packet.
// Text is printed before that packet opens or after it closes, because printFont draws nothing
// while one is open.
void debug_DrawBar() {
    const int s = scale();
    const bool text = debug_font_flag & 1;
    const float k = barFactor();
    // Layout centre: the labels sit left of the strip.
    if (text) {
        debug_Printf(320 - 298, 112 + 92, kWhite, "draw");
        debug_Printf(320 - 282, 112 + 102, kWhite, "cpu");
    }
    if (tqx_CheckOpen()) return;
    tqx_StartPacketPri(DL_FONT);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    tqx_SetAlpha(0, SEMI_HALF, 64);
    sprite(-257, 93, 514, 10, rgba(0x00004020u));
    line(-257, 92, -257, 104, 0x00004020u);
    line(257, 92, 257, 104, 0x00004020u);
    if (s > 0) {
        tqx_SetAlpha(0, 4, 64);
        for (int i = 0; i < (1 << s) - 1; i++) {
            // Divides the strip at the whole periods: zoom 2 shows four of them, with lines at
            // -128, 0 and 128.
            const int x = 512 / (1 << s) * (i + 1) - 256;
            line(x, 91, x, 105, 0xa0a0a0a0u);
        }
    }
    const int start = debug_debug_bar_start_item < 0 ? 0 : debug_debug_bar_start_item;
    // Subtracting the end of the mark before the start item lets the first bar shown begin at the
    // left edge. A start beyond the recorded marks leaves 0, and the loops below do nothing.
    const uint32_t base = start > 0 && start <= bar_counter ? debug_bar[start - 1].bar_length : 0;
    int prev = -256, row = 0;
    for (int i = start; i < bar_counter && prev < 320; i++) {
        const DEBUG_BAR& b = debug_bar[i];
        const int end = barX(b.bar_length - base);
        RGBA c = {b.bar_color[0], b.bar_color[1], b.bar_color[2], b.bar_color[3]};
        if (i == start) {
            // The start bar is picked out by mixing its colour with white and halving it on every
            // other call: a channel of 100 alternates between 177 and 88.
            auto light = [&](uint8_t v) { return uint8_t((v + 255) / 2 / ((ctr & 1) ? 2 : 1)); };
            c = {light(c.r), light(c.g), light(c.b), 0};
            ctr++;
        }
        tqx_SetAlpha(c.a < 128 ? 1 : 0, SEMI_HALF, c.a);
        sprite(prev, 100, end - prev, 2, c);
        // The ticks use the mark's table colour, because c may hold the lightened one. Flag 2
        // ticks every bar drawn; flag 1 ticks just the named ones, and only with text on.
        const uint32_t own = uint32_t(b.bar_color[0]) << 24 | uint32_t(b.bar_color[1]) << 16 |
                             uint32_t(b.bar_color[2]) << 8 | b.bar_color[3];
        if (debug_bar_flag == 2) line(end, 93, end, 109, own);
        if (text && b.bar_name[0]) {
            if (debug_bar_flag == 1) line(end, 93, end, 109, own);
            // Leader lines alternate between two rows, 7 units apart, so that neighbouring names
            // overlap less.
            const int ly = 111 + 7 * row;
            line(end, 110, end + 7, ly, 0x80808060u);
            line(end + 7, ly, end + 8 + 8 * int(strnlen(b.bar_name, kDebugBarName)), ly, 0x80808060u);
            row ^= 1;
        }
        prev = end;
    }
    tqx_SetAlpha(0, 4, 64);
    // Not shifted by base, so this line stays put when another start item is chosen. The two lines
    // below it take percentages: 50 ends at the centre.
    line(-256, 98, barX(bar_gifend), 98, 0xa4a4a4a4u);
    line(-256, 94, int(used_dma_memory) * 512 / 100 - 256, 94, 0x00a4a4a4u);
    line(-256, 96, int(used_dl_max) * 512 / 100 - 256, 96, 0xa4a400a4u);
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
    // Labels appear only if the last bar ended before the right limit. They repeat the bars'
    // positions, moved from centre to layout units (320) and 8 further right.
    if (prev < 320 && text) {
        row = 0;
        int p = -256;
        for (int i = start; i < bar_counter; i++) {
            const int end = barX(debug_bar[i].bar_length - base);
            char label[64];
            debug_MakeBarString(label, sizeof label, i);
            if (label[0]) {
                debug_Printf(end + 328, 216 + 7 * row, kWhite, "%s", label);
                row ^= 1;
            }
            p = end;
        }
        (void)p;
    }
    // Each list's number where its fill stands on the graph (layout centre, as the labels).
    if (text)
        for (uint32_t i = 0; i < used_dl_num && i < MAX_DL_NUM; i++)
            debug_Printf(320 - 256 + int(used_dl_memory[i]) * 512 / 100, 112 + 88, kWhite, "%d", int(i));
    if (start < bar_counter) {
        const DEBUG_BAR& m = debug_bar[start];
        const float w = float(markTime(start)) * 100.0f * k;
        // The extremes start again when the start item changes or when its index now holds a mark
        // with another line value.
        if (start != lastTarget || m.line != lastLine) wMax = wMin = w;
        wMax = w > wMax ? w : wMax;
        wMin = w < wMin ? w : wMin;
        lastTarget = start, lastLine = m.line;
        if (text)
            debug_Printf(10, ScreenHeight / 2 - 28, kWhite, "A:%p W:%1.2f%% W~%1.2f%% W_:%1.2f%%",
                         reinterpret_cast<void*>(intptr_t(m.line)), double(w), double(wMax), double(wMin));
    }
    if (text) {
        if (s >= 1)
            debug_Printf(ScreenWidth + 70, ScreenHeight / 2 - 14, kWhite, "/%d", 1 << s);
        else
            debug_Printf(ScreenWidth + 70, ScreenHeight / 2 - 14, kWhite, "x%d", 1 << -s);
        // The share of a period that the whole strip covers: 200.00 at zoom 1, 50.00 at zoom -1.
        // The integer division cuts the magnified values to hundredths, so zoom -9 shows 0.19.
        const double span = s >= 1 ? 100.0 * double(1 << s) : double(10000 / (1 << -s)) * 0.01;
        debug_Printf(ScreenWidth + 30, ScreenHeight / 2 - 24, kWhite, "%.2f%%", span);
    }
}

// The interest objects' marks of the brain bars: a cross or a square 6 units across.
void debug_DrawCrossMark(int x, int y) {
    // Neither mark function opens a packet; debug_brainBar calls them between starting and ending
    // its own.
    line(x - 3, y - 3, x + 3, y + 3, kMarkColour);
    line(x - 3, y + 3, x + 3, y - 3, kMarkColour);
}

void debug_DrawSquareMark(int x, int y) {
    line(x - 3, y - 3, x + 3, y - 3, kMarkColour);
    line(x + 3, y - 3, x + 3, y + 3, kMarkColour);
    line(x + 3, y + 3, x - 3, y + 3, kMarkColour);
    line(x - 3, y + 3, x - 3, y - 3, kMarkColour);
}

// A row per occupied target slot, its bar growing left from x = 300 with the target's level, and a
// vertical line at the brain's tension level for comparison.
void debug_brainBar() {
    if (tqx_CheckOpen()) return;
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(0, SEMI_HALF, 255);
    const float tension = brainGirl.tensionLevel;
    int y = -100;
    for (int i = 0; i < kBrainTargets; i++) {
        const BrainTarget& t = brainGirl.brainTarget[i];
        if (!t.target_gop) continue;
        // Rows are 8 units apart, the first at -96. Empty slots are skipped before y moves, so a
        // row's position does not tell the slot's index.
        y += 4;
        const float level = brainGetLevel(&brainGirl, &t);
        // Being the current target wins over the comparison: red for that one, blue below the
        // tension level, green at or above it.
        const uint32_t c = i == brainGirl.target_index ? 0xff404080u
                           : level < tension           ? 0x4040ff80u
                                                       : 0x40ff4080u;
        // 20 units a level, so the fixed lines drawn at 260 and 220 stand for levels 2 and 4.
        const int x = 300 - int(20.0f * level);
        line(x, y, 300, y, c);
        if constexpr (kLater) {
            if (t.target_gop->kind == OBJKIND_KYOMI) {
                // A square means the condition holds, a cross that it does not. From left to
                // right: view_ignore_f, visible, look_only_f; the first two sit left of the bar's
                // end, the third right of it.
                const bool square[3] = {t.view_ignore_f != 0, brainIsTargetVisible(&brainGirl, &t) != 0,
                                        t.look_only_f != 0};
                const int at[3] = {x - 15, x - 5, x + 10};
                for (int k = 0; k < 3; k++)
                    square[k] ? debug_DrawSquareMark(at[k], y) : debug_DrawCrossMark(at[k], y);
            }
        }
        y += 4;
    }
    const int tx = 300 - int(20.0f * tension);
    line(tx, -100, tx, y, 0xff404080u);
    line(260, -100, 260, y, 0x40ff4080u);
    line(220, -100, 220, y, 0x4040ff80u);
    tqx_EndPacket();
}

void debug_DispBar() {
    if constexpr (kFinal) return;
    const float k = barFactor();
    // Lengths are cumulative, so the last mark holds the total for all of them; with no marks the
    // figure is 0.
    const uint32_t last = bar_counter ? debug_bar[bar_counter - 1].bar_length : 0;
    const int cpu = int(float(last) * 100.0f * k), gpu = int(float(bar_gifend) * 100.0f * k);
    const bool text = debug_font_flag2 || (debug_font_flag & 1);
    if (text) debug_Printf(10, 10, kWhite, "C%03d G%03d F%d", cpu, gpu, int(GlobalTimer));
    if (debug_brain_bar_flag) debug_brainBar();
    if (debug_bar_flag) debug_DrawBar();
    // Texture traffic alone is enough to show the line, so strips can be 0 here and the average
    // then divides by 1. T is in units of 1024.
    if ((strips || texturetranssize) && text)
        debug_Printf(10, 20, kWhite, "P%d S%d A%d(%d) T%d(%d)", polygons, strips,
                     polygons / (strips ? strips : 1), packets, texturetranssize / 1024, textures);
}

void debug_Init() {
    debug_ClearFontWindow();
    // These are the counters debug_DispBar prints; its second line stays hidden until strips or
    // texturetranssize grows again.
    polygons = strips = packets = 0;
    textures = texregs = texturetranssize = 0;
    debug_snapshot_counter = 0;
    quvTimerSetMode(0, kDebugTimerMode);
    quvTimerSetMode(1, kDebugTimerMode);
    debug_makeBackImage();
}

namespace {
// The camera's target object's root, or the origin.
void cameraTargetAt(float out[4]) {
    // Filled in first, so without a target the caller still gets a complete point with w = 1.
    out[0] = out[1] = out[2] = 0.0f, out[3] = 1.0f;
    if (GObj* t = CameraGetTarget()) GetRootPosition(t, out);
}
} // namespace

// The text hooks are set in every edition. The bar display and the camera target are left out when
// kFinal holds.
void debugRegisterRenderHooks() {
    debugFontHooks = {printFont, windowBox};
    if constexpr (!kFinal) renderHooks.dispBar = debug_DispBar;
    if constexpr (!kFinal) renderHooks.getCameraTarget = cameraTargetAt;
}
