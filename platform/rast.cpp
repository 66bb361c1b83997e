// Rasteriser registers, the register-list tag stream and image transfers.
#include "platform/rast.hpp"

#include "platform/vram.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace rasti {
// Turns register writes and packets of 16-byte quadwords into drawing state, vertices and
// transfers in video memory. rastFeed splits a packet by its tag into packed registers, raw 64-bit
// registers or image data, and most register writes end in rastWriteReg and writeReg. Vertex
// positions go on to vertexKick, while a write to TRXDIR opens an upload or runs a copy from the
// rectangle registers set before it. Image data then fills the open upload from the position kept
// in State. Since primitives may still be queued on workers, code that touches video memory
// directly first finishes them or stages its bytes behind them.
static constexpr State initialState() {
    State s{};
    s.q = 1.0f;
    s.reg[RAST_PRMODECONT] = 1; // attributes from PRIM
    s.reg[RAST_COLCLAMP] = 1;   // sums saturate
    return s;
}

constinit State g_state = initialState();
} // namespace rasti

using namespace rasti;

namespace {

// Progress through one packet, kept between rastFeed calls so that a packet can be split anywhere
// between quadwords. regs holds up to sixteen 4-bit register numbers, idx selects the next one and
// loop counts the completed passes; for image data loop counts quadwords.
struct Gif {
    bool active;
    uint32_t nloop, nreg, flg;
    uint64_t regs;
    uint32_t loop, idx;
    bool halfPending; // register-list form: upper half of a quadword still to read
};
Gif g_gif{};

// Word i of a quadword, so i = 3 reads bytes 12 to 15. memcpy makes the read valid at any
// alignment of the packet.
inline uint32_t w32(const uint8_t* q, int i) {
    uint32_t v;
    std::memcpy(&v, q + 4 * i, 4);
    return v;
}
inline uint64_t w64(const uint8_t* q, int i) {
    uint64_t v;
    std::memcpy(&v, q + 8 * i, 8);
    return v;
}

// The destination of a host-to-memory transfer: rectangle and format.
struct TrxRect {
    uint32_t bp, bw, psm, x0, y0, x1, y1;
};
// The corners are inclusive: x = 16 and w = 32 give x1 = 47. They are not wrapped, so x1 and y1
// can pass 2047 although the pixel writes wrap there.
TrxRect trxDestination() {
    const State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS], reg = s.reg[RAST_TRXREG];
    uint32_t w = reg & 0xfff, h = (reg >> 32) & 0xfff, x = (pos >> 32) & 0x7ff, y = (pos >> 48) & 0x7ff;
    return TrxRect{uint32_t(buf >> 32) & 0x3fff,
                   uint32_t(buf >> 48) & 63,
                   uint32_t(buf >> 56) & 63,
                   x,
                   y,
                   x + w - 1,
                   y + h - 1};
}

// rastFinishOver of the transfer's destination (src false) or source rectangle.
void finishOverTransfer(bool src) {
    const State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS], reg = s.reg[RAST_TRXREG];
    uint32_t w = reg & 0xfff, h = (reg >> 32) & 0xfff;
    if (src) {
        rastFinishOver(buf & 0x3fff, (buf >> 16) & 63, (buf >> 24) & 63, pos & 0x7ff, (pos >> 16) & 0x7ff,
                       (pos & 0x7ff) + w - 1, ((pos >> 16) & 0x7ff) + h - 1);
        return;
    }
    // The destination fields sit 32 bits above the source fields in BITBLTBUF and TRXPOS; width
    // and height are common to both.
    const TrxRect d = trxDestination();
    rastFinishOver(d.bp, d.bw, d.psm, d.x0, d.y0, d.x1, d.y1);
}

// Opens an upload but moves no pixel: it latches the pixel count and bits per pixel and rewinds
// the position, and imageData fills the rectangle as quadwords arrive. The rectangle itself stays
// in the registers, which the pixel writers read again on each call.
void startHostToLocal() {
    State& s = S();
    uint64_t reg = s.reg[RAST_TRXREG];
    uint32_t w = reg & 0xfff, h = (reg >> 32) & 0xfff;
    uint32_t dpsm = (s.reg[RAST_BITBLTBUF] >> 56) & 63;
    // Transfers written as plain bytes (imagePixels32, imageBytes) over queued primitives are
    // queued behind them; others finish them first.
    const TrxRect d = trxDestination();
    const uint32_t bits = uint32_t(vramBitsPerPixel(dpsm));
    // A 4-bit pixel is half a byte, so only pairs starting at an even column can be written as
    // plain bytes. An odd start or width would need a merge with the neighbouring pixel, which
    // staged bytes cannot express.
    const bool plain = (bits == 32 && (dpsm == PSM_CT32 || dpsm == PSM_Z32)) ||
                       (bits == 8 && dpsm == PSM_T8) ||
                       (bits == 4 && dpsm == PSM_T4 && d.x0 % 2 == 0 && w % 2 == 0);
    // Staging is chosen only where queued primitives touch the rectangle; with nothing to wait
    // for, the bytes go straight to video memory.
    s.trxStaged = plain && w && h && rastQueuedOver(d.bp, d.bw, d.psm, d.x0, d.y0, d.x1, d.y1);
    if (!s.trxStaged) finishOverTransfer(false);
    s.trxActive = false;
    if (!vramKnownFormat(dpsm)) {
        std::printf("rast: transfer to unknown format %u dropped\n", dpsm);
        return;
    }
    // An empty rectangle leaves the transfer closed, so image data that follows is dropped by
    // imageWrite instead of counting trxLeft down from zero.
    s.trxActive = w && h;
    s.trxX = s.trxY = 0;
    s.trxLeft = w * h;
    s.trxBits = uint32_t(vramBitsPerPixel(dpsm));
    s.trxAcc = 0;
    s.trxBitCount = 0;
    // Allows one new message about surplus data for this transfer.
    s.trxOverrun = false;
}

// Scratch space of the copies inside video memory, kept from one copy to the next.
uint8_t* copyScratch(size_t bytes) {
    // The buffer only grows and is not cleared, so a copy must fill what it later reads. The
    // pointer holds until a larger request, and since the buffer is shared, two copies must not
    // use it at once.
    static std::vector<uint8_t> buf;
    if (buf.size() < bytes) buf.resize(bytes);
    return buf.data();
}

// A 32-bit-layout rectangle of whole page rows as wide as its buffer, at a page origin, without
// wrapping: one contiguous byte range laid out alike for any such rectangle of the same shape.
bool pageRows32(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint64_t& off) {
    // A buffer width of 0 counts as one page of 64 pixels. With bw = 10 the rectangle must be 640
    // wide, and y = 64 starts two page rows, or 20 pages, after bp.
    const uint32_t pages = bw ? bw : 1;
    if (bp % VRAM_PAGE_BLOCKS || x != 0 || y % 32 || h % 32 || w != pages * 64 || y + h > 2048) return false;
    off = (uint64_t(bp) + uint64_t(y / 32) * pages * VRAM_PAGE_BLOCKS) * VRAM_BLOCK_BYTES;
    // off is set even when the range runs past the end of video memory, so callers may use it only
    // after a true result.
    return off + uint64_t(w) * h * 4 <= VRAM_BYTES;
}

// Copies a rectangle inside video memory, trying the cheapest method first: a queued move of page
// rows or of one lane, then direct copies by runs, blocks, row pieces or bytes, and last pixel by
// pixel. Each shortcut is taken only when formats and alignment make its unit of bytes hold
// exactly the pixels to be copied, so a changed condition must keep that true.
void localToLocal() {
    State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS], reg = s.reg[RAST_TRXREG];
    uint32_t sbp = buf & 0x3fff, sbw = (buf >> 16) & 63, spsm = (buf >> 24) & 63;
    uint32_t dbp = (buf >> 32) & 0x3fff, dbw = (buf >> 48) & 63, dpsm = (buf >> 56) & 63;
    uint32_t sx = pos & 0x7ff, sy = (pos >> 16) & 0x7ff, dx = (pos >> 32) & 0x7ff, dy = (pos >> 48) & 0x7ff;
    uint32_t w = reg & 0xfff, h = (reg >> 32) & 0xfff;
    if (!vramKnownFormat(spsm) || !vramKnownFormat(dpsm)) {
        std::printf("rast: copy with unknown format %u -> %u dropped\n", spsm, dpsm);
        return;
    }
    // Coordinates wrap at 2048, so a larger size would only visit the same pixels again.
    if (w > 2048) w = 2048;
    if (h > 2048) h = 2048;
    // These two are queued behind the primitives that touch their memory.
    const bool whole32 = (spsm == PSM_CT32 || spsm == PSM_Z32) && (dpsm == PSM_CT32 || dpsm == PSM_Z32);
    uint64_t so, dof;
    if (whole32 && pageRows32(sbp, sbw, sx, sy, w, h, so) && pageRows32(dbp, dbw, dx, dy, w, h, dof) &&
        sbw == dbw) {
        // A page is 32 rows high, so one page row is w * 32 pixels of 4 bytes. For w = 640 and h =
        // 64 this moves 2 rows of 81920 bytes.
        rastMoveRows(uint32_t(dof), uint32_t(so), w * 32 * 4, h / 32); // the same layout shifted: a move
        return;
    }
    // With the same buffer, the same rows and sx / 32 == dx / 32, source and destination lie in
    // the same blocks and differ only in the byte lane. For example, sx = 40 and dx = 56 are lanes
    // 1 and 3 of block column 1.
    if (spsm == PSM_T4 && dpsm == PSM_T4 && sbp == dbp && sbw == dbw && sy == dy && w == 8 && sx % 8 == 0 &&
        dx % 8 == 0 && sx / 32 == dx / 32 && sy % 16 == 0 && h % 16 == 0) {
        // One lane onto another of the same blocks: in place.
        rastMoveLane(dbp, dbw, sx, dx, dy, h);
        return;
    }
    // From here the caller's thread touches video memory itself. Queued drawing into the source
    // must land before it is read, and drawing into the destination must land before the copy or
    // it would cover the result.
    finishOverTransfer(true);
    finishOverTransfer(false);
    // Read the whole rectangle first: overlapping copies behave as a move.
    uint8_t* vm = vramData();
    // Because 2048 is a multiple of 8, an aligned run never straddles the wrap, and one offset
    // lookup serves all 8 pixels.
    if (whole32 && sx % 8 == 0 && dx % 8 == 0 && w % 8 == 0) {
        // Runs of 8 pixels share a block row: 32 bytes at a time.
        uint8_t* const tmp = copyScratch(size_t(w) * h * 4);
        uint8_t* t = tmp;
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x += 8, t += 32)
                std::memcpy(t, vm + vramOffset32(sbp, sbw, (sx + x) & 2047, (sy + y) & 2047), 32);
        t = tmp;
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x += 8, t += 32)
                std::memcpy(vm + vramOffset32(dbp, dbw, (dx + x) & 2047, (dy + y) & 2047), t, 32);
        return;
    }
    if (spsm == PSM_T4 && dpsm == PSM_T4 && sx % 8 == 0 && dx % 8 == 0 && w % 8 == 0 && sy % 16 == 0 &&
        dy % 16 == 0 && h % 16 == 0) {
        // Columns of whole blocks: the 64 words of a block hold 8 x 16 pixels in each byte lane.
        uint8_t* const tmp = copyScratch(size_t(w / 2) * h);
        // Visits the blocks column by column and hands move the 64 words of each, the bit shift of
        // its lane and 64 bytes of scratch. Both passes walk in the same order, so scratch piece n
        // belongs to the nth block on either side. The words are written back only if move returns
        // true.
        auto blocks = [&](uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, auto&& move) {
            uint8_t* t = tmp;
            for (uint32_t x = 0; x < w; x += 8)
                for (uint32_t y = 0; y < h; y += 16, t += 64) {
                    const uint32_t at = vramNibble4(bp, bw, (x0 + x) & 2047, (y0 + y) & 2047) >> 1;
                    uint32_t b[64];
                    std::memcpy(b, vm + (at & ~3u), sizeof b);
                    // The low two bits of the address are the lane: a column starting at pixel 16
                    // of a block is lane 2, a shift of 16 bits.
                    if (move(b, (at & 3) * 8, t)) std::memcpy(vm + (at & ~3u), b, sizeof b);
                }
        };
        blocks(sbp, sbw, sx, sy, [](const uint32_t* b, uint32_t sh, uint8_t* t) {
            for (int i = 0; i < 64; i++) t[i] = uint8_t(b[i] >> sh);
            return false;
        });
        blocks(dbp, dbw, dx, dy, [](uint32_t* b, uint32_t sh, const uint8_t* t) {
            // Replaces one byte lane and keeps the other three, which hold pixels outside this
            // 8-pixel column.
            for (int i = 0; i < 64; i++) b[i] = (b[i] & ~(0xffu << sh)) | uint32_t(t[i]) << sh;
            return true;
        });
        return;
    }
    if (spsm == PSM_T4 && dpsm == PSM_T4 && sx % 8 == 0 && dx % 8 == 0 && w % 8 == 0) {
        // Pixels 8k..8k+7 of a block row are byte lane k of its four words (bytes +0, +4, +8, +12),
        // and the rows of a block are 16 bytes apart.
        uint8_t* const tmp = copyScratch(size_t(w / 2) * h);
        auto runs = [&](uint32_t bp, uint32_t bw, uint32_t x0, uint32_t y0, auto&& move) {
            uint8_t* t = tmp;
            for (uint32_t x = 0; x < w; x += 8) {
                uint32_t at = 0;
                for (uint32_t y = 0; y < h; y++, t += 4) {
                    const uint32_t yy = (y0 + y) & 2047;
                    // The address is looked up at the first row and at each block start, and
                    // stepped by 16 between. With y0 = 10 and h = 10 the lookups fall on rows 10
                    // and 16. The wrap to row 0 is a block start too, so it gets a fresh lookup.
                    at = y == 0 || (yy & 15) == 0 ? vramNibble4(bp, bw, (x0 + x) & 2047, yy) >> 1 : at + 16;
                    move(vm + at, t);
                }
            }
        };
        runs(sbp, sbw, sx, sy,
             [](const uint8_t* m, uint8_t* t) { t[0] = m[0], t[1] = m[4], t[2] = m[8], t[3] = m[12]; });
        runs(dbp, dbw, dx, dy,
             [](uint8_t* m, const uint8_t* t) { m[0] = t[0], m[4] = t[1], m[8] = t[2], m[12] = t[3]; });
        return;
    }
    if (spsm == PSM_T4 && dpsm == PSM_T4 && sx % 2 == 0 && dx % 2 == 0 && w % 2 == 0) {
        // An even pixel and the next share a byte.
        uint8_t* const tmp = copyScratch(size_t(w / 2) * h);
        uint8_t* t = tmp;
        // The byte is moved without splitting it, which works because source, destination and
        // width are all even, so both nibbles belong to the rectangle.
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x += 2)
                *t++ = vm[vramNibble4(sbp, sbw, (sx + x) & 2047, (sy + y) & 2047) >> 1];
        t = tmp;
        for (uint32_t y = 0; y < h; y++)
            for (uint32_t x = 0; x < w; x += 2)
                vm[vramNibble4(dbp, dbw, (dx + x) & 2047, (dy + y) & 2047) >> 1] = *t++;
        return;
    }
    // Any other pair of formats or alignment: the raw value from vramRead is handed to vramWrite
    // with no colour conversion here.
    std::vector<uint32_t> tmp(size_t(w) * h);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            tmp[size_t(y) * w + x] = vramRead(spsm, sbp, sbw, (sx + x) & 2047, (sy + y) & 2047);
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++)
            vramWrite(dpsm, dbp, dbw, (dx + x) & 2047, (dy + y) & 2047, tmp[size_t(y) * w + x]);
}

// Bytes of a transfer into video memory, or kept to be queued when it is staged.
inline void putBytes(uint32_t off, const uint8_t* src, uint32_t n) {
    if (S().trxStaged)
        rastStageBytes(off, src, n);
    else
        std::memcpy(vramData() + off, src, n);
}

// Writes one pixel at the transfer's position and advances it; the last pixel closes the transfer.
// Registers are read anew, so changing them in mid-transfer can bring a staged transfer here,
// which then goes on unstaged.
void imagePixel(uint32_t value) {
    State& s = S();
    if (s.trxStaged) { // not plain bytes: the kept ones and everything before them first
        s.trxStaged = false;
        rastFinish();
    }
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS];
    uint32_t w = s.reg[RAST_TRXREG] & 0xfff;
    uint32_t dbp = (buf >> 32) & 0x3fff, dbw = (buf >> 48) & 63, dpsm = (buf >> 56) & 63;
    uint32_t dx = (pos >> 32) & 0x7ff, dy = (pos >> 48) & 0x7ff;
    vramWrite(dpsm, dbp, dbw, (dx + s.trxX) & 2047, (dy + s.trxY) & 2047, value);
    if (++s.trxX == w) {
        s.trxX = 0;
        s.trxY++;
    }
    if (--s.trxLeft == 0) s.trxActive = false;
}

// Four 32-bit pixels into a 32-bit buffer: neighbours in a block row are copied at once.
void imagePixels32(const uint8_t* q) {
    State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS];
    uint32_t w = s.reg[RAST_TRXREG] & 0xfff;
    uint32_t dbp = (buf >> 32) & 0x3fff, dbw = (buf >> 48) & 63;
    uint32_t dx = (pos >> 32) & 0x7ff, dy = (pos >> 48) & 0x7ff;
    for (uint32_t i = 0; i < 4 && s.trxActive;) {
        uint32_t x = (dx + s.trxX) & 2047, y = (dy + s.trxY) & 2047;
        // The run stops at the end of the quadword, of the 8-pixel block row, of the rectangle's
        // row or of the transfer, whichever comes first. With dx = 6 and w = 16 the first quadword
        // is stored as 2 pixels at column 6 and 2 at column 8.
        uint32_t n = std::min({4 - i, 8 - (x & 7), w - s.trxX, s.trxLeft});
        if (n == 0) { // a row of no width: pixel by pixel
            imagePixel(w32(q, int(i++)));
            continue;
        }
        putBytes(vramOffset32(dbp, dbw, x, y), q + 4 * i, 4 * n);
        i += n;
        if ((s.trxX += n) == w) {
            s.trxX = 0;
            s.trxY++;
        }
        if ((s.trxLeft -= n) == 0) s.trxActive = false;
    }
}

// Sixteen bytes of 8-bit pixels, or of 4-bit pixel pairs at even columns of an even width (the
// pair shares a byte in either layout), stored a byte at a time; false for other transfers.
bool imageBytes(const uint8_t* q) {
    State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS];
    uint32_t w = s.reg[RAST_TRXREG] & 0xfff;
    uint32_t dbp = (buf >> 32) & 0x3fff, dbw = (buf >> 48) & 63, dpsm = (buf >> 56) & 63;
    uint32_t dx = (pos >> 32) & 0x7ff, dy = (pos >> 48) & 0x7ff;
    // trxBits was latched when the transfer opened while the format is read now; both must agree,
    // or the byte count would not match the pixel count.
    const bool four = dpsm == PSM_T4 && s.trxBits == 4 && dx % 2 == 0 && w % 2 == 0;
    if (!four && !(dpsm == PSM_T8 && s.trxBits == 8)) return false;
    // One quadword holds 16 pixels of 8 bits or 32 pixels of 4 bits.
    const uint32_t step = four ? 2 : 1, run = 16 * step;
    if (s.trxActive && ((dx + s.trxX) & 2047) % run == 0 && s.trxX + run <= w && s.trxLeft >= run) {
        // The 16 bytes fill one block row: at once (4-bit pairs 4i..4i+3 are byte lane i of the
        // row's words).
        const uint32_t x = (dx + s.trxX) & 2047, y = (dy + s.trxY) & 2047;
        uint8_t row[16];
        if (four)
            for (int i = 0; i < 16; i++) row[(i & 3) * 4 + (i >> 2)] = q[i];
        else
            std::memcpy(row, q, 16);
        putBytes(four ? vramNibble4(dbp, dbw, x, y) >> 1 : vramOffset8(dbp, dbw, x, y), row, 16);
        if ((s.trxX += run) == w) {
            s.trxX = 0;
            s.trxY++;
        }
        if ((s.trxLeft -= run) == 0) s.trxActive = false;
        return true;
    }
    // Unaligned starts and short row ends go byte by byte. When the transfer closes inside the
    // quadword, the bytes left over are ignored and the quadword still counts as handled.
    for (int i = 0; i < 16 && s.trxActive; i++) {
        uint32_t x = (dx + s.trxX) & 2047, y = (dy + s.trxY) & 2047;
        putBytes(four ? vramNibble4(dbp, dbw, x, y) >> 1 : vramOffset8(dbp, dbw, x, y), q + i, 1);
        if ((s.trxX += step) == w) {
            s.trxX = 0;
            s.trxY++;
        }
        if ((s.trxLeft -= step) == 0) s.trxActive = false;
    }
    return true;
}

void imageWrite(const uint8_t* q);

// Stores one quadword and, once a staged transfer has received its last pixel, queues the kept
// bytes. Until then trxStaged stays set from one quadword to the next.
void imageData(const uint8_t* q) {
    imageWrite(q);
    State& s = S();
    if (s.trxStaged && !s.trxActive) {
        s.trxStaged = false;
        rastStageEnd();
    }
}

void imageWrite(const uint8_t* q) {
    // Primitives may have been queued between the packets of a transfer (a staged one queues its
    // bytes before them).
    if (!S().trxStaged) finishOverTransfer(false);
    State& s = S();
    if (!s.trxActive) {
        // Reports surplus data once; the flag is cleared when the next transfer of a known format
        // opens.
        if (!s.trxOverrun) std::printf("rast: image data without an open transfer dropped\n");
        s.trxOverrun = true;
        return;
    }
    if (s.trxBits == 32) {
        uint32_t dpsm = (s.reg[RAST_BITBLTBUF] >> 56) & 63;
        if (dpsm == PSM_CT32 || dpsm == PSM_Z32)
            imagePixels32(q);
        else
            for (int i = 0; i < 4 && s.trxActive; i++) imagePixel(w32(q, i));
        return;
    }
    // Whole bytes can be stored directly only when no bits of an earlier quadword are waiting,
    // since those shift where each pixel begins.
    if (s.trxBitCount == 0 && imageBytes(q)) return;
    for (int i = 0; i < 16; i++) {
        s.trxAcc |= uint64_t(q[i]) << s.trxBitCount;
        s.trxBitCount += 8;
        // Pixels need not end with the quadword. At 24 bits each, 128 bits give 5 pixels and leave
        // 8 bits in trxAcc, which become the low bits of the next quadword's first pixel.
        while (s.trxBitCount >= s.trxBits && s.trxActive) {
            imagePixel(uint32_t(s.trxAcc & ((1ull << s.trxBits) - 1)));
            s.trxAcc >>= s.trxBits;
            s.trxBitCount -= s.trxBits;
        }
    }
}

// Handles one quadword of the packed form, where fields are spread over four words rather than
// laid out as in the 64-bit registers. Colour, texture coordinates and positions are therefore
// unpacked here; the rest goes through rastWriteReg.
void packedWrite(uint32_t desc, const uint8_t* q) {
    State& s = S();
    switch (desc) {
        case RAST_PRIM: rastWriteReg(RAST_PRIM, w64(q, 0) & 0x7ff); break;
        case RAST_RGBAQ:
            // Takes the low byte of each word. Q is left alone here because the packed ST quadword
            // carries it in its third word.
            s.r = uint8_t(w32(q, 0));
            s.g = uint8_t(w32(q, 1));
            s.b = uint8_t(w32(q, 2));
            s.a = uint8_t(w32(q, 3));
            break;
        case RAST_ST:
            std::memcpy(&s.s, q, 4);
            std::memcpy(&s.t, q + 4, 4);
            std::memcpy(&s.q, q + 8, 4);
            break;
        case RAST_UV:
            s.u = w32(q, 0) & 0x3fff;
            s.v = w32(q, 1) & 0x3fff;
            break;
        case RAST_XYZF2:
        case RAST_XYZF3: {
            bool adc = (w32(q, 3) >> 15) & 1;
            // Z is bits 4 to 27 of the third word: 0x12345670 gives 0x234567. Bit 15 of the fourth
            // word withholds the drawing kick, as the XYZF3 form does.
            vertexKick(w32(q, 0) & 0xffff, w32(q, 1) & 0xffff, (w32(q, 2) >> 4) & 0xffffff,
                       desc == RAST_XYZF2 && !adc);
            break;
        }
        case RAST_XYZ2:
        case RAST_XYZ3: {
            bool adc = (w32(q, 3) >> 15) & 1;
            vertexKick(w32(q, 0) & 0xffff, w32(q, 1) & 0xffff, w32(q, 2), desc == RAST_XYZ2 && !adc);
            break;
        }
        case RAST_FOG: break;
        // The low half is the data and the low byte of the high half the register number, so
        // registers beyond the 4-bit descriptors, TRXDIR among them, are reached this way.
        case RAST_AD: rastWriteReg(uint32_t(w64(q, 1) & 0xff), w64(q, 0)); break;
        case RAST_NOP: break;
        default: rastWriteReg(desc, w64(q, 0)); break;
    }
}

} // namespace

void rastReset() {
    // Queued work must end before the state is replaced; clutInForce below then puts the cleared
    // palette into use.
    rastFinish();
    S() = initialState();
    clutInForce();
    g_gif = Gif{};
}

// Gives the value last stored for a register, or 0 for a number out of range. PRIM comes back cut
// to 11 bits, and packed RGBAQ, ST and UV do not show because packedWrite changes only the current
// attributes.
uint64_t rastReadReg(uint32_t reg) {
    return reg < RAST_REG_COUNT ? S().reg[reg] : 0;
}

namespace {
void setRGBAQ(State& s, uint64_t data) {
    s.r = uint8_t(data);
    s.g = uint8_t(data >> 8);
    s.b = uint8_t(data >> 16);
    s.a = uint8_t(data >> 24);
    uint32_t qb = uint32_t(data >> 32);
    // Copies the bits of Q, which is already a float, without converting the number.
    std::memcpy(&s.q, &qb, 4);
}
[[gnu::noinline]] void writeReg(uint32_t reg, uint64_t data);
} // namespace

void rastWriteReg(uint32_t reg, uint64_t data) {
    State& s = S();
    // the vertex writes first, without the others' set-up
    if (reg == RAST_XYZ2) {
        vertexKick(data & 0xffff, (data >> 16) & 0xffff, uint32_t(data >> 32), true);
        s.reg[reg] = data;
    } else if (reg == RAST_RGBAQ) {
        setRGBAQ(s, data);
        s.reg[reg] = data;
    } else {
        writeReg(reg, data);
    }
}

namespace {
void writeReg(uint32_t reg, uint64_t data) {
    State& s = S();
    if (reg >= RAST_REG_COUNT) {
        std::printf("rast: write to unknown register 0x%x dropped\n", reg);
        return;
    }
    const bool vertexData = reg == RAST_RGBAQ || reg == RAST_ST || reg == RAST_UV || reg == RAST_XYZ2 ||
                            reg == RAST_XYZ3 || reg == RAST_XYZF2 || reg == RAST_XYZF3 || reg == RAST_FOG;
    // Vertex data leaves the decoded drawing state valid, so a run of vertices does not decode the
    // registers again. Writes to other known registers clear it, even when the value is unchanged.
    if (!vertexData) s.setupValid = false;
    switch (reg) {
        case RAST_PRIM:
            s.reg[RAST_PRIM] = data & 0x7ff;
            // Vertices waiting for the previous primitive are discarded, so a strip or fan starts
            // afresh even when the same PRIM is written again.
            s.vcount = 0;
            return;
        case RAST_RGBAQ: setRGBAQ(s, data); break;
        case RAST_ST: {
            uint32_t sb = uint32_t(data), tb = uint32_t(data >> 32);
            std::memcpy(&s.s, &sb, 4);
            std::memcpy(&s.t, &tb, 4);
            break;
        }
        case RAST_UV:
            s.u = data & 0x3fff;
            s.v = (data >> 16) & 0x3fff;
            break;
        case RAST_XYZ2:
        case RAST_XYZ3:
            vertexKick(data & 0xffff, (data >> 16) & 0xffff, uint32_t(data >> 32), reg == RAST_XYZ2);
            break;
        case RAST_XYZF2:
        case RAST_XYZF3:
            vertexKick(data & 0xffff, (data >> 16) & 0xffff, uint32_t(data >> 32) & 0xffffff,
                       reg == RAST_XYZF2);
            break;
        case RAST_TEX0_1:
        case RAST_TEX0_2:
            s.reg[reg] = data;
            // The second argument is the context, 0 for TEX0_1 and 1 for TEX0_2.
            loadClut(data, reg - RAST_TEX0_1);
            return;
        // The write itself starts the work, so BITBLTBUF, TRXPOS and TRXREG must be set before it.
        // Direction 0 only opens the upload and direction 2 copies at once. Direction 1 does
        // nothing here, as rastReadImage fetches the pixels when called.
        case RAST_TRXDIR: {
            s.reg[reg] = data;
            uint32_t dir = data & 3;
            if (dir == 0)
                startHostToLocal();
            else if (dir == 2)
                localToLocal();
            return;
        }
        default: break;
    }
    s.reg[reg] = data;
}
} // namespace

// The next quadword fed is read as a tag. Registers already written and an open image transfer are
// kept.
void rastResetPath() {
    g_gif = Gif{};
}

void rastFeed(const void* data, size_t qwc) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < qwc; i++, p += 16) {
        Gif& gf = g_gif;
        if (!gf.active) {
            uint64_t tag = w64(p, 0);
            gf.nloop = tag & 0x7fff;
            gf.flg = (tag >> 58) & 3;
            gf.nreg = (tag >> 60) & 15;
            // Four bits cannot hold 16, so 0 stands for a list of sixteen descriptors.
            if (gf.nreg == 0) gf.nreg = 16;
            gf.regs = w64(p, 1);
            gf.loop = 0;
            gf.idx = 0;
            gf.halfPending = false;
            if ((tag >> 46) & 1) rastWriteReg(RAST_PRIM, (tag >> 47) & 0x7ff);
            // A tag with no loops has no data, so the next quadword is again a tag; its PRIM value
            // has still been applied.
            gf.active = gf.nloop != 0;
            if (gf.flg == 3) gf.flg = RAST_FLG_IMAGE; // the fourth form behaves as image data
            continue;
        }
        if (gf.flg == RAST_FLG_PACKED) {
            packedWrite(uint32_t((gf.regs >> (4 * gf.idx)) & 15), p);
            if (++gf.idx == gf.nreg) {
                gf.idx = 0;
                if (++gf.loop == gf.nloop) gf.active = false;
            }
        } else if (gf.flg == RAST_FLG_REGLIST) {
            // Each quadword carries two registers. With nreg = 3 and nloop = 1 the packet takes
            // two quadwords, and the upper half of the second is skipped because active is already
            // false.
            for (int h = 0; h < 2 && gf.active; h++) {
                uint32_t desc = uint32_t((gf.regs >> (4 * gf.idx)) & 15);
                // These two descriptors write nothing in this form but still use up their 64 bits.
                if (desc != RAST_AD && desc != RAST_NOP) rastWriteReg(desc, w64(p, h));
                if (++gf.idx == gf.nreg) {
                    gf.idx = 0;
                    if (++gf.loop == gf.nloop) gf.active = false;
                }
            }
        } else {
            imageData(p);
            if (++gf.loop == gf.nloop) gf.active = false;
        }
    }
}

size_t rastReadImage(void* dst, size_t capacity) {
    // The pixels are read directly from video memory, so all queued drawing must have landed.
    rastFinish();
    State& s = S();
    uint64_t buf = s.reg[RAST_BITBLTBUF], pos = s.reg[RAST_TRXPOS], reg = s.reg[RAST_TRXREG];
    uint32_t sbp = buf & 0x3fff, sbw = (buf >> 16) & 63, spsm = (buf >> 24) & 63;
    uint32_t sx = pos & 0x7ff, sy = (pos >> 16) & 0x7ff;
    uint32_t w = reg & 0xfff, h = (reg >> 32) & 0xfff;
    int bits = vramBitsPerPixel(spsm);
    if (!bits) return 0;
    uint8_t* out = static_cast<uint8_t*>(dst);
    size_t n = 0;
    uint64_t acc = 0;
    int accBits = 0;
    for (uint32_t y = 0; y < h; y++)
        for (uint32_t x = 0; x < w; x++) {
            // Pixels are packed from the low bits up and rows are not padded: three 4-bit pixels
            // 1, 2, 3 become the bytes 0x21 and 0x03. At most 7 bits wait between pixels, so the
            // accumulator cannot overflow.
            acc |= uint64_t(vramRead(spsm, sbp, sbw, (sx + x) & 2047, (sy + y) & 2047)) << accBits;
            accBits += bits;
            while (accBits >= 8) {
                // A full destination ends the read early, and the return value is then the
                // capacity.
                if (n == capacity) return n;
                out[n++] = uint8_t(acc);
                acc >>= 8;
                accBits -= 8;
            }
        }
    if (accBits > 0 && n < capacity) out[n++] = uint8_t(acc);
    return n;
}

GsStats rastStats() {
    // Waits for the workers so that the counters are not read while primitives are still being
    // drawn.
    rastFinish();
    return S().stats;
}
