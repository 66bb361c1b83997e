// The debug overlay's world drawing: markers and arrows only while the bar switch is on, the
// negated convention of the marker, the box's quadrilaterals and edges, lines dropped whole when
// an end is off the drawable range, and the screen test's 0 at the centre and 1 on the border.
#include "render/prim_fixture.hpp"

#include "platform/rast.hpp"
#include "src/actor/brain.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/math/drive.hpp"
#include "src/render/line.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// WORLD_VIEW identity; VIEW_SCREEN: x, y = 2048 + 256 * (x, y) / z, depth 1000 / z, w = z.
void markerViewMatrices() {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    quvZoq0FMATRIX& vs = matrixptr[VIEW_SCREEN];
    std::memset(vs, 0, sizeof vs);
    vs[0][0] = vs[1][1] = 256.0f;
    vs[2][0] = vs[2][1] = 2048.0f;
    vs[2][3] = 1.0f;
    vs[3][2] = 1000.0f;
}

std::vector<LineRecord> recordedLines(const std::function<void()>& draw) {
    lineRecordStart();
    draw();
    std::vector<LineRecord> v;
    for (int i = 0; i < lineRecordCount(); i++) v.push_back(lineRecordAt(i));
    lineRecordStop();
    return v;
}

int primWrites(const uint8_t* from, uint64_t prim) {
    int n = 0;
    for (const auto& [r, d] : rzWritesSince(from)) n += r == RAST_PRIM && d == prim;
    return n;
}

using DebugMarkerTest = PrimTest;

TEST_F(DebugMarkerTest, MarkersAndArrowsFollowTheSwitchAndTheNegatedConvention) {
    if constexpr (kFinal) GTEST_SKIP() << "no markers in the final variant";
    scene([] {
        markerViewMatrices();
        debugRegisterDrawHooks();
        InitMatrixDrive();
        const float at[4] = {1, 2, 3, 1}, neg[4] = {-1, -2, -3, 1}, dir[4] = {0, 0, 1, 0};
        debug_bar_flag = 0;
        const uint8_t* before = PacketBuffer.ptr;
        const auto off = recordedLines([&] {
            debug_Marker(at, 255, 0, 0, 10, 0);
            debug_NMarker(at, 255, 0, 0, 10);
            debug_Arrow(at, dir, 255, 0, 0, 10);
        });
        EXPECT_TRUE(off.empty());
        EXPECT_EQ(PacketBuffer.ptr, before) << "the packet buffer is untouched";

        debug_bar_flag = 1;
        const auto n = recordedLines([&] { debug_NMarker(at, 10, 20, 30, 10); });
        const auto m = recordedLines([&] { debug_Marker(neg, 10, 20, 30, 10, 0); });
        ASSERT_EQ(n.size(), 3u);
        ASSERT_EQ(m.size(), 3u);
        for (int i = 0; i < 3; i++) {
            for (int k = 0; k < 3; k++) {
                EXPECT_FLOAT_EQ(n[i].a[k], m[i].a[k]);
                EXPECT_FLOAT_EQ(n[i].b[k], m[i].b[k]);
                // The world point of NMarker is the centre; arm i lies along axis i.
                EXPECT_NEAR((n[i].a[k] + n[i].b[k]) / 2, at[k], 1e-4f);
                EXPECT_NEAR(std::fabs(n[i].a[k] - n[i].b[k]), k == i ? 20.0f : 0.0f, 1e-4f);
            }
            EXPECT_EQ(n[i].colA[3], 128);
            EXPECT_EQ(n[i].z, -1) << "drawn at the nearest depth";
        }
        // A quarter turn: the x arm lies along z and the z arm along x, about -at.
        const auto t = recordedLines([&] { debug_Marker(at, 255, 0, 0, 10, 90); });
        ASSERT_EQ(t.size(), 3u);
        const int along[3] = {2, 1, 0};
        for (int i = 0; i < 3; i++)
            for (int k = 0; k < 3; k++) {
                EXPECT_NEAR((t[i].a[k] + t[i].b[k]) / 2, -at[k], 1e-3f);
                EXPECT_NEAR(std::fabs(t[i].a[k] - t[i].b[k]), k == along[i] ? 20.0f : 0.0f, 1e-3f) << i;
            }
        // The arrow: grey at its start, its colour at start + dir * len, depths kept.
        const auto a = recordedLines([&] { debug_Arrow(at, dir, 1, 2, 3, 50); });
        ASSERT_EQ(a.size(), 1u);
        EXPECT_FLOAT_EQ(a[0].b[2], 53.0f);
        EXPECT_EQ(a[0].colA[0], 128);
        EXPECT_EQ(a[0].colB[2], 3);
        EXPECT_EQ(a[0].z, 0);
        debug_bar_flag = 0;
    });
}

TEST_F(DebugMarkerTest, BoxDrawsItsGridAndEdgesAndOffRangeLinesAreDropped) {
    scene([] {
        markerViewMatrices();
        debugRegisterDrawHooks();
        debug_bar_flag = 0;
        const float centre[4] = {0, 0, 1000, 1}, half[4] = {100, 100, 100, 0};
        const uint8_t* before = PacketBuffer.ptr;
        DebugDispBox(centre, half);
        EXPECT_EQ(primWrites(before, 0x144), 54) << "6 faces of 3 x 3, half-transparent";
        EXPECT_EQ(primWrites(before, 0x4a), 12) << "the white edges";

        alignas(16) quvZoq0FMATRIX m;
        quvZoq0MulMatrix(m, matrixptr[VIEW_SCREEN], matrixptr[WORLD_VIEW]);
        const int32_t white[4] = {255, 255, 255, 255};
        struct {
            float a[4], b[4];
            int drawn;
        } const cases[] = {
            {{0, 0, 1000, 1}, {50, 50, 1000, 1}, 1},
            {{0, 0, 1000, 1}, {0, 0, -1000, 1}, 0},     // behind the eye
            {{0, 0, 1000, 1}, {1.0e6f, 0, 1000, 1}, 0}, // past the coordinate range
            {{-1.0e6f, 0, 1000, 1}, {0, 0, 1000, 1}, 0},
        };
        for (const auto& c : cases) {
            const uint8_t* p = PacketBuffer.ptr;
            before_DrawLine(m);
            do_DrawLine(c.a, c.b, white);
            after_DrawLine();
            EXPECT_EQ(primWrites(p, 0x4a), c.drawn) << c.b[0] << " " << c.b[2];
        }
    });
}

TEST_F(DebugMarkerTest, ScreenTestIsZeroAtTheCentreAndOneOnTheBorder) {
    scene([] {
        markerViewMatrices();
        debugRegisterDrawHooks();
        const float half = float(ScreenWidth / 2), halfY = float(ScreenHeight / 2);
        struct {
            float p[3];
            float want;
        } const cases[] = {
            {{0, 0, 500}, 0.0f},         {{half, 0, 256}, 1.0f}, // x on the right border
            {{0, -halfY, 256}, 1.0f},    {{half / 2, 0, 256}, 0.5f},
            {{half + 1, 0, 256}, -1.0f}, {{0, 0, -500}, -1.0f}, // behind: negative depth
        };
        for (const auto& c : cases) {
            float out[4] = {};
            EXPECT_FLOAT_EQ(IsPointIsInScreen(out, c.p), c.want) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        }
        float out[4];
        IsPointIsInScreen(out, cases[1].p);
        EXPECT_FLOAT_EQ(out[0], float((2048 + ScreenWidth / 2) * 16));
        const int32_t projected[4] = {2048 * 16, (2048 - ScreenHeight / 2) * 16 - 1, 10, 0};
        EXPECT_FLOAT_EQ(_IsInScreen2(projected), -1.0f) << "one sixteenth above the top";
    });
}

// The girl's brain bars: one row a target with an object, the current one red, those below the
// tension blue, the rest green, each from 300 - 20 x its level; then the three vertical lines.
TEST_F(DebugMarkerTest, BrainBarsColourTheirRowsAndPlaceThemByTheLevel) {
    scene([] {
        const BrainStatus saved = brainGirl;
        brainGirl = BrainStatus{};
        static GObj* const someObject = reinterpret_cast<GObj*>(&brainGirl); // never read
        const float levels[3] = {2.0f, 0.5f, 0.0f};
        for (int i = 0; i < 3; i++) brainGirl.brainTarget[i * 2].target_gop = someObject;
        for (int i = 0; i < 3; i++) brainGirl.brainTarget[i * 2].level = levels[i];
        brainGirl.target_index = 0;
        brainGirl.tensionLevel = 1.0f;
        const uint8_t* before = PacketBuffer.ptr;
        debug_brainBar();
        std::vector<uint64_t> colours, xs;
        for (const auto& [r, d] : rzWritesSince(before)) {
            if (r == RAST_RGBAQ) colours.push_back(d & 0xffffff);
            if (r == RAST_XYZ2) xs.push_back(d & 0xffff);
        }
        brainGirl = saved;
        const uint64_t red = 0x4040ff, green = 0x40ff40, blue = 0xff4040; // r | g << 8 | b << 16
        const std::vector<uint64_t> want = {red, blue, blue, red, green, blue};
        EXPECT_EQ(colours, want);
        ASSERT_EQ(xs.size(), 12u);
        // Rows start at 300 - 20 x level: level 0.5 is 10 layout units left of level 0.
        EXPECT_LT(xs[2], xs[4]);
        EXPECT_EQ(xs[4] - xs[2], uint64_t(10 * ScreenWidth / 640 * 16));
        EXPECT_EQ(xs[1], xs[3]) << "every row ends at 300";
    });
}

} // namespace
