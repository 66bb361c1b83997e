// The screen table's engine: fades, the acceptance rule, item selection, sub-screen results,
// fade-cancel marking, item geometry and the tables' rows against the menu art.
#include "tests/render/render_fixture.hpp"
#include "src/render/rzb_local.hpp"
#include "tests/support/stdout_capture.hpp"

#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "tools/menu_art.hpp"

#include <vector>

namespace {

constexpr uint32_t kUp = 0x1000, kDown = 0x4000, kAccept = 0x40, kBack = 0x10;
// Spare rows of the first edition's table (no items, no function).
constexpr int kSpareA = 61, kSpareB = 62, kSpareC = 63;

// One engine run with this frame's new presses.
void step(uint32_t press = 0) {
    pad[0].press = press;
    exec_layout_texture();
    pad[0].press = 0;
}

// Starts on play and runs until the fade-in of the current screen is complete.
void settle(int limit = 200) {
    for (int i = 0; i < limit && lt_fade_status() != FADE_IN_COMPLETE; i++) step();
    ASSERT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
}

// Play, then a switch to `id` that lands and completes its fade-in.
void enter(int id) {
    init_layout_texture(3);
    settle();
    lt_switch_layout(id);
    for (int i = 0; i < 200 && current_layout_id != id; i++) step();
    ASSERT_EQ(current_layout_id, id);
    settle();
    step(); // one frame at full alpha
}

class ScreenEngineTest : public RenderTest {};

// A 0.5 s fade-out: one FADE_OUT_READY frame at the old alpha, N frames 127, 127(N-1)/N ...
// 127/N, then the switch frame at alpha 0; then the next screen's fade-in 0, 127/M ... 127(M-1)/M.
TEST_F(ScreenEngineTest, FadeFramesAtBothRates) {
    struct Case {
        int vsync, fadeOut, fadeIn;
    };
    for (const Case c : {Case{0, 15, 6}, Case{1, 12, 5}}) {
        SCOPED_TRACE(c.vsync);
        run(
            [c] {
                texLayout[kSpareA].fadein_time = 0.2f, texLayout[kSpareA].fadeout_time = 0.5f;
                texLayout[kSpareB].fadein_time = 0.2f;
                enter(kSpareA);
                lt_switch_layout(kSpareB);
                EXPECT_EQ(lt_fade_status(), FADE_OUT_READY);
                step();
                EXPECT_EQ(lt_fade_status(), FADE_OUT);
                EXPECT_EQ(int(layoutEngineState().alpha), 127);
                std::vector<int> out;
                while (lt_fade_status() == FADE_OUT && out.size() < 100) {
                    step();
                    out.push_back(layoutEngineState().alpha);
                }
                ASSERT_EQ(int(out.size()), c.fadeOut);
                for (int k = 0; k < c.fadeOut; k++)
                    EXPECT_EQ(out[size_t(k)], 127 * (c.fadeOut - k) / c.fadeOut);
                EXPECT_EQ(current_layout_id, kSpareA);
                step(); // the switch frame
                EXPECT_EQ(current_layout_id, kSpareB);
                EXPECT_EQ(int(layoutEngineState().alpha), 0);
                EXPECT_EQ(lt_fade_status(), NO_FADE);
                std::vector<int> in;
                while (lt_fade_status() != FADE_IN_COMPLETE && in.size() < 100) {
                    step();
                    in.push_back(layoutEngineState().alpha);
                }
                ASSERT_EQ(int(in.size()), c.fadeIn);
                for (int k = 0; k < c.fadeIn; k++) EXPECT_EQ(in[size_t(k)], 127 * k / c.fadeIn);
            },
            c.vsync);
    }
}

// Fade times 0 (the end-confirm screen 57 has none): the switch lands in the frame of the request
// at alpha 127, the new screen is complete at once and ignores that frame's presses.
TEST_F(ScreenEngineTest, ZeroFadesSwitchInTheRequestFrame) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        enter(57);
        EXPECT_EQ(texLayout[57].current_item, 374);
        lt_switch_layout(LA_GAME_PLAY);
        step(kUp);
        EXPECT_EQ(current_layout_id, LA_GAME_PLAY);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        EXPECT_EQ(int(layoutEngineState().alpha), 127);
        lt_switch_layout(57);
        step(kDown); // the press of the switching frame is not taken by 57
        EXPECT_EQ(current_layout_id, 57);
        EXPECT_EQ(texLayout[57].current_item, 374);
        step(kDown);
        EXPECT_EQ(texLayout[57].current_item, 373);
        // A fade shorter than a frame is no fade.
        texLayout[kSpareA].fadein_time = 0.01f;
        lt_switch_layout(kSpareA);
        step();
        EXPECT_EQ(current_layout_id, kSpareA);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
    });
}

// The current screen is refused; a request during a fade is refused unless it is 58, which is
// taken even while fading and restarts the fade-out towards it.
TEST_F(ScreenEngineTest, AcceptanceRule) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        init_layout_texture(3);
        settle();
        lt_switch_layout(LA_GAME_PLAY);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        lt_switch_layout(LA_GAME_PAUSE);
        step();
        ASSERT_EQ(current_layout_id, LA_GAME_PAUSE);
        step();
        ASSERT_EQ(lt_fade_status(), FADE_IN);
        lt_switch_layout(54);
        EXPECT_EQ(lt_fade_status(), FADE_IN);
        lt_switch_layout(LA_GAME_OVER_CONTINUE);
        EXPECT_EQ(lt_fade_status(), FADE_OUT_READY);
        EXPECT_EQ(layoutEngineState().reserve_layout_id, LA_GAME_OVER_CONTINUE);
        step();
        step();
        ASSERT_EQ(lt_fade_status(), FADE_OUT);
        lt_switch_layout(54);
        EXPECT_EQ(lt_fade_status(), FADE_OUT);
        lt_switch_layout(LA_GAME_OVER_CONTINUE);
        EXPECT_EQ(lt_fade_status(), FADE_OUT_READY);
        // Ids outside the table are dropped with a line.
        stdoutCaptureBegin();
        lt_switch_layout(TEX_LAYOUT_ROWS);
        lt_switch_layout(-2);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("screen 75 is not in the table"), std::string::npos) << out;
        EXPECT_EQ(layoutEngineState().reserve_layout_id, LA_GAME_OVER_CONTINUE);
    });
}

// Selection on the pause (263 options, 264 continue, 265 quit) and options screens.
TEST_F(ScreenEngineTest, ItemSelection) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        // The engine's own selection: without the pause menu's function (its accept on 264 resumes).
        texLayout[LA_GAME_PAUSE].func = nullptr;
        enter(LA_GAME_PAUSE);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 264);
        step(kUp);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 263);
        // Up and down together move by up only.
        step(kUp | kDown);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 265);
        // An empty up link falls through to down.
        texProperty[265].a0 = -1;
        step(kUp | kDown);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 263);
        // Move and accept: the move happens, the accept follows the old item's link (264 has none).
        step(kDown);
        step(kUp | kAccept);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 263);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        // From 263 (accept to options) with a move down: the switch is 263's.
        step(kDown | kAccept);
        EXPECT_EQ(texLayout[LA_GAME_PAUSE].current_item, 264);
        EXPECT_EQ(lt_fade_status(), FADE_OUT_READY);
        EXPECT_EQ(layoutEngineState().reserve_layout_id, 54);
        for (int i = 0; i < 50 && !(current_layout_id == 54 && lt_fade_status() == FADE_IN_COMPLETE); i++)
            step();
        ASSERT_EQ(current_layout_id, 54);
        EXPECT_EQ(texLayout[54].current_item, 269);
        // 269 has no accept link: accept and back together take back.
        step(kAccept | kBack);
        EXPECT_EQ(layoutEngineState().reserve_layout_id, LA_GAME_PAUSE);
    });
    run([] {
        enter(54);
        // 279 has both: accept wins.
        texLayout[54].current_item = 279;
        step(kAccept | kBack);
        EXPECT_EQ(layoutEngineState().reserve_layout_id, 55);
    });
}

int calls[3], seen[3];
int innermost(int, int result) {
    seen[2] = result, calls[2]++;
    return 7;
}
int middle(int, int result) {
    seen[1] = result, calls[1]++;
    return 8;
}
int outer(int first, int result) {
    seen[0] = result, calls[0]++;
    return first ? -1 : -1;
}

// Sub-screen functions run innermost first; their results reach the next function up and
// switch nothing.
TEST_F(ScreenEngineTest, SubScreenResultsOnlyPassUp) {
    run([] {
        texLayout[kSpareA].sub_layout = kSpareB;
        texLayout[kSpareB].sub_layout = kSpareC;
        texLayout[kSpareA].func = outer;
        texLayout[kSpareB].func = middle;
        texLayout[kSpareC].func = innermost;
        enter(kSpareA);
        const int before = calls[0];
        step();
        EXPECT_EQ(calls[0], before + 1);
        EXPECT_EQ(seen[2], -1);
        EXPECT_EQ(seen[1], 7);
        EXPECT_EQ(seen[0], 8);
        step();
        EXPECT_EQ(current_layout_id, kSpareA);
        EXPECT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
    });
}

// Items alike on both sides of a switch keep 127; the rest fade. The in-game pause (52) and the
// pause (53) share their items; the pause and the options share none.
TEST_F(ScreenEngineTest, FadeCancelPairs) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        enter(52);
        lt_switch_layout(LA_GAME_PAUSE);
        for (int i = 261; i <= 265; i++) EXPECT_TRUE(texProperty[size_t(i)].flags & kItemFadeCancel) << i;
        for (int i = 0; i < 50 && current_layout_id != LA_GAME_PAUSE; i++) step();
        settle();
        lt_switch_layout(54);
        for (int i = 261; i <= 281; i++) EXPECT_FALSE(texProperty[size_t(i)].flags & kItemFadeCancel) << i;
    });
}

// Geometry: w and h 0 take the rectangle's, centring ignores x; the sparkle's points.
TEST_F(ScreenEngineTest, ItemRectangleAndSparkle) {
    TexProperty p{};
    p.x = 100, p.y = 50, p.uw = 160, p.vh = 16;
    RECT r = layoutItemRect(p);
    EXPECT_EQ(r.x, (100 - 320) * 16);
    EXPECT_EQ(r.y, (50 - 113) * 16);
    EXPECT_EQ(r.w, 160 * 16);
    EXPECT_EQ(r.h, 16 * 8);
    EXPECT_EQ(layoutSparklePoints(p), 273);
    p.w = 96, p.h = 64, p.centering = 1;
    r = layoutItemRect(p);
    EXPECT_EQ(r.w, 96 * 16);
    EXPECT_EQ(r.h, 64 * 8);
    EXPECT_EQ(r.x, (10240 - 96 * 16) / 2 - 5120);
    p.w = 0, p.uw = 0;
    EXPECT_EQ(layoutSparklePoints(p), 0);
}

// The item ranges of the first edition's screens.
TEST_F(ScreenEngineTest, ScreenItemRanges) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    struct Range {
        int screen, first, last;
    };
    const Range ranges[] = {
        {0, 10, 11},    {1, 1, 2},      {2, 3, 4},      {3, 5, 6},      {5, 0, 0},      {6, 7, 9},
        {8, 12, 13},    {9, 14, 15},    {10, 16, 16},   {11, 17, 38},   {12, 39, 139},  {13, 140, 141},
        {14, 142, 152}, {15, 142, 152}, {16, 153, 161}, {19, 162, 166}, {20, 167, 171}, {21, 172, 175},
        {22, 176, 180}, {23, 181, 184}, {24, 185, 188}, {25, 189, 189}, {27, 190, 194}, {28, 195, 200},
        {29, 201, 209}, {31, 210, 211}, {32, 212, 213}, {33, 214, 218}, {34, 219, 223}, {35, 219, 223},
        {36, 224, 228}, {37, 229, 230}, {38, 231, 234}, {39, 235, 240}, {40, 241, 245}, {41, 246, 250},
        {42, 251, 255}, {43, 256, 260}, {52, 261, 265}, {53, 261, 265}, {54, 266, 281}, {55, 282, 340},
        {56, 341, 369}, {57, 370, 374}, {58, 375, 379}, {60, 380, 381},
    };
    std::vector<bool> has(TEX_LAYOUT_ROWS);
    for (const Range& r : ranges) {
        EXPECT_EQ(texLayout[size_t(r.screen)].property[0], r.first) << r.screen;
        EXPECT_EQ(texLayout[size_t(r.screen)].property[1], r.last + 1) << r.screen;
        has[size_t(r.screen)] = true;
    }
    for (int s = 0; s < TEX_LAYOUT_ROWS; s++)
        if (!has[size_t(s)]) {
            EXPECT_EQ(texLayout[size_t(s)].property[0], texLayout[size_t(s)].property[1]) << s;
        }
    // Every link stays inside the item table and the screen table.
    for (int i = 0; i < TEX_PROPERTY_ROWS; i++) {
        const TexProperty& p = texProperty[size_t(i)];
        for (int a : {p.a0, p.a1, p.a2, p.a3}) EXPECT_TRUE(a >= -1 && a < TEX_PROPERTY_ROWS) << i;
        for (int a : {p.a4, p.a5, p.a6, p.a7}) EXPECT_TRUE(a >= -1 && a < TEX_LAYOUT_ROWS) << i;
    }
}

// Every item's rectangle is one of the art list's on its texture and holds non-clear texels.
TEST_F(ScreenEngineTest, RectanglesHoldTheirArt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    std::vector<std::vector<uint8_t>> pics(8);
    for (int t : kMenuTexRows) pics[size_t(t)] = menuTexturePixels(t);
    for (int i = 0; i < kJimakuCaptionLeft; i++) {
        const TexProperty& p = texProperty[size_t(i)];
        bool listed = false;
        for (const MenuArt& a : menuArt())
            listed |= a.tex == p.tex_id && a.u == p.u && a.v == p.v && a.uw == p.uw && a.vh == p.vh;
        EXPECT_TRUE(listed) << i;
        ASSERT_TRUE(p.tex_id >= 0 && p.tex_id < 8 && !pics[size_t(p.tex_id)].empty()) << i;
        ASSERT_TRUE(p.u >= 0 && p.v >= 0 && p.u + p.uw <= kMenuTexSize && p.v + p.vh <= kMenuTexSize) << i;
        int ink = 0;
        for (int y = p.v; y < p.v + p.vh; y++)
            for (int x = p.u; x < p.u + p.uw; x++)
                ink += pics[size_t(p.tex_id)][size_t(y) * kMenuTexSize + size_t(x)] != kMenuClear;
        EXPECT_GT(ink, 0) << i;
    }
}

// A texture the disc does not hold: the line, the item unbound and not drawn, the stage comes up.
TEST_F(ScreenEngineTest, MissingTextureLeavesItemUnbound) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        stdoutCaptureBegin();
        init_layout_texture(3);
        const std::string out = stdoutCaptureEnd();
        EXPECT_NE(out.find("no texture loaded.(Tex_menu01/option.kx2)\n"), std::string::npos) << out;
        EXPECT_EQ(texProperty[263].tolvtex_id, -1);
        EXPECT_EQ(current_layout_id, LA_GAME_PLAY);
        enter(LA_GAME_PAUSE);
        const int16_t* items = nullptr;
        EXPECT_EQ(layoutDrawnItems(&items), 0);
    });
}

} // namespace

namespace {

// The pause screen drawn with the disc's menu textures: play dimmed at alpha 76 (0.6 x 127),
// the words of 263-265 in their letter cells, nothing but the dimmed picture outside the items.
TEST_F(ScreenEngineTest, PauseFrameShowsItsWordsOverDimmedPlay) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition's rows are not built yet";
    run([] {
        texLists = 0;
        malloc_SetPartition(0);
        for (int t : kMenuTexRows) {
            const std::string f = menuTextureFile(t);
            ASSERT_GE(tex_InitTexture(menuTextureMember(t), f.data(), int32_t(f.size())), 0);
        }
        for (int i = 0; i < 3; i++) GlobalStageSetting.HighLightColor[i] = 0;
        init_layout_texture(3);
        step();
        frame();
        const Rgb plain = drawPixel(4, 4);
        lt_switch_layout(LA_GAME_PAUSE);
        for (int i = 0; i < 40; i++) {
            step();
            frame();
        }
        ASSERT_EQ(current_layout_id, LA_GAME_PAUSE);
        ASSERT_EQ(lt_fade_status(), FADE_IN_COMPLETE);
        step();
        frame();
        const Rgb dim = drawPixel(4, 4);
        EXPECT_NEAR(dim.r, blend(0, plain.r, 76, plain.r), 1) << plain << dim;
        auto px = [](double lx) { return int(ScreenWidth / 2 + (lx - 320) * ScreenWidth / 640); };
        auto py = [](double ly) { return int(ScreenHeight / 2 + (ly - 113) * ScreenHeight / 224); };
        auto bright = [](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = y0; y < y1; y++)
                for (int x = x0; x < x1; x++) n += drawPixel(x, y).r >= 200;
            return n;
        };
        int inItems = 0;
        for (const auto& [item, words] : {std::pair{263, "OPTIONS"}, {264, "CONTINUE"}, {265, "QUIT"}}) {
            const RECT r = layoutItemRect(texProperty[size_t(item)]);
            const double lx0 = 320 + r.x / 16.0, ly0 = 113 + (r.y + 8) / 16.0;
            for (int k = 0; words[k]; k++) {
                const double cx = lx0 + 4 + 12 * k;
                EXPECT_GT(bright(px(cx + 1), py(ly0 + 2.5), px(cx + 11), py(ly0 + 9.5)), 4)
                    << item << " " << k;
            }
            // Texel row 2 inside the button (above the words, below the outline) is blank.
            EXPECT_EQ(bright(px(lx0 + 4), py(ly0 + 1.5), px(lx0 + r.w / 16.0 - 4), py(ly0 + 2)), 0) << item;
            inItems += bright(px(lx0), py(ly0), px(lx0 + r.w / 16.0), py(ly0 + r.h / 16.0));
        }
        // Outside the items and the title only the dimmed picture: no ink, no sparkle.
        int changed = 0;
        for (int y = py(150); y < py(220); y++)
            for (int x = 0; x < ScreenWidth; x += 2) changed += drawPixel(x, y).r != dim.r;
        EXPECT_EQ(changed, 0);
        EXPECT_GT(inItems, 0);
    });
}

} // namespace
