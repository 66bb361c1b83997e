// Light-bit storms: the responsiveness ranges, and on recorded segments the empty storm, a speck
// crossing the camera plane, a wrapped speck, a motionless speck's 2-pixel streak and the grey of
// the layout row's scale.
#include "render/prim_fixture.hpp"

#include "qr_ids.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "platform/rast.hpp"
#include "src/math/matrix.hpp"
#include "src/object/storm.hpp"
#include "src/render/dl_local.hpp"
#include "src/render/dobj.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using Storm = RenderTest;

void stormView() {
    InitTableSin();
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 500.0f);
    rzb_MakeCommonMatrix();
}

struct Seg {
    int32_t x0, y0, x1, y1;
    int r, g, b;
};

std::vector<Seg> drawn(StormPackage* pac, const float col[4]) {
    const uint8_t* p = PacketBuffer.ptr;
    DispStormPackage(pac, col);
    const auto w = rzWritesSince(p);
    std::vector<Seg> v;
    for (size_t i = 0; i + 2 < w.size(); i++)
        if (w[i].first == RAST_RGBAQ && w[i + 1].first == RAST_XYZ2 && w[i + 2].first == RAST_XYZ2) {
            const uint64_t a = w[i + 1].second, b = w[i + 2].second, c = w[i].second;
            v.push_back(Seg{int32_t(a & 0xffff), int32_t(a >> 16 & 0xffff), int32_t(b & 0xffff),
                            int32_t(b >> 16 & 0xffff), int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)});
            i += 2;
        }
    return v;
}

void place(StormPackage* pac, int i, float x, float y, float z) {
    pac->pos[i][0] = x, pac->pos[i][1] = y, pac->pos[i][2] = z;
    std::memset(pac->vec[i], 0, sizeof pac->vec[i]);
}

TEST_F(Storm, RatioRangeByAlive) {
    run([] {
        stormView();
        for (int alive : {0, 1}) {
            StormPackage* pac = InitStormPackage(STORMCLIP_VOLUME, 400, alive);
            ASSERT_NE(pac, nullptr);
            float lo = 10, hi = 0;
            for (int i = 0; i < pac->nbParts; i++) {
                lo = std::fmin(lo, pac->ratio[i]);
                hi = std::fmax(hi, pac->ratio[i]);
                ASSERT_GE(pac->pos[i][1], -400.0f);
                ASSERT_LE(pac->pos[i][1], 0.0f);
            }
            EXPECT_GE(lo, 0.1f) << alive;
            EXPECT_LE(hi, alive ? 1.0f : 0.2f) << alive;
            if (alive) {
                EXPECT_GT(hi, 0.5f); // the lively kind reaches well past 0.2
            }
        }
    });
}

TEST_F(Storm, SegmentRules) {
    run([] {
        stormView();
        frame();
        const float grey[4] = {100, 100, 100, 128};
        // A row of common integer 0: no specks, nothing drawn.
        {
            SObjSimpleSetting geo{{100, 0, 0, 1}, {0, 0, 0, 0}, {100, 100, 100, 1}, 0};
            auto* g = static_cast<StormExtGeo*>(objKindData[OBJKIND_LIGHTBIT].geoInitFunc(nullptr, &geo));
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->nbParts, 0);
            EXPECT_EQ(g->color[0], 100.0f);
            const uint8_t* p = PacketBuffer.ptr;
            UpdateStormPackage(g->storm);
            DispStormPackage(g->storm, g->color);
            EXPECT_EQ(PacketBuffer.ptr, p);
        }
        StormPackage* pac = InitStormPackage(STORMCLIP_VOLUME, 1, 0);
        ASSERT_NE(pac, nullptr);
        // Motionless, 500 ahead: a 2-pixel streak in the base grey, brightened by nearness.
        place(pac, 0, 0, -100, 500);
        drawn(pac, grey);
        auto s = drawn(pac, grey);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_EQ(s[0].x0 - s[0].x1, -32);
        EXPECT_EQ(s[0].y0, s[0].y1);
        alignas(16) quvZoq0FVECTOR in = {0, -100, 500, 1}, r;
        _ApplyMatrix(r, matrixptr[WORLD_SCREEN], in);
        const int want = std::min(255, int(100.0f * (80.0f / (32.0f + 30.0f)) * (1.0f / r[3]) * 300.0f));
        EXPECT_EQ(s[0].r, want);
        EXPECT_EQ(s[0].g, want);
        EXPECT_EQ(s[0].b, want);
        // Behind the camera: nothing, and nothing on the frame it comes back.
        place(pac, 0, 0, -100, -300);
        EXPECT_TRUE(drawn(pac, grey).empty());
        EXPECT_EQ(pac->last2D[0][2], -1);
        place(pac, 0, 0, -100, 500);
        EXPECT_TRUE(drawn(pac, grey).empty());
        EXPECT_EQ(drawn(pac, grey).size(), 1u);
        // A speck that wraps (x past 1,500 comes back 2,000 lower) draws only its short streak.
        place(pac, 0, 20, -100, 600);
        drawn(pac, grey);
        pac->pos[0][0] = 1600;
        ClipStormByVolume(pac);
        EXPECT_EQ(pac->wrapped, 1);
        EXPECT_FLOAT_EQ(pac->pos[0][0], -400);
        s = drawn(pac, grey);
        for (const Seg& g : s) EXPECT_LE(std::abs(g.x1 - g.x0), 32);
        // The camera's cube: 500 either side of the point 500 ahead.
        place(pac, 0, 0, 0, 1200);
        ClipStormByCamera(pac);
        EXPECT_EQ(pac->wrapped, 1);
        EXPECT_FLOAT_EQ(pac->pos[0][2], 200);
        frame();
    });
}

} // namespace
