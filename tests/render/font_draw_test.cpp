// Text through the whole chain: the debug font and font_Print, the font texture upload per list,
// glyph sprites, the frame swap and the reduction into the (half-height) display buffer.
#include "render_fixture.hpp"
#include "src/render/rzb_local.hpp"

#include "platform/rast.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/dl.hpp"
#include "src/render/font.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/font_image.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

bool red(const Rgb& c) {
    return c.r > 60 && c.r > c.g + 40 && c.r > c.b + 40;
}

// Red pixels of the draw buffer (full height) or the display buffer (half height) in a box.
int redIn(bool display, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) n += red(display ? displayPixel(x, y) : drawPixel(x, y));
    return n;
}

class FontDrawTest : public RenderTest {
protected:
    void registerFont() {
        texLists = 0;
        malloc_SetPartition(0);
        const std::string f = fontTextureFile();
        ASSERT_GE(tex_InitTexture("font.kx2", f.data(), int32_t(f.size())), 0);
    }
};

// "DISK ERROR" at (250, 100) in the outlined 8 x 8 font: every face point of every glyph is a
// red pixel of the draw buffer at x * W / 640 + 12 * W / 640 a character, y * H / 224 - 1 down,
// every outline point black, and nothing red elsewhere; the text is for its frame only.
TEST_F(FontDrawTest, DebugTextIsDrawnInItsCells) {
    run([] {
        debugRegisterRenderHooks();
        debug_makeBackImage();
        debug_Printf(250, 100, 0xff000000, "DISK ERROR");
        const char* text = "DISK ERROR";
        frame();
        const int x0 = 250 * ScreenWidth / 640, y0 = 100 * ScreenHeight / 224 - 1;
        const float advance = float(12 * ScreenWidth) / 640.0f;
        int faces = 0;
        for (int i = 0; text[i]; i++) {
            const DFont& g = dfont[static_cast<unsigned char>(text[i])];
            const int cx = int(float(x0) + float(i) * advance);
            for (int k = 0; k < g.n; k++) {
                const Rgb c = drawPixel(cx + int(g.p[k].x), y0 + int(g.p[k].y));
                if (g.p[k].kind == 0) {
                    faces++;
                    EXPECT_TRUE(red(c)) << text[i] << " " << g.p[k].x << "," << g.p[k].y;
                } else {
                    EXPECT_TRUE(c.r < 8 && c.g < 8 && c.b < 8)
                        << text[i] << " " << g.p[k].x << "," << g.p[k].y;
                }
            }
        }
        EXPECT_EQ(redIn(false, 0, 0, ScreenWidth, ScreenHeight), faces);
        frame();
        frame();
        EXPECT_EQ(redIn(true, 0, 0, ScreenWidth, ScreenHeight / 2), 0);
        debugFontHooks = {};
        renderHooks.dispBar = nullptr;
    });
}

// font_Print in list 12: each glyph's sprite box (from the glyph sprite formulas) has ink, and
// nothing red lies outside the boxes.
TEST_F(FontDrawTest, FontPrintDrawsEachGlyphInItsSpriteBox) {
    run([this] {
        registerFont();
        const char* text = "DISK ERROR";
        struct Box {
            int x0, y0, x1, y1;
        };
        std::vector<Box> boxes;
        // Screen pixel of a 12.4 coordinate around the centre 32768.
        auto px = [](int32_t v, int half) { return (v - 32768) / 16 + half; };
        if constexpr (kLater) {
            font_Print(0xff0000ff, text, 1, RGBA{255, 255, 255, 128}, 100.0f, 60.0f);
            float x = 100.0f * float(ScreenWidth) / 640.0f + 4.0f;
            const int h = 12800 / ScreenWidth;
            for (const char* s = text; *s; s++) {
                if (*s == ' ') {
                    x += 8.0f;
                    continue;
                }
                int f, l;
                font_Extent(static_cast<unsigned char>(*s), f, l);
                int w = l - f + 1;
                if (w < 7) x += 1.0f, w += 1;
                const int32_t sx = int32_t(x * 16.0f) - (ScreenWidth / 2) * 16 + 32768;
                const int32_t sy = int32_t(60.0f * 16.0f) - (ScreenHeight / 4) * 16 + 32768;
                boxes.push_back({px(sx, ScreenWidth / 2), px(sy, ScreenHeight / 2),
                                 px(sx + w * 16, ScreenWidth / 2), px(sy + h * 16, ScreenHeight / 2)});
                x += float(w + 1);
            }
        } else {
            font_Print(100, 60, 0xff0000ff, text);
            char shown[16];
            font_ApplyCase(text, shown, sizeof shown);
            int x = 100;
            for (const char* s = shown; *s; s++) {
                if (*s == ' ') {
                    x += 4;
                    continue;
                }
                int f, l;
                font_Extent(static_cast<unsigned char>(*s), f, l);
                const int w = l - f + 1;
                const int32_t sx = ((x * 16 - 5124) * ScreenWidth) / 640 + 32768;
                const int32_t sy = ((60 * 16 - 1796) * ScreenHeight) / 224 + 32768;
                boxes.push_back({px(sx, ScreenWidth / 2), px(sy, ScreenHeight / 2),
                                 px(sx + w * 16 * ScreenWidth / 640, ScreenWidth / 2),
                                 px(sy + 200 * ScreenHeight / 224, ScreenHeight / 2)});
                x += w + 2;
            }
        }
        frame();
        ASSERT_EQ(boxes.size(), 9u);
        int inside = 0;
        for (size_t i = 0; i < boxes.size(); i++) {
            const Box& b = boxes[i];
            const int n = redIn(false, b.x0, b.y0, b.x1 + 1, b.y1 + 1);
            EXPECT_GT(n, 4) << "glyph " << i;
            inside += n;
        }
        // Boxes do not overlap (each advance exceeds the glyph width).
        for (size_t i = 1; i < boxes.size(); i++) EXPECT_GT(boxes[i].x0, boxes[i - 1].x1) << i;
        EXPECT_EQ(redIn(false, 0, 0, ScreenWidth, ScreenHeight), inside);
    });
}

// Without a registered "font" texture (and without the debug tools' drawing) nothing is drawn
// and nothing fails.
TEST_F(FontDrawTest, NoFontTextureDrawsNothing) {
    run([] {
        texLists = 0;
        debug_Printf(250, 100, 0xff000000, "DISK ERROR");
        if constexpr (kLater)
            font_Print(0xff0000ff, "DISK ERROR", 1, RGBA{255, 255, 255, 128}, 100.0f, 60.0f);
        else
            font_Print(100, 60, 0xff0000ff, "DISK ERROR");
        frame();
        frame();
        EXPECT_EQ(redIn(false, 0, 0, ScreenWidth, ScreenHeight), 0);
        EXPECT_EQ(redIn(true, 0, 0, ScreenWidth, ScreenHeight / 2), 0);
        EXPECT_EQ(debugFontLines, 0);
    });
}

} // namespace
