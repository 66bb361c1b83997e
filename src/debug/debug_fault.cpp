/*
 * Puts fatal reports on the screen through its own small packet builder. putString writes into the
 * character grid scr, drawWin turns the visible part of it into glyphs, and syncRZ waits, swaps
 * the buffers and restores the draw environment; a frame needs them in that order.
 * debugAssertScreen uses this for an assertion and returns, while debugJXExceptionMain first
 * copies the two frame buffers, then shows registers, callers and source lines in an endless loop.
 * Display, pad and thread work goes through debugFaultHooks, whose entries may be null; without db
 * no buffers are swapped.
 */
#include "src/debug/debug_fault.hpp"

#include "platform/cdvd.hpp"
#include "platform/dma.hpp"
#include "platform/hostfile.hpp"
#include "platform/kernel.hpp"
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "platform/vu1.hpp"
#include "src/debug/debug_font8.hpp"
#include "src/debug/debug_print.hpp"
#include "src/debug/debug_snapshot.hpp"
#include "src/debug/debug_vars.hpp"

#include <cstdarg>
#include <cstdio>
#include <cstring>

Letter scr[kScrRows][kScrCols];
int32_t locX, locY, hScr;
int32_t kru1DoubleBufferID;
char messageFromOutside[1024];
DebugFaultHooks debugFaultHooks;
// The index is the register number: debugJXExceptionMain fills the values in this order, and
// display reads 29 as the stack pointer and 31 as the return address, so entries must not be
// moved.
GPRInfo gprInfo[32] = {{0, " 0"}, {0, "at"}, {0, "v0"}, {0, "v1"}, {0, "a0"}, {0, "a1"}, {0, "a2"},
                       {0, "a3"}, {0, "t0"}, {0, "t1"}, {0, "t2"}, {0, "t3"}, {0, "t4"}, {0, "t5"},
                       {0, "t6"}, {0, "t7"}, {0, "s0"}, {0, "s1"}, {0, "s2"}, {0, "s3"}, {0, "s4"},
                       {0, "s5"}, {0, "s6"}, {0, "s7"}, {0, "t8"}, {0, "t9"}, {0, "k0"}, {0, "k1"},
                       {0, "gp"}, {0, "sp"}, {0, "s8"}, {0, "ra"}};
int32_t nbLtts;
DebugStackBlock debugExceptionStack;

// Serves both as the name lookup and as the list of codes whose handlers are installed and later
// removed; codes 8 and 9 are absent, so no handler is set for them here.
const DebugExceptionInfo debugExceptionInfo[kDebugExceptionCodes] = {
    {1, "TLB MOD exception"},
    {2, "TLB NOT MATCH exception LOAD or OPERATION"},
    {3, "TLB NOT MATCH exception STORE"},
    {4, "ADDRESS ERROR exception LOAD or OPERATION"},
    {5, "ADDRESS ERROR exception STORE"},
    {6, "BUS ERROR exception OPERATION"},
    {7, "BUS ERROR exception LOAD OR STORE"},
    {10, "RESERVE OPERATION exception"},
    {11, "COPROCESSOR UNUSABLE exception"},
    {12, "ARITHMETIC OVERFLOW exception"},
    {13, "TRAP exception"},
};

namespace {

constexpr uint32_t kWhite = 0xffffff00u, kCyan = 0x00ffff00u, kOrange = 0xffc08000u, kRed = 0xff000000u,
                   kLightBlue = 0x40c0ff00u;
constexpr uint32_t kDepth = 0x800000;
constexpr uint64_t kAbe = 1u << 6, kTme = 1u << 4, kFst = 1u << 8;
// Scratchpad stand-in: two halves of 8 KB, quadword 0 the interface codes, 1 the register tag.
constexpr int kHalfQw = 512;
alignas(16) uint64_t scratch[2][kHalfQw * 2];
int packetQw, sentPackets;
// The pictures the exception screen keeps, in the texture area (display-buffer sized).
constexpr int kKeptPicture[2] = {10240, 12288};
constexpr int kFrameBase[2] = {0, 2048};
int markCounter, frameCount, bufferIndex;
int alreadyAssert, calledexceptionFlag;
int cr, cg, cb; // colour of the next glyph (the screen's r, g, b)
const Letter space = {0, ' '};
uint8_t* ltt;
int lttCapacity;
constexpr const char* kTable = "TRTABLE.BIN";
constexpr const char* kTraceFile = "TRFILE.TXT";
constexpr const char* kSourceFile = "SRCFILE.TXT";
constexpr int kTraceText = 1024;

void add(uint32_t reg, uint64_t data) {
    // A half holds 512 quadwords, two of them reserved, so 510 register writes fit. The next one
    // sends the packet and goes on in the other half, which lets callers add writes without
    // counting them.
    if (packetQw >= kHalfQw - 2) { // quadwords 0 and 1 hold the codes and the tag
        CloseKru1DirectPacket();
        SendKru1DirectPacket();
        OpenKru1DirectPacket();
    }
    uint64_t* q = scratch[kru1DoubleBufferID] + 2 * (2 + packetQw);
    q[0] = data;
    q[1] = reg;
    packetQw++;
}

// Coordinates are relative to the screen centre, which lies at 2048, and go out in sixteenths: x =
// -320 becomes 1728 * 16 = 27648.
uint64_t xyz(int x, int y) {
    return rastXYZ(uint32_t((2048 + x) * 16), uint32_t((2048 + y) * 16), kDepth);
}

uint32_t screenWidth() {
    return debugFaultHooks.db ? debugFaultHooks.db->draw[0].w : 512;
}
uint32_t screenHeight() {
    return debugFaultHooks.db ? debugFaultHooks.db->draw[0].h : 448;
}

void scrollUp() {
    std::memmove(scr[0], scr[1], sizeof scr[0] * (kScrRows - 1));
    for (Letter& l : scr[kScrRows - 1]) l = space;
}

// Zero counts as blank too, so a grid that has not been cleared yet shows nothing.
bool blank(const Letter& l) {
    return l.c == ' ' || l.c == 0;
}

void mark() {
    static const char marks[4] = {'-', '/', '|', '\\'};
    // The cursor is not advanced, so the sign turns in place from frame to frame and the next
    // putString writes over it.
    scr[locY][locX] = {int32_t(kWhite), uint8_t(marks[markCounter])};
    markCounter = (markCounter + 1) % 4;
}

// The trace files: the disc idle before and after every operation, the file layer reset
// before each open.
void pause() {
    if (debugFaultHooks.discIdle) debugFaultHooks.discIdle();
}
int traceOpen(const char* name) {
    quvFsReset();
    pause();
    const int fd = debugQuvOpen(name, kDebugOpenRead);
    pause();
    return fd;
}
void traceClose(int fd) {
    pause();
    debugQuvClose(fd);
    pause();
}
int traceRead(int fd, void* buf, int bytes) {
    pause();
    const int n = quvFsRead(fd, buf, bytes);
    pause();
    return n;
}
void noInformation(const char* name) {
    putString(kRed, "No information.(\"%s\" can't read.)\n", name);
}

TraceUnit emptyUnit() {
    return {-1, -1, -1, -1};
}

// A word of the stack block, when the whole word lies inside it.
bool stackWord(uint32_t addr, uint32_t& out) {
    const DebugStackBlock& s = debugExceptionStack;
    // The distance from base is compared first, so the subtraction for the remaining bytes cannot
    // wrap: in a block of 16 bytes offset 12 is read, while offset 13 leaves 3 bytes and fails.
    if (!s.host || addr < s.base || addr - s.base > s.bytes || s.bytes - (addr - s.base) < 4) return false;
    const uint8_t* p = s.host + (addr - s.base);
    out = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return true;
}

void keptPicture(int k) {
    SetDrawnTextureEnvironment(kKeptPicture[k]);
    if (debugFaultHooks.db) RestoreNormalDrawEnvironment(debugFaultHooks.db, bufferIndex, 0);
    drawSprite(128, 128, 128, 128, -320, -112, 320, 112, 1);
}

} // namespace

// ---- direct packets ----

void OpenKru1DirectPacket() {
    // Switching halves here keeps the new packet out of the half that was sent last.
    kru1DoubleBufferID ^= 1;
    packetQw = 0;
}

// The DIRECT size counts the tag and the data but not quadword 0, hence packetQw + 1, whereas the
// send covers packetQw + 2. An untextured sprite has 4 writes: the code says 5, and 6 quadwords
// are sent.
void CloseKru1DirectPacket() {
    uint64_t* q = scratch[kru1DoubleBufferID];
    const uint32_t w[4] = {0, 0, 0, vu1ifCode(VU1IF_DIRECT, 0, uint32_t(packetQw + 1))};
    std::memcpy(q, w, 16);
    q[2] = rastTag(uint32_t(packetQw), true, false, 0, RAST_FLG_PACKED, 1);
    q[3] = RAST_AD;
}

void SendKru1DirectPacket() {
    quvRzSyncPath(0, 0);
    if (QuvDmaChan* ch = quvDmaGetChan(QUV_DMA_VU1))
        quvDmaSendN(ch, scratch[kru1DoubleBufferID], size_t(packetQw + 2));
    sentPackets++;
}

int debugFaultPackets() {
    return sentPackets;
}

void SetPrimColor(uint32_t prim, int pr, int pg, int pb, int pa) {
    add(RAST_PRIM, prim | kAbe);
    add(RAST_RGBAQ, rastRGBAQ(uint32_t(pr), uint32_t(pg), uint32_t(pb), uint32_t(pa)));
}

void SetPrimColorTex(uint32_t prim, int pr, int pg, int pb, int pa, int uv) {
    // Unlike SetPrimColor this leaves the blending bit off, so a textured sprite replaces what
    // lies under it.
    add(RAST_PRIM, prim | kTme | (uv ? kFst : 0));
    add(RAST_RGBAQ, rastRGBAQ(uint32_t(pr), uint32_t(pg), uint32_t(pb), uint32_t(pa)));
}

void drawSprite(int pr, int pg, int pb, int pa, int x0, int y0, int x1, int y1, int textured) {
    OpenKru1DirectPacket();
    if (textured) {
        SetPrimColorTex(RAST_SPRITE, pr, pg, pb, pa, 1);
        add(RAST_UV, rastUV(0, 0));
        add(RAST_XYZ2, xyz(x0, y0));
        add(RAST_UV, rastUV(screenWidth() * 16, screenHeight() * 16));
        add(RAST_XYZ2, xyz(x1, y1));
    } else {
        SetPrimColor(RAST_SPRITE, pr, pg, pb, pa);
        add(RAST_XYZ2, xyz(x0, y0));
        add(RAST_XYZ2, xyz(x1, y1));
    }
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

// Draws each lit dot twice: first as a 5 by 3 block in a quarter of the colour, then as a single
// bright point. The blocks go out in their own packet before any point, otherwise the block of one
// dot would cover its neighbours. Bit 0 is the leftmost dot, and glyph rows are two lines apart,
// so 8 rows take 16 lines.
void PutFont(int c, int x, int y) {
    const uint8_t* glyph = font8[c & 255];
    OpenKru1DirectPacket();
    SetPrimColor(RAST_SPRITE, cr / 4, cg / 4, cb / 4, 0x40);
    for (int k = 0; k < 8; k++)
        for (int n = 0; n < 8; n++)
            if ((glyph[k] >> n) & 1) {
                add(RAST_XYZ2, xyz(x + n - 2, y + 2 * k - 1));
                add(RAST_XYZ2, xyz(x + n + 3, y + 2 * k + 2));
            }
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
    OpenKru1DirectPacket();
    SetPrimColor(RAST_POINT, cr, cg, cb, 0x80);
    for (int k = 0; k < 8; k++)
        for (int n = 0; n < 8; n++)
            if ((glyph[k] >> n) & 1) add(RAST_XYZ2, xyz(x + n, y + 2 * k));
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

void SetDrawEnvironment(int mode) {
    static const uint64_t blend[5] = {rastALPHA(0, 2, 0, 1, 0), rastALPHA(0, 1, 0, 1, 0),
                                      rastALPHA(2, 0, 0, 1, 0), rastALPHA(0, 1, 2, 1, 0x28),
                                      rastALPHA(0, 2, 2, 1, 0x28)};
    OpenKru1DirectPacket();
    add(RAST_ALPHA_1, blend[mode >= 0 && mode < 5 ? mode : 1]);
    add(RAST_TEST_1, rastTEST(false, 0, 0, 0, false, false, true, 1));
    add(RAST_PABE, 0);
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

void SetTextureWithFrameBuffer(int frameBase) {
    OpenKru1DirectPacket();
    add(RAST_TEX0_1, rastTEX0(uint32_t(frameBase), screenWidth() / 64, PSM_CT24, 10, 8, false, 1));
    add(RAST_TEX1_1, 0);
    add(RAST_TEXFLUSH, 0);
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

// Aims drawing at a kept picture. FRAME counts its base in units 32 times larger than TEX0 does,
// so 10240 becomes 320. The picture has half the screen height: with 448 lines the offset is 2048
// - 112 and rows 0 ... 223 are drawn, which fits sprites from y -112 to 112.
void SetTexDrawEnvironment(int areaBase) {
    OpenKru1DirectPacket();
    add(RAST_FRAME_1, rastFRAME(uint32_t(areaBase) / 32, screenWidth() / 64, PSM_CT32));
    add(RAST_XYOFFSET_1, rastXYOFFSET((2048 - screenWidth() / 2) * 16, (2048 - screenHeight() / 4) * 16));
    add(RAST_SCISSOR_1, rastSCISSOR(0, screenWidth() - 1, 0, screenHeight() / 2 - 1));
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

void SetDrawnTextureEnvironment(int areaBase) {
    OpenKru1DirectPacket();
    add(RAST_TEX0_1, rastTEX0(uint32_t(areaBase), screenWidth() / 64, PSM_CT32, 10, 8, false, 1));
    add(RAST_TEX1_1, 0);
    add(RAST_TEXFLUSH, 0);
    CloseKru1DirectPacket();
    SendKru1DirectPacket();
}

void RestoreNormalDrawEnvironment(QuvRzDBuff* d, int buffer, int field) {
    if (!d) return;
    QuvRzDrawEnv& e = d->draw[buffer & 1];
    quvRzPutDrawEnv(&e);
    quvRzSetHalfOffset(&e, 2048, 2048, field == 0);
}

void resetPath() {
    quvDmaReset(0);
    quvRzSyncPath(0, 100);
    quvRzResetPath();
}

void resetRZ() {
    if (debugFaultHooks.resetDisplay) debugFaultHooks.resetDisplay();
}

// ---- text screen ----

void clearScreen() {
    for (auto& row : scr)
        for (Letter& l : row) l = space;
    locX = locY = 0;
}

// Text beyond 255 characters is cut. A tab moves two columns without erasing them. At the right
// edge the cursor stays in the last column, so further characters overwrite one another there
// until a newline.
void putString(uint32_t colour, const char* fmt, ...) {
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    for (const char* p = buf; *p; p++) {
        if (*p == '\t') {
            locX += 2;
        } else if (*p == '\n') {
            locX = 0;
            locY++;
        } else {
            scr[locY][locX] = {int32_t(colour), uint8_t(*p)};
            locX++;
        }
        if (locX > kScrCols - 1) locX = kScrCols - 1;
        if (locY > kScrRows - 1) {
            scrollUp();
            locY = kScrRows - 1;
        }
    }
}

void drawWin() {
    int lens[kScrRows], longest = kWinCols;
    for (int row = 0; row < kScrRows; row++) {
        int len = 0;
        if (!blank(scr[row][kScrCols - 1]))
            len = kScrCols;
        else
            for (int c = kScrCols - 1; c >= 0; c--)
                if (!blank(scr[row][c])) {
                    len = c + 1;
                    break;
                }
        lens[row] = len;
        if (len > longest) longest = len;
    }
    for (int row = 0; row < kScrRows; row++) {
        int start = 0;
        // Each long row stops scrolling at its own end: a row 10 columns longer than the window
        // starts at 10 even when hScr is 15. Rows shorter than the window stay put.
        if (lens[row] >= kWinCols) start = hScr < lens[row] - kWinCols ? hScr : lens[row] - kWinCols;
        for (int k = 0; k < kWinCols; k++) {
            const Letter& l = scr[row][start + k];
            if (blank(l)) continue;
            const uint32_t col = uint32_t(l.col);
            cr = int(float(col >> 24) * 0.8f);
            cg = int(float((col >> 16) & 255) * 0.8f);
            cb = int(float((col >> 8) & 255) * 0.8f);
            // Cells are 10 wide and 16 high; row 13 starts at the centre line and row 0 at -208.
            PutFont(l.c, -250 + 10 * k, (row - 13) * 16);
        }
    }
    if (longest - hScr < kWinCols) hScr = longest - kWinCols;
}

void baseFunc() {
    const uint32_t rep = debugFaultHooks.padRepeat ? debugFaultHooks.padRepeat() : 0;
    if ((rep & 0x8000) && hScr > 0) hScr--;
    if ((rep & 0x2000) && hScr < 49) hScr++;
    SetDrawEnvironment(1);
    mark();
    drawWin();
}

void saveBack() {
    SetDrawEnvironment(1);
    drawSprite(16, 32, 48, 64, -310, -107, 310, 107, 0);
}

// Sending is finished before the wait for the vertical blank, and the swap follows that wait, so
// the buffer shown holds a complete frame. field is handed on to set the half-line offset of the
// new draw buffer.
void syncRZ() {
    FlushCache(0);
    quvRzSyncPath(0, 0);
    const int field = quvRzSyncV(0);
    frameCount++;
    bufferIndex = frameCount & 1;
    if (debugFaultHooks.reduction) debugFaultHooks.reduction();
    if (debugFaultHooks.db) {
        quvRzSwapDBuff(debugFaultHooks.db, bufferIndex);
        RestoreNormalDrawEnvironment(debugFaultHooks.db, bufferIndex, field);
    }
    SetDrawEnvironment(1);
}

// ---- the assertion ----

void debugAssertReport(const char* file, int line, const char* msg) {
    static const char kDashes[] = "-------------------------------------------------";
    clearScreen();
    putString(kWhite, "ASSERT FROM\n");
    putString(kWhite, "\tFILE: \"");
    putString(kCyan, "%s", file ? file : "");
    putString(kWhite, "\"\n");
    putString(kWhite, "\tLINE: ");
    putString(kCyan, "%d\n", line);
    if (msg) {
        putString(kWhite, "THE COUSE IS AS FOLLOWS:\n");
        putString(kWhite, "%s\n", kDashes);
        putString(kOrange, "\n%s\n", msg);
        putString(kWhite, "%s\n", kDashes);
    }
    putString(kWhite, "PROGRAM EXIT ABNORMALY.\n");
}

// Used by the fault hook (debug_assert.cpp): false when the screen cannot be drawn (no display
// registered), so that the report is only printed.
bool debugAssertScreen(const char* file, int line, const char* msg, bool& again) {
    again = alreadyAssert != 0;
    if (again) {
        std::printf("基幹ループ以外で既に死んでいるので無限ループにします\n");
        return debugFaultHooks.db != nullptr;
    }
    // Set before any drawing, so an assertion raised while the report is being made takes the
    // short branch above instead of starting over.
    alreadyAssert = 1;
    const bool screen = debugFaultHooks.db != nullptr;
    if (screen) {
        quvRzSyncV(0);
        quvRzSyncV(0);
    }
    std::printf("ASSERT FROM FILE:\"\033[36m%s\033[m\" LINE:%d\n", file ? file : "", line);
    if (msg) std::printf("\033[36m%s\033[m\n", msg);
    if (!screen) return false;
    debug_closeLog();
    resetPath();
    resetRZ();
    debugAssertReport(file, line, msg);
    // syncRZ changes the draw buffer, so two rounds put the report into both and the picture stays
    // the same whichever one is shown.
    for (int i = 0; i < 2; i++) {
        RestoreNormalDrawEnvironment(debugFaultHooks.db, bufferIndex, 0);
        SetDrawEnvironment(1);
        drawWin();
        syncRZ();
    }
    return true;
}

void debugAssertRedraw() {
    RestoreNormalDrawEnvironment(debugFaultHooks.db, bufferIndex, 0);
    SetDrawEnvironment(1);
    drawWin();
    syncRZ();
}

// ---- the exception screen ----

void debug_SetExceptionMessage(const char* message) {
    // The text is held until display prints it, where putString limits it to 255 characters
    // including the indent.
    std::snprintf(messageFromOutside, sizeof messageFromOutside, "%s", message ? message : "");
    static const char kLine[] = "----------------------------------------------";
    std::printf("\033[36m強制ハング処理が呼ばれました。情報は次の通り。\n");
    std::printf("%s\n", kLine);
    std::printf("%s\n", messageFromOutside);
    std::printf("%s\033[m\n", kLine);
}

// The table is not read here but when an exception arrives, into this buffer, so the caller must
// keep the buffer alive. A null buffer or a capacity of zero or less leaves no room for entries.
void debugExceptionInit(void* tableBuffer, int capacity) {
    ltt = static_cast<uint8_t*>(tableBuffer);
    lttCapacity = tableBuffer && capacity > 0 ? capacity : 0;
    nbLtts = 0;
    std::printf("num %d\n", kDebugExceptionCodes);
    for (const DebugExceptionInfo& e : debugExceptionInfo) SetDebugHandler(e.code, debugJXExceptionMain);
}

void debugWOXExceptionInit() {}

void initLineTraceTable() {
    nbLtts = 0;
    const int fd = traceOpen(kTable);
    if (fd < 0) {
        std::printf("関数トレース用のテーブルファイル[\033[36m%s\033[m]が読めません。(0x%x)\n", kTable,
                    unsigned(-fd));
        noInformation(kTable);
        return;
    }
    pause();
    const int size = quvFsLseek(fd, 0, 2);
    pause();
    quvFsLseek(fd, 0, 0);
    // The table is read up to its buffer: a longer file keeps the entries that fit.
    int want = size < 0 ? 0 : size;
    if (want > lttCapacity) want = lttCapacity;
    const int got = ltt && want > 0 ? traceRead(fd, ltt, want) : 0;
    // Entries take 8 bytes, and an incomplete last one is ignored: 20 bytes give 2.
    nbLtts = got > 0 ? got / 8 : 0;
    std::printf("Init line trace table. (\033[36mEntry: %ddatas\033[m)\n", nbLtts);
    traceClose(fd);
}

// Looks up the file offset for address in the table, reads the record there and fills out and text
// from it. text must hold kTraceText bytes or be null. When the table buffer or the trace file is
// missing, out stays at -1 and text stays empty.
TraceUnit* traceLine(TraceUnit* out, char* text, uint32_t address) {
    *out = emptyUnit();
    if (text) text[0] = 0;
    if (!ltt) {
        noInformation(kTable);
        return out;
    }
    uint32_t offset = 0;
    for (int i = 0; i < nbLtts; i++) {
        const uint8_t* e = ltt + 8 * i;
        const uint32_t a = uint32_t(e[0]) | uint32_t(e[1]) << 8 | uint32_t(e[2]) << 16 | uint32_t(e[3]) << 24;
        // Entries must be in rising address order, since the search stops at the first one above
        // address and keeps the one before: with 0x1000 and 0x1010, address 0x1008 takes the
        // first. Below the first entry the offset stays 0.
        if (a > address) break;
        offset = uint32_t(e[4]) | uint32_t(e[5]) << 8 | uint32_t(e[6]) << 16 | uint32_t(e[7]) << 24;
    }
    const int fd = traceOpen(kTraceFile);
    if (fd < 0) {
        std::printf("関数トレースのファイル[\033[36m%s\033[m]が読めません。(0x%x)\n", kTraceFile,
                    unsigned(-fd));
        noInformation(kTraceFile);
        return out;
    }
    pause();
    quvFsLseek(fd, int(offset), 0);
    char line[kTraceText];
    const int got = traceRead(fd, line, kTraceText - 1);
    line[got > 0 ? got : 0] = 0;
    if (char* nl = std::strchr(line, '\n')) *nl = 0;
    unsigned adr = 0, ss = 0, ra = 0;
    int ofs = -1;
    out->adr = int32_t(address);
    // All four fields must parse, otherwise the offsets and the size stay -1. The hex digits ffff
    // become -1 as int16_t, which display also takes as no frame.
    if (std::sscanf(line, "%8x:%10d:%4x:%4x", &adr, &ofs, &ss, &ra) == 4) {
        out->ofs = ofs;
        out->stackSize = int16_t(ss);
        out->raOffset = int16_t(ra);
    }
    // The fields and their colons take 8 + 1 + 10 + 1 + 4 + 1 + 4 = 29 characters, and one more
    // separates them from the text.
    const char* shown = std::strlen(line) > 30 ? line + 30 : "";
    std::printf("%x:source Offset %d stack:%d ra:%d\n", address, out->ofs, out->stackSize, out->raOffset);
    std::printf("0x%x: %s\n", address, shown);
    if (text) std::snprintf(text, kTraceText, "%s", shown);
    traceClose(fd);
    return out;
}

void dispSource(const TraceUnit* unit, int lines) {
    if (!unit || unit->ofs < 0) return;
    const int fd = traceOpen(kSourceFile);
    if (fd < 0) {
        std::printf("ソースファイル[\033[36m%s\033[m]が読めません。(0x%x)\n", kSourceFile, unsigned(-fd));
        noInformation(kSourceFile);
        return;
    }
    pause();
    quvFsLseek(fd, unit->ofs, 0);
    char buf[1024];
    const int got = traceRead(fd, buf, int(sizeof buf) - 1);
    buf[got > 0 ? got : 0] = 0;
    putString(kWhite, " \n");
    char* p = buf;
    for (int n = 0; n < lines && *p; n++) {
        char* end = std::strchr(p, '\n');
        if (end) *end = 0;
        unsigned a = 0;
        // A line whose leading address equals the unit's own is the one being reported: it gets a
        // marker in its first column and the cyan colour.
        if (std::sscanf(p, "  %x:", &a) == 1 && int32_t(a) == unit->adr) {
            p[0] = char(0x87);
            putString(kCyan, "%s\n", p);
        } else {
            putString(kWhite, "%s\n", p);
        }
        if (!end) break;
        p = end + 1;
    }
    traceClose(fd);
}

const char* debugExceptionName(int code) {
    for (const DebugExceptionInfo& e : debugExceptionInfo)
        if (e.code == code) return e.name;
    return "";
}

void display(int code, uint32_t, uint32_t epc, uint32_t badVAddr, uint32_t badPAddr) {
    std::printf("print phase: %d\n", 0);
    debug_ClearFontWindow();
    putString(kWhite, "IOS Reports Critical Error Message.\n");
    putString(kWhite, "  %s\n", messageFromOutside);
    putString(kLightBlue, "%s\n", debugExceptionName(code));
    putString(kLightBlue, "  PC:%p BVA:%p BPA:%p\n", reinterpret_cast<void*>(uintptr_t(epc)),
              reinterpret_cast<void*>(uintptr_t(badVAddr)), reinterpret_cast<void*>(uintptr_t(badPAddr)));
    for (int row = 0; row < 8; row++) {
        const GPRInfo* q = gprInfo + 4 * row;
        putString(kWhite, "%s:%08x %s:%08x %s:%08x %s:%08x \n", q[0].name, q[0].value, q[1].name, q[1].value,
                  q[2].name, q[2].value, q[3].name, q[3].value);
    }
    TraceUnit u;
    char text[kTraceText];
    traceLine(&u, text, epc);
    const uint32_t sp = gprInfo[29].value;
    std::printf("stack:%p stackSize:%d raOffset:%d\n", reinterpret_cast<void*>(uintptr_t(sp)), u.stackSize,
                u.raOffset);
    putString(kWhite, "\x85\n");
    putString(kWhite, "%s\n", text);
    // The callers: the saved return address of each frame, read only inside the stack block.
    static const uint32_t kLevelColour[4] = {0xe0f0ff00u, 0xb0d0f000u, 0x80b0e000u, 0x5090d000u};
    TraceUnit w = u;
    uint32_t p = sp;
    // Walks up to four callers. A first function without a frame still has its return address in
    // register 31 and leaves p alone. Otherwise the address is loaded from p + raOffset and p
    // rises by stackSize: p 0x1000 with offset 0x10 and size 0x20 reads 0x1010 and goes on at
    // 0x1020. An unknown frame further up, or a word outside the block, ends the walk.
    for (int level = 1; level <= 4; level++) {
        uint32_t next;
        const bool framed = w.stackSize >= 0 && w.raOffset >= 0;
        if (level == 1 && !framed) {
            next = gprInfo[31].value;
        } else {
            if (!framed || !stackWord(p + uint32_t(w.raOffset), next)) break;
            p += uint32_t(w.stackSize);
        }
        // The return address lies after the call; one less makes the lookup land on the entry
        // before it when the table has an entry exactly at the return address.
        traceLine(&w, text, next - 1);
        putString(kLevelColour[level - 1], "%.*s\x84%s\n", level - 1, "   ", text);
    }
    dispSource(&u, 5);
}

// The grid is rebuilt only on a press, since display reads the trace files again each time. view
// runs 0, 1, 2 and back to 0, and is returned so that the main loop can choose the picture behind
// the text.
int debugExceptionView(uint32_t press, int code, uint32_t cause, uint32_t epc, uint32_t badVAddr,
                       uint32_t badPAddr) {
    static int view;
    if (press & 0x20) {
        view = (view + 1) % 3;
        clearScreen();
        if (view == 0)
            display(code, cause, epc, badVAddr, badPAddr);
        else
            putString(kWhite, "Frame buffer: %d\n", view - 1);
    }
    return view;
}

void debugJXExceptionMain(uint32_t, uint32_t cause, uint32_t epc, uint32_t badVAddr, uint32_t badPAddr,
                          const uint32_t (*regs)[4]) {
    // A second exception while this screen is being set up or shown returns at once instead of
    // starting it again.
    if (calledexceptionFlag) return;
    calledexceptionFlag = 1;
    if (debugFaultHooks.destroyThreads) debugFaultHooks.destroyThreads();
    debugBackGroundDisableFlag = 1;
    std::printf("called exception\n");
    for (int i = 0; i < 32; i++) gprInfo[i].value = regs ? regs[i][0] : 0;
    // The frame buffers are copied before the reset and before any text is drawn, so the report
    // does not appear in the kept pictures. syncRZ then aims drawing at the display again.
    for (int k = 0; k < 2; k++) {
        SetTextureWithFrameBuffer(kFrameBase[k]);
        SetTexDrawEnvironment(kKeptPicture[k]);
        drawSprite(128, 128, 128, 128, -320, -112, 320, 112, 1);
        syncRZ();
    }
    initLineTraceTable();
    // The code sits in bits 2 to 5: a cause of 0x30 gives 12, arithmetic overflow.
    const int code = int((cause >> 2) & 15);
    std::printf("%s  (code = %d)\n", debugExceptionName(code), code);
    std::printf("CAUSE %p\n", reinterpret_cast<void*>(uintptr_t(cause)));
    std::printf("EPC %p\n", reinterpret_cast<void*>(uintptr_t(epc)));
    for (const DebugExceptionInfo& e : debugExceptionInfo) SetDebugHandler(e.code, nullptr);
    if (debugFaultHooks.padEnable) debugFaultHooks.padEnable();
    resetPath();
    resetRZ();
    clearScreen();
    display(code, cause, epc, badVAddr, badPAddr);
    for (;;) {
        const uint32_t press = debugFaultHooks.padPress ? debugFaultHooks.padPress() : 0;
        const int view = debugExceptionView(press, code, cause, epc, badVAddr, badPAddr);
        // Views 0 and 1 both use picture 0, with the panel behind the text only in view 0; view 2
        // uses picture 1.
        keptPicture(view == 2 ? 1 : 0);
        if (view == 0) saveBack();
        baseFunc();
        syncRZ();
        if (debugFaultHooks.keyInput) debugFaultHooks.keyInput();
    }
}

// Takes no pad input and does not return; the turning mark after the text shows that the loop is
// still running.
void debugWOXExceptionMain() {
    resetPath();
    resetRZ();
    clearScreen();
    putString(kWhite, "WOX DEAD\n");
    for (;;) {
        SetDrawEnvironment(1);
        mark();
        drawWin();
        syncRZ();
    }
}
