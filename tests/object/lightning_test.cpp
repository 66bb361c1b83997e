// Lightning bolts on recorded strip vertices: one point, two points wandering, a bolt that follows
// its curve, the seed's repeatable shape, a bolt passing behind the camera, the texture coordinate
// kept below 64, the least step of 15, and the guarded texture length and zero-length segment.
#include "render/prim_fixture.hpp"

#include "platform/rast.hpp"
#include "src/math/matrix.hpp"
#include "src/object/lightning.hpp"
#include "src/render/bga.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"

#include <array>
#include <bit>
#include <cstring>
#include <cmath>
#include <vector>

namespace {

using Lightning = RenderTest;

// Screen pixels from the centre of world x at view depth z.
float boltPixelsOf(float x, float z) {
    alignas(16) quvZoq0FVECTOR in = {x, 0, z, 1}, r;
    _ApplyMatrix(r, matrixptr[VIEW_SCREEN], in);
    return r[0] / r[3] - 2048.0f;
}

void boltView() {
    InitTableSin();
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
    rzb_MakeCommonMatrix();
}

struct V {
    float x, y, q, s, t;
    int strip;
};

struct Bolt {
    float f_min = 20, f_max = 40, d_min = 0, d_max = 0, b_min = 0, b_max = 30, r_max = 100, radius = 20,
          tex_length = 100, seed = 0;
};

std::vector<V> draw(const std::vector<std::array<float, 4>>& pts, const Bolt& b) {
    const uint8_t* p = PacketBuffer.ptr;
    const int32_t col[4] = {200, 220, 255, 128};
    DrawLightning2(int(pts.size()), reinterpret_cast<const float(*)[4]>(pts.data()), col, b.f_min, b.f_max,
                   b.d_min, b.d_max, b.b_min, b.b_max, b.r_max, b.radius, b.tex_length, b.seed, SEMI_ADD);
    std::vector<V> v;
    int strip = -1;
    uint64_t rgbaq = 0, st = 0;
    for (const auto& [r, d] : rzWritesSince(p)) {
        if (r == RAST_PRIM && (d & 7) == RAST_TRISTRIP) strip++;
        if (r == RAST_RGBAQ) rgbaq = d;
        if (r == RAST_ST) st = d;
        if (r == RAST_XYZ2) {
            const float q = std::bit_cast<float>(uint32_t(rgbaq >> 32));
            const float s = std::bit_cast<float>(uint32_t(st)), t = std::bit_cast<float>(uint32_t(st >> 32));
            v.push_back(V{float(d & 0xffff) / 16.0f - 2048.0f, float(d >> 16 & 0xffff) / 16.0f - 2048.0f, q,
                          q != 0 ? s / q : 0, q != 0 ? t / q : 0, strip});
        }
    }
    return v;
}

using Pts = std::vector<std::array<float, 4>>;
const Pts kAcross = {{{-400, 0, 1000, 1}}, {{400, 0, 1000, 1}}};

// Largest distance of a pair's middle from the screen's horizontal centre line.
float wander(const std::vector<V>& v) {
    float m = 0;
    for (size_t i = 0; i + 1 < v.size(); i += 2) m = std::fmax(m, std::fabs((v[i].y + v[i + 1].y) / 2.0f));
    return m;
}

TEST_F(Lightning, StripCases) {
    run([] {
        boltView();
        frame();
        Bolt b;
        // One point: nothing at all.
        {
            const uint8_t* p = PacketBuffer.ptr;
            const Pts one = {{{0, 0, 1000, 1}}};
            draw(one, b);
            EXPECT_EQ(PacketBuffer.ptr, p);
        }
        // d 0: the pairs' middles stay on the straight curve; only the width flickers.
        auto v = draw(kAcross, b);
        ASSERT_GT(v.size(), 8u);
        EXPECT_EQ(v.size() % 2, 0u);
        EXPECT_LT(wander(v), 0.5f);
        EXPECT_NEAR(v.front().x, boltPixelsOf(-400, 1000), 1); // from point 0
        EXPECT_NEAR(v.back().x, boltPixelsOf(400, 1000), 1);   // to the tip of width 0
        EXPECT_NEAR(v[v.size() - 2].x, v.back().x, 0.1f);
        // d 10..20: two points still wander.
        b.d_min = 10, b.d_max = 20;
        EXPECT_GT(wander(draw(kAcross, b)), 2.0f);
        // The same seed: the same vertices; no seed: another shape.
        b.seed = 7.25f;
        const auto s1 = draw(kAcross, b), s2 = draw(kAcross, b);
        ASSERT_EQ(s1.size(), s2.size());
        for (size_t i = 0; i < s1.size(); i++) EXPECT_TRUE(s1[i].x == s2[i].x && s1[i].y == s2[i].y) << i;
        b.seed = 0;
        const auto u1 = draw(kAcross, b), u2 = draw(kAcross, b);
        bool differ = u1.size() != u2.size();
        for (size_t i = 0; !differ && i < u1.size(); i++) differ = u1[i].x != u2[i].x || u1[i].y != u2[i].y;
        EXPECT_TRUE(differ);
        frame();
    });
}

TEST_F(Lightning, BehindTheCameraLongAndDegenerate) {
    run([] {
        boltView();
        frame();
        Bolt b;
        // Around behind the camera and back: separate strips, every written vertex in front.
        const Pts around = {{{-400, 0, 600, 1}}, {{0, 0, -400, 1}}, {{400, 0, 600, 1}}};
        auto v = draw(around, b);
        ASSERT_FALSE(v.empty());
        EXPECT_GE(v.back().strip, 1);
        for (const V& x : v) {
            EXPECT_GT(x.q, 0.0f);
            EXPECT_LT(std::fabs(x.x), 2048.0f);
        }
        frame();
        // A long bolt with a short texture length: the coordinate wraps and stays below 64.
        b.tex_length = 5;
        const Pts longBolt = {{{-2000, 0, 3000, 1}}, {{2000, 0, 3000, 1}}};
        v = draw(longBolt, b);
        bool wrapped = false;
        for (size_t i = 0; i < v.size(); i++) {
            EXPECT_LT(v[i].t, 64.0f + 1e-3f) << i;
            if (i && v[i].t + 1.0f < v[i - 1].t) wrapped = true;
        }
        EXPECT_TRUE(wrapped);
        frame();
        // f_min below 15 is raised: 5..5 and 15..15 walk the same steps.
        EXPECT_EQ(LightningMinStep(5), 15.0f);
        EXPECT_EQ(LightningMinStep(40), 40.0f);
        Bolt a, c;
        a.f_min = 5, a.f_max = 15, c.f_min = c.f_max = 15;
        a.seed = c.seed = 3.5f;
        const Pts shortBolt = {{{-150, 0, 1000, 1}}, {{150, 0, 1000, 1}}};
        EXPECT_EQ(draw(shortBolt, a).size(), draw(shortBolt, c).size());
        EXPECT_NEAR(double(draw(shortBolt, a).size()), 2.0 * (300 / 15 + 1),
                    2.0); // a pair a step and the tip
        frame();
        // Mends: a texture length of 0 keeps the coordinate at 0; a segment of no length is stepped over.
        b.tex_length = 0;
        for (const V& x : draw(kAcross, b)) EXPECT_EQ(x.t, 0.0f);
        b.tex_length = 100;
        const Pts repeated = {{{-400, 0, 1000, 1}}, {{-400, 0, 1000, 1}}, {{400, 0, 1000, 1}}};
        v = draw(repeated, b);
        ASSERT_FALSE(v.empty());
        for (const V& x : v) EXPECT_TRUE(std::isfinite(x.x) && std::isfinite(x.t) && x.q > 0);
        frame();
    });
}

// Points 1.. are sorted by their order key; point 0 stays first.
TEST_F(Lightning, OrderKeysSortTheChain) {
    run([] {
        boltView();
        frame();
        LightningOrder pts[3] = {};
        const float p0[4] = {-400, 0, 1000, 1}, far[4] = {400, 0, 1000, 1}, mid[4] = {0, 0, 1000, 1};
        std::memcpy(pts[0].pos, p0, 16), pts[0].order = 9;
        std::memcpy(pts[1].pos, far, 16), pts[1].order = 5;
        std::memcpy(pts[2].pos, mid, 16), pts[2].order = 1;
        const uint8_t col[4] = {255, 255, 255, 128};
        const uint8_t* p = PacketBuffer.ptr;
        DrawLightningN(3, pts, col, 20, 20, 0, 0, 0, 0, 0, 10, 100, 1.5f, SEMI_ADD);
        float lastX = -1e9f;
        for (const auto& [r, d] : rzWritesSince(p))
            if (r == RAST_XYZ2) {
                const float x = float(d & 0xffff) / 16.0f - 2048.0f;
                EXPECT_GE(x, lastX - 12.0f); // left to right through the middle point
                lastX = x;
            }
        EXPECT_NEAR(lastX, boltPixelsOf(400, 1000), 1);
        frame();
    });
}

} // namespace
