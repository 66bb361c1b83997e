// The dark sphere. Spheres are drawn against the scene's depth into work page 0 with wrap-around
// additive blending: front faces add a colour, back faces subtract it, so a pixel keeps the colour
// exactly where the scene point it shows lies inside the sphere. The page is then laid over the
// frame (the dark volume) or used as the mask of a magnified copy of the frame (the shock wave).
#include "src/object/gameover.hpp"

#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/motion/motion.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <cstring>

namespace {

constexpr int kBands = 8, kBandVtx = 34;
constexpr uint32_t kWorkBlock = 10240, kWorkPage = kWorkBlock / 32;
constexpr uint32_t kFramePage = kDrawBufferBlock / 32;
constexpr uint64_t kTestAlways = 0x30000, kTestGequal = 0x50000, kTestRgbOnly = 0x33001;
constexpr uint64_t kBilinear = 0x60;
constexpr uint32_t kPrimStrip = 0x144, kPrimSprite = 0x156, kPrimFlat = 6;
constexpr uint32_t kFar = 0xffffffffu; // the largest depth

constexpr uint8_t rgbazero[4] = {0, 0, 0, 0};
constexpr uint8_t color[4] = {255, 255, 255, 128};
constexpr uint8_t colorA[4] = {127, 0, 98, 128};
constexpr uint8_t rgbashadowDark[4] = {128, 128, 128, 80};
constexpr uint8_t rgbashadowSonic[4] = {0, 0, 0, 128};

alignas(16) float sphereVtx[kBands][kBandVtx][4];
float sphereDepthTblMax[kBands], sphereDepthTblMin[kBands];

alignas(16) float centerPos[4];
int32_t alive;
float s;
float radPitch = 25.0f;
int32_t enableBoyHit;
int32_t hitThisFrame;

// Strip-output state shared by the two strip writers.
int32_t backFaceCheckPtr;
int32_t beforePX, beforePY, beforeVX, beforeVY;
constexpr uint32_t prim = kPrimStrip;

struct StripVtx {
    uint64_t xyz;
    int32_t tri, wind;
};

uint64_t rgbaOf(const uint8_t c[4]) {
    return rastRGBAQ(c[0], c[1], c[2], c[3], 1.0f);
}
// 256 minus each of R, G, B, modulo 256; alpha 128.
uint64_t negatedOf(const uint8_t c[4]) {
    return rastRGBAQ(uint32_t(256 - c[0]) & 255, uint32_t(256 - c[1]) & 255, uint32_t(256 - c[2]) & 255, 128,
                     1.0f);
}

// View-space vertex through the current (view-to-screen) matrix, clamped to primitive space.
void projectVertex(const float v[4], int32_t& x, int32_t& y, uint32_t& z) {
    alignas(16) quvZoq0FVECTOR in = {v[0], v[1], v[2], 1.0f}, r;
    _ApplyCurrentMatrix(r, in);
    const float w = r[3] != 0.0f ? r[3] : 1.0f;
    float fx = r[0] / w, fy = r[1] / w, fz = r[2] / w;
    fx = fx < 0.0f ? 0.0f : fx > 4095.0f ? 4095.0f : fx;
    fy = fy < 0.0f ? 0.0f : fy > 4095.0f ? 4095.0f : fy;
    x = int32_t(fx * 16.0f), y = int32_t(fy * 16.0f);
    // Depth in the units the scene's models write, so that the test against them holds.
    z = !(fz > 0.0f) ? 0u : fz >= 4294967040.0f ? 0xffffff00u : uint32_t(fz);
}

void projectStrip(const float (*vf)[4], int nb, StripVtx* out) {
    backFaceCheckPtr = 0;
    for (int k = 0; k < nb; k++) {
        int32_t x, y;
        uint32_t z;
        projectVertex(vf[k], x, y, z);
        out[k].xyz = rastXYZ(uint32_t(x), uint32_t(y), z);
        out[k].tri = k >= 2;
        const int64_t cross = int64_t(beforeVX) * (y - beforePY) - int64_t(beforeVY) * (x - beforePX);
        out[k].wind = cross > 0;
        int32_t vx = x - beforePX, vy = y - beforePY;
        if (backFaceCheckPtr & 1) vx = -vx, vy = -vy;
        beforeVX = vx, beforeVY = vy;
        beforePX = x, beforePY = y;
        backFaceCheckPtr++;
    }
}

// One pass over the strip: triangles whose winding flag is `wind` drawn, the others only queued.
void stripPass(const StripVtx* v, int nb, uint64_t rgba, int wind) {
    tqx_SetRzReg(RAST_PRIM, prim);
    tqx_SetRzReg(RAST_RGBAQ, rgba);
    for (int k = 0; k < nb; k++)
        tqx_SetRzReg(v[k].tri && v[k].wind == wind ? RAST_XYZ2 : RAST_XYZ3, v[k].xyz);
}

void drawHT(const float (*vf)[4], int nb, const uint8_t c[4], int add) {
    StripVtx v[kBandVtx];
    if (nb > kBandVtx) nb = kBandVtx;
    projectStrip(vf, nb, v);
    const uint64_t plus = rgbaOf(c), minus = negatedOf(c);
    stripPass(v, nb, add ? plus : minus, 0);
    stripPass(v, nb, add ? minus : plus, 1);
}

// Every triangle as a front face.
void draw(const float (*work)[4], int nb, const uint8_t c[4], int add) {
    StripVtx v[kBandVtx];
    if (nb > kBandVtx) nb = kBandVtx;
    projectStrip(work, nb, v);
    tqx_SetRzReg(RAST_PRIM, prim);
    tqx_SetRzReg(RAST_RGBAQ, add ? rgbaOf(c) : negatedOf(c));
    for (int k = 0; k < nb; k++) tqx_SetRzReg(v[k].tri ? RAST_XYZ2 : RAST_XYZ3, v[k].xyz);
}

uint32_t offsetX() {
    return uint32_t(2048 - ScreenWidth / 2) * 16;
}
uint32_t offsetY() {
    return uint32_t(2048 - ScreenHeight / 2) * 16;
}

// A sprite over primitive rectangle (x0, y0)-(x1, y1) (sixteenths, offsets added), textured over
// (u0, v0)-(u1, v1) sixteenths of a texel when prim is the textured one.
void sprite(uint32_t primReg, const uint8_t c[4], uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1,
            uint32_t u0 = 0, uint32_t v0 = 0, uint32_t u1 = 0, uint32_t v1 = 0) {
    tqx_SetRzReg(RAST_PRIM, primReg);
    tqx_SetRzReg(RAST_RGBAQ, rgbaOf(c));
    if (primReg == kPrimSprite) tqx_SetRzReg(RAST_UV, rastUV(u0, v0));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(offsetX() + x0, offsetY() + y0, kFar));
    if (primReg == kPrimSprite) tqx_SetRzReg(RAST_UV, rastUV(u1, v1));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(offsetX() + x1, offsetY() + y1, kFar));
}

void workTexture(uint32_t psm) {
    tqx_SetRzReg(RAST_TEX0_1, rastTEX0(kWorkBlock, 512 / 64, psm, 9, 9, true, 0));
}

void frameBufferTarget(uint32_t psm) {
    tqx_SetRzReg(RAST_FRAME_1, rastFRAME(kFramePage, uint32_t(ScreenWidth) / 64, psm));
    tqx_SetRzReg(RAST_XYOFFSET_1, rastXYOFFSET(offsetX(), offsetY()));
}

// The first packet of both renderers: work page 0 cleared, then additive wrap-around drawing
// against the scene's depth.
void volumePassSetUp() {
    const uint32_t W = uint32_t(ScreenWidth), H = uint32_t(ScreenHeight);
    tqx_StartPacketPri(DL_EFFECTS);
    tqx_SetRzReg(RAST_FRAME_1, rastFRAME(kWorkPage, W / 64, PSM_CT32));
    tqx_SetRzReg(RAST_SCISSOR_1, rastSCISSOR(0, W - 1, 0, H - 1));
    tqx_SetRzReg(RAST_XYOFFSET_1, rastXYOFFSET(offsetX(), offsetY()));
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_TEST_1, kTestAlways);
    tqx_SetRzReg(RAST_PABE, 0);
    tqx_SetRzReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 128));
    sprite(kPrimFlat, rgbazero, 0, 0, W * 16, H * 16);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, rastTEXA(128, false, 128));
    tqx_SetRzReg(RAST_TEST_1, kTestGequal);
    tqx_SetRzReg(RAST_ALPHA_1, rastALPHA(0, 2, 2, 1, 128));
    tqx_SetRzReg(RAST_COLCLAMP, 0);
    tqx_EndPacket();
}

void wholeScreenUV(uint32_t& u1, uint32_t& v1) {
    u1 = uint32_t(ScreenWidth) * 16 + 4, v1 = uint32_t(ScreenHeight) * 16 + 4;
}

} // namespace

void InitGameOverEffect() {
    for (int i = 0; i < kBands; i++) {
        const int a0 = i * 4096, a1 = (i + 1) * 4096;
        const float s0 = GetTableSin(a0 & 0xffff), c0 = GetTableCos(a0 & 0xffff);
        const float s1 = GetTableSin(a1 & 0xffff), c1 = GetTableCos(a1 & 0xffff);
        for (int j = 0; j <= 16; j++) {
            const int b = (j * 4096) & 0xffff;
            const float sb = GetTableSin(b), cb = GetTableCos(b);
            float* e = sphereVtx[i][2 * j];
            float* o = sphereVtx[i][2 * j + 1];
            e[0] = s0 * sb, e[1] = s0 * cb, e[2] = c0, e[3] = 1.0f;
            o[0] = s1 * sb, o[1] = s1 * cb, o[2] = c1, o[3] = 1.0f;
        }
        sphereDepthTblMax[i] = c0;
        sphereDepthTblMin[i] = c1;
    }
    alive = 0;
    enableBoyHit = 0;
    hitThisFrame = 0;
}

void StartGameOverEffect(const float pos[4], float pitch) {
    enableBoyHit = 1;
    alive = 1;
    s = 0.0f;
    std::memcpy(centerPos, pos, sizeof centerPos);
    radPitch = pitch;
}

void StartQueenAttackEffect(const float pos[4], float pitch) {
    alive = 1;
    s = 0.0f;
    std::memcpy(centerPos, pos, sizeof centerPos);
    radPitch = pitch;
    enableBoyHit = 0;
}

void ResetGameOverEffect() {
    alive = 0;
    enableBoyHit = 0;
}

void GetGameOverEffectCenterPosition(float pos[4]) {
    std::memcpy(pos, centerPos, sizeof centerPos);
}

void ExecGameOverEffect() {}

void renderViewCoordZSphere(const float ctr[4], float rad, const uint8_t c[4], int add) {
    alignas(16) quvZoq0FVECTOR in = {ctr[0], ctr[1], ctr[2], 1.0f}, cv;
    _ApplyMatrix(cv, matrixptr[WORLD_VIEW], in);
    if (cv[2] + rad < 1.0f) return;
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[VIEW_SCREEN]);
    alignas(16) float work[kBandVtx][4];
    for (int i = 0; i < kBands; i++) {
        const float zmin = cv[2] + rad * sphereDepthTblMin[i];
        const float zmax = cv[2] + rad * sphereDepthTblMax[i];
        for (int k = 0; k < kBandVtx; k++) {
            for (int a = 0; a < 3; a++) work[k][a] = cv[a] + rad * sphereVtx[i][k][a];
            work[k][3] = 1.0f;
        }
        if (zmin > 1.0f) {
            drawHT(work, kBandVtx, c, add);
            continue;
        }
        // The first band that reaches the near plane: its near ring cut at z = 1, then the cap.
        const float span = zmax - zmin;
        const float t = span > 0.0f ? (zmax - 1.0f) / span : 0.0f;
        for (int k = 1; k < kBandVtx; k += 2)
            for (int a = 0; a < 4; a++) work[k][a] = work[k][a] * t + work[k - 1][a] * (1.0f - t);
        drawHT(work, kBandVtx, c, add);
        for (int k = 1; k < kBandVtx; k += 2) {
            std::memcpy(work[k - 1], work[k], sizeof work[k]);
            work[k][0] = cv[0], work[k][1] = cv[1], work[k][2] = 1.0f, work[k][3] = 1.0f;
        }
        draw(work, kBandVtx, c, add);
        break;
    }
    _PopCurrentMatrix();
}

void darkVolume(const float pos[4], float rad) {
    const uint32_t W = uint32_t(ScreenWidth), H = uint32_t(ScreenHeight);
    volumePassSetUp();
    tqx_StartPacketPri(DL_EFFECTS);
    uint8_t inner[4];
    for (int i = 0; i < 3; i++) inner[i] = uint8_t(color[i] - colorA[i] - 1);
    inner[3] = 128;
    renderViewCoordZSphere(pos, rad + 30.0f, color, 1);
    renderViewCoordZSphere(pos, rad + 20.0f, colorA, 0);
    renderViewCoordZSphere(pos, rad, inner, 0);
    tqx_EndPacket();
    // Composite: each pixel whose work texel is not black moves 80/128 of the way toward it.
    tqx_StartPacketPri(DL_EFFECTS);
    tqx_SetRzReg(RAST_TEST_1, kTestAlways);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_COLCLAMP, 1);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, rastTEXA(128, true, 128));
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    frameBufferTarget(PSM_CT24);
    tqx_SetRzReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 0));
    tqx_SetRzReg(RAST_TEST_1, kTestAlways);
    workTexture(PSM_CT24);
    tqx_SetRzReg(RAST_CLAMP_1, 5);
    uint32_t u1, v1;
    wholeScreenUV(u1, v1);
    sprite(kPrimSprite, rgbashadowDark, 0, 0, W * 16, H * 16, 4, 4, u1, v1);
    tqx_SetZWrite(1);
    tqx_SetRzReg(RAST_TEST_1, kTestGequal);
    tqx_EndPacket();
}

void sonic(const float pos[4], float rad) {
    const uint32_t W = uint32_t(ScreenWidth), H = uint32_t(ScreenHeight);
    volumePassSetUp();
    tqx_StartPacketPri(DL_EFFECTS);
    renderViewCoordZSphere(pos, (rad + 50.0f) * 3.0f, color, 1);
    renderViewCoordZSphere(pos, rad * 2.5f, color, 0);
    tqx_EndPacket();
    uint32_t u1, v1;
    wholeScreenUV(u1, v1);
    // The mask: the shell's texels shrunk into the frame buffer's alpha, inset at the top left.
    tqx_StartPacketPri(DL_EFFECTS);
    tqx_SetRzReg(RAST_TEST_1, kTestAlways);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_COLCLAMP, 1);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, rastTEXA(128, true, 128));
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    frameBufferTarget(PSM_CT32);
    workTexture(PSM_CT24);
    tqx_SetRzReg(RAST_CLAMP_1, 5);
    tqx_SetRzReg(RAST_ALPHA_1, rastALPHA(0, 2, 2, 1, 128));
    sprite(kPrimSprite, rgbashadowSonic, 500, 500, W * 16, H * 16, 4, 4, u1, v1);
    tqx_SetZWrite(1);
    tqx_SetRzReg(RAST_TEST_1, kTestGequal);
    tqx_EndPacket();
    // The refraction: a copy of the frame (with the mask in its alpha) taken just before the
    // sprite, magnified about the lower right corner and blended by the mask.
    tqx_StartPacketPri(DL_EFFECTS);
    const RECT whole{0, 0, ScreenWidth, ScreenHeight};
    tqx_MoveImage(kDrawBufferBlock, W / 64, PSM_CT32, &whole, kWorkBlock, 512 / 64, 0, 0);
    tqx_SetRzReg(RAST_COLCLAMP, 1);
    tqx_SetRzReg(RAST_FBA_1, 0);
    frameBufferTarget(PSM_CT32);
    workTexture(PSM_CT32);
    tqx_SetRzReg(RAST_CLAMP_1, 5);
    tqx_SetRzReg(RAST_TEX1_1, kBilinear);
    tqx_SetRzReg(RAST_TEST_1, kTestRgbOnly);
    tqx_SetZWrite(0);
    tqx_SetRzReg(RAST_ALPHA_1, rastALPHA(0, 1, 0, 1, 0));
    const float wave = 3.0f * rad;
    const int v = wave > 1000.0f ? 138 : int(245.0f - 0.107f * wave);
    const uint8_t c[4] = {uint8_t(v), uint8_t(v + 10), uint8_t(v), 128};
    sprite(kPrimSprite, c, 0, 0, W * 16, H * 16, 504, 504, u1, v1);
    tqx_EndPacket();
}

void DispGameOverEffect() {
    hitThisFrame = 0;
    if (!alive) return;
    sonic(centerPos, s);
    darkVolume(centerPos, s);
    if (enableBoyHit && boyGObj) {
        float p[4];
        GetRootPosition(boyGObj, p);
        const float dx = p[0] - centerPos[0], dy = p[1] - centerPos[1], dz = p[2] - centerPos[2];
        if (dx * dx + dy * dy + dz * dz < s * s) {
            iosOmSendMail(boyGObj, IOS_OM_MAIL_GAMEOVER_STONIZE, boyGObj);
            hitThisFrame = 1;
        }
    }
    if (s < 50000.0f && systemStatus.GAME_PAUSE == 0) s += radPitch;
}

void* InitDarkVolumeGeo(GObj*, SObjSimpleSetting*) {
    return nullptr;
}
void DarkVolumeGeo(GObj*) {}
void DarkVolumeDL(GObj*) {}

GameOverEffectState GetGameOverEffectState() {
    return GameOverEffectState{alive, enableBoyHit, s, radPitch, hitThisFrame};
}

const float (*GetGameOverSphereVtx())[34][4] {
    return sphereVtx;
}
