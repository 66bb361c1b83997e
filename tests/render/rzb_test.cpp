// Rasteriser base and post effects: the busy test's reset, the reduction, the background
// colour, fade, letterbox and veil frame counts and pixels, and the blur.
#include "support/stdout_capture.hpp"
#include "src/render/rzb_local.hpp"
#include "render_fixture.hpp"

#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/object/object.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb_post.hpp"
#include "src/render/rzb_post_local.hpp"

namespace {

using RasteriserBase = RenderTest;
using PostEffects = RenderTest;

TEST_F(RasteriserBase, EleventhBusyTestInARowResets) {
    run([] {
        struct Case {
            int busy;
            bool reset;
        };
        for (Case c : {Case{10, false}, Case{11, true}, Case{12, true}}) {
            uint32_t frames = frame_count;
            rzbTestSetBusy(c.busy);
            stdoutCaptureBegin();
            int busyAnswers = 0;
            while (rzb_SyncRZSystem()) busyAnswers++;
            std::string log = stdoutCaptureEnd();
            EXPECT_EQ(busyAnswers, c.busy);
            EXPECT_EQ(log.find("reset rz\n") != std::string::npos, c.reset) << c.busy;
            // The reset swaps the frame in hand.
            EXPECT_EQ(frame_count, frames + (c.reset ? 1 : 0));
        }
        // An idle answer between busy ones starts the count again.
        rzbTestSetBusy(6);
        while (rzb_SyncRZSystem()) {
        }
        rzbTestSetBusy(6);
        stdoutCaptureBegin();
        while (rzb_SyncRZSystem()) {
        }
        EXPECT_EQ(stdoutCaptureEnd().find("reset rz"), std::string::npos);
    });
}

TEST_F(RasteriserBase, BackgroundShowsAfterTheFirstBlackReduction) {
    run([] {
        rzb_SetBGColor(nullptr, 40, 64, 96);
        RGBA got;
        rzb_GetBGColor(&got);
        EXPECT_EQ(got.a, 128);
        GlobalStageSetting.HighLightColor[0] = 128, GlobalStageSetting.HighLightColor[1] = 64;
        GlobalStageSetting.HighLightColor[2] = 128;
        frame(); // the first reduction's tint is black
        EXPECT_EQ(displayPixel(100, 50), (Rgb{0, 0, 0}));
        EXPECT_EQ(drawPixel(100, 100), (Rgb{40, 64, 96}));
        frame();
        // Tinted by the stage's highlight colour (green at half).
        EXPECT_EQ(displayPixel(100, 50), (Rgb{40, 32, 96}));
        EXPECT_EQ(displayPixel(ScreenWidth - 10, ScreenHeight / 2 - 10), (Rgb{40, 32, 96}));
    });
}

TEST_F(PostEffects, FadeFrameCountsAndCover) {
    run([] {
        const Rgb bg{40, 64, 96};
        rzb_SetBGColor(nullptr, bg.r, bg.g, bg.b);
        // A fade to white at speed 8 reaches full cover after 32 frames and holds.
        fadeColor = RGBA{255, 255, 255, 0};
        fadeSpeed = 8.0f;
        fadeContinue = 1;
        fadeStatus = FADE_START;
        int frames = 0;
        while (fadeStatus != FADE_HOLD && frames < 100) {
            frame();
            frames++;
            if (frames == 10) {
                int level = 40; // 10 frames of 4
                EXPECT_EQ(fadeColor.a, level);
                EXPECT_EQ(drawPixel(200, 200),
                          (Rgb{blend(255, bg.r, level, bg.r), blend(255, bg.g, level, bg.g),
                               blend(255, bg.b, level, bg.b)}));
            }
        }
        EXPECT_EQ(frames, 32);
        EXPECT_EQ(drawPixel(5, 5),
                  (Rgb{blend(255, 40, 128, 40), blend(255, 64, 128, 64), blend(255, 96, 128, 96)}));
        // The fade back starts at 144 and ends below 0 after 37 frames.
        fadeContinue = 0;
        fadeSpeed = -8.0f;
        fadeStatus = FADE_START;
        frames = 0;
        while (fadeStatus != FADE_OFF && frames < 100) {
            frame();
            frames++;
            if (frames == 3) {
                EXPECT_EQ(fadeColor.a, 128); // still fully covered at 132
            }
        }
        EXPECT_EQ(frames, 37);
        frame();
        EXPECT_EQ(drawPixel(5, 5), bg);
        // Speed 0 stays requested and draws the current level.
        fadeAlpha = 64.0f;
        fadeSpeed = 0.0f;
        fadeStatus = FADE_START;
        frame();
        frame();
        EXPECT_EQ(fadeStatus, FADE_START);
        EXPECT_EQ(fadeColor.a, 64);
    });
}

TEST_F(PostEffects, LetterboxSlidesInAndOutOver52Frames) {
    run([] {
        const int32_t demo = LA_GAME_DEMO;
        current_layout_id = demo;
        int frames = 0;
        do {
            frame();
            frames++;
        } while (scissorCounter < 128.0f && frames < 100);
        EXPECT_EQ(frames, 52);
        // Fully in: black bars of 58 lines (at 1/4 pixel outside the screen) at the top and the bottom, the
        // middle untouched.
        rzb_SetBGColor(nullptr, 100, 100, 100);
        frame();
        EXPECT_EQ(drawPixel(10, 0), (Rgb{0, 0, 0}));
        EXPECT_EQ(drawPixel(10, 57), (Rgb{0, 0, 0}));
        EXPECT_EQ(drawPixel(10, 58), (Rgb{100, 100, 100}));
        // The bottom bar starts a quarter pixel below line H - 58: its first whole line is H - 57.
        EXPECT_EQ(drawPixel(10, ScreenHeight - 57), (Rgb{0, 0, 0}));
        EXPECT_EQ(drawPixel(10, ScreenHeight - 58), (Rgb{100, 100, 100}));
        // Leaving half way reverses from the current level; out again, the stage's blur returns.
        current_layout_id = 0;
        for (int i = 0; i < 20; i++) frame();
        EXPECT_FLOAT_EQ(scissorCounter, 128.0f - 20 * 2.5f);
        current_layout_id = demo;
        frame();
        EXPECT_FLOAT_EQ(scissorCounter, 128.0f - 19 * 2.5f);
        current_layout_id = 0;
        ObjRegisterRenderHooks();
        SetMotionBlur(0);
        for (int i = 0; i < 60; i++) frame();
        EXPECT_EQ(scissorCounter, 0.0f);
        EXPECT_EQ(GetMotionBlur(), GlobalStageSetting.MotionBlur);
    });
}

TEST_F(PostEffects, BrightnessVeilIsClampedAndLaysWhite) {
    run([] {
        rzb_SetBGColor(nullptr, 40, 64, 96);
        struct Case {
            int asked, stored;
        };
        for (Case c : {Case{0, 0}, Case{9, 9}, Case{40, 15}, Case{-3, 0}}) {
            systemStatus.DISPLAY_BRIGHTNESS = c.asked;
            frame();
            EXPECT_EQ(systemStatus.DISPLAY_BRIGHTNESS, c.stored);
            int b = c.stored;
            EXPECT_EQ(drawPixel(300, 300),
                      (Rgb{blend(255, 40, b, 40), blend(255, 64, b, 64), blend(255, 96, b, 96)}))
                << c.asked;
        }
        systemStatus.DISPLAY_BRIGHTNESS = 0;
    });
}

TEST_F(PostEffects, BlurMixesACheckerboardWithItsHalfSizeCopy) {
    run([] {
        rzb_SetBGColor(nullptr, 0, 0, 0);
        frame();
        // One-pixel checkerboard of white on black over a 64 x 64 square at the top left.
        auto board = [] {
            tqx_StartPacketPri(DL_NORMAL);
            for (int y = 0; y < 64; y++)
                for (int x = (y & 1); x < 64; x += 2)
                    tqx_MakeSpriteNoTexture((x - ScreenWidth / 2) * 16, (y - ScreenHeight / 2) * 16, 16, 16,
                                            0, RGBA{255, 255, 255, 128}, 0);
            tqx_EndPacket();
        };
        board();
        frame();
        EXPECT_EQ(drawPixel(10, 10), (Rgb{255, 255, 255}));
        EXPECT_EQ(drawPixel(11, 10), (Rgb{0, 0, 0}));
        GlobalStageSetting.AntiAliasLevel[0] = 64;
        board();
        frame();
        // The half-size buffer averages the board; the frame gets it at strength 64/128.
        uint32_t half = vramRead(PSM_CT32, kBlurBuffer256Block, 4, 8, 8);
        int g = int(half & 255);
        EXPECT_GT(g, 64);
        EXPECT_LT(g, 192);
        EXPECT_EQ(drawPixel(20, 20).r, blend(g, 255, 64, 255));
        EXPECT_EQ(drawPixel(21, 20).r, blend(g, 0, 64, 0));
        // Away from the board the black frame stays black.
        EXPECT_EQ(drawPixel(300, 300), (Rgb{0, 0, 0}));
    });
}

} // namespace
