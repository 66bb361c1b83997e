// Procedural-primitive tests: the renderer booted with the stage partition, matrices that put
// local (x, y) at screen pixel (2048 + x, 2048 + y), and the 2-D packet words written so far.
#pragma once

#include "model_fixture.hpp"
#include "src/render/rzb_local.hpp"
#include "src/math/matrix.hpp"
#include "src/math/sintable.hpp"
#include "src/render/dl.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/prim.hpp"

#include <cstring>
#include <utility>
#include <vector>

// Local-to-screen (2048 + s x, 2048 + s y, depth, 1).
inline void flatScreenMatrix(quvZoq0FMATRIX m, float s = 1.0f, float depth = 1000.0f) {
    std::memset(m, 0, sizeof(quvZoq0FMATRIX));
    m[0][0] = m[1][1] = s;
    m[3][0] = m[3][1] = 2048.0f, m[3][2] = depth, m[3][3] = 1.0f;
}

// Pixel of screen position (2048 + dx, 2048 + dy) in the draw buffer.
inline Rgb screenAt(int dx, int dy) {
    return drawPixel(ScreenWidth / 2 + dx, ScreenHeight / 2 + dy);
}

// (register, data) of the packed 2-D words from p up to the write point.
inline std::vector<std::pair<uint64_t, uint64_t>> rzWritesSince(const uint8_t* p) {
    std::vector<std::pair<uint64_t, uint64_t>> w;
    for (; p + 16 <= PacketBuffer.ptr; p += 16) {
        uint64_t d, r;
        std::memcpy(&d, p, 8);
        std::memcpy(&r, p + 8, 8);
        w.push_back({r, d});
    }
    return w;
}

class PrimTest : public ModelTest {
protected:
    void scene(std::function<void()> f) {
        run([&] {
            InitTableSin();
            rzb_SetBGColor(nullptr, 10, 20, 30);
            frame();
            f();
        });
    }
};
