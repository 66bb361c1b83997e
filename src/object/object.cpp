// Full-screen effects: passes between video-memory pages, each a 2-D packet. The blur family and
// the motion blur go to list 7, the aura to list 8; FullScreenEffectBefore opens both lists'
// work, FullScreenEffectAfter and MotionBlur close it once the frame's objects are in the lists.
#include "src/object/object.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/prim.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <cstring>

namespace {

// Work pages 0 to 3, the feedback page (128 x 128) and the previously displayed frame, as blocks.
constexpr uint32_t kWorkPages[4] = {10240, 10752, 11776, 12288};
constexpr uint32_t kFeedBackBlock = 16128, kDisplayedBlock = 0;

constexpr uint64_t kTestDefault = 0x5000d, kTestMask = 0x30815, kTestGeometry = 0x34003,
                   kTestGeometryAura = 0x34000, kTestAlways = 0x3000c, kTestDepth = 0x50000,
                   kTestOff = 0x30000;
constexpr uint64_t kBilinear = 0x60, kReduce = 0x40, kEnlarge = 0x20;
constexpr uint32_t kModulate = 0, kHighlight = 2;
constexpr uint32_t kYellow = 0xffff0000u;

constexpr RGBA blackA0{0, 0, 0, 0}, blackA192{0, 0, 0, 192}, blackA128{0, 0, 0, 128},
    whiteA128{128, 128, 128, 128};

int32_t sw, newSW, feedBackEffectSW, newFeedBackEffectSW;
int32_t flare, sunCalcFlag;
float sunWorldPos[4] = {1.0f, -1.5f, -1.0f, 1.0f}, sunCamPos[4];
int32_t sun2DPos[4];
// Moves the projected position so that (0, 0) is the centre of the screen, the origin the sprites
// and fans here use.
constexpr float sun2DOffset[4] = {-2048.0f, -2048.0f, 0.0f, 0.0f};
FANOBJECT *sunCoreFann, *sunAroundFan;
uint32_t workFB[4];
// Start and width hold defaults for the first frame. FullScreenEffectAfter reloads them from the
// stage settings after its passes, so a new value shows one frame later.
float dfStart = 100.0f, dfWidth = 400.0f, auraInspireDistance = 200.0f;
int32_t Blur;
RGBA rgba{139, 136, 132, 40}, auraRgba;
int32_t blinkBlur, blinkFeed, colorComponent;

// ---- register helpers ----

// Draw into the page at block, w x h, origin at its centre.
void target(uint32_t block, int w, int h) {
    tqx_SetDrawEnviroment(block, PSM_CT32, w, h, 0, 0);
}
void frameBuffer() {
    target(kDrawBufferBlock, ScreenWidth, ScreenHeight);
}

// A page of w x h as the texture, with its function and filter, clamped.
void texture(uint32_t block, int w, int h, uint32_t tfx, uint64_t filter, uint32_t psm = PSM_CT32) {
    const uint32_t tbw = uint32_t(w) / 64 ? uint32_t(w) / 64 : 1;
    tqx_SetRzReg(RAST_TEX0_1,
                 rastTEX0(block, tbw, psm, uint32_t(tex_GetTWTH(w)), uint32_t(tex_GetTWTH(h)), true, tfx));
    tqx_SetRzReg(RAST_TEX1_1, filter);
    tqx_SetRzReg(RAST_CLAMP_1, 5);
}

void depthOff() {
    tqx_SetZTest(0);
    tqx_SetZWrite(0);
}

// A w x h sprite centred on the page (pixels), textured over uv (1/16 texels) when given.
void pageSprite(int w, int h, uint32_t z, const RECT* uv, RGBA c) {
    // Sprite coordinates are sixteenths of a pixel, so half the width is w * 8: a 256-wide page
    // starts at -2048 and is 4096 wide.
    if (uv)
        tqx_MakeSprite(-w * 8, -h * 8, w * 16, h * 16, z, uv, c, 1);
    else
        tqx_MakeSpriteNoTexture(-w * 8, -h * 8, w * 16, h * 16, z, c, 1);
}

RECT texels(int w, int h) {
    return RECT{0, 0, w * 16, h * 16};
}

// The part of a w x h page zoomed toward (sx, sy) by f: f 0 is the whole page.
RECT zoomToward(float sx, float sy, int w, int h, float f) {
    // Each edge moves the fraction f of the way to the point: with w 256, sx 128 and f 0.5, u0 is
    // 64 and u1 is 192, a width of 128 texels. f 1 would shrink the part to nothing.
    const float u0 = sx * f, v0 = sy * f;
    const float u1 = float(w) + (sx - float(w)) * f, v1 = float(h) + (sy - float(h)) * f;
    return RECT{int(u0 * 16.0f), int(v0 * 16.0f), int((u1 - u0) * 16.0f), int((v1 - v0) * 16.0f)};
}

bool sunInView() {
    // sun2DPos is measured from the centre, so these limits reach half a screen past each edge and
    // a sun just outside still counts. The depth check is needed because a point behind the camera
    // also projects to a screen position.
    return sunCalcFlag && sunCamPos[2] > 0.0f && sun2DPos[0] > -ScreenWidth && sun2DPos[0] < ScreenWidth &&
           sun2DPos[1] > -ScreenHeight && sun2DPos[1] < ScreenHeight;
}

uint32_t fanColour(int r, int g, int b, int a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | uint32_t(a);
}

// ---- the debug display and the live colour tuning ----

constexpr const char* kBlurNames[] = {"NOEFFECT",   "SBLUR",   "DEPTH",         "SBLUR+DEPTH", "GLOW",
                                      "GLOW+DEPTH", "BLSBLUR", "BLSBLUR+DEPTH", "NO ACTION"};
constexpr const char* kFeedNames[] = {"NOEFFECT", "AURA", "MIRAGE", "AURA V2"};

const char* nameOf(const char* const* names, int n, int32_t v) {
    return v >= 0 && v < n ? names[v] : "";
}

// Shown always; for 60 frames after a change only on every other 8-frame step.
bool blinkShown(int32_t& left) {
    if (left <= 0) return true;
    // From 60 the count divided by 8 is 7, odd, so the text is hidden for 5 calls, then shown for
    // 8 (55 to 48), and so on down to 0. It counts calls, so it has to be called once a frame.
    return (left-- / 8 & 1) == 0;
}

void debugDisplay() {
    // Both counters run before the flag test, so the blinking runs out even while the display is
    // off.
    const bool showBlur = blinkShown(blinkBlur), showFeed = blinkShown(blinkFeed);
    if (!(debug_font_flag & 1)) return;
    if (showBlur) debug_Printf(440, 20, kYellow, "BLUR: %s", nameOf(kBlurNames, 9, sw));
    if (showFeed) debug_Printf(440, 30, kYellow, "FEED: %s", nameOf(kFeedNames, 4, feedBackEffectSW));
    if (sunCalcFlag) debug_Printf(250, 40, kDebugFontColour, "SUN");
}

void colorSetting() {
    const uint32_t rep = pad[1].repeat;
    if (rep & 0x1000) colorComponent = (colorComponent + 3) % 4;
    if (rep & 0x4000) colorComponent = (colorComponent + 1) % 4;
    uint8_t* c[4] = {&rgba.r, &rgba.g, &rgba.b, &rgba.a};
    uint8_t& v = *c[colorComponent];
    // The value stops at 0 and 255 rather than wrapping. Tuning works with the debug text off too,
    // since the flag is tested afterwards.
    if ((rep & 0x8000) && v > 0) v--;
    if ((rep & 0x2000) && v < 255) v++;
    if (!(debug_font_flag & 1)) return;
    static constexpr const char* kLines[4] = {"BLUR R: %d", "BLUR G: %d", "BLUR B: %d", "BLUR BASE: %d"};
    switch (colorComponent) {
        case 0: debug_Printf(440, 40, kDebugFontColour, kLines[0], int(v)); break;
        case 1: debug_Printf(440, 40, kDebugFontColour, kLines[1], int(v)); break;
        case 2: debug_Printf(440, 40, kDebugFontColour, kLines[2], int(v)); break;
        default: debug_Printf(440, 40, kDebugFontColour, kLines[3], int(v)); break;
    }
}

// ---- the sun ----

void calcSun() {
    alignas(16) quvZoq0FVECTOR dir, far, p;
    _NormalizeVector(dir, sunWorldPos);
    // The sun is projected as a point a million units along its direction, so moving the camera
    // hardly shifts it on screen.
    for (int i = 0; i < 3; i++) far[i] = dir[i] * 1000000.0f;
    far[3] = 1.0f;
    _ApplyMatrix(p, matrixptr[WORLD_SCREEN], far);
    if (p[3] != 0.0f)
        for (float& v : p) v /= p[3];
    for (int i = 0; i < 4; i++) sun2DPos[i] = int32_t(p[i] + sun2DOffset[i]);
    alignas(16) quvZoq0FVECTOR sun = {sunWorldPos[0], sunWorldPos[1], sunWorldPos[2], sunWorldPos[3]};
    // InitStaticBlur leaves w at 0, so the view only rotates this vector, and the sign of its z
    // tells whether the sun is ahead of the camera.
    _ApplyMatrix(sunCamPos, matrixptr[WORLD_VIEW], sun);
    // Nothing here clears this again: the flare passes wait until the sun has been computed once
    // and can run from then on, even if sunCalcFlag goes back to 0.
    flare = 1;
}

// Opens and closes its own packet, so the caller ends its packet first and starts another
// afterwards. It sets no target itself; fillWork2 has left work page 2 selected for the fans.
void dispSun() {
    if (!sunInView() || !sunCoreFann || !sunAroundFan) return;
    tqx_StartPacketPri(DL_SBLUR);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    tqx_EndPacket();
    const float at[3] = {float(sun2DPos[0]), float(sun2DPos[1]), 0.0f};
    prim_SetFan2D(sunCoreFann, 40.0f, at, fanColour(80, 80, 80, 192), fanColour(0, 0, 0, 192));
    prim_SetFan2D(sunAroundFan, 15.0f, at, fanColour(255, 255, 255, 192), fanColour(255, 255, 255, 192));
    dl_SetDLPriority(DL_SBLUR);
    prim_DispFan2D(sunCoreFann, 0);
    prim_DispFan2D(sunAroundFan, 0);
}

// ---- the blur family ----

void cleanUpFB() {
    frameBuffer();
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
    tqx_SetZWrite(0);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    pageSprite(ScreenWidth, ScreenHeight, 0, nullptr, blackA0);
    tqx_SetRzReg(RAST_TEST_1, kTestDepth);
    pageSprite(ScreenWidth, ScreenHeight, 1, nullptr, blackA192);
    tqx_SetAlpha(0, SEMI_ANTI, 0);
    tqx_SetZWrite(1);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
}

void fillWork2(int variant) {
    depthOff();
    if constexpr (kLater) {
        // The strip after the screen-size area, which the reduction's filter reads.
        target(workFB[2] + uint32_t(ScreenWidth * ScreenHeight / 64), 256, 64);
        tqx_SetAlpha(1, SEMI_HALF, 128);
        pageSprite(256, 64, 0, nullptr, blackA192);
    }
    target(workFB[2], ScreenWidth, ScreenHeight);
    tqx_SetAlpha(1, SEMI_HALF, 0);
    pageSprite(ScreenWidth, ScreenHeight, 0, nullptr, variant == 2 ? RGBA{128, 128, 128, 192} : blackA192);
}

void makeMaskPatternToWork2() {
    target(workFB[2], ScreenWidth, ScreenHeight);
    texture(kDrawBufferBlock, ScreenWidth, ScreenHeight, kModulate, kBilinear);
    tqx_SetAlpha(0, SEMI_ANTI, 0);
    tqx_SetRzReg(RAST_TEST_1, kTestMask);
    const RECT uv = texels(ScreenWidth, ScreenHeight);
    pageSprite(ScreenWidth, ScreenHeight, 0, &uv, whiteA128);
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
}

// Works on page 2 in three steps: fill, sun fans, masked copy of the frame. The order matters
// because the copy goes over the fans, which stay visible only where the mask test rejects the
// frame's pixels.
void makeFullScreenFlareBefore(int variant) {
    tqx_StartPacketPri(DL_SBLUR);
    cleanUpFB();
    fillWork2(variant);
    tqx_EndPacket();
    dispSun();
    tqx_StartPacketPri(DL_SBLUR);
    makeMaskPatternToWork2();
    tqx_EndPacket();
}

void blur(int seed, RGBA c) {
    // L is in sixteenths of a pixel: seed 10 makes the copy in page 1 one pixel smaller than page
    // 0, and the second draw stretches it back. The two resamplings smear the picture, and a
    // different L each call spreads the smear. The result is in page 0 again.
    const int L = seed + 6;
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    if constexpr (kLater) {
        target(workFB[1], 256, 128);
        texture(workFB[0], 256, 128, kHighlight, kBilinear);
        const RECT whole = texels(256, 128), part{0, 0, 256 * 16 - L, 128 * 16 - L};
        tqx_MakeSprite(-128 * 16, -64 * 16, part.w, part.h, 0, &whole, c, 1);
        target(workFB[0], 256, 128);
        texture(workFB[1], 256, 128, kHighlight, kBilinear);
        tqx_MakeSprite(-128 * 16, -64 * 16, whole.w, whole.h, 0, &part, c, 1);
    } else {
        target(workFB[1], 256, 128);
        texture(workFB[0], 256, 128, kHighlight, kReduce);
        const RECT whole{24, 24, 254 * 16, 126 * 16}, part{24, 24, 254 * 16 - L, 126 * 16 - L};
        tqx_MakeSprite(-127 * 16, -63 * 16, part.w, part.h, 0, &whole, c, 1);
        target(workFB[0], 256, 128);
        texture(workFB[1], 256, 128, kHighlight, kEnlarge);
        tqx_MakeSprite(-127 * 16, -63 * 16, whole.w, whole.h, 0, &part, c, 1);
    }
}

uint8_t tint(int c, int a) {
    // 128 is neutral and gives 0. With the starting colour, r 139 and a 40 give 11 * 10 * 40 / 128
    // = 34.
    return uint8_t((c - 128) * 10 * a / 128);
}

// Builds the picture in page 3 that pasteFullScreenFlare adds to the frame. Page 0 stays the
// source until the zoom loop is done.
void eyeBlur(int level, int variant) {
    const RECT page = texels(256, 128);
    target(workFB[3], 256, 128);
    texture(workFB[0], 256, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    pageSprite(256, 128, 0, &page, RGBA{uint8_t(level), uint8_t(level), uint8_t(level), 128});
    if (variant == 2 || !sunInView()) return;
    const float sx = float(sun2DPos[0]) * 256.0f / float(ScreenWidth) + 128.0f;
    const float sy = float(sun2DPos[1]) * 128.0f / float(ScreenHeight) + 64.0f;
    // Four copies zoomed by 0.2 to 0.8 toward the sun stretch bright areas into rays. For level
    // 150 their weights fall as 75, 50, 37, 30.
    for (int k = 1; k <= 4; k++) {
        tqx_SetAlpha(1, SEMI_ADD, level / (k + 1));
        const RECT uv = zoomToward(sx, sy, 256, 128, float(k) / 5.0f);
        pageSprite(256, 128, 0, &uv, whiteA128);
    }
    // The sun's surroundings into the 64 x 32 corner of page 1, then stretched back tinted.
    target(workFB[1], 256, 128);
    texture(workFB[3], 256, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    const RECT nearSun = zoomToward(sx, sy, 256, 128, 0.9f);
    tqx_MakeSprite(-128 * 16, -64 * 16, 64 * 16, 32 * 16, 0, &nearSun, whiteA128, 1);
    // Half a texel in at the start and one texel short in size, so the filter does not read the
    // rest of page 1 beyond the corner.
    const RECT corner{8, 8, 63 * 16, 31 * 16};
    target(workFB[3], 256, 128);
    texture(workFB[1], 256, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    const RGBA t{tint(rgba.r, rgba.a), tint(rgba.g, rgba.a), tint(rgba.b, rgba.a), uint8_t(rgba.a + 128)};
    pageSprite(256, 128, 0, &corner, t);
    if (variant != 1) return;
    // The back-light shadow: the geometry (destination alpha bit clear) darkens.
    frameBuffer();
    tqx_SetAlpha(1, SEMI_SUB, 96);
    tqx_SetRzReg(RAST_TEST_1, kTestGeometry);
    pageSprite(ScreenWidth, ScreenHeight, 0, &corner, whiteA128);
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
}

void makeFullScreenFlareAfter(int variant) {
    tqx_StartPacketPri(DL_SBLUR);
    depthOff();
    // Page 2 begins 512 blocks before page 3, room for 256 x 128 pixels, so a screen-size page 2
    // runs into page 3. It has to be reduced into page 0 here, before eyeBlur writes page 3.
    target(workFB[0], 256, 128);
    texture(workFB[2], ScreenWidth, ScreenHeight, kModulate, kBilinear);
    const RECT screen = texels(ScreenWidth, ScreenHeight);
    tqx_MakeSprite(-128 * 16, -64 * 16, 256 * 16, 128 * 16, 0, &screen, whiteA128, 0);
    RGBA c = rgba;
    // c is applied at both draws of all ten blur calls, so a tint slightly off 128 compounds
    // twenty times. Glow also passes a tenth of the base alpha, 4 for the starting 40.
    c.a = variant == 2 ? uint8_t(rgba.a / 10) : 0;
    for (int seed = 10; seed < 20; seed++) blur(seed, c);
    eyeBlur(150, variant);
    target(workFB[0], 256, 128);
    tqx_SetAlpha(1, SEMI_ADD, 0);
    pageSprite(256, 128, 0, nullptr, blackA128);
    frameBuffer();
    tqx_EndPacket();
}

void pasteFullScreenFlare() {
    tqx_StartPacketPri(DL_SBLUR);
    frameBuffer();
    depthOff();
    texture(workFB[3], 256, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_ADD, 128);
    const RECT page = texels(256, 128);
    pageSprite(ScreenWidth, ScreenHeight, 0, &page, whiteA128);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
    tqx_EndPacket();
}

// ---- the depth fade ----

// Screen depth of the view-space point (0, 0, depth).
uint32_t screenDepth(float depth) {
    alignas(16) quvZoq0FVECTOR v = {0.0f, 0.0f, depth, 1.0f}, p;
    _ApplyMatrix(p, matrixptr[VIEW_SCREEN], v);
    const float z = p[3] != 0.0f ? p[2] / p[3] : p[2];
    // The negated test sends NaN to 0 along with negative depths.
    if (!(z > 0.0f)) return 0;
    return z >= 4294967040.0f ? 0xffffff00u : uint32_t(z);
}

void pasteToFB(float depth, float trans) {
    frameBuffer();
    const int rows = systemStatus.VSYNC_TIMING ? 128 : 112;
    texture(workFB[0], 256, 128, kModulate, kBilinear);
    // Depth writing is off so that each layer is tested against the scene's own depth, not against
    // the layer before.
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_TEST_1, kTestDepth);
    tqx_SetAlpha(1, SEMI_HALF, int(trans * 128.0f));
    const RECT uv{0, 0, 256 * 16, rows * 16};
    pageSprite(ScreenWidth, ScreenHeight, screenDepth(depth), &uv, whiteA128);
}

void depthField(float start, float width, float trans) {
    (void)trans;
    tqx_StartPacketPri(DL_SBLUR);
    const RGBA c{128, 128, 128, 0};
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
    tqx_SetZWrite(0);
    // The frame is reduced in two stages, so that the second is an exact halving from 256 to 128
    // rows. At 256 x 256 this page takes 1024 blocks and ends exactly where page 2 begins.
    target(workFB[1], 256, 256);
    texture(kDrawBufferBlock, ScreenWidth, ScreenHeight, kModulate, kBilinear);
    tqx_SetAlpha(0, SEMI_ANTI, 0);
    const RECT screen = texels(ScreenWidth, ScreenHeight), square = texels(256, 256);
    pageSprite(256, 256, 0, &screen, c);
    target(workFB[0], 256, 128);
    texture(workFB[1], 256, 256, kModulate, kBilinear);
    pageSprite(256, 128, 0, &square, c);
    // Six resamplings, 0 -> 1 -> 0 ..., the first shrunk, each next 10/16 pixel larger.
    tqx_SetAlpha(1, SEMI_ANTI, 0);
    int w = 254 * 16, h = 126 * 16, nw = 4014, nh = 1966;
    // The size starts 50 sixteenths below full and gains 10 a pass, so the sixth draw is 4014 + 50
    // = 4064 wide, the full 254 pixels. The even number of passes leaves the result in page 0,
    // where pasteToFB reads it.
    for (int pass = 0; pass < 6; pass++) {
        const uint32_t from = workFB[pass & 1], to = workFB[(pass & 1) ^ 1];
        target(to, 256, 128);
        texture(from, 256, 128, kHighlight, pass == 0 ? kReduce : kEnlarge);
        const RECT uv{24, 24, w, h};
        tqx_MakeSprite(-127 * 16, -63 * 16, nw, nh, 0, &uv, c, 1);
        w = nw, h = nh;
        nw += 10, nh += 10;
    }
    // Layers go from near to far, each stronger. With start 100 and width 400 they lie at 200, 300
    // and 400 with weights 32, 64 and 96 of 128, then at 500 with full weight, so the blur sets in
    // gradually.
    for (int i = 1; i <= 3; i++) pasteToFB(start + width * float(i) / 4.0f, float(i) / 4.0f);
    pasteToFB(start + width, 1.0f);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
    tqx_EndPacket();
}

// ---- the aura and the mirage ----

void auraInspireBefore() {
    tqx_StartPacketPri(DL_FEEDBACK);
    // Page 1 is cleared and left as the target with the depth test on, so drawing queued in this
    // list before auraInspireAfter goes there instead of into the frame, unless it sets a target
    // itself.
    target(workFB[1], ScreenWidth, ScreenHeight);
    depthOff();
    tqx_SetAlpha(0, SEMI_HALF, 0);
    pageSprite(ScreenWidth, ScreenHeight, 0, nullptr, blackA0);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_EndPacket();
}

// Copies the screen-size page (or frame buffer) at `from` into the feedback page.
void reduceToFeedBack(uint32_t from) {
    target(kFeedBackBlock, 128, 128);
    texture(from, ScreenWidth, ScreenHeight, kModulate, kBilinear);
    tqx_SetAlpha(0, SEMI_HALF, 128);
    const RECT screen = texels(ScreenWidth, ScreenHeight);
    pageSprite(128, 128, 0, &screen, whiteA128);
}

void blurBlendFeedBackAreaToWork1() {
    // The history's alpha cleared, its colours kept.
    target(kFeedBackBlock, 128, 128);
    tqx_SetAlpha(1, SEMI_HALF, 0);
    pageSprite(128, 128, 0, nullptr, blackA0);
    // parallelAddFeedBackAreaToWork0: a four-tap blur into a cleared page 0.
    target(workFB[0], 128, 128);
    tqx_SetAlpha(1, SEMI_HALF, 128);
    pageSprite(128, 128, 0, nullptr, blackA0);
    texture(kFeedBackBlock, 128, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_ADD, 32);
    const RECT page = texels(128, 128);
    // Four copies shifted 10/16 pixel diagonally, each at 32 of 128, add up to full brightness.
    // The page must be black first, since they are added.
    constexpr int kShift[4][2] = {{-10, -10}, {10, -10}, {-10, 10}, {10, 10}};
    for (const auto& s : kShift)
        tqx_MakeSprite(-64 * 16 + s[0], -64 * 16 + s[1], 2048, 2048, 0, &page, whiteA128, 1);
    // blendWork0ToWork1
    target(workFB[1], ScreenWidth, ScreenHeight);
    texture(workFB[0], 128, 128, kModulate, kBilinear);
    // The tinted, blurred history is added to the aura already in page 1. When that page is saved
    // as the next history the trail feeds on itself, at a strength set by auraRgba.
    tqx_SetAlpha(1, SEMI_ADD, auraRgba.a);
    pageSprite(ScreenWidth, ScreenHeight, 0, &page, auraRgba);
}

void work1OverFrame(uint64_t test) {
    frameBuffer();
    texture(workFB[1], ScreenWidth, ScreenHeight, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_ADD, 128);
    tqx_SetRzReg(RAST_TEST_1, test);
    const RECT screen = texels(ScreenWidth, ScreenHeight);
    pageSprite(ScreenWidth, ScreenHeight, 0, &screen, whiteA128);
    tqx_SetRzReg(RAST_TEST_1, kTestOff);
}

// auraMode2Pass1: the aura page into the 256-wide work page.
void auraMode2Pass1() {
    target(workFB[0], 256, 128);
    texture(workFB[1], ScreenWidth, ScreenHeight, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    const RECT screen = texels(ScreenWidth, ScreenHeight);
    pageSprite(256, 128, 0, &screen, whiteA128);
}

// auraMode2Pass2: reduced into the 128-wide feedback page.
void auraMode2Pass2() {
    target(kFeedBackBlock, 128, 128);
    texture(workFB[0], 256, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_SRCADD, 0);
    const RECT page = texels(256, 128);
    pageSprite(128, 128, 0, &page, blackA128);
}

// auraMode2Pass3: the history drifted over the picture, then the picture as the next history.
void auraMode2Pass3(bool keepHistory) {
    frameBuffer();
    texture(kFeedBackBlock, 128, 128, kModulate, kBilinear);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    // v starts further in than u, so each frame shows the history from slightly lower rows and the
    // trail climbs. As the result becomes the next history, the shift adds up.
    const RECT drift{8, 18, 128 * 16, 128 * 16};
    pageSprite(ScreenWidth, ScreenHeight, 0, &drift, auraRgba);
    if (keepHistory) reduceToFeedBack(kDrawBufferBlock);
}

void auraInspireAfter(int mode) {
    // While the game is paused no new history is saved, so the trail does not keep building on
    // itself.
    const bool paused = systemStatus.GAME_PAUSE != 0;
    tqx_StartPacketPri(DL_FEEDBACK);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_CLAMP_1, 5);
    depthOff();
    switch (mode) {
        case 1:
            blurBlendFeedBackAreaToWork1();
            work1OverFrame(kTestOff);
            if (!paused) reduceToFeedBack(workFB[1]);
            break;
        case 2:
            auraMode2Pass1();
            auraMode2Pass2();
            // One build drops the whole pass while paused; the other still draws the old history
            // and only leaves out saving it.
            if constexpr (kLater) {
                if (!paused) auraMode2Pass3(true);
            } else {
                auraMode2Pass3(!paused);
            }
            break;
        case 3: {
            // The aura itself goes onto the frame before the history is mixed into page 1; the
            // second draw, under the geometry test, then adds aura and trail together.
            frameBuffer();
            texture(workFB[1], ScreenWidth, ScreenHeight, kModulate, kBilinear);
            tqx_SetAlpha(1, SEMI_SRCADD, 0);
            const RECT screen = texels(ScreenWidth, ScreenHeight);
            pageSprite(ScreenWidth, ScreenHeight, 0, &screen, blackA128);
            blurBlendFeedBackAreaToWork1();
            work1OverFrame(kTestGeometryAura);
            if (!paused) reduceToFeedBack(workFB[1]);
            break;
        }
        default: break;
    }
    frameBuffer();
    tqx_SetZTest(1);
    tqx_SetZWrite(1);
    tqx_EndPacket();
}

// The flare variant of a blur mode: static 0, back-light 1, glow 2; -1 none.
int variantOf(int32_t mode) {
    switch (mode) {
        case FSX_STATICBLUR:
        case FSX_STATICBLUR_DEPTHFADE: return 0;
        case FSX_BLSBLUR:
        case FSX_BLSBLUR_DEPTHFADE: return 1;
        case FSX_GLOW:
        case FSX_GLOW_DEPTHFADE: return 2;
        default: return -1;
    }
}

} // namespace

void FullScreenEffectBefore() {
    if (debug_fullscreen_effect == 0) return;
    const StageSetting& g = GlobalStageSetting;
    // The modes are latched here, so FullScreenEffectAfter finishes the same effect even when
    // SetStaticBlur changes the setting in mid-frame.
    newSW = g.EffectMode;
    newFeedBackEffectSW = g.FeedBackEffectMode;
    if (newSW != sw) blinkBlur = 60;
    if (newFeedBackEffectSW != feedBackEffectSW) blinkFeed = 60;
    sw = newSW;
    feedBackEffectSW = newFeedBackEffectSW;
    auraRgba = RGBA{uint8_t(g.FeedBackEffectColor[0]), uint8_t(g.FeedBackEffectColor[1]),
                    uint8_t(g.FeedBackEffectColor[2]), uint8_t(g.FeedBackEffectColor[3])};
    debugDisplay();
    colorSetting();
    if constexpr (kLater) tex_SetVramBasePri(DL_FEEDBACK, systemStatus.VSYNC_TIMING ? 14848 : 14336);
    std::memcpy(workFB, kWorkPages, sizeof workFB);
    // This must come before the flare test, because calcSun is what sets flare.
    if (sunCalcFlag) calcSun();
    const int variant = variantOf(sw);
    if (variant >= 0 && flare) makeFullScreenFlareBefore(variant);
    if (feedBackEffectSW != 0) auraInspireBefore();
}

void FullScreenEffectAfter() {
    if (debug_fullscreen_effect == 0) return;
    const int variant = variantOf(sw);
    switch (sw) {
        case FSX_STATICBLUR:
        case FSX_GLOW:
        case FSX_BLSBLUR:
            if (flare) {
                makeFullScreenFlareAfter(variant);
                pasteFullScreenFlare();
            }
            break;
        case FSX_DEPTHFADE: depthField(dfStart, dfWidth, 1.0f); break;
        case FSX_STATICBLUR_DEPTHFADE:
        case FSX_GLOW_DEPTHFADE:
        case FSX_BLSBLUR_DEPTHFADE:
            // The flare is built from the frame before the fade blurs it and added afterwards, so
            // the glow lies over the fade. depthField draws only into pages 0 and 1 and the frame,
            // which leaves the finished flare intact in page 3.
            if (flare) makeFullScreenFlareAfter(variant);
            depthField(dfStart, dfWidth, 1.0f);
            if (flare) pasteFullScreenFlare();
            break;
        default: break;
    }
    if (feedBackEffectSW != 0) auraInspireAfter(feedBackEffectSW);
    dfStart = float(GlobalStageSetting.DepthFieldStart);
    dfWidth = float(GlobalStageSetting.DepthFieldWidth);
}

void MotionBlur() {
    // After a jump of the camera the displayed frame shows another view, so mixing it in would
    // leave a ghost.
    if (Blur == 0 || NonLinearCameraMove) return;
    if (debug_font_flag & 1) debug_Printf(300, 40, kDebugFontColour, "MBLUR %d", int(Blur));
    tqx_StartPacketPri(DL_SBLUR);
    frameBuffer();
    // The 24-bit displayed frame has no alpha of its own; this register supplies 128 for it.
    tqx_SetRzReg(RAST_TEXA, rastTEXA(128, false, 128));
    // The displayed page is read at half the screen's rows, and the sprite stretches them to full
    // height. Blur is the share of the old picture, out of 128.
    texture(kDisplayedBlock, ScreenWidth, ScreenHeight / 2, kModulate, kBilinear, PSM_CT24);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_TEST_1, kTestAlways);
    tqx_SetAlpha(1, SEMI_HALF, Blur);
    const RECT uv{4, 4, ScreenWidth * 16, ScreenHeight / 2 * 16};
    tqx_MakeSprite(-ScreenWidth * 8 - 4, -ScreenHeight * 8 - 4, ScreenWidth * 16, ScreenHeight * 16,
                   0xffffffffu, &uv, whiteA128, 1);
    tqx_SetRzReg(RAST_TEST_1, kTestDefault);
    tqx_EndPacket();
}

void SetMotionBlur(int32_t blr) {
    Blur = blr;
}

int32_t GetMotionBlur() {
    return Blur;
}

void GetSunWorldPos(float sunPos[4]) {
    // The caller gets the normalised direction, not the stored position. Until InitStaticBlur runs
    // it is made from the built-in default.
    alignas(16) quvZoq0FVECTOR v = {sunWorldPos[0], sunWorldPos[1], sunWorldPos[2], sunWorldPos[3]}, n;
    _NormalizeVector(n, v);
    for (int i = 0; i < 4; i++) sunPos[i] = n[i];
}

void InitializeStaticBlur() {
    // The sun's position stops being updated and sunInView turns false, so its rays end; flare
    // stays as it is, and the blur modes go on.
    sunCalcFlag = 0;
}

void SetStaticBlur(int32_t mode) {
    GlobalStageSetting.EffectMode = mode;
}

void SetDepthFadeParam(float start, float width, int32_t level) {
    // Fractions are dropped in the integer settings: 99.9 becomes 99.
    GlobalStageSetting.DepthFieldStart = int32_t(start);
    GlobalStageSetting.DepthFieldWidth = int32_t(width);
    GlobalStageSetting.DepthFieldLevel = level;
}

void SetAuraInspireParam(float dist) {
    auraInspireDistance = dist;
}

void* InitStaticBlur(GObj* gObj, SObjSimpleSetting* geo) {
    (void)gObj;
    for (int i = 0; i < 3; i++) sunWorldPos[i] = geo->pos[i];
    sunWorldPos[3] = 0.0f;
    const float origin[3] = {0.0f, 0.0f, 0.0f};
    sunCoreFann = prim_InitFan2D(16, 80.0f, origin, fanColour(255, 255, 255, 128), fanColour(0, 0, 0, 0));
    sunAroundFan = prim_InitFan2D(16, 80.0f, origin, fanColour(255, 255, 255, 128), fanColour(0, 0, 0, 0));
    sunCalcFlag = 1;
    return nullptr;
}

// Empty because the drawing is done by the full-screen passes, reached through the render hooks.
void StaticBlur(GObj*) {}
void StaticBlurDL(GObj*) {}

FullScreenEffectState GetFullScreenEffectState() {
    FullScreenEffectState s{};
    s.sw = sw, s.feedBackEffectSW = feedBackEffectSW, s.flare = flare, s.sunCalcFlag = sunCalcFlag;
    s.blur = Blur;
    s.sun2DPos[0] = sun2DPos[0], s.sun2DPos[1] = sun2DPos[1];
    std::memcpy(s.sunCamPos, sunCamPos, sizeof s.sunCamPos);
    s.dfStart = dfStart, s.dfWidth = dfWidth, s.auraInspireDistance = auraInspireDistance;
    s.rgba[0] = rgba.r, s.rgba[1] = rgba.g, s.rgba[2] = rgba.b, s.rgba[3] = rgba.a;
    return s;
}

void ObjRegisterRenderHooks() {
    // Before has to be hooked along with After, which uses the modes and work pages that Before
    // sets.
    renderHooks.fullScreenEffectBefore = FullScreenEffectBefore;
    renderHooks.fullScreenEffectAfter = FullScreenEffectAfter;
    renderHooks.motionBlur = MotionBlur;
    renderHooks.setMotionBlur = SetMotionBlur;
    renderHooks.getSunWorldPos = GetSunWorldPos;
}
