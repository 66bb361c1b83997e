/*
 * Keeps the display, field and interrupt-mask state in one file-wide object and turns environment
 * structs into rasteriser register writes. The SetDef functions only fill structs; the Put, Swap
 * and Exec functions act on them, so a caller fills first and sends afterwards. A swap records the
 * new displayed environment, hands over the frame, then sends the matching drawing environment and
 * its optional clear. The field bit is flipped by a hook that quvRzResetGraph installs, so
 * quvRzSyncV and quvRzGetCSR see it change only after that call.
 */
#include "platform/rz.hpp"

#include "platform/demo.hpp"
#include "platform/frame_out.hpp"
#include "platform/rast.hpp"
#include "platform/kernel.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"

#include <cstring>
#include <vector>

namespace {

struct Rz {
    int video = QUV_RZ_NTSC;
    bool interlace = true;
    int ffmode = QUV_RZ_FRAME;
    QuvRzDispEnv shown{0, 8, PSM_CT32, 0, 0, 512, 448, 0, 0};
    // Number of mode 1 path tests still to answer busy; zero or less means idle.
    int busy = 0;
    int field = 0;
    bool hooked = false;
    uint64_t imr = QUV_RZ_IMR_ALL;
};

Rz g_rz;

void onField(void*) {
    g_rz.field ^= 1;
}

// Rounds up to whole 64-pixel units: 640 gives 10, 641 gives 11.
uint32_t widthUnits(int w) {
    return uint32_t(w + 63) / 64;
}

} // namespace

void quvRzResetGraph(int, int interlace, int video, int ffmode) {
    g_rz.video = video == QUV_RZ_PAL ? QUV_RZ_PAL : QUV_RZ_NTSC;
    g_rz.interlace = interlace != 0;
    g_rz.ffmode = ffmode;
    rastReset();
    // The hook is added once however often the graph is reset; a second copy would flip the field
    // twice per blank and leave it unchanged.
    if (!g_rz.hooked) {
        krnAddFieldHook(onField, nullptr);
        g_rz.hooked = true;
    }
}

void quvRzSetDefDispEnv(QuvRzDispEnv* disp, int psm, int w, int h, int dx, int dy) {
    if (!disp) return;
    *disp = QuvRzDispEnv{0, widthUnits(w), uint32_t(psm), 0, 0, uint32_t(w), uint32_t(h), dx, dy};
}

void quvRzSetDefDrawEnv(QuvRzDrawEnv* draw, int psm, int w, int h, int ztest, int zpsm) {
    if (!draw) return;
    uint32_t fbw = widthUnits(w);
    draw->frame1 = rastFRAME(0, fbw, uint32_t(psm));
    // Height is rounded up to 32-line rows: 512x448 gives 8 * 14 = 112 pages. The depth buffer
    // starts at twice that, 224, leaving room for both frame buffers of a double buffer.
    uint32_t pages = fbw * uint32_t((h + 31) / 32);
    draw->zbuf1 = rastZBUF(pages * 2, uint32_t(zpsm) & 15, false);
    // Offsets are in sixteenths of a pixel and put the picture's centre at 2048: a width of 512
    // gives (2048 - 256) * 16 = 28672.
    draw->xyoffset1 = rastXYOFFSET(uint32_t(2048 - w / 2) * 16, uint32_t(2048 - h / 2) * 16);
    draw->scissor1 = rastSCISSOR(0, uint32_t(w - 1), 0, uint32_t(h - 1));
    draw->prmodecont = 1;
    draw->colclamp = 1;
    draw->dthe = 0;
    draw->test1 = rastTEST(false, 0, 0, 0, false, false, true, uint32_t(ztest));
    draw->w = uint32_t(w), draw->h = uint32_t(h);
}

void quvRzSetDefDBuff(QuvRzDBuff* db, int psm, int w, int h, int ztest, int zpsm, int clear) {
    if (!db) return;
    uint32_t fbw = widthUnits(w);
    uint32_t pages = fbw * uint32_t((h + 31) / 32);
    for (int i = 0; i < 2; i++) {
        quvRzSetDefDrawEnv(&db->draw[i], psm, w, h, ztest, zpsm);
        db->draw[i].frame1 = rastFRAME(i ? pages : 0, fbw, uint32_t(psm));
        quvRzSetDefDispEnv(&db->disp[i], psm, w, h, 0, 0);
        db->disp[i].fbp = i ? 0 : pages; // show the buffer not drawn into
        db->clear[i] = QuvRzClear{clear, rastRGBAQ(0, 0, 0, 0, 1.0f), db->draw[i].test1};
    }
}

void quvRzPutDrawEnv(const QuvRzDrawEnv* draw) {
    if (!draw) return;
    rastWriteReg(RAST_FRAME_1, draw->frame1);
    rastWriteReg(RAST_ZBUF_1, draw->zbuf1);
    rastWriteReg(RAST_XYOFFSET_1, draw->xyoffset1);
    rastWriteReg(RAST_SCISSOR_1, draw->scissor1);
    rastWriteReg(RAST_PRMODECONT, draw->prmodecont);
    rastWriteReg(RAST_COLCLAMP, draw->colclamp);
    rastWriteReg(RAST_DTHE, draw->dthe);
    rastWriteReg(RAST_TEST_1, draw->test1);
}

// Only the low bit of id counts, so a running frame counter can be passed. The shown environment
// is stored before frameOutSwap, so rzDisplayed already returns the new one during that call.
void quvRzSwapDBuff(QuvRzDBuff* db, int id) {
    if (!db) return;
    id &= 1;
    g_rz.shown = db->disp[id];
    frameOutSwap();
    const QuvRzDrawEnv& d = db->draw[id];
    quvRzPutDrawEnv(&d);
    const QuvRzClear& c = db->clear[id];
    if (c.enabled) {
        // The clear sprite starts at the drawing offset, so it lands on window pixel (0, 0) and
        // spans w by h even after quvRzSetHalfOffset has moved the offset.
        uint32_t ox = uint32_t(d.xyoffset1 & 0xffff), oy = uint32_t((d.xyoffset1 >> 32) & 0xffff);
        // Depth test set to always pass, so old depth values can't reject the clear; the
        // environment's own test is put back after the sprite.
        rastWriteReg(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
        rastWriteReg(RAST_PRIM, RAST_SPRITE);
        rastWriteReg(RAST_RGBAQ, c.rgbaq);
        rastWriteReg(RAST_XYZ2, rastXYZ(ox, oy, 0));
        rastWriteReg(RAST_XYZ2, rastXYZ(ox + d.w * 16, oy + d.h * 16, 0));
        rastWriteReg(RAST_TEST_1, c.test1);
    }
}

void quvRzSetHalfOffset(QuvRzDrawEnv* draw, int cx, int cy, int half) {
    if (!draw) return;
    int w = int(draw->w), h = int(draw->h);
    // Half a line is 8 sixteenths: cy 2048 with h 448 gives 29184, or 29192 with half set. The
    // value is also kept in draw, so sending that environment again preserves it.
    draw->xyoffset1 = rastXYOFFSET(uint32_t(cx - w / 2) * 16, uint32_t(cy - h / 2) * 16 + (half ? 8 : 0));
    rastWriteReg(RAST_XYOFFSET_1, draw->xyoffset1);
}

// With busy at 2, mode 1 returns 1, 1, then 0. The timeout is ignored.
int quvRzSyncPath(int mode, uint16_t) {
    // No rasteriser finish here: every read of video memory (transfers, the shown frame) finishes
    // it, so the game goes on while the workers draw.
    if (g_rz.busy > 0) {
        if (mode == 0) {
            g_rz.busy = 0; // a waiting caller sees the drawing finish
            return 0;
        }
        g_rz.busy--;
        return 1;
    }
    return 0;
}

int quvRzSyncV(int) {
    uint64_t n = krnFieldCount();
    // Gives up after four polls, so a field count that stands still can't hang the caller; the
    // current field is returned either way.
    for (int i = 0; i < 4 && krnFieldCount() == n; i++) krnPoll();
    return g_rz.field;
}

void quvRzResetPath() {
    quvDemoNoteReset("quvRzResetPath");
    rastResetPath();
    vu1ifReset();
}

uint64_t quvRzGetIMR() {
    return g_rz.imr;
}
uint64_t quvRzPutIMR(uint64_t imr) {
    uint64_t old = g_rz.imr;
    g_rz.imr = imr & QUV_RZ_IMR_ALL;
    return old;
}

uint64_t quvRzGetCSR() {
    return g_rz.field ? QUV_RZ_CSR_FIELD : 0;
}

void quvRzSetDefStoreImage(QuvRzImage* img, int bp, int bw, int psm, int x, int y, int w, int h) {
    if (!img) return;
    *img = QuvRzImage{uint32_t(bp), uint32_t(bw), uint32_t(psm), uint32_t(x),
                      uint32_t(y),  uint32_t(w),  uint32_t(h)};
}

void quvRzExecStoreImage(const QuvRzImage* img, void* mem) {
    if (!img || !mem) return;
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(img->bp, img->bw, img->psm, 0, 0, 0));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(img->x, img->y, 0, 0));
    rastWriteReg(RAST_TRXREG, rastTRXREG(img->w, img->h));
    rastWriteReg(RAST_TRXDIR, 1);
    // Rounds up to whole bytes: 9 pixels at 4 bits are 36 bits, so 5 bytes. mem must hold that
    // many.
    size_t bytes = (size_t(img->w) * img->h * size_t(vramBitsPerPixel(img->psm)) + 7) / 8;
    rastReadImage(mem, bytes);
}

void quvRzSetDefLoadImage(QuvRzImage* img, int bp, int bw, int psm, int x, int y, int w, int h) {
    quvRzSetDefStoreImage(img, bp, bw, psm, x, y, w, h);
}

void quvRzExecLoadImage(const QuvRzImage* img, const void* mem) {
    if (!img || !mem) return;
    rastWriteReg(RAST_BITBLTBUF, rastBITBLTBUF(0, 0, 0, img->bp, img->bw, img->psm));
    rastWriteReg(RAST_TRXPOS, rastTRXPOS(0, 0, img->x, img->y));
    rastWriteReg(RAST_TRXREG, rastTRXREG(img->w, img->h));
    rastWriteReg(RAST_TRXDIR, 0);
    size_t bytes = (size_t(img->w) * img->h * size_t(vramBitsPerPixel(img->psm)) + 7) / 8;
    size_t qwc = (bytes + 15) / 16;
    const uint8_t* src = static_cast<const uint8_t*>(mem);
    uint64_t q[2];
    while (qwc) {
        // A tag's loop count has 15 bits, so larger images are split into several tagged blocks.
        uint32_t n = qwc > 0x7fff ? 0x7fff : uint32_t(qwc);
        q[0] = rastTag(n, true, false, 0, RAST_FLG_IMAGE, 0);
        q[1] = 0;
        rastFeed(q, 1);
        size_t whole = bytes / 16 < n ? bytes / 16 : n;
        rastFeed(src, whole);
        // Copies just the bytes that remain, so mem isn't read past its end: 40 bytes make 3
        // quadwords, 2 fed directly and 8 bytes padded with zeros.
        if (whole < n) { // last partial quadword
            uint8_t tail[16] = {};
            std::memcpy(tail, src + whole * 16, bytes - whole * 16);
            rastFeed(tail, 1);
        }
        src += size_t(n) * 16;
        // Clamped because the last block may cover more than what is left, and the unsigned
        // subtraction would wrap.
        bytes = bytes > size_t(n) * 16 ? bytes - size_t(n) * 16 : 0;
        qwc -= n;
    }
}

void rzTestSetBusy(int polls) {
    g_rz.busy = polls;
}
int rzVideoMode() {
    return g_rz.video;
}
bool rzInterlaced() {
    return g_rz.interlace;
}
int rzFieldMode() {
    return g_rz.ffmode;
}
void quvRzPutDispEnv(const QuvRzDispEnv* disp) {
    if (disp) g_rz.shown = *disp;
}

// Returns a reference to the live state, so a later swap or quvRzPutDispEnv changes what the
// holder sees; copy it to keep a snapshot.
const QuvRzDispEnv& rzDisplayed() {
    return g_rz.shown;
}
