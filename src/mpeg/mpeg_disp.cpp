#include "src/mpeg/mpeg_disp.hpp"

#include "platform/dma.hpp"
#include "platform/kernel.hpp"
#include "platform/mpeg.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_config.hpp"
#include "src/mpeg/mpeg_packet.hpp"

#include <cstring>

namespace {

alignas(16) uint64_t localTags[kDispTagsEntries * 2];
alignas(16) uint64_t clearTags[kDispTagsEntries * 2];

int pagesOf(int w, int h) {
    return (w + 63) / 64 * ((h + 31) / 32);
}
// Rows of the two field buffers in the 32-bit layout of frame buffer 0.
int fieldRows(const Display* d) {
    return (d->fb_h + 31) / 32 * 64;
}
// Below the field buffers: the uploaded picture, then (first edition) the work area that the
// field pass draws into. The later edition's taller fields leave no room for the work area:
// its field pass draws straight from the picture.
int pictureBase(const Display* d) {
    return (d->fb_h + 31) / 32 * ((d->fb_w + 63) / 64 * 64);
}
int workRow(const Display* d) {
    return fieldRows(d) + 2 * d->fb_h;
}
int scissorBottom(const Display* d) {
    if constexpr (kLater) return (d->fb_h + 31) / 32 * 128 - 1;
    return fieldRows(d) + 3 * d->fb_h;
}

QuvDmaChan* rzChannel() {
    return quvDmaGetChan(QUV_DMA_RZ);
}

// A list: a DMA tag carrying an A+D packet of n register entries, then the end tag.
struct AdList {
    uint64_t* dma;
    uint64_t* ras;
    uint64_t* p;
    explicit AdList(uint64_t* at) : dma(at), ras(at + 2), p(at + 4) {}
    void close(uint64_t* end) {
        int n = int((p - ras) / 2) - 1;
        setDMAscTag(dma, 0, 0, 0, DMA_CNT, 0, n + 1);
        setRasTag(ras, RAST_AD, 1, RAST_FLG_PACKED, 0, 0, end ? 1 : 0, n);
        if (end) setDMAscTag(end, 0, 0, 0, DMA_END, 0, 0);
    }
};

void sendTags(uint64_t* tags) {
    dmaAddrOf(tags, kDispTagsEntries * 16);
    quvDmaSend(rzChannel(), tags);
    quvRzSyncPath(0, 0);
}

} // namespace

void setDispEnv(Display* d, int disp_w, int disp_h, int disp_x, int disp_y) {
    d->disp_w = disp_w, d->disp_h = disp_h;
    d->fb_w = disp_w, d->fb_h = disp_h / 2;
    if constexpr (kLater) d->fb_w = 720, d->fb_h = 288;
    d->fbp0 = 0;
    d->fbp1 = pagesOf(d->fb_w, d->fb_h);
    quvRzSetDefDispEnv(&d->dispenv, PSM_CT32, d->fb_w, disp_h / 2, 0, 0);
    d->dispenv.dx = disp_x & 2047, d->dispenv.dy = disp_y & 2047;
    AdList l(localTags);
    l.p = setPRMODECONT(l.p, 1);
    l.p = setFRAME_1(l.p, 0, (d->fb_w + 63) / 64, PSM_CT32, 0);
    l.p = setTEST_1(l.p, 0, 0, 0, 0, 0, 0, 1, 1);
    l.p = setSCISSOR_1(l.p, 0, d->fb_w - 1, 0, scissorBottom(d));
    l.p = setXYOFFSET_1(l.p, 0, 0);
    l.p = setCLAMP_1(l.p, 1, 1, 0, 0, 0, 0);
    l.close(l.p);
}

void dispSwitch(Display* d, int id) {
    d->dispenv.fbp = uint32_t(id ? d->fbp1 : d->fbp0);
    quvRzPutDispEnv(&d->dispenv);
}

void sendDispEnv(Display* d) {
    dispSwitch(d, 0);
    sendTags(localTags);
}

void dispCreate(Display* d, int w, int h, int x, int y) {
    std::memset(d, 0, sizeof *d);
    quvRzSyncV(0);
    quvRzResetGraph(0, QUV_RZ_INTERLACE, kLater && rzVideoMode() == QUV_RZ_PAL ? QUV_RZ_PAL : QUV_RZ_NTSC,
                    QUV_RZ_FIELD);
    quvRzResetPath();
    setDispEnv(d, w, h, x, y);
    sendDispEnv(d);
}

// One sprite over both field buffers and the areas below them.
void dispClear(Display* d, uint32_t colour) {
    AdList l(clearTags);
    l.p = setPRIM(l.p, 6, 0, 0, 0, 0, 0, 0, 0, 0);
    l.p = setRGBAQ(l.p, int(colour & 255), int((colour >> 8) & 255), int((colour >> 16) & 255),
                   int(colour >> 24), 1.0f);
    l.p = setXYZ2(l.p, 0, 0, 0);
    l.p = setXYZ2(l.p, d->fb_w << 4, (scissorBottom(d) + 1) << 4, 0);
    l.close(l.p);
    sendTags(clearTags);
}

void loadImage(uint64_t* tags) {
    quvDmaSend(rzChannel(), tags);
}

// The list of one field of a ring entry: field 0 uploads the picture first; both fields then
// sample every second line of it (from line 0 or 1) into the work area and copy that into
// their field buffer at (disp_x, disp_y).
void dispSetTags(Display* d, uint64_t* tags, const uint8_t* image, int index, int disp_x, int disp_y,
                 int disp_w, int disp_h, int image_w, int image_h) {
    dmaAddrOf(tags, size_t(dispTagsEntries(index, image_w, image_h)) * 16);
    uint64_t* p = tags;
    const int fbw = (d->fb_w + 63) / 64, pic = pictureBase(d);
    if (index == 0) {
        AdList head(p);
        head.p = setBITBLTBUF(head.p, pic, fbw, PSM_CT32);
        head.p = setTRXREG(head.p, 16, 16);
        head.close(nullptr);
        p = head.p;
        uint32_t src = dmaAddrOf(image, size_t(image_w / 16) * size_t(image_h / 16) * QUV_MPEG_MB_BYTES);
        for (int x = 0; x < image_w / 16; x++)
            for (int y = 0; y < image_h / 16; y++) {
                p = setDMAscTag(p, 0, 0, 0, DMA_CNT, 0, 4);
                p = setRasTag(p, RAST_AD, 1, RAST_FLG_PACKED, 0, 0, 0, 2);
                p = setTRXPOS(p, 0, x * 16, y * 16);
                p = setTRXDIR(p, 0);
                p = setRasTag(p, 0, 0, RAST_FLG_IMAGE, 0, 0, 0, QUV_MPEG_MB_BYTES / 16);
                p = setDMAscTag(p, 0, src, 0, DMA_REF, 0, QUV_MPEG_MB_BYTES / 16);
                src += QUV_MPEG_MB_BYTES;
            }
    }
    AdList l(p);
    const int v0 = index ? 24 : 8; // 1.5 or 0.5 lines
    const int fieldTop = index ? fieldRows(d) / 2 : 0;
    l.p = setTEXFLUSH(l.p);
    l.p = setTEX0_1(l.p, pic, fbw, PSM_CT32, 10, 10, 1, 1, 0, 0, 0, 0, 0);
    l.p = setTEX1_1(l.p, 0, 0, 0, 0, 0, 0, 0);
    l.p = setPRIM(l.p, 6, 0, 1, 0, 0, 0, 1, 0, 0);
    if constexpr (kLater) {
        l.p = setUV(l.p, 8, v0);
        l.p = setXYZ2(l.p, disp_x << 4, (fieldTop + disp_y) << 4, 0);
        l.p = setUV(l.p, (image_w << 4) + 8, v0 + (image_h << 4));
        l.p = setXYZ2(l.p, (disp_x + disp_w) << 4, (fieldTop + disp_y + disp_h) << 4, 0);
    } else {
        const int work = workRow(d);
        l.p = setUV(l.p, 8, v0);
        l.p = setXYZ2(l.p, 0, work << 4, 0);
        l.p = setUV(l.p, (image_w << 4) + 8, v0 + (image_h << 4));
        l.p = setXYZ2(l.p, image_w << 4, (work + image_h / 2) << 4, 0);
        // The work area as a texture from the start of its page row.
        const int vOff = (work % 32) << 4;
        l.p = setTEXFLUSH(l.p);
        l.p = setTEX0_1(l.p, work / 32 * fbw * VRAM_PAGE_BLOCKS, fbw, PSM_CT32, 10, 10, 1, 1, 0, 0, 0, 0, 0);
        l.p = setPRIM(l.p, 6, 0, 1, 0, 0, 0, 1, 0, 0);
        l.p = setUV(l.p, 8, vOff + 8);
        l.p = setXYZ2(l.p, disp_x << 4, (fieldTop + disp_y) << 4, 0);
        l.p = setUV(l.p, (disp_w << 4) + 8, vOff + (disp_h << 4) + 8);
        l.p = setXYZ2(l.p, (disp_x + disp_w) << 4, (fieldTop + disp_y + disp_h) << 4, 0);
    }
    l.close(l.p);
}
