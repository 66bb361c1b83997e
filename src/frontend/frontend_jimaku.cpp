// The subtitle manager's calls into the renderer: its textures and the two caption items.
#include "platform/rast.hpp"
#include "src/frontend/frontend.hpp"
#include "src/frontend/frontend_local.hpp"
#include "src/ios/ios_jimaku.hpp"
#include "src/render/dl.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/tex.hpp"
#include "src/render/tqx.hpp"

namespace {

// Subtitle textures are stage data: the stage switch drops them with the stage partition.
int jimakuTexRegist(const char* name, const void* buf, int32_t size) {
    const int keep = malloc_GetPartition();
    malloc_SetPartition(1);
    const int no = tex_InitTexture(name, buf, size);
    malloc_SetPartition(keep);
    if (no >= 0) tex_SetSamplingType(tex_GetTextureData(no), 1, 1);
    return no;
}

void jimakuTexRelease(int texno) {
    tex_FreeTexture(texno);
}

// One caption item in the debug list, tinted against the stage's highlight colour.
void display_texture(const TexProperty& p) {
    const int32_t width = (p.w ? p.w : p.uw) * 16, height = (p.h ? p.h : p.vh) * 16;
    const RECT spr{p.centering ? -width / 2 : (p.x - 320) * 16, (p.y - 112) * 16, width, height};
    const RECT uv{p.u * 16 + 8, p.v * 16 + 8, p.uw * 16, p.vh * 16};
    const int32_t* hl = GlobalStageSetting.HighLightColor;
    const RGBA c{uint8_t(255 - hl[0]), uint8_t(255 - hl[1]), uint8_t(255 - hl[2]), 128};
    tex_TransTexture(p.tolvtex_id, DL_DEBUG);
    tqx_StartPacketPri(DL_DEBUG);
    tqx_SetAlpha(1, SEMI_SRCHALF, 0);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetZWrite(0);
    tqx_SetZTest(0);
    tqx_SpriteSensitiveOffset(&spr, uint32_t(-101), &uv, c, 1);
    tqx_SetZWrite(1);
    tqx_SetZTest(1);
    tqx_EndPacket();
}

void jimakuCaption(int texno, int draw) {
    for (int row : {kJimakuCaptionLeft, kJimakuCaptionRight}) {
        texProperty[size_t(row)].tolvtex_id = texno;
        if (draw) display_texture(texProperty[size_t(row)]);
    }
}

} // namespace

void jimakuCaptionInit() {
    jimakuTexOps = {jimakuTexRegist, tex_GetTextureNo, jimakuTexRelease, jimakuCaption};
}
