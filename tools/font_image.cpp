/*
 * Paints the glyphs into one byte per texel, then packs two texels to a byte under a 16-entry
 * white palette for the texture file.
 */
#include "tools/font_image.hpp"

#include "tools/kx2_write.hpp"

std::vector<uint8_t> fontImagePixels() {
    std::vector<uint8_t> px(size_t(kFontImageSize) * kFontImageSize, 0);
    for (int code = 33; code <= 128; code++) {
        // Code 65 is cell 33: column 33 % 12 = 9, row 33 / 12 = 2, so its corner is texel (180,
        // 40).
        const int cu = (code - 32) % kFontCellsPerRow * kFontCell,
                  cv = (code - 32) / kFontCellsPerRow * kFontCell;
        for (int ty = 0; ty < kFontCell; ty++)
            for (int tx = 0; tx < kFontCell; tx++)
                if (fontImageInk(code, tx, ty)) px[size_t(cv + ty) * kFontImageSize + size_t(cu + tx)] = 15;
    }
    return px;
}

std::string fontTextureFile() {
    Kx2Picture p;
    p.imageType = KX2_IDTEX4;
    p.clutType = KX2_RGB32;
    p.width = p.height = kFontImageSize;
    const std::vector<uint8_t> px = fontImagePixels();
    std::vector<uint8_t> level(px.size() / 2);
    // The left texel of each pair takes the low four bits.
    for (size_t i = 0; i < level.size(); i++) level[i] = uint8_t(px[2 * i] | px[2 * i + 1] << 4);
    p.levels.push_back(std::move(level));
    // Index 0 clear, the rest white with rising alpha (15 = opaque).
    for (int k = 0; k < 16; k++) {
        p.clut.insert(p.clut.end(), {255, 255, 255, uint8_t(k * 128 / 15)});
    }
    return kx2Write(p);
}
