/*
 * Holds the 4 MiB of video memory as one flat byte array and reads or writes single pixels of it
 * in each storage format. vramRead and vramWrite let the format pick one of the header's address
 * functions, then cut the pixel's bits out of the word, half-word, byte or nibble found there. The
 * formats that use only part of a 32-bit word change just that part, so a T8H image can share its
 * words with a CT24 one. vramCountBlocks runs the same address functions without touching the
 * memory itself.
 */
#include "platform/vram.hpp"

#include <cstring>
#include <memory>
#include <vector>

namespace {
alignas(64) uint8_t g_vram[VRAM_BYTES];
}

uint8_t* vramData() {
    return g_vram;
}
void vramClear() {
    std::memset(g_vram, 0, sizeof g_vram);
}

int vramBitsPerPixel(uint32_t psm) {
    switch (psm) {
        case PSM_CT32:
        case PSM_Z32: return 32;
        case PSM_CT24:
        case PSM_Z24: return 24;
        case PSM_CT16:
        case PSM_CT16S:
        case PSM_Z16:
        case PSM_Z16S: return 16;
        case PSM_T8:
        case PSM_T8H: return 8;
        case PSM_T4:
        case PSM_T4HL:
        case PSM_T4HH: return 4;
        default: return 0;
    }
}

// This is the unit a pixel is addressed in, not its size: CT24, T8H, T4HL and T4HH all give 32
// because they sit inside words found by vramOffset32.
int vramLayoutClass(uint32_t psm) {
    switch (psm) {
        case PSM_T8: return 8;
        case PSM_T4: return 4;
        case PSM_CT16:
        case PSM_CT16S:
        case PSM_Z16:
        case PSM_Z16S: return 16;
        default: return vramBitsPerPixel(psm) ? 32 : 0;
    }
}

bool vramKnownFormat(uint32_t psm) {
    return vramBitsPerPixel(psm) != 0;
}

// Words are in host byte order while the 8-bit and 16-bit paths address single bytes, so the views
// of one block agree only on a little-endian host.
static inline uint32_t load32(uint32_t off) {
    uint32_t v;
    std::memcpy(&v, g_vram + off, 4);
    return v;
}
static inline void store32(uint32_t off, uint32_t v) {
    std::memcpy(g_vram + off, &v, 4);
}

uint32_t vramRead(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
    switch (psm) {
        case PSM_CT32:
        case PSM_Z32: return load32(vramOffset32(bp, bw, x, y));
        case PSM_CT24:
        case PSM_Z24: return load32(vramOffset32(bp, bw, x, y)) & 0xffffff;
        case PSM_T8H: return load32(vramOffset32(bp, bw, x, y)) >> 24;
        case PSM_T4HL: return (load32(vramOffset32(bp, bw, x, y)) >> 24) & 15;
        case PSM_T4HH: return load32(vramOffset32(bp, bw, x, y)) >> 28;
        case PSM_CT16:
        case PSM_CT16S:
        case PSM_Z16:
        case PSM_Z16S: {
            uint32_t off = vramOffset16(bp, bw, x, y);
            return g_vram[off] | g_vram[off + 1] << 8;
        }
        case PSM_T8: return g_vram[vramOffset8(bp, bw, x, y)];
        case PSM_T4: {
            // The nibble address halves to a byte, and its low bit picks the half: n = 7 is the
            // high nibble of byte 3.
            uint32_t n = vramNibble4(bp, bw, x, y);
            return (g_vram[n >> 1] >> ((n & 1) * 4)) & 15;
        }
        default: return 0;
    }
}

void vramWrite(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y, uint32_t v) {
    switch (psm) {
        case PSM_CT32:
        case PSM_Z32: store32(vramOffset32(bp, bw, x, y), v); break;
        case PSM_CT24:
        case PSM_Z24: {
            uint32_t off = vramOffset32(bp, bw, x, y);
            // The top byte may belong to a T8H, T4HL or T4HH pixel: writing 0x445566 over
            // 0xab112233 leaves 0xab445566.
            store32(off, (load32(off) & 0xff000000u) | (v & 0xffffff));
            break;
        }
        case PSM_T8H: {
            uint32_t off = vramOffset32(bp, bw, x, y);
            store32(off, (load32(off) & 0x00ffffffu) | (v & 0xff) << 24);
            break;
        }
        case PSM_T4HL: {
            uint32_t off = vramOffset32(bp, bw, x, y);
            store32(off, (load32(off) & 0xf0ffffffu) | (v & 15) << 24);
            break;
        }
        case PSM_T4HH: {
            uint32_t off = vramOffset32(bp, bw, x, y);
            store32(off, (load32(off) & 0x0fffffffu) | (v & 15) << 28);
            break;
        }
        case PSM_CT16:
        case PSM_CT16S:
        case PSM_Z16:
        case PSM_Z16S: {
            uint32_t off = vramOffset16(bp, bw, x, y);
            g_vram[off] = uint8_t(v);
            g_vram[off + 1] = uint8_t(v >> 8);
            break;
        }
        case PSM_T8: g_vram[vramOffset8(bp, bw, x, y)] = uint8_t(v); break;
        case PSM_T4: {
            uint32_t n = vramNibble4(bp, bw, x, y);
            uint8_t& b = g_vram[n >> 1];
            int sh = (n & 1) * 4;
            // With b = 0xab, an odd n and v = 3, the high nibble is cleared to give 0x0b and the
            // result is 0x3b.
            b = uint8_t((b & ~(15 << sh)) | (v & 15) << sh);
            break;
        }
        default: break;
    }
}

// A 64x64 CT32 image at block 0 with bw 1 takes 64 samples and reports 64 blocks, lowest 0,
// highest 63. An empty image returns 0 with lowest = VRAM_BLOCKS and highest = 0.
size_t vramCountBlocks(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t w, uint32_t h, uint32_t* lowest,
                       uint32_t* highest) {
    std::vector<uint8_t> seen(VRAM_BLOCKS, 0);
    size_t n = 0;
    uint32_t lo = VRAM_BLOCKS, hi = 0;
    int bpp = vramLayoutClass(psm);
    // A block holds an aligned rectangle of pixels: one pixel of each rectangle names its block.
    const uint32_t stepX = bpp == 4 ? 32 : bpp == 32 ? 8 : 16;
    const uint32_t stepY = bpp == 4 || bpp == 8 ? 16 : 8;
    for (uint32_t y = 0; y < h; y += stepY)
        for (uint32_t x = 0; x < w; x += stepX) {
            uint32_t byte;
            if (bpp == 4)
                byte = vramNibble4(bp, bw, x, y) >> 1;
            else if (bpp == 8)
                byte = vramOffset8(bp, bw, x, y);
            else if (bpp == 16)
                byte = vramOffset16(bp, bw, x, y);
            else
                byte = vramOffset32(bp, bw, x, y);
            uint32_t b = byte / VRAM_BLOCK_BYTES;
            // Different pixels can reach one block when the image is wider than its buffer or
            // wraps past the end of memory, so a block counts once.
            if (!seen[b]) {
                seen[b] = 1;
                n++;
                if (b < lo) lo = b;
                if (b > hi) hi = b;
            }
        }
    if (lowest) *lowest = lo;
    if (highest) *highest = hi;
    return n;
}
