/*
 * Adds the full-screen effects on top of the frame's lists. rzb_PostEffect runs them in an order
 * that depends on the edition, and each effect writes a packet of its own or returns early when it
 * has nothing to show. The fade and the letterbox carry their progress from call to call in
 * file-level counters, so their speed depends on being called once a frame. Debug letters on one
 * text line show which effects are active.
 */
#include "src/render/rzb_post.hpp"
#include "src/render/rzb_post_local.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/render/dl.hpp"
#include "src/render/fog.hpp"
#include "src/render/pac.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/render_hooks_local.hpp"
#include "src/render/shadow.hpp"
#include "src/render/font.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/rzb_view.hpp"

int32_t fadeStatus;
float fadeSpeed;
int32_t fadeContinue;
RGBA fadeColor;
float fadeAlpha;
static int32_t nowMode;
float scissorCounter;
static float scissorSpeed;

namespace {

// Sprite rectangles in sixteenths of a pixel, as x, y, width and height: 512 pixels are 8192. The
// screen ones are centred on 0 and shifted by a quarter pixel, so 512 starts at -256 * 16 - 4 =
// -4100.
constexpr RECT kTex512{4, 4, 8192, 8192}, kTex256{4, 4, 4096, 4096}, kTex128{4, 4, 2048, 2048};
constexpr RECT kScr512{-4100, -4100, 8192, 8192}, kScr256{-2052, -2052, 4096, 4096},
    kScr128{-1028, -1028, 2048, 2048};

void texture(uint32_t block, int size) {
    int p = tex_GetTWTH(size);
    tqx_SetRzReg(RAST_TEX0_1,
                 rastTEX0(block, uint32_t(size) / 64, PSM_CT32, uint32_t(p), uint32_t(p), true, 0));
}

void blurSprite(const RECT& scr, const RECT& tex, int blend) {
    tqx_MakeSprite(scr.x, scr.y, scr.w, scr.h, 0, &tex, RGBA{128, 128, 128, 128}, blend);
}

// A debug letter of the post effects on the line of the fade state.
void letter(int x, const char* s) {
    if (debug_font_flag & 1) debug_Printf(x, ScreenHeight / 2 - 8, kDebugFontColour, "%s", s);
}

void fullScreen(uint32_t z, RGBA c) {
    tqx_MakeSpriteNoTexture(-(ScreenWidth / 2) * 16, -(ScreenHeight / 2) * 16, ScreenWidth * 16,
                            ScreenHeight * 16, z, c, 1);
}

} // namespace

int rzb_PostEffect() {
    if (debug_font_flag & 1)
        debug_Printf(10, ScreenHeight / 2 - 8, kDebugFontColour, "LID:%3d / FADE%d:%3.0f(%d)",
                     current_layout_id, fadeStatus, double(fadeAlpha), fadeColor.a);
    if (systemStatus.GAME_LOADING) letter(560, "L");
    if (systemStatus.GAME_PAUSE) letter(570, "P");
    if constexpr (kLater) {
        rzb_FullScreenEffectAfter();
        if (shadowInitFlag) shadow_Draw();
        fog_DrawFog();
        rzb_MotionBlur();
        rzb_antiAlias();
        rzb_controlBrightness();
        if (fbKeep) {
            rzb_KeepFrameBuffer();
            letter(550, "K");
        }
        if (staffRollStartFlag) rzb_StaffRollMain();
        rzb_fade();
        rzb_scissorOnDemo();
    } else {
        if (shadowInitFlag) {
            shadow_Draw();
            fog_DrawFog();
        }
        rzb_MotionBlur();
        rzb_controlBrightness();
        rzb_FullScreenEffectAfter();
        if (fbKeep) {
            rzb_KeepFrameBuffer();
            letter(550, "K");
        }
        if (staffRollStartFlag) {
            rzb_StaffRollMain();
            // The flag is tested again because the staff roll may clear it in the call above;
            // rzb_UpdateRZSystem then steps the bars itself after the swap.
            if (staffRollStartFlag) rzb_scissorOnDemo();
        }
        rzb_antiAlias();
        rzb_fade();
    }
    return fbKeep;
}

// Moves the cover by half of fadeSpeed a call, and the sign gives the direction. With speed 8 it
// goes 4, 8 and so on, reaching 128 on call 32. With -8 it starts at 144, so the screen stays
// fully covered for the first four calls, and it ends on call 37 at -4. With speed 0 a started
// fade never leaves FADE_START.
void rzb_fade() {
    switch (fadeStatus) {
        case FADE_START:
            if (fadeSpeed > 0.0f)
                fadeAlpha = 0.0f, fadeStatus = FADE_RUN;
            else if (fadeSpeed < 0.0f)
                fadeAlpha = 144.0f, fadeStatus = FADE_RUN;
            fadeAlpha += fadeSpeed * 0.5f;
            break;
        case FADE_RUN: fadeAlpha += fadeSpeed * 0.5f; break;
        case FADE_HOLD: break;
        default:
            fadeColor.a = 0;
            fadeStatus = FADE_OFF;
            return;
    }
    // The packet below is still drawn on the ending call. FADE_HOLD then keeps the last cover on
    // screen, while FADE_OFF clears it from the next call on.
    if ((fadeSpeed > 0.0f && fadeAlpha >= 128.0f) || (fadeSpeed < 0.0f && fadeAlpha < 0.0f))
        fadeStatus = fadeContinue ? FADE_HOLD : FADE_OFF;
    // fadeAlpha may overshoot at both ends, so the drawn cover is limited to 0..128.
    fadeColor.a = fadeAlpha >= 128.0f ? 128 : fadeAlpha < 0.0f ? 0 : uint8_t(fadeAlpha);
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, ScreenWidth, ScreenHeight, 0, 0);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ZBUF_1, 0x1300000c0ull);
    tqx_SetRzReg(RAST_PABE, 0);
    tqx_SetRzReg(RAST_ALPHA_1, 0x44);
    fullScreen(0xffffffffu, fadeColor);
    tqx_EndPacket();
    letter(520, "F");
}

void rzb_scissorOnDemo() {
    const int32_t demo = LA_GAME_DEMO;
    // The direction is chosen only when the screen number changes. Bars take 52 calls to come in
    // fully, as 51 steps of 2.5 give 127.5.
    if (current_layout_id != nowMode) scissorSpeed = current_layout_id == demo ? 2.5f : -2.5f;
    scissorCounter += scissorSpeed;
    nowMode = current_layout_id;
    if (scissorCounter <= 0.0f) scissorCounter = 0.0f, scissorSpeed = 0.0f;
    if (scissorCounter >= 128.0f) scissorCounter = 128.0f, scissorSpeed = 0.0f;
    // With the bars gone the stage's own motion blur strength is set again on every call; while
    // they show, it is left alone here.
    if (scissorCounter == 0.0f) {
        rzb_SetMotionBlur(GlobalStageSetting.MotionBlur);
        return;
    }
    letter(540, "D");
    tqx_StartPacketPriPath1(kLater ? DL_DEBUG : DL_FONT);
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, ScreenWidth, ScreenHeight, 0, 0);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ZBUF_1, kLater ? 0x300000c0ull : 0x1300000c0ull);
    tqx_SetRzReg(RAST_PABE, 0);
    // The counter, cut to a whole number, is the fixed blend factor in the upper word, so the bars
    // darken as it climbs: 2.5 gives 2.
    tqx_SetRzReg(RAST_ALPHA_1, uint64_t(uint32_t(scissorCounter)) << 32 | 100);
    const RGBA black{0, 0, 0, 128};
    const int x = -(ScreenWidth / 2) * 16, w = ScreenWidth * 16;
    tqx_MakeSpriteNoTexture(x, -(ScreenHeight / 2) * 16 - 4, w, 58 * 16, 0xffffffffu, black, 1);
    tqx_MakeSpriteNoTexture(x, (ScreenHeight / 2 - 58) * 16 + 4, w, 58 * 16, 0xffffffffu, black, 1);
    tqx_EndPacketPath1();
}

void rzb_controlBrightness() {
    int32_t& b = systemStatus.DISPLAY_BRIGHTNESS;
    // The limited value is written back to the system status through the reference, so a bad
    // setting is corrected for other readers too.
    b = b < 0 ? 0 : b > 15 ? 15 : b;
    if (b == 0) return;
    letter(530, "B");
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ZBUF_1, 0x1300000c0ull);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    fullScreen(kLater ? 0xfffffffeu : 0xffffffffu, RGBA{255, 255, 255, uint8_t(b)});
    tqx_EndPacketPath1();
}

// Shrinks the picture to 256 x 256 and, when level 1 is set, on to 128 x 128, then blends the
// small copies back over the full picture with the two levels as strengths. The 256 copy is made
// even if level 0 is zero, because the 128 copy is drawn from it.
void rzb_antiAlias() {
    const int a = GlobalStageSetting.AntiAliasLevel[0], b = GlobalStageSetting.AntiAliasLevel[1];
    if (a == 0 && b == 0) return;
    tqx_StartPacketPri(DL_EFFECTS);
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
    // A 256 x 256 buffer of 32-bit pixels fills 1024 blocks of 256 bytes, so the 128 buffer starts
    // right behind it at 11264. Both lie at the start of the texture area and overwrite what is
    // there.
    tqx_SetDrawEnviroment(kBlurBuffer256Block, PSM_CT32, 256, 256, 0, 0);
    texture(kDrawBufferBlock, 512);
    tqx_SetAlpha(0, SEMI_HALF, 128);
    blurSprite(kScr256, kTex512, 0);
    if (b) {
        texture(kBlurBuffer256Block, 256);
        tqx_SetDrawEnviroment(kBlurBuffer128Block, PSM_CT32, 128, 128, 0, 0);
        blurSprite(kScr128, kTex256, 0);
    }
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, 512, 512, 0, 0);
    if (b) {
        tqx_SetAlpha(1, SEMI_HALF, b);
        texture(kBlurBuffer128Block, 128);
        blurSprite(kScr512, kTex128, 1);
    }
    if (a) {
        tqx_SetAlpha(1, SEMI_HALF, a);
        texture(kBlurBuffer256Block, 256);
        blurSprite(kScr512, kTex256, 1);
    }
    // Depth writing, the depth test and the real screen size are put back for the packets that
    // follow in this list.
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_SetDrawEnviroment(kDrawBufferBlock, PSM_CT32, ScreenWidth, ScreenHeight, 0, 0);
    tqx_EndPacket();
}
