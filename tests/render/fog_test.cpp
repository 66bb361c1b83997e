// Depth fog: the palette's ramp and stored order, the pass over a picture of known depths (three
// depth indices, the cleared depth, the veil, strength 0, 14 and 16 bands), the switches that
// leave it out, the fog tool and the debug letters of the post effects.
#include "render_fixture.hpp"

#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/dl.hpp"
#include "src/render/fog.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_post.hpp"
#include "src/render/rzb_post_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/tqx.hpp"

#include <string>

namespace {

using Fog = RenderTest;

// The ramp as the stage setting defines it (independent of the code under test).
int rampFog(int i, int near, int far, int a) {
    if (i <= near) return 0;
    if (i > far) return a / 2;
    return a * (i - near) / (far - near) / 2;
}

// Table position the rasteriser reads for index k of a 256-entry palette.
int palettePos(int k) {
    const int j = k & 31;
    return (k & ~31) + (j >= 8 && j < 16 ? j + 8 : j >= 16 && j < 24 ? j - 8 : j);
}

void setFog(int type, Rgb c, int a, int near, int far, int str, int veil) {
    StageSetting& g = GlobalStageSetting;
    g.FogType = type;
    g.FogColor[0] = c.r, g.FogColor[1] = c.g, g.FogColor[2] = c.b, g.FogColor[3] = a;
    g.FogNear = near, g.FogFar = far, g.FogStr = str, g.FogOffsetA = veil;
}

TEST(FogPalette, RampStoredOrderAndFixedWords) {
    struct Case {
        int near, far, a;
    } cases[] = {{100, 200, 255}, {255, 255, 255}, {0, 255, 128}, {120, 120, 200}, {40, 30, 90}};
    for (const Case& c : cases) {
        setFog(1, {10, 20, 30}, c.a, c.near, c.far, 128, 0);
        fog_MakeFogClut();
        for (int k = 0; k < 256; k++) {
            const uint32_t e = fogclut.Clut[palettePos(k)];
            ASSERT_EQ(int(e >> 24), rampFog(255 - k, c.near, c.far, c.a))
                << c.near << " " << c.far << " k " << k;
            ASSERT_EQ(e & 0xffffff, 10u | 20u << 8 | 30u << 16);
        }
    }
    // Index 150 of the 100..200 ramp at full opacity, and the flat end.
    setFog(1, {0, 0, 0}, 255, 100, 200, 128, 0);
    fog_MakeFogClut();
    EXPECT_EQ(fogclut.Clut[palettePos(255 - 150)] >> 24, 63u);
    for (int i = 201; i < 256; i++) EXPECT_EQ(fogclut.Clut[palettePos(255 - i)] >> 24, 127u);
    // Near 255: nothing anywhere.
    setFog(1, {0, 0, 0}, 255, 255, 255, 128, 0);
    fog_MakeFogClut();
    for (uint32_t e : fogclut.Clut) EXPECT_EQ(e >> 24, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&fogclut) % 16, 0u);
    const uint32_t kru[4] = {0, 0, 0x13000000u, 0x50000041u}, krue[4] = {0x13000000u, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(fogclut.Kru[i], kru[i]);
        EXPECT_EQ(fogclut.Krue[i], krue[i]);
    }
    EXPECT_EQ(fogclut.Tqx[0], 0x0800000000008040ull);
    EXPECT_EQ(fogclut.Tqx[1], 0u);
}

// Opaque sprites of one colour at depths whose bits 16-23 are k, in columns of 32 pixels.
constexpr Rgb kPicture{20, 40, 60};
void drawDepths(const int* ks, int n, int y0, int h) {
    tqx_StartPacketPri(DL_NORMAL);
    for (int i = 0; i < n; i++)
        tqx_MakeSpriteNoTexture((32 * i - ScreenWidth / 2) * 16, (y0 - ScreenHeight / 2) * 16, 32 * 16,
                                h * 16, uint32_t(ks[i]) << 16 | 0x1234u,
                                RGBA{uint8_t(kPicture.r), uint8_t(kPicture.g), uint8_t(kPicture.b), 128}, 0);
    tqx_EndPacket();
}

// What the pass leaves on a pixel of colour d at depth index k.
Rgb fogged(Rgb d, int k) {
    const StageSetting& g = GlobalStageSetting;
    const int as = rampFog(255 - k, g.FogNear, g.FogFar, g.FogColor[3]) * g.FogStr >> 7;
    Rgb r{blend(g.FogColor[0], d.r, as, d.r), blend(g.FogColor[1], d.g, as, d.g),
          blend(g.FogColor[2], d.b, as, d.b)};
    if (g.FogOffsetA > 0)
        r = Rgb{blend(g.FogColor[0], r.r, g.FogOffsetA, r.r), blend(g.FogColor[1], r.g, g.FogOffsetA, r.g),
                blend(g.FogColor[2], r.b, g.FogOffsetA, r.b)};
    return r;
}

int depthIndex(int x, int y) {
    return int(vramRead(PSM_Z32, kDepthBufferPage * 32, uint32_t(ScreenWidth) / 64, uint32_t(x),
                        uint32_t(y)) >>
               16) &
           255;
}

TEST_F(Fog, PassBlendsTheFogColourByDepth) {
    run([] {
        const Rgb bg{90, 90, 90};
        rzb_SetBGColor(nullptr, bg.r, bg.g, bg.b);
        const int ks[] = {30, 105, 200}; // indices 225 (past far), 150 (in the ramp), 55 (before near)
        struct Case {
            int str, veil;
        } cases[] = {{128, 0}, {64, 0}, {0, 40}, {200, 20}};
        frame(); // the frame opening marks the shadow list open
        for (const Case& c : cases) {
            setFog(1, {200, 100, 50}, 255, 100, 200, c.str, c.veil);
            fog_MakeFogClut();
            drawDepths(ks, 3, 100, 40);
            frame();
            for (int i = 0; i < 3; i++) {
                ASSERT_EQ(depthIndex(32 * i + 16, 120), ks[i]);
                EXPECT_EQ(drawPixel(32 * i + 16, 120), fogged(kPicture, ks[i]))
                    << "k " << ks[i] << " str " << c.str;
            }
            // Nothing drawn: the cleared depth's index.
            EXPECT_EQ(depthIndex(300, 300), 0);
            EXPECT_EQ(drawPixel(300, 300), fogged(bg, 0)) << c.str;
        }
        // Strength 0 without a veil: the picture as drawn.
        setFog(1, {200, 100, 50}, 255, 100, 200, 0, 0);
        drawDepths(ks, 3, 100, 40);
        frame();
        for (int i = 0; i < 3; i++) EXPECT_EQ(drawPixel(32 * i + 16, 120), kPicture);
    });
}

// Every 32-line band of the depth texture gets its indices, down to the last line.
void bandsCoverTheScreen() {
    setFog(1, {250, 0, 0}, 255, 0, 255, 128, 0);
    fog_MakeFogClut();
    rzb_SetBGColor(nullptr, 0, 0, 0);
    const int ks[] = {17, 180};
    drawDepths(ks, 2, ScreenHeight - 40, 40);
    frame();
    for (int y : {ScreenHeight - 30, ScreenHeight - 1})
        for (int i = 0; i < 2; i++) {
            const int x = 32 * i + 10;
            EXPECT_EQ(vramRead(PSM_T8H, kFogDepthBlock, uint32_t(ScreenWidth) / 64, uint32_t(x), uint32_t(y)),
                      uint32_t(ks[i]))
                << ScreenHeight << " line " << y;
            EXPECT_EQ(drawPixel(x, y), fogged(kPicture, ks[i])) << ScreenHeight << " line " << y;
        }
}

TEST_F(Fog, FourteenBandsAt60Hz) {
    run([] {
        ASSERT_EQ(ScreenHeight, 448);
        frame();
        bandsCoverTheScreen();
    });
}

TEST_F(Fog, SixteenBandsAt50Hz) {
    run(
        [] {
            rzb_Init(nullptr); // the screen of the 50 Hz timing
            ASSERT_EQ(ScreenHeight, 512);
            frame();
            bandsCoverTheScreen();
            systemStatus.VSYNC_TIMING = 0;
            rzb_Init(nullptr);
        },
        1);
}

TEST_F(Fog, OffOrEffectsOffWritesAndTakesNothing) {
    run([] {
        frame();
        struct Case {
            int type, effects;
            bool drawn;
        } cases[] = {{0, 1, false}, {1, 0, false}, {0, 0, false}, {1, 1, true}};
        for (const Case& c : cases) {
            setFog(c.type, {1, 2, 3}, 255, 0, 255, 128, 10);
            debug_fullscreen_effect = c.effects;
            dl_SetDLPriority(DL_NORMAL);
            tex_ResetVramPri(DL_NORMAL);
            const int clut = curTex[DL_NORMAL].clut_trans_address;
            const uint8_t* list = tag[DL_SPECULAR].DLPtr;
            fog_DrawFog();
            EXPECT_EQ(curTex[DL_NORMAL].clut_trans_address != clut, c.drawn) << c.type << " " << c.effects;
            EXPECT_EQ(tag[DL_SPECULAR].DLPtr != list, c.drawn) << c.type << " " << c.effects;
            frame();
        }
        debug_fullscreen_effect = 1;
    });
}

bool queued(int x, int y, const std::string& text) {
    for (int i = 0; i < debugFontLines; i++)
        if (debugFontLine[i].x == x && debugFontLine[i].y == y && text == debugFontLine[i].text) return true;
    return false;
}

TEST_F(Fog, DebugLettersOfThePostEffects) {
    run([] {
        setFog(1, {1, 2, 3}, 255, 0, 255, 128, 0);
        frame(); // the frame opening marks the shadow list open
        const int y = ScreenHeight / 2 - 8;
        for (int flag : {0, 1}) {
            debug_font_flag = flag;
            systemStatus.GAME_LOADING = 1, systemStatus.GAME_PAUSE = 1;
            fadeStatus = FADE_HOLD, fadeAlpha = 64.0f, fadeColor.a = 64;
            debugFontLines = 0;
            rzb_PostEffect();
            const bool on = flag & 1;
            EXPECT_EQ(queued(510, y, "Z"), on);
            EXPECT_EQ(queued(560, y, "L"), on);
            EXPECT_EQ(queued(570, y, "P"), on);
            EXPECT_EQ(queued(520, y, "F"), on);
            char line[64];
            std::snprintf(line, sizeof line, "LID:%3d / FADE%d:%3.0f(%d)", current_layout_id, 3, 64.0, 64);
            EXPECT_EQ(queued(10, y, line), on) << line;
            if (!on) {
                EXPECT_EQ(debugFontLines, 0);
            }
            // Not loading, not paused: no letter for either.
            systemStatus.GAME_LOADING = 0, systemStatus.GAME_PAUSE = 0;
            debugFontLines = 0;
            rzb_PostEffect();
            EXPECT_FALSE(queued(560, y, "L"));
            EXPECT_FALSE(queued(570, y, "P"));
            frame();
        }
        debug_font_flag = 0;
        fadeStatus = FADE_OFF;
    });
}

TEST(FogTool, RowsWrapAndTheValuesStayInRange) {
    setFog(1, {0, 0, 0}, 255, 10, 20, 128, 0);
    auto press = [](uint32_t repeat, uint32_t pressed = 0) {
        pad[0].repeat = repeat, pad[0].press = pressed;
        debugFontLines = 0;
        const int r = fog_FogTool();
        pad[0].repeat = pad[0].press = 0;
        return r;
    };
    // Row 0: On, past 1 back to Off (0) and below 0 to On again.
    EXPECT_EQ(press(0), 0);
    EXPECT_TRUE(queued(18, 58, " Fog On/Off    : On"));
    EXPECT_TRUE(queued(10, 50, "Fog Tool"));
    EXPECT_EQ(debugFontLine[1].color, 0xff000000u); // the selected row
    press(0x2000);
    EXPECT_EQ(GlobalStageSetting.FogType, 0);
    press(0);
    EXPECT_TRUE(queued(18, 58, " Fog On/Off    : Off"));
    press(0x8000);
    EXPECT_EQ(GlobalStageSetting.FogType, 1);
    // Up from row 0 wraps to row 8 (strength), 255 + 1 wraps to 0.
    press(0x1000);
    GlobalStageSetting.FogStr = 255;
    press(0x2000);
    EXPECT_EQ(GlobalStageSetting.FogStr, 0);
    press(0);
    EXPECT_TRUE(queued(18, 58 + 8 * 8, " Fog Strength  : 0"));
    // Down from row 8 wraps to row 0; two more rows: colour G.
    press(0x4000);
    press(0x4000);
    press(0x4000);
    press(0x2000);
    EXPECT_EQ(GlobalStageSetting.FogColor[1], 1);
    // The edit reaches the palette in the same call: row 7 (far) down to the near value.
    press(0x4000), press(0x4000), press(0x4000), press(0x4000), press(0x4000);
    for (int i = 0; i < 10; i++) press(0x8000);
    EXPECT_EQ(GlobalStageSetting.FogFar, 10);
    EXPECT_EQ(fogclut.Clut[palettePos(255 - 11)] >> 24, 127u);
    // Circle prints (1), cross leaves (-1, over circle); either sends the selection back to row 0.
    EXPECT_EQ(press(0, 0x20), 1);
    press(0x2000);
    EXPECT_EQ(GlobalStageSetting.FogType, 0);
    EXPECT_EQ(press(0x4000, 0x60), -1);
    press(0x2000);
    EXPECT_EQ(GlobalStageSetting.FogType, 1);
}

} // namespace
