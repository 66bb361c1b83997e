/*
 * Brings up the video hardware and drives the swap from one frame to the next. A frame's packets
 * collect in priority lists; rzb_UpdateRZSystem first copies the picture drawn last time into the
 * display buffer, then sends the new lists and writes default registers into the fresh ones.
 * rzb_SyncRZSystem is polled to learn whether drawing is done and restarts a hung rasteriser. The
 * frame counter, the field bit and the global db record are shared by these steps, and
 * rzb_InitRZSystem must run before lists are sent.
 */
#include "src/render/font.hpp"

#include "platform/demo.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"

#include "platform/dma.hpp"
#include "platform/mainmem.hpp"
#include "platform/rast.hpp"
#include "platform/kernel.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"
#include "qr_config.hpp"
#include "src/debug/debug_bar.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_message.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/ios/ios_thread.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/math/zoq0.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/render_heap.hpp"
#include "src/render/mc.hpp"
#include "src/render/fog.hpp"
#include "src/render/pac.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/render_hooks_local.hpp"
#include "src/render/shadow.hpp"
#include "src/render/rzb_post.hpp"
#include "src/render/rzb_view.hpp"

#include <cstdio>
#include <cstring>
#include <initializer_list>

QuvRzDBuff db;
int32_t interlace;
int32_t ScreenWidth = 512, ScreenHeight = 448;
int32_t debug_framebuffer_viewer, shadowInitFlag;
int32_t buffer_ID;
static int32_t rzInitComplete;
static int32_t fbClear = 1;
static int32_t bgMemo[4];
static int32_t reductionTint[3];
float ZoomTarget = 1.0f, ZoomCamera = 1.0f, ZoomSpeed = 1000.0f;
uint32_t frame_count;

namespace {

int firstStart = 1;
int busyCounter;

// Both values name depth page 192 (0xc0) and differ only in bit 32, which masks depth writes.
constexpr uint64_t kZbufMasked = 0x1300000c0ull;
constexpr uint64_t kZbufOn = 0x300000c0ull;
constexpr uint64_t kTexaNormal = 0x8000000080ull;

// A register packet built on the caller's stack. Its 24 quadwords hold the tag and up to 23
// registers, and add does not check the count: rzb_ClearFrameBuffer uses all 23 and rzb_Reduction
// 21, so a longer packet needs a larger array.
struct RegList {
    alignas(16) uint64_t q[2 * 24];
    uint32_t n = 0;
    void add(uint32_t reg, uint64_t data) {
        // Quadword 0 is left for the tag, so the third register (n = 2) goes to q[6] and q[7],
        // data first.
        q[2 + 2 * n] = data;
        q[3 + 2 * n] = reg;
        n++;
    }
    // Sends the packet on the rasteriser channel and waits for it.
    void send() {
        q[0] = rastTag(n, true, false, 0, RAST_FLG_PACKED, 1);
        q[1] = RAST_AD;
        // The channel reads main memory, so the packet has to leave the data cache before the
        // transfer starts.
        FlushCache(0);
        // The channel is looked up here when dma_init has not filled dmaTqx yet. The length n + 1
        // counts the tag's quadword.
        quvDmaSendN(dmaTqx ? dmaTqx : quvDmaGetChan(QUV_DMA_RZ), q, n + 1);
        // The packet is a local of the caller and would vanish under the transfer if this returned
        // early.
        quvRzSyncPath(0, 0);
    }
};

QuvRzDBuff* record(void* p) {
    return p ? static_cast<QuvRzDBuff*>(p) : &db;
}

void preset(int pri, uint64_t test, uint64_t zbuf, uint64_t texa) {
    tqx_StartPacketPriPath1(pri);
    tqx_SetRzReg(RAST_TEST_1, test);
    tqx_SetRzReg(RAST_ZBUF_1, zbuf);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, texa);
    tqx_EndPacketPath1();
}

int interlaceMode() {
    return systemStatus.FRAME_STEP == 1 ? QUV_RZ_INTERLACE : QUV_RZ_NONINTERLACE;
}

// Steps shared by the frame swap and the reset: counter, buffer swap, half offset, texture
// area, the lists.
void swapAndSend(bool send) {
    frame_count++;
    // Alternates with the counter: frame 7 uses record 1, frame 8 record 0.
    buffer_ID = int32_t(frame_count & 1);
    FlushCache(0);
    quvRzSwapDBuff(&db, buffer_ID);
    // Depends on odd_even, so a caller must read the current field before swapping.
    quvRzSetHalfOffset(&db.draw[buffer_ID], 2048 + screen_offset_x, 2048 + screen_offset_y, odd_even == 0);
    tex_ResetVram();
    if (send)
        dl_Swap();
    else
        dl_Clear();
}

} // namespace

void rzbTestSetBusy(int n) {
    rzTestSetBusy(n);
}

// Points both records at the same memory: frame page 2048 / 32 = 64 for drawing and page 0 for
// display. Swapping records therefore does not flip pictures; rzb_Reduction has to copy the
// finished one across. The display is half as high as the drawing, 224 lines for 448.
void rzb_SetFrame(QuvRzDBuff* d, int, int, int zpsm, int) {
    d = record(d);
    for (int i = 0; i < 2; i++) {
        d->draw[i].frame1 = rastFRAME(kDrawBufferBlock / 32, uint32_t(ScreenWidth) / 64, PSM_CT32);
        d->draw[i].zbuf1 = rastZBUF(kDepthBufferPage, uint32_t(zpsm) & 15, false);
        d->disp[i].fbp = 0;
        quvRzSetDefDispEnv(&d->disp[i], PSM_CT32, ScreenWidth, ScreenHeight / 2, 0, 0);
    }
}

void rzb_Init(void* p) {
    QuvRzDBuff* d = record(p);
    quvRzSyncV(0);
    fbClear = 1;
    debug_framebuffer_viewer = 0;
    // A timing other than 0 or 1 keeps the current screen size and the NTSC mode.
    int mode = QUV_RZ_NTSC;
    if (systemStatus.VSYNC_TIMING == 0)
        ScreenWidth = 512, ScreenHeight = 448, mode = QUV_RZ_NTSC;
    else if (systemStatus.VSYNC_TIMING == 1)
        ScreenWidth = 512, ScreenHeight = 512, mode = QUV_RZ_PAL;
    if constexpr (kLater) quvRzResetGraph(0, interlaceMode(), mode, QUV_RZ_FRAME);
    quvRzSetDefDBuff(d, PSM_CT32, ScreenWidth, ScreenHeight, QUV_RZ_ZGEQUAL, PSM_Z32, fbClear);
    // Must follow quvRzSetDefDBuff, whose default buffer addresses it replaces with this
    // renderer's own layout.
    rzb_SetFrame(d, 0, 0, PSM_Z32, 2);
    if constexpr (!kLater) quvRzResetGraph(0, interlaceMode(), mode, QUV_RZ_FRAME);
    quvRzSyncV(0);
    buffer_ID = 0;
    FlushCache(0);
    quvRzSwapDBuff(d, 0);
    while (quvRzSyncPath(1, 0)) {
        std::printf("wait rz init\n");
        krnPoll();
    }
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
    if constexpr (kLater)
        shadow_ResetModelShadow();
    else
        shadow_Init();
    ZoomCamera = 1.0f;
    ZoomSpeed = 1000.0f;
    ZoomTarget = 1.0f;
}

// The first start builds everything, with the DMA channels ready before textures, video and the
// lists. A later call redoes only DMA and textures, so the video mode, matrices, lists and
// resident program stay as they were. Both ways end by resetting the pack state and setting
// rzInitComplete, without which rzb_UpdateRZSystem throws the lists away.
void rzb_InitRZSystem() {
    quvDemoNoteReset("rzb_InitRZSystem");
    screen_offset_x = screen_offset_y = 0;
    if (firstStart) {
        quvRzResetPath();
        quvQelp0Reset();
        std::printf("dma init\n");
        dma_init();
        std::printf("matrix init\n");
        matrix_init();
        std::printf("texture init\n");
        tex_Init();
        std::printf("rz init\n");
        quvRzSyncV(0);
        rzb_Init(&db);
        quvRzSyncV(0);
        dl_Init();
        // Make a program resident so that the path-1 packets of the first frames find entry 0.
        mc_Init();
        w4n_TransMicroProgram();
        firstStart = 0;
    } else {
        std::printf("dma init\n");
        dma_init();
        std::printf("texture init\n");
        tex_Init();
    }
    resetmalloctolv();
    pac_Init();
    rzInitComplete = 1;
}

// Counts busy answers in a row, and an idle one clears the count. The eleventh resets the
// rasteriser, yet that call still returns 1, so the caller polls again. In the later edition each
// idle answer also queues the post effects and advances the fade, so polling again after a 0 would
// apply them twice.
int rzb_SyncRZSystem() {
    if (!quvRzSyncPath(1, 0)) {
        busyCounter = 0;
        if constexpr (kLater) rzb_PostEffect();
        return 0;
    }
    if (++busyCounter == 11) {
        std::printf("reset rz\n");
        rzb_ResetRZSystem();
        busyCounter = 0;
    }
    return 1;
}

void rzb_UpdateRZSystem(int arg) {
    // Read before the swap, which turns the field into the half-line offset.
    odd_even = (quvRzGetCSR() & QUV_RZ_CSR_FIELD) ? 1 : 0;
    // The effects add packets to the lists of this frame, so they have to be built before those
    // are sent.
    if constexpr (!kLater) rzb_PostEffect();
    // Runs before the new lists go out, while the draw buffer still holds the picture of the
    // previous ones.
    rzb_Reduction();
    // Without finished set-up the lists are dropped and the frame counter does not move.
    if (!rzInitComplete) {
        dl_Clear();
        return;
    }
    rzb_DispBar();
    debug_ResetBar();
    texturetranssize = 0;
    debug_FlushFont();
    swapAndSend(!(kLater && arg));
    // The lists are new after the swap, so their default registers have to be written before
    // anything else is added.
    rzb_SetRzDefault();
    if constexpr (kLater) {
        // rzb_PostEffect draws shadows only while this flag is set, so it is raised once the
        // shadow state has been reset.
        shadowInitFlag = 0;
        shadow_Reset();
        shadowInitFlag = 1;
        rzb_FullScreenEffectBefore();
    } else {
        // While the staff roll runs, rzb_PostEffect makes this call instead, so the bars advance
        // one step a swap either way.
        if (!staffRollStartFlag) rzb_scissorOnDemo();
    }
}

void rzb_ResetRZSystem() {
    quvRzResetPath();
    quvQelp0Reset();
    dma_init();
    // Timings 0 and 1 become modes 2 and 3, which relies on these being the values of QUV_RZ_NTSC
    // and QUV_RZ_PAL that rzb_Init selects by name.
    quvRzResetGraph(0, interlaceMode(), systemStatus.VSYNC_TIMING + 2, QUV_RZ_FRAME);
    odd_even = (quvRzGetCSR() & QUV_RZ_CSR_FIELD) ? 1 : 0;
    swapAndSend(true);
    rzb_SetRzDefault();
}

void rzb_SetRzDefault() {
    dl_SetDLPriority(DL_NORMAL);
    // With no room for the quadword the set-up is skipped. Base 256 and offset 384 place the two
    // halves of the double buffer at 256 and 256 + 384 = 640.
    if (uint8_t* q = dpk_Reserve(1)) {
        const uint32_t w[4] = {0, 0, vu1ifCode(VU1IF_BASE, 0, 256), vu1ifCode(VU1IF_OFFSET, 0, 384)};
        std::memcpy(q, w, 16);
        dpk_CallPacket(q);
    }
    rzb_MakeCommonMatrix();
    rzb_setNormalReg(DL_NORMAL);
    rzb_setSemitransReg(DL_SEMITRANSC);
    rzb_setSemitransReg(DL_SEMITRANSN);
    rzb_setParticleReg(DL_PARTICLE);
    rzb_setSpecularReg(DL_SPECULAR);
    // Walks the list numbers from DL_SBLUR to DL_FONT, so a list inserted between them gets the
    // normal preset too.
    for (int i = DL_SBLUR; i <= DL_FONT; i++) rzb_setNormalReg(i);
    if constexpr (!kLater) {
        shadowInitFlag = 0;
        // Debug switch of the second controller: shadows off, 2 (on), on again.
        static int shadowSwitch;
        if (pad[1].press & 0x400) {
            shadowSwitch = (shadowSwitch + 1) % 3;
            shadow_KillShadow(shadowSwitch);
        }
        shadow_Reset();
        shadowInitFlag = 1;
        rzb_FullScreenEffectBefore();
    }
}

void rzb_setNormalReg(int pri) {
    preset(pri, 0x50000, kZbufOn, kTexaNormal);
}

void rzb_setSemitransReg(int pri) {
    // Alpha test: greater than 64 (ATST 6), failing pixels write colour only; depth greater-or-equal.
    preset(pri, 0x5140d, kZbufOn, kLater ? 0x810000807full : kTexaNormal);
}

void rzb_setSpecularReg(int pri) {
    preset(pri, 0x5c000, kZbufMasked, kTexaNormal);
}

// Particles are tested against depth but do not write it, so they cannot hide one another.
void rzb_setParticleReg(int pri) {
    preset(pri, 0x50000, kZbufMasked, kTexaNormal);
}

// Copies the draw buffer to the display page at half height, 448 lines onto 224. A flat black
// sprite wipes the display area first; then the scissor is narrowed, so the textured sprite leaves
// a black border. Coordinates are in sixteenths of a pixel around 2048: for 512 x 448, x0 is (2048
// - 256) * 16 - 4 = 28668.
void rzb_Reduction() {
    const uint32_t w = uint32_t(ScreenWidth), h = uint32_t(ScreenHeight);
    const uint32_t x0 = (2048 - w / 2) * 16 - 4, y0 = (2048 - h / 4) * 16 - 4;
    const uint32_t x1 = (2048 + w / 2) * 16 - 4, y1 = (2048 + h / 4) * 16 - 4;
    RegList p;
    p.add(RAST_FBA_1, 0);
    p.add(RAST_ALPHA_1, 0x8000000048ull);
    p.add(RAST_FRAME_1, rastFRAME(0, w / 64, PSM_CT32));
    p.add(RAST_XYOFFSET_1, rastXYOFFSET((2048 - w / 2) * 16, (2048 - h / 4) * 16));
    p.add(RAST_SCISSOR_1, rastSCISSOR(0, w - 1, 0, h / 2 - 1));
    if constexpr (kLater) {
        p.add(RAST_TEST_1, 0x30000);
        p.add(RAST_ZBUF_1, kZbufMasked);
    }
    p.add(RAST_PRIM, 0x106);
    p.add(RAST_RGBAQ, 0);
    p.add(RAST_XYZ2, rastXYZ(x0, y0, 0xffffffffu));
    p.add(RAST_XYZ2, rastXYZ(x1, y1, 0xffffffffu));
    if constexpr (kLater) {
        if (systemStatus.VSYNC_TIMING)
            p.add(RAST_SCISSOR_1, rastSCISSOR(2, w - 3, 8, h / 2 - 9));
        else
            p.add(RAST_SCISSOR_1, rastSCISSOR(2, w - 3, 2, h / 2 - 3));
    } else {
        p.add(RAST_SCISSOR_1, rastSCISSOR(2, w - 3, 0, h / 2 - 1));
    }
    p.add(RAST_TEX0_1, rastTEX0(kDrawBufferBlock, w / 64, PSM_CT32, 9, 9, true, 0));
    p.add(RAST_TEX1_1, 0x60);
    if constexpr (!kLater) {
        p.add(RAST_TEST_1, 0x30000);
        p.add(RAST_ZBUF_1, kZbufMasked);
    }
    p.add(RAST_PRIM, 0x116);
    p.add(RAST_RGBAQ,
          rastRGBAQ(uint32_t(reductionTint[0]), uint32_t(reductionTint[1]), uint32_t(reductionTint[2]), 128));
    p.add(RAST_UV, rastUV(8, 8));
    p.add(RAST_XYZ2, rastXYZ(x0, y0, 0xffffffffu));
    p.add(RAST_UV, rastUV(w * 16 + 8, h * 16 + 8));
    p.add(RAST_XYZ2, rastXYZ(x1, y1, 0xffffffffu));
    p.add(RAST_SCISSOR_1, rastSCISSOR(0, w, 0, h));
    p.send();
    // The tint is taken after sending, so it colours the next reduction, whose picture comes from
    // the lists about to go out. A kept picture was tinted when it was first reduced, so it gets
    // the neutral 128 instead of being tinted again. The very first reduction is black because the
    // tint starts at 0.
    for (int i = 0; i < 3; i++)
        reductionTint[i] = fbKeep ? 128 : (GlobalStageSetting.HighLightColor[i] & 255);
}

// Draws the display page back over the draw buffer, stretching its 224 lines to 448, so that the
// next reduction shows the same picture again.
void rzb_KeepFrameBuffer() {
    const int w = ScreenWidth, h = ScreenHeight;
    tqx_StartPacketPriPath1(DL_DEBUG);
    tqx_SetRzReg(RAST_TEST_1, 0x30000);
    tqx_SetRzReg(RAST_ZBUF_1, kZbufMasked);
    tqx_SetRzReg(RAST_FBA_1, 0);
    tqx_SetRzReg(RAST_TEXA, kTexaNormal);
    tqx_SetRzReg(RAST_TEX0_1, rastTEX0(0, uint32_t(w) / 64, PSM_CT24, 9, 8, false, 0));
    if constexpr (kLater) {
        RECT uv{8, 8, w * 16 - 8, (h / 2) * 16 - 8};
        tqx_MakeSprite(-(w / 2) * 16 - 12, -(h / 2) * 16 - 12, w * 16 + 32, h * 16 + 32, 0, &uv,
                       RGBA{112, 112, 112, 128}, 0);
    } else {
        RECT uv{8, 8, w * 16, (h / 2) * 16};
        tqx_MakeSprite(-(w / 2) * 16 - 4, -(h / 2) * 16 - 4, w * 16 + 16, h * 16 + 16, 0, &uv,
                       RGBA{128, 128, 128, 128}, 0);
    }
    tqx_EndPacket();
}

void rzb_SetBGColor(QuvRzDBuff* d, int r, int g, int b) {
    d = record(d);
    // One memo serves all records: rzb_GetBGColor returns the last colour set, whichever record it
    // went to, with each part cut to 8 bits.
    bgMemo[0] = r, bgMemo[1] = g, bgMemo[2] = b, bgMemo[3] = 128;
    for (auto& c : d->clear) c.rgbaq = rastRGBAQ(uint32_t(r), uint32_t(g), uint32_t(b), 128, 1.0f);
}

void rzb_GetBGColor(RGBA* out) {
    if (!out) return;
    *out = RGBA{uint8_t(bgMemo[0]), uint8_t(bgMemo[1]), uint8_t(bgMemo[2]), uint8_t(bgMemo[3])};
}

void rzb_SetZoom(float zm, float spd) {
    ZoomTarget = zm;
    ZoomSpeed = spd;
}

void rzb_ClearFrameBuffer() {
    if constexpr (kLater) return;
    RegList p;
    p.add(RAST_FBA_1, 0);
    p.add(RAST_ALPHA_1, 0x8000000048ull);
    // Maps coordinate 1792 to pixel 0, so the sprite from 1792 to 1792 + 512 covers pixels 0 to
    // 511.
    p.add(RAST_XYOFFSET_1, rastXYOFFSET(1792 * 16, 1792 * 16));
    p.add(RAST_TEST_1, 0x30000);
    p.add(RAST_ZBUF_1, kZbufMasked);
    p.add(RAST_SCISSOR_1, rastSCISSOR(0, 512, 0, 512));
    p.add(RAST_RGBAQ, 0);
    for (int i = 0; i < 4; i++) {
        p.add(RAST_FRAME_1, rastFRAME(0, 8, PSM_CT32));
        p.add(RAST_PRIM, RAST_SPRITE);
        p.add(RAST_XYZ2, rastXYZ(1792 * 16, 1792 * 16, 0xffffffffu));
        p.add(RAST_XYZ2, rastXYZ((1792 + 512) * 16, (1792 + 512) * 16, 0xffffffffu));
    }
    p.send();
}

void dma_init() {
    // Main memory has to be mapped before a channel is started, since transfers take their
    // addresses from it.
    dmaMapRegionAt(mainMemBase(), kMainMemSize, 0);
    quvDmaReset(1);
    dmaKru = quvDmaGetChan(QUV_DMA_VU1);
    dmaTqx = quvDmaGetChan(QUV_DMA_RZ);
    dmaFSp = quvDmaGetChan(QUV_DMA_FROM_SCRATCH);
    for (QuvDmaChan* c : {dmaKru, dmaTqx, dmaFSp})
        if (c) c->chcr |= DMA_CHCR_TTE;
    if constexpr (!kFinal) debug_SetDmaCallback();
}

// The table is static because matrixptr keeps pointing at it after the return. Only the UNIT entry
// is filled here; the others start as zero and need their own set-up.
void matrix_init() {
    static quvZoq0FMATRIX scratchpad[kLater ? MATRIX_MAX_LATER : MATRIX_MAX];
    matrixptr = scratchpad;
    _UnitMatrix(matrixptr[UNIT]);
}
