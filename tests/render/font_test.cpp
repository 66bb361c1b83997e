// Font: case rule, cell coordinates and our font image.
#include "src/render/font.hpp"
#include "tools/font_image.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FontCase, WordsKeepOnlyTheirFirstCapital) {
    // A letter after a space, hyphen, comma, ampersand or opening bracket keeps its capital; one
    // after an apostrophe does not, so O'NEIL becomes O'neil.
    const std::pair<const char*, const char*> cases[] = {
        {"STAFF ROLL", "Staff Roll"},       {"(MUSIC) BY", "(Music) By"}, {"O'NEIL", "O'neil"},
        {"A-B,C&D<E[F{G", "A-B,C&D<E[F{G"}, {"MiXeD", "Mixed"},           {"", ""},
    };
    for (auto [in, want] : cases) {
        char out[64];
        font_ApplyCase(in, out, sizeof out);
        EXPECT_STREQ(out, want) << in;
    }
}

TEST(FontCells, GlyphCoordinatesAndExtents) {
    struct Case {
        int code, u, v, first, last;
    };
    // Cells are 20 pixels square, 12 to a row, starting at code 32. 'A' is 65 - 32 = 33 = 2 * 12 +
    // 9, so column 9 of row 2.
    const Case cases[] = {{'!', 20, 0, 7, 11},
                          {'A', 9 * 20, 2 * 20, 2, 13},
                          {'M', 9 * 20, 3 * 20, 0, 17},
                          {'~', 10 * 20, 7 * 20, 6, 12},
                          {'`', 4 * 20, 5 * 20, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(font_CellU(c.code), c.u) << c.code;
        EXPECT_EQ(font_CellV(c.code), c.v) << c.code;
        int f, l;
        font_Extent(static_cast<unsigned char>(c.code), f, l);
        EXPECT_EQ(f, c.first) << c.code;
        EXPECT_EQ(l, c.last) << c.code;
    }
    // Bytes of 128 and above have no entry: a gap, never a read past the table.
    for (int b : {128, 200, 255}) {
        // Starting from -1 proves that font_Extent writes both zeros itself.
        int f = -1, l = -1;
        font_Extent(static_cast<unsigned char>(b), f, l);
        EXPECT_EQ(f, 0);
        EXPECT_EQ(l, 0);
    }
}

// The font image keeps every glyph inside the columns of its table entry.
TEST(FontCells, ImageInkStaysInsideTheGlyphColumns) {
    const std::vector<uint8_t> px = fontImagePixels();
    for (int code = 33; code < 127; code++) {
        int f, l;
        font_Extent(static_cast<unsigned char>(code), f, l);
        // Extents of 0 and 0 mark a code without a glyph, such as '`', which would fail the ink
        // check below.
        if (!f && !l) continue;
        int ink = 0;
        for (int y = 0; y < 20; y++)
            for (int x = 0; x < 20; x++) {
                // The cell's corner plus the offset within it, in an image stored row by row; any
                // nonzero pixel counts as ink.
                const bool on =
                    px[size_t(font_CellV(code) + y) * kFontImageSize + size_t(font_CellU(code) + x)] != 0;
                ink += on;
                if (on) {
                    // Both extents are inclusive: 'A' may have ink in columns 2 to 13.
                    EXPECT_TRUE(x >= f && x <= l) << code << " at " << x;
                }
            }
        // Without this a blank cell would pass, since the column check runs only on ink.
        EXPECT_GT(ink, 0) << code;
    }
}

} // namespace
