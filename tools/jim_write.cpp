/*
 * Draws caption texts as palette-index textures and joins them into a subtitle file. jimWrite
 * passes each text to jimCaptionTexture, which wraps the texels from jimCaptionTexels in a picture
 * for kx2Write. Captions keep their order, and an empty list gives an empty file.
 */
#include "tools/jim_write.hpp"

#include "formats/jim.hpp"
#include "tools/font_image.hpp"
#include "tools/kx2_write.hpp"

std::vector<uint8_t> jimCaptionTexels(const std::string& text) {
    const int w = kJimCaptionWidth, halfRows = kJimCaptionHalfRows;
    std::vector<uint8_t> px(size_t(w) * size_t(2 * halfRows), 0);
    const int left = jimTextLeft(text.size());
    for (size_t i = 0; i < text.size(); i++) {
        const int code = uint8_t(text[i]);
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++) {
                if (!fontImageDot(code, col, row)) continue;
                for (int dy = 0; dy < kJimDotH; dy++)
                    for (int dx = 0; dx < kJimDotW; dx++) {
                        const int x = left + int(i) * kJimAdvance + col * kJimDotW + dx;
                        const int y = kJimTextTop + row * kJimDotH + dy;
                        // Long texts lose both ends: 22 letters need 528 texels, so left is -8.
                        if (x < 0 || x >= 2 * w || y >= halfRows) continue;
                        // The right half of the caption continues below the left one.
                        const int tx = x % w, ty = y + (x >= w ? halfRows : 0);
                        // For example, caption point (300, 10) lands at texel (44, 58).
                        px[size_t(ty) * size_t(w) + size_t(tx)] = 1;
                    }
            }
    }
    return px;
}

std::string jimCaptionTexture(const std::string& text) {
    Kx2Picture p;
    p.imageType = KX2_IDTEX8;
    p.clutType = KX2_RGB32;
    p.width = uint16_t(kJimCaptionWidth);
    p.height = uint16_t(2 * kJimCaptionHalfRows);
    p.levels.push_back(jimCaptionTexels(text));
    p.clut.assign(256 * 4, 0);
    // Bytes 4 to 7 are entry 1, alpha included.
    for (int k = 0; k < 4; k++) p.clut[4 + size_t(k)] = kJimInk;
    return kx2Write(p);
}

std::string jimWrite(const std::vector<std::string>& captions) {
    std::string out;
    for (const std::string& c : captions) {
        std::string rec = jimCaptionTexture(c);
        // The fixed size puts record n at n * kJimRecordBytes. resize would also cut a longer
        // texture.
        rec.resize(size_t(kJimRecordBytes), '\0');
        out += rec;
    }
    return out;
}
