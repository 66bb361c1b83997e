/*
 * Keeps the live stage-setting record and turns its zoom, the camera zoom and a projection
 * distance into the matrices of the view. rzb_SetVSMatrix fills a VsEnv and writes the
 * view-to-screen, view-to-clip and clip-to-screen matrices into matrixptr; rzb_MakeCommonMatrix
 * then joins them with WORLD_VIEW and queues the results, so both must be current before it runs.
 * Vectors are rows, so products read from left to right. rzb_ClipBox tests a box through whatever
 * current matrix its caller has set and loads none itself.
 */
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"

#include "platform/rast.hpp"
#include "src/math/saturate.hpp"
#include "platform/vu1.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/fog.hpp"
#include "src/render/pac.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/render_hooks_local.hpp"
#include "src/render/shadow.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

StageSetting GlobalStageSetting = rzb_DefaultStageSetting();
VsEnv vsEnv;
int32_t currentScreenWidth, currentScreenHeight, currentFocusDistance;
float center_X = 2048.0f, center_Y = 2048.0f;
int32_t debug_zoom_per = 100;
// rzb_MakeCommonMatrix copies these 64 bytes as they lie, so the field order is part of the
// packet. The last pair is a tag naming three registers per vertex, four bits each: ST, RGBAQ,
// XYZ2.
static CommonClip commonClip = {
    {0.0f, 0.0f, 0.0f, 1.0f},
    {4095.0f, 4095.0f, 0.0f, 16777215.0f},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {rastTag(0, true, true, 0x5d, RAST_FLG_PACKED, 3),
     uint64_t(RAST_ST) | uint64_t(RAST_RGBAQ) << 4 | uint64_t(RAST_XYZ2) << 8},
};

namespace {

// Row-vector product: a applied first, then b.
void mulThen(quvZoq0FMATRIX out, const quvZoq0FMATRIX a, const quvZoq0FMATRIX b) {
    // The product is built in a local, so out may be the same matrix as a or b.
    quvZoq0FMATRIX r;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            float s = 0.0f;
            for (int k = 0; k < 4; k++) s += a[i][k] * b[k][j];
            r[i][j] = s;
        }
    std::memcpy(out, r, sizeof r);
}

// Holds only for a rotation plus a translation: the transpose undoes the rotation, and a scale in
// m would come out wrong. The translation row is computed from the transposed part, so that part
// has to be filled first.
void rigidInverse(quvZoq0FMATRIX out, const quvZoq0FMATRIX m) {
    quvZoq0FMATRIX r = {};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) r[i][j] = m[j][i];
    for (int j = 0; j < 3; j++) r[3][j] = -(m[3][0] * r[0][j] + m[3][1] * r[1][j] + m[3][2] * r[2][j]);
    r[3][3] = 1.0f;
    std::memcpy(out, r, sizeof r);
}

// View-to-screen: the projection P, then the screen scale and centre S.
void viewScreen(quvZoq0FMATRIX mvs, const VsEnv& e) {
    // After the division by w (the view depth) the stored depth is az / depth + cz: depth nearz
    // gives zmax and depth farz gives zmin, so nearer points have the larger value.
    const float az = e.farz * e.nearz * (e.zmax - e.zmin) / (e.farz - e.nearz);
    const float cz = (e.zmin * e.farz - e.zmax * e.nearz) / (e.farz - e.nearz);
    quvZoq0FMATRIX P = {{e.scrz, 0, 0, 0}, {0, e.scrz, 0, 0}, {0, 0, 0, 1}, {0, 0, 1, 0}};
    quvZoq0FMATRIX S = {{e.ax, 0, 0, 0}, {0, e.ay, 0, 0}, {0, 0, az, 0}, {e.cx, e.cy, cz, 1}};
    mulThen(mvs, P, S);
}

// View-to-clip of a clip volume of half-size xw, yw at the near plane.
void viewClip(quvZoq0FMATRIX mvc, const VsEnv& e, float xw, float yw) {
    _UnitMatrix(mvc);
    mvc[0][0] = e.nearz / xw;
    mvc[1][1] = e.nearz / yw;
    // Depth nearz lands on -w and depth farz on +w, since w is the view depth itself.
    mvc[2][2] = (e.farz + e.nearz) / (e.farz - e.nearz);
    mvc[2][3] = 1.0f;
    mvc[3][2] = -2.0f * e.farz * e.nearz / (e.farz - e.nearz);
    mvc[3][3] = 0.0f;
}

void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

} // namespace

StageSetting rzb_DefaultStageSetting() {
    StageSetting s{};
    for (int i = 0; i < 3; i++) s.HighLightColor[i] = 128;
    s.ShadowBlend[1] = 40, s.ShadowBlend[2] = 80, s.ShadowBlend[3] = 120;
    s.ZoomOffset = 100;
    s.DefaultTextureSampleMode = 5;
    s.DepthFieldStart = 100;
    s.DepthFieldWidth = 500;
    s.DepthFieldLevel = 100;
    s.MotionBlur = 32;
    s.AntiAliasLevel[0] = s.AntiAliasLevel[1] = 24;
    s.FeedBackEffectMode = 2;
    s.FeedBackEffectColor[0] = s.FeedBackEffectColor[1] = s.FeedBackEffectColor[2] = 64;
    s.FeedBackEffectColor[3] = 128;
    s.FogStr = 128;
    for (int i = 0; i < 4; i++) {
        s.FilmNoise[i] = FilmNoisePattern{128, 128, 128, 8 * (i + 1)};
        s.FilmNoiseMotionBlur[i] = 32;
    }
    s.FilmNoiseTexRepeat = 3.0f;
    s.HandCameraLimitP = 120;
    s.HandCameraLimitV = 80;
    s.ZoomMaxInDemo = 200;
    return s;
}

bool rzb_ReadStageSetting(const void* data, size_t size, StageSetting* out) {
    if (!data || !out || size != kStageSettingBytes) return false;
    // The first edition's file is the head of the record; the later fields keep their values.
    std::memcpy(out, data, kStageSettingBytes);
    return true;
}

int rzb_SetStageSettingFile(const void* data, int size) {
    // The sign is tested before the cast, because a negative size would turn into a huge size_t. A
    // short member overwrites only the head of the record, and the later fields keep what the
    // previous stage or the defaults left.
    const bool exact = size >= 0 && size_t(size) == kStageSettingBytes;
    if (!exact)
        std::printf("\033[31mssbファイルのサイズが正しくありません(filesize:%d correctsize:%d)\033[0m\n",
                    size, int(kStageSettingBytes));
    // A member of another size still gives what it holds, up to the record's size.
    const size_t n = size > 0 && data ? std::min(size_t(size), kStageSettingBytes) : 0;
    if (n) std::memcpy(&GlobalStageSetting, data, n);
    return exact ? 0 : -1;
}

void rzb_SetViewDistance(float dist) {
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, dist);
}

void rzb_SetVSMatrix(int w, int h, float dist) {
    static float lastDist = 512.0f;
    // In the later edition distance 0 means the last nonzero distance, 512 before the first one.
    if (kLater && dist == 0.0f) dist = lastDist;
    if (dist != 0.0f) lastDist = dist;
    currentFocusDistance = saturateInt<int32_t>(dist);
    currentScreenWidth = w;
    currentScreenHeight = h;
    center_X = center_Y = 2048.0f;
    // Each call moves the zoom by ZoomSpeed thousandths of what is left, so the pace depends on
    // how often this is called: with ZoomSpeed 100 a gap of 1.0 shrinks to 0.9, then 0.81.
    if (ZoomTarget != ZoomCamera) ZoomCamera += (ZoomTarget - ZoomCamera) * ZoomSpeed * 0.001f;
    if (staffRollStartFlag) center_X = 2048.0f - staffRollCenterOffsetX;
    VsEnv e;
    // Both zooms in percent are divided out here. ZoomOffset 100, ZoomCamera 1, dist 500 and
    // debug_zoom_per 100 on a screen 512 wide give 500 * 512 / 640 = 400.
    e.scrz = float(GlobalStageSetting.ZoomOffset) * ZoomCamera * dist * float(debug_zoom_per) *
             float(ScreenWidth) / 640.0f / 100.0f / 100.0f;
    e.ax = float(w) / float(ScreenWidth);
    // Fits the pixels to a 4:3 picture: 512 x 448 with h equal to ScreenHeight gives 1792 / 1536,
    // about 1.167.
    e.ay = (float(ScreenHeight) * 4.0f / (float(ScreenWidth) * 3.0f)) * float(h) / float(ScreenHeight);
    e.cx = center_X;
    e.cy = 2048.0f;
    e.zmin = 1.0f;
    e.zmax = 536870880.0f;
    e.nearz = 2.0f;
    e.farz = 262144.0f;
    // A zero zoom (a stage setting with ZoomOffset 0) has no projection: keep the last matrices.
    if (!std::isfinite(e.scrz) || e.scrz == 0.0f || !matrixptr) return;
    vsEnv = e;
    rzb_SetVSMatrixSub(matrixptr[VIEW_SCREEN], matrixptr[VIEW_CLIP], matrixptr[CLIP_SCREEN], &vsEnv);
    if constexpr (kLater) {
        const float hw = float(ScreenWidth) / 2.0f, hh = float(ScreenHeight) / 2.0f;
        // Unlike VIEW_CLIP, this volume ends at the screen's own half-width and half-height, so
        // WORLD_CLIP2 tests against a tighter volume than WORLD_CLIP.
        viewClip(matrixptr[VIEW_CLIP2], e, e.nearz * hw / e.scrz, e.nearz * hh / e.scrz);
        VsEnv f = e;
        // The _500 pair keeps a fixed projection of 500, whatever the zoom and the distance are.
        f.scrz = 500.0f;
        viewScreen(matrixptr[VIEW_SCREEN_500], f);
        viewClip(matrixptr[VIEW_CLIP_500], f, f.nearz * hw / 500.0f, f.nearz * hh / 500.0f);
    }
}

void rzb_SetVSMatrixSub(float (*mvs)[4], float (*mvc)[4], float (*mcs)[4], const VsEnv* env) {
    const VsEnv& e = *env;
    float half = kLater ? 1500.0f : 768.0f;
    // Half a clip volume is 1500 or 768 pixels, carried back to the near plane. The scale in mcs
    // multiplies it out again, so going through clip space ends on the same screen point as
    // viewScreen.
    float xw = e.nearz * half / e.scrz, yw = xw;
    viewScreen(mvs, e);
    viewClip(mvc, e, xw, yw);
    _UnitMatrix(mcs);
    mcs[0][0] = e.scrz * e.ax * xw / e.nearz;
    mcs[1][1] = e.scrz * e.ay * yw / e.nearz;
    mcs[2][2] = (e.zmin - e.zmax) / 2.0f;
    mcs[3][0] = e.cx;
    mcs[3][1] = e.cy;
    mcs[3][2] = (e.zmax + e.zmin) / 2.0f;
    mcs[3][3] = 1.0f;
}

int32_t graphics_ready;

void rzb_MakeCommonMatrix() {
    if (!matrixptr || !graphics_ready) return;
    quvZoq0FMATRIX* m = matrixptr;
    mulThen(m[WORLD_SCREEN], m[WORLD_VIEW], m[VIEW_SCREEN]);
    mulThen(m[WORLD_CLIP], m[WORLD_VIEW], m[VIEW_CLIP]);
    if constexpr (kLater) mulThen(m[WORLD_CLIP2], m[WORLD_VIEW], m[VIEW_CLIP2]);
    rigidInverse(m[VIEW_WORLD], m[WORLD_VIEW]);
    quvZoq0FMATRIX fourth;
    if constexpr (kLater) {
        _CopyMatrix(fourth, m[VIEW_WORLD]);
    } else {
        alignas(16) quvZoq0FVECTOR sun, pos, up = {0.0f, 1.0f, 0.0f, 0.0f};
        rzb_GetSunWorldPos(sun);
        // The first edition's fourth matrix turns view directions into those of a camera placed
        // far out along the sun's direction. Both translations are cleared, so only the rotations
        // remain.
        for (int i = 0; i < 4; i++) pos[i] = sun[i] * 1000000.0f;
        pos[3] = 1.0f;
        quvZoq0FMATRIX cam, vw;
        _SetCameraMatrix(cam, pos, sun, up);
        cam[3][0] = cam[3][1] = cam[3][2] = 0.0f, cam[3][3] = 1.0f;
        _CopyMatrix(vw, m[VIEW_WORLD]);
        vw[3][0] = vw[3][1] = vw[3][2] = 0.0f, vw[3][3] = 1.0f;
        mulThen(fourth, vw, cam);
    }
    // Quadword 0 holds the tag, 1 to 16 the clip block and three matrices, 17 the closing flush
    // and 18 the return. The count of 17 therefore covers quadwords 1 to 17, and a change of
    // layout has to change both numbers.
    uint8_t* q = dpk_Reserve(19);
    if (!q) return;
    std::memset(q, 0, 19 * 16);
    uint64_t cnt = dmaTag(DMA_CNT, 17, 0);
    std::memcpy(q, &cnt, 8);
    put32(q + 8, vu1ifCode(VU1IF_FLUSHA, 0, 0));
    put32(q + 12, 0x6c100000u);
    std::memcpy(q + 16, &commonClip, 64);
    std::memcpy(q + 80, m[WORLD_SCREEN], 64);
    std::memcpy(q + 144, m[CLIP_SCREEN], 64);
    std::memcpy(q + 208, fourth, 64);
    put32(q + 272, vu1ifCode(VU1IF_FLUSHA, 0, 0));
    uint64_t ret = dmaTag(DMA_RET, 0, 0);
    std::memcpy(q + 288, &ret, 8);
    uint32_t addr = dl_Addr(q, 19 * 16);
    // One packet serves the lists 0 to 12: each gets a call to the same address, and the return
    // tag leads back into it.
    for (int i = 0; i < 13; i++) {
        dl_SetDLPriority(i);
        dl_OpenDma(DL_MODE_CALL, addr, 0);
        dl_CloseDma();
    }
}

int rzb_ClipBox(const ClipBox* box) {
    alignas(16) quvZoq0FVECTOR r;
    // A corner that is no number (a damaged box or view) proves nothing: visible, unclipped.
    auto finite = [](const float* q) {
        return std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2]) && std::isfinite(q[3]);
    };
    if constexpr (kLater) {
        uint32_t all = 0x3f, any = 0;
        bool nearCorner = false;
        for (const auto& c : box->p) {
            alignas(16) quvZoq0FVECTOR v = {c[0], c[1], c[2], 1.0f};
            _ApplyCurrentMatrix(r, v);
            if (!finite(v) || !finite(r)) return -1;
            float w = r[3];
            uint32_t f = (r[0] > w) | (r[0] < -w) << 1 | (r[1] > w) << 2 | (r[1] < -w) << 3 |
                         (r[2] > w) << 4 | (r[2] < -w) << 5;
            all &= f;
            any |= f;
            if (r[2] < -0.99f) nearCorner = true;
        }
        // A side that has every corner outside it hides the box: flags 0x01 and 0x05 share 0x01.
        // The far side, 0x10, is masked out of both tests, so a box beyond the far plane is
        // neither dropped nor clipped for that.
        if (all & ~0x10u) return 0;
        if (!(any & ~0x10u)) return -1;
        return nearCorner ? 2 : 1;
    }
    int32_t x[8], y[8], w[8];
    for (int i = 0; i < 8; i++) {
        alignas(16) quvZoq0FVECTOR v = {box->p[i][0], box->p[i][1], box->p[i][2], box->p[i][3]};
        _ApplyCurrentMatrix(r, v);
        if (!finite(v) || !finite(r)) return -1;
        w[i] = saturateInt<int32_t>(r[3]);
        int32_t z = 0;
        if (r[3] != 0.0f) {
            // Past the range a corner is far off the screen: the limits keep it so, one above the
            // smallest int so that the turn below stays in range.
            auto screen = [](float s) {
                return std::max(saturateInt<int32_t>(double(s) - 2048.0),
                                -std::numeric_limits<int32_t>::max());
            };
            x[i] = screen(r[0] / r[3]);
            y[i] = screen(r[1] / r[3]);
            z = saturateInt<int32_t>(r[2] / r[3]);
        } else {
            x[i] = y[i] = 0; // on the camera plane: the centre, no division
        }
        // Dividing by a negative w mirrors a corner that lies behind the camera. Turning the signs
        // back puts it on its true side, so the side tests below stay right for boxes that
        // straddle the camera.
        if (z < 0)
            x[i] = -x[i], y[i] = -y[i];
        else if (z == 0)
            x[i] = y[i] = 0;
    }
    int hw = ScreenWidth / 2, hh = ScreenHeight / 2;
    bool allBehind = true, allLeft = true, allRight = true, allUp = true, allDown = true, inside = true,
         near = false;
    for (int i = 0; i < 8; i++) {
        allBehind &= w[i] < 1;
        allLeft &= x[i] < -hw;
        allRight &= x[i] > hw;
        allUp &= y[i] < -hh;
        allDown &= y[i] > hh;
        // Inside means within 2048 pixels of the centre, not on the screen: a box may hang over
        // the screen edge and still need no clipping.
        inside &= w[i] >= 1 && x[i] >= -2048 && x[i] <= 2048 && y[i] >= -2048 && y[i] <= 2048;
        near |= w[i] < 500;
    }
    if (allBehind || allLeft || allRight || allUp || allDown) return 0;
    if (inside) return -1;
    return near ? 2 : 1;
}
