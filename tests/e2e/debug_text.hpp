// Where the debug text's points fall in the draw buffer, from font8 and its outline rule (the
// face one column right and one row down in a 10 x 10 cell, the rim a 3 x 3 dilation moved one
// column right, less the face), and probes of a dumped picture, whose row pair 2k, 2k + 1 shows
// the average of those two draw rows.
#pragma once

#include "src/debug/debug_font8.hpp"
#include "support/dumped_frame.hpp"

#include <cstdint>
#include <vector>

struct TextCells {
    int w, h;
    std::vector<uint8_t> k; // 0 nothing, 1 face, 2 rim
    TextCells(int w_, int h_) : w(w_), h(h_), k(size_t(w_) * size_t(h_)) {}
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : k[size_t(y) * size_t(w) + size_t(x)];
    }
    void set(int x, int y, uint8_t v) {
        if (x >= 0 && y >= 0 && x < w && y < h) k[size_t(y) * size_t(w) + size_t(x)] = v;
    }
};

inline void glyphRows(int code, uint32_t face[10], uint32_t rim[10]) {
    for (int r = 0; r < 10; r++) face[r] = r >= 1 && r <= 8 ? uint32_t(font8[code][r - 1]) << 1 : 0;
    auto wide = [&](int r) -> uint32_t { return r < 0 || r > 9 ? 0 : face[r] | face[r] << 1 | face[r] >> 1; };
    for (int r = 0; r < 10; r++) rim[r] = ((wide(r - 1) | wide(r) | wide(r + 1)) << 1) & ~face[r];
}

// One line of text at layout (lx, ly), the cell `only` alone when it is not negative.
inline void addText(TextCells& m, int lx, int ly, const char* s, int only = -1) {
    const int x0 = lx * m.w / 640, y0 = ly * m.h / 224 - 1;
    const float advance = float(12 * m.w) / 640.0f;
    for (int i = 0; s[i]; i++) {
        if (only >= 0 && i != only) continue;
        uint32_t face[10], rim[10];
        glyphRows(static_cast<unsigned char>(s[i]), face, rim);
        const int cx = int(float(x0) + float(i) * advance);
        for (int r = 0; r < 10; r++)
            for (int c = 0; c < 10; c++) {
                if ((face[r] >> c) & 1) m.set(cx + c, y0 + r, 1);
                if ((rim[r] >> c) & 1) m.set(cx + c, y0 + r, 2);
            }
    }
}

struct TextProbe {
    int face = 0, faceBad = 0, rim = 0, rimBad = 0;
};

// Picture pixels whose two draw rows are both face must pass `isFace`; those whose two rows are
// rim at the pixel and both its neighbours, near black (the picture's filter spreads a pixel
// into its neighbours).
template <typename F> TextProbe probeText(const Picture& p, const TextCells& m, F&& isFace) {
    TextProbe t;
    for (int y = 0; y + 1 < m.h && y + 1 < p.h; y += 2)
        for (int x = 0; x < m.w && x < p.w; x++) {
            const uint8_t a = m.at(x, y), b = m.at(x, y + 1);
            if (!a || a != b) continue;
            if (a == 2 && !(m.at(x - 1, y) == 2 && m.at(x + 1, y) == 2 && m.at(x - 1, y + 1) == 2 &&
                            m.at(x + 1, y + 1) == 2))
                continue;
            for (int yy : {y, y + 1}) {
                const auto c = p.at(x, yy);
                if (a == 1) {
                    t.face++;
                    t.faceBad += !isFace(c);
                } else {
                    t.rim++;
                    t.rimBad += !(c[0] < 40 && c[1] < 40 && c[2] < 40);
                }
            }
        }
    return t;
}
