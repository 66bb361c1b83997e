// Video memory: 4 MiB in 256-byte blocks and 8 KiB pages (32 blocks), with a tiled layout.
//
// Each block is a 2-D tile of one pixel class: 32-bit 8x8, 16-bit 16x8, 8-bit 16x16, 4-bit 32x16.
// A page is 32 blocks ordered by interleaved block coordinates, so a power-of-two image whose
// width is its height or twice it, placed at a page origin, uses exactly its first w*h*bpp/256
// blocks. Buffer widths are in 64-pixel units. Depth formats share the colour layouts, so depth
// read as colour is the identity. Block addresses wrap inside the 4 MiB.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t VRAM_BYTES = 4u << 20;
inline constexpr uint32_t VRAM_BLOCK_BYTES = 256;
inline constexpr uint32_t VRAM_BLOCKS = VRAM_BYTES / VRAM_BLOCK_BYTES;
inline constexpr uint32_t VRAM_PAGE_BLOCKS = 32;

// Storage-format codes.
enum : uint32_t {
    PSM_CT32 = 0,
    PSM_CT24 = 1,
    PSM_CT16 = 2,
    PSM_CT16S = 10,
    PSM_T8 = 19,
    PSM_T4 = 20,
    PSM_T8H = 27,
    PSM_T4HL = 36,
    PSM_T4HH = 44,
    PSM_Z32 = 48,
    PSM_Z24 = 49,
    PSM_Z16 = 50,
    PSM_Z16S = 58,
};

// Bits per pixel of a format as stored in a transfer (0 for an unknown code).
int vramBitsPerPixel(uint32_t psm);
bool vramKnownFormat(uint32_t psm);
// Pixel class of the layout (32, 16, 8 or 4; 8-bit and 4-bit views of 32-bit words are class 32).
int vramLayoutClass(uint32_t psm);

uint8_t* vramData();
void vramClear();

// Interleaved block order inside a page (8x4-block pages: 32-bit and 8-bit; 4x8: 16-bit, 4-bit).
inline uint32_t vramOrderWide(uint32_t bx, uint32_t by) {
    return (bx & 1) | (by & 1) << 1 | (bx & 2) << 1 | (by & 2) << 2 | (bx & 4) << 2;
}
inline uint32_t vramOrderTall(uint32_t bx, uint32_t by) {
    return (by & 1) | (bx & 1) << 1 | (by & 2) << 1 | (bx & 2) << 2 | (by & 4) << 2;
}

// Byte offset of a 32-bit-class pixel (CT32, CT24, Z32, Z24, T8H, T4HL, T4HH).
inline uint32_t vramOffset32(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
    uint32_t pages = bw ? bw : 1;
    uint32_t page = (y >> 5) * pages + (x >> 6);
    uint32_t block =
        (bp + page * VRAM_PAGE_BLOCKS + vramOrderWide((x >> 3) & 7, (y >> 3) & 3)) & (VRAM_BLOCKS - 1);
    return block * VRAM_BLOCK_BYTES + ((y & 7) * 8 + (x & 7)) * 4;
}
// Byte offset of a 16-bit-class pixel (CT16, CT16S, Z16, Z16S).
inline uint32_t vramOffset16(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
    uint32_t pages = bw ? bw : 1;
    uint32_t page = (y >> 6) * pages + (x >> 6);
    uint32_t block =
        (bp + page * VRAM_PAGE_BLOCKS + vramOrderTall((x >> 4) & 3, (y >> 3) & 7)) & (VRAM_BLOCKS - 1);
    return block * VRAM_BLOCK_BYTES + ((y & 7) * 16 + (x & 15)) * 2;
}
// Byte offset of an 8-bit pixel (T8).
inline uint32_t vramOffset8(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
    uint32_t pages = bw > 1 ? (bw + 1) / 2 : 1;
    uint32_t page = (y >> 6) * pages + (x >> 7);
    uint32_t block =
        (bp + page * VRAM_PAGE_BLOCKS + vramOrderWide((x >> 4) & 7, (y >> 4) & 3)) & (VRAM_BLOCKS - 1);
    return block * VRAM_BLOCK_BYTES + (y & 15) * 16 + (x & 15);
}
// Nibble address (byte offset * 2 + high nibble) of a 4-bit pixel (T4). Inside a block row of 32
// pixels, pixels 8k..8k+7 live in byte lane k of the row's four 32-bit words, so a 4-bit move of
// columns 16..23 onto 24..31 copies bits 16-23 of every word over bits 24-31.
inline uint32_t vramNibble4(uint32_t bp, uint32_t bw, uint32_t x, uint32_t y) {
    uint32_t pages = bw > 1 ? (bw + 1) / 2 : 1;
    uint32_t page = (y >> 7) * pages + (x >> 7);
    uint32_t block =
        (bp + page * VRAM_PAGE_BLOCKS + vramOrderTall((x >> 5) & 3, (y >> 4) & 7)) & (VRAM_BLOCKS - 1);
    uint32_t xb = x & 31;
    uint32_t byte = block * VRAM_BLOCK_BYTES + (y & 15) * 16 + ((xb & 7) >> 1) * 4 + (xb >> 3);
    return byte * 2 + (xb & 1);
}

// Raw pixel value in format psm (24-bit: low 24 bits; index formats: the index).
uint32_t vramRead(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y);
// Stores the bits of the format, keeping the other bits of a shared 32-bit word.
void vramWrite(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t x, uint32_t y, uint32_t value);

// Blocks touched by a w x h image at (bp, bw, psm) (tests of the allocator-footprint rule).
size_t vramCountBlocks(uint32_t psm, uint32_t bp, uint32_t bw, uint32_t w, uint32_t h, uint32_t* lowest,
                       uint32_t* highest);
