// Graphics library stand-in: reset, display and drawing environments with their double buffer,
// the swap at the vertical blank, the drawing-done test, image upload and read-back, and the
// rasteriser status register. Drawing completes inside each chain send, so the paths are idle
// unless a test says busy.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int {
    QUV_RZ_NONINTERLACE = 0,
    QUV_RZ_INTERLACE = 1,
    QUV_RZ_NTSC = 2,
    QUV_RZ_PAL = 3,
    QUV_RZ_FRAME = 0, // frame mode: every line of the buffer per field
    QUV_RZ_FIELD = 1, // field mode: the buffer is shown in each field
};
// Depth-test values of quvRzSetDefDBuff (as the ZTST field).
enum : int { QUV_RZ_ZNEVER = 0, QUV_RZ_ZALWAYS = 1, QUV_RZ_ZGEQUAL = 2, QUV_RZ_ZGREATER = 3 };

inline constexpr uint64_t QUV_RZ_CSR_FIELD = 1u << 13; // status register: field being displayed

struct QuvRzDispEnv {
    uint32_t fbp; // page of the displayed buffer
    uint32_t fbw; // width in 64-pixel units
    uint32_t psm;
    uint32_t dbx, dby; // origin in the buffer
    uint32_t w, h;     // size shown
    int dx, dy;        // position on the screen
};

// Register values a drawing environment sends (FRAME_1, ZBUF_1, XYOFFSET_1, SCISSOR_1, TEST_1 ...).
struct QuvRzDrawEnv {
    uint64_t frame1, zbuf1, xyoffset1, scissor1, prmodecont, colclamp, dthe, test1;
    uint32_t w, h;
};

struct QuvRzClear {
    int enabled;
    uint64_t rgbaq; // colour of the clear sprite (Q 1.0)
    uint64_t test1; // TEST_1 restored after the clear
};

struct QuvRzDBuff {
    QuvRzDispEnv disp[2];
    QuvRzDrawEnv draw[2];
    QuvRzClear clear[2];
};

struct QuvRzImage {
    uint32_t bp, bw, psm, x, y, w, h;
};

// Resets the rasteriser and the paths, and sets the video output.
void quvRzResetGraph(int mode, int interlace, int video, int ffmode);
void quvRzSetDefDispEnv(QuvRzDispEnv* disp, int psm, int w, int h, int dx, int dy);
void quvRzSetDefDrawEnv(QuvRzDrawEnv* draw, int psm, int w, int h, int ztest, int zpsm);
void quvRzSetDefDBuff(QuvRzDBuff* db, int psm, int w, int h, int ztest, int zpsm, int clear);
// Shows disp[id], sends draw[id] (and its clear), then writes out the displayed frame.
void quvRzSwapDBuff(QuvRzDBuff* db, int id);
// Shows a display environment now (the movie player's field buffer).
void quvRzPutDispEnv(const QuvRzDispEnv* disp);
// Sends a drawing environment now.
void quvRzPutDrawEnv(const QuvRzDrawEnv* draw);
// Drawing offset: centre (cx, cy) in pixels, plus half a line when half is set; sent at once.
void quvRzSetHalfOffset(QuvRzDrawEnv* draw, int cx, int cy, int half);
// mode 0 waits until the paths are idle and returns 0; mode 1 returns non-zero while busy.
int quvRzSyncPath(int mode, uint16_t timeout);
// Waits for the next vertical blank; returns the field now displayed (0 or 1).
int quvRzSyncV(int mode);
// Drops whatever the paths were transferring.
void quvRzResetPath();
uint64_t quvRzGetCSR();
// Interrupt mask register: a set bit masks its rasteriser interrupt (signal, finish, start and
// end of vertical sync, edge ...); all are masked after start-up. Put returns the previous mask.
inline constexpr uint64_t QUV_RZ_IMR_ALL = 0x7f00;
uint64_t quvRzGetIMR();
uint64_t quvRzPutIMR(uint64_t imr);

void quvRzSetDefStoreImage(QuvRzImage* img, int bp, int bw, int psm, int x, int y, int w, int h);
// Copies the image out of video memory into mem (packed at the format's bits per pixel).
void quvRzExecStoreImage(const QuvRzImage* img, void* mem);
void quvRzSetDefLoadImage(QuvRzImage* img, int bp, int bw, int psm, int x, int y, int w, int h);
void quvRzExecLoadImage(const QuvRzImage* img, const void* mem);

// ---- host side ----
// The next `polls` path tests (mode 1) answer busy.
void rzTestSetBusy(int polls);
// Video output chosen by the last reset, and the displayed environment.
int rzVideoMode();
bool rzInterlaced();
int rzFieldMode();
const QuvRzDispEnv& rzDisplayed();
