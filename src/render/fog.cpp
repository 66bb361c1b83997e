/*
 * Draws distance fog by using the depth buffer as a texture of palette indices, with a palette
 * whose alpha grows with distance. fog_MakeFogClut computes that palette from the stage settings,
 * and fog_DrawFog uploads it, copies and rearranges the depth values, then covers the screen with
 * a sprite that looks them up. The palette is not rebuilt while drawing, so a change of settings
 * needs a new fog_MakeFogClut call; the fog tool makes one each time it runs.
 */
#include "src/render/fog.hpp"

#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/render/dl.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

#include <utility>

Clut256 fogclut;

namespace {

// Page number to block number, at 32 blocks a page.
constexpr uint32_t kDepthBlock = kDepthBufferPage * 32;

// Opacity of depth index i: none up to the near index, a ramp to half the peak at the far one.
uint32_t opacity(int i) {
    const StageSetting& g = GlobalStageSetting;
    const int64_t n = g.FogNear, f = g.FogFar, a = g.FogColor[3];
    // With near 50, far 150 and peak 128, index 100 gives 128 * 50 / 100 / 2 = 32 and anything
    // past 150 gives 64. The two early returns also keep the division from a zero divisor: when
    // near equals far, every index leaves through one of them, and the fog becomes a step.
    if (i <= n) return 0;
    if (i > f) return uint32_t(a / 2) & 255;
    return uint32_t(a * (i - n) / (f - n) / 2) & 255;
}

} // namespace

void fog_MakeFogClut() {
    const StageSetting& g = GlobalStageSetting;
    Clut256& c = fogclut;
    c.Kru[0] = c.Kru[1] = 0;
    c.Kru[2] = 0x13000000u;
    c.Kru[3] = 0x50000041u;
    c.Tqx[0] = 0x0800000000008040ull;
    c.Tqx[1] = 0;
    const uint32_t rgb = (uint32_t(g.FogColor[0]) & 255) | (uint32_t(g.FogColor[1]) & 255) << 8 |
                         (uint32_t(g.FogColor[2]) & 255) << 16;
    // The order is reversed because a larger depth value means a nearer point: entry 255 gets the
    // opacity of index 0, and entry 0 that of index 255.
    for (int i = 0; i < 256; i++) c.Clut[255 - i] = opacity(i) << 24 | rgb;
    // Stores the palette in the order the 16 x 16 upload needs: in each group of 32, entries 8-15
    // trade places with 16-23.
    for (int grp = 0; grp < 256; grp += 32)
        for (int k = 8; k < 16; k++) std::swap(c.Clut[grp + k], c.Clut[grp + k + 8]);
    c.Krue[0] = 0x13000000u;
    c.Krue[1] = c.Krue[2] = c.Krue[3] = 0;
    // The display list refers to fogclut in memory instead of copying it, so the new values must
    // be written back before the transfer reads them.
    FlushCache(0);
}

void fog_DrawFog() {
    const StageSetting& g = GlobalStageSetting;
    if (debug_fullscreen_effect == 0 || g.FogType == 0) return;
    const uint32_t W = uint32_t(ScreenWidth), H = uint32_t(ScreenHeight);
    if (debug_font_flag & 1) debug_Printf(510, int(H / 2) - 8, kDebugFontColour, "Z");
    const uint32_t P = uint32_t(tex_AllocVramAuto(TEX_CLUT, 4));
    tex_ResetVramPri(DL_SPECULAR);

    // The palette image: its transfer registers, then the static packet itself.
    tqx_StartPacketPri(DL_SPECULAR);
    tqx_SetRzReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, P, 1, PSM_CT32));
    tqx_SetRzReg(RAST_TRXPOS, 0);
    tqx_SetRzReg(RAST_TRXREG, rastTRXREG(16, 16));
    tqx_SetRzReg(RAST_TRXDIR, 0);
    tqx_EndPacket();
    dl_OpenDma(DL_MODE_REF, dl_Addr(&fogclut, sizeof fogclut), sizeof fogclut / 16);
    dl_CloseDma();

    tqx_StartPacketPri(DL_SPECULAR);
    tqx_SetRzReg(RAST_TEXFLUSH, 1);
    // The depth buffer as 32-bit colour texels.
    tqx_SetRzReg(RAST_BITBLTBUF,
                 rastBITBLTBUF(kDepthBlock, W / 64, PSM_Z32, kFogDepthBlock, W / 64, PSM_CT32));
    tqx_SetRzReg(RAST_TRXPOS, 0);
    tqx_SetRzReg(RAST_TRXREG, rastTRXREG(W, H));
    tqx_SetRzReg(RAST_TRXDIR, 2);
    // Bits 16-23 of every texel over bits 24-31: 4-bit columns 16-23 of each block column onto
    // 24-31, one 32-line band at a time.
    for (uint32_t b = 0; b < H / 32; b++) {
        // A band is one row of W / 64 pages of 32 blocks, hence W / 2 blocks: 256 for a width of
        // 512.
        const uint32_t bp = kFogDepthBlock + b * (W / 2);
        for (uint32_t x0 = 16; x0 < 128; x0 += 32) {
            tqx_SetRzReg(RAST_BITBLTBUF, rastBITBLTBUF(bp, 2, PSM_T4, bp, 2, PSM_T4));
            tqx_SetRzReg(RAST_TRXPOS, rastTRXPOS(x0, 0, x0 + 8, 0));
            // Seen as 4-bit texels at buffer width 2, each page is 128 x 128 and the band's pages
            // lie one below another. A width of 512 makes 8 pages, so 1024 lines, which is 2 * W.
            tqx_SetRzReg(RAST_TRXREG, rastTRXREG(8, 2 * W));
            tqx_SetRzReg(RAST_TRXDIR, 2);
        }
    }
    const uint64_t frame = rastFRAME(kDrawBufferBlock / 32, W / 64, PSM_CT32);
    const uint64_t scissor = rastSCISSOR(0, W - 1, 0, H - 1);
    const uint64_t offset = rastXYOFFSET((2048 - W / 2) * 16, (2048 - H / 2) * 16);
    tqx_SetRzReg(RAST_FRAME_1, frame);
    tqx_SetRzReg(RAST_SCISSOR_1, scissor);
    tqx_SetRzReg(RAST_XYOFFSET_1, offset);
    tqx_SetRzReg(RAST_PABE, 0);
    tqx_SetRzReg(RAST_ALPHA_1, 0x8000000044ull);
    // 8-bit indices in bits 24-31, 512 x 512, palette P loaded with this write.
    tqx_SetRzReg(RAST_TEX0_1,
                 uint64_t(W / 64) << 14 | uint64_t(P) << 37 | 0x2000000000000000ull | 0x665B02800ull);
    tqx_SetRzReg(RAST_ZBUF_1, 0x1300000c0ull);
    tqx_SetRzReg(RAST_TEST_1, 0x50000);
    tqx_SetRzReg(RAST_TEX1_1, 0);
    // Positions are in sixteenths of a pixel around the centre 2048, matching the offset register,
    // so the sprite covers the screen exactly. The texture coordinates start at 8, half a texel,
    // and advance one texel per pixel.
    const uint32_t x0 = 32768 - 16 * (W / 2), y0 = 32768 - 16 * (H / 2);
    const uint32_t x1 = x0 + 16 * W, y1 = y0 + 16 * H;
    tqx_SetRzReg(RAST_PRIM, 0x156);
    tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(128, 128, 128, uint32_t(g.FogStr)));
    tqx_SetRzReg(RAST_UV, rastUV(8, 8));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0, y0, 0xffffff));
    tqx_SetRzReg(RAST_UV, rastUV(8 + 16 * W, 8 + 16 * H));
    tqx_SetRzReg(RAST_XYZ2, rastXYZ(x1, y1, 0xffffff));
    tqx_SetRzReg(RAST_TEX1_1, 0x60);
    // A second sprite lays the plain fog colour evenly over the same rectangle, whatever the
    // depth, and TEST_1 then returns to its earlier value. An offset of 0 skips it.
    if (g.FogOffsetA > 0) {
        tqx_SetRzReg(RAST_TEST_1, 0x30000);
        tqx_SetRzReg(RAST_PRIM, 0x446);
        tqx_SetRzReg(RAST_RGBAQ, rastRGBAQ(uint32_t(g.FogColor[0]), uint32_t(g.FogColor[1]),
                                           uint32_t(g.FogColor[2]), uint32_t(g.FogOffsetA)));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x0, y0, 0xffffffffu));
        tqx_SetRzReg(RAST_XYZ2, rastXYZ(x1, y1, 0xffffffffu));
        tqx_SetRzReg(RAST_TEST_1, 0x50000);
    }
    tqx_SetRzReg(RAST_ZBUF_1, 0x300000c0ull);
    if constexpr (kLater) {
        // The draw buffer again; the later renderer's extra offsets are 0 from its start-up.
        tqx_SetRzReg(RAST_FRAME_1, frame);
        tqx_SetRzReg(RAST_SCISSOR_1, scissor);
        tqx_SetRzReg(RAST_XYOFFSET_1, offset);
    }
    tqx_EndPacket();
}

// ---- the fog tool ----

namespace {

struct FogToolRow {
    const char* label;
    int32_t* value;
    int32_t min, max;
};

// Must match the cases of fogToolRow, whose default serves the last row.
constexpr int kFogToolRows = 9;
int32_t fogToolSel;

FogToolRow fogToolRow(int i) {
    StageSetting& g = GlobalStageSetting;
    switch (i) {
        case 0: return {" Fog On/Off   ", &g.FogType, 0, 1};
        case 1: return {" Fog Color R  ", &g.FogColor[0], 0, 255};
        case 2: return {" Fog Color G  ", &g.FogColor[1], 0, 255};
        case 3: return {" Fog Color B  ", &g.FogColor[2], 0, 255};
        case 4: return {" Fog Color A  ", &g.FogColor[3], 0, 255};
        case 5: return {" Fog Offset A ", &g.FogOffsetA, 0, 255};
        case 6: return {" Fog Near     ", &g.FogNear, 0, 255};
        case 7: return {" Fog Far      ", &g.FogFar, 0, 255};
        default: return {" Fog Strength ", &g.FogStr, 0, 255};
    }
}

} // namespace

int fog_FogTool() {
    debug_Printf(10, 50, 0xff800000u, "Fog Tool");
    for (int i = 0; i < kFogToolRows; i++) {
        const FogToolRow r = fogToolRow(i);
        const uint32_t col = i == fogToolSel ? 0xff000000u : 0xffffff00u;
        if (r.min == 0 && r.max == 1)
            debug_Printf(18, 58 + 8 * i, col, "%s : %s", r.label, *r.value ? "On" : "Off");
        else
            debug_Printf(18, 58 + 8 * i, col, "%s : %d", r.label, *r.value);
    }
    const PadData& p = pad[0];
    if (p.repeat & 0x4000) fogToolSel = fogToolSel == kFogToolRows - 1 ? 0 : fogToolSel + 1;
    if (p.repeat & 0x1000) fogToolSel = fogToolSel == 0 ? kFogToolRows - 1 : fogToolSel - 1;
    // Fetched again after the selection has moved, so a value change in the same call applies to
    // the newly selected row.
    const FogToolRow r = fogToolRow(fogToolSel);
    // Values wrap at both ends: 255 goes up to 0, and 0 goes down to 255.
    if (p.repeat & 0x2000) *r.value = *r.value + 1 > r.max ? r.min : *r.value + 1;
    if (p.repeat & 0x8000) *r.value = *r.value - 1 < r.min ? r.max : *r.value - 1;
    int result = 0;
    if (p.press & 0x20) result = 1; // the values go to the silent developer trace
    // Tested last, so -1 wins when both buttons are pressed. Either result puts the selection back
    // on the first row for the next use.
    if (p.press & 0x40) result = -1;
    if (result != 0) fogToolSel = 0;
    fog_MakeFogClut();
    return result;
}
