// The debug overlay's world drawing: markers and arrows only while the bar switch is on, the
// negated convention of the marker, the box's quadrilaterals and edges, lines dropped whole when
// an end is off the drawable range, and the screen test's 0 at the centre and 1 on the border.
#include "render/prim_fixture.hpp"

#include "platform/rast.hpp"
#include "src/actor/brain.hpp"
#include "src/debug/debug_draw.hpp"
#include "src/debug/debug_tools.hpp"
#include "src/debug/debug_tools_menu.hpp"
#include "src/debug/debug_print.hpp"
#include "src/camera/camera.hpp"
#include "src/actor/actor.hpp"
#include "src/ios/ios_pad.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/math/drive.hpp"
#include "src/render/line.hpp"
#include "support/line_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

int primWrites(const uint8_t* from, uint64_t prim) {
    int n = 0;
    for (const auto& [r, d] : rzWritesSince(from)) n += r == RAST_PRIM && d == prim;
    return n;
}

using DebugMarkerTest = PrimTest;

TEST_F(DebugMarkerTest, MarkersAndArrowsFollowTheSwitchAndTheNegatedConvention) {
    if constexpr (kFinal) GTEST_SKIP() << "no markers in the final variant";
    scene([] {
        lineViewMatrices();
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
        lineViewMatrices();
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
        lineViewMatrices();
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
// The later edition marks an interest object's row with three crosses or squares at its left end.
struct BarLine {
    uint64_t colour;    // r | g << 8 | b << 16
    int x0, y0, x1, y1; // 1/16 pixel
};

std::vector<BarLine> brainBarLines() {
    const uint8_t* before = PacketBuffer.ptr;
    debug_brainBar();
    std::vector<BarLine> v;
    uint64_t colour = 0;
    std::vector<std::pair<int, int>> ends;
    for (const auto& [r, d] : rzWritesSince(before)) {
        if (r == RAST_RGBAQ) colour = d & 0xffffff;
        if (r != RAST_XYZ2) continue;
        ends.push_back({int(d & 0xffff), int((d >> 16) & 0xffff)});
        if (ends.size() == 2) {
            v.push_back({colour, ends[0].first, ends[0].second, ends[1].first, ends[1].second});
            ends.clear();
        }
    }
    return v;
}

TEST_F(DebugMarkerTest, BrainBarsColourTheirRowsAndMarkInterestObjects) {
    struct Row {
        int kind;
        float level;
        uint8_t viewIgnore, lookOnly;
    };
    // The girl's brain has no owner here: only view_ignore_f makes a target visible.
    const std::vector<Row> rows = {
        {OBJKIND_BOY, 2.0f, 0, 0},   {OBJKIND_KYOMI, 0.5f, 0, 0}, {OBJKIND_KYOMI, 0.0f, 1, 0},
        {OBJKIND_KYOMI, 1.5f, 0, 1}, {OBJKIND_KYOMI, 3.0f, 1, 1}, {OBJKIND_GIRL, 0.0f, 1, 1},
    };
    scene([&] {
        const BrainStatus saved = brainGirl;
        brainGirl = BrainStatus{};
        std::vector<GObj> objects(rows.size());
        for (size_t i = 0; i < rows.size(); i++) {
            objects[i].kind = rows[i].kind;
            BrainTarget& t = brainGirl.brainTarget[i * 2]; // empty slots between: no rows
            t.target_gop = &objects[i];
            t.level = rows[i].level;
            t.view_ignore_f = rows[i].viewIgnore;
            t.look_only_f = rows[i].lookOnly;
        }
        brainGirl.target_index = 0;
        brainGirl.tensionLevel = 1.0f;
        const std::vector<BarLine> lines = brainBarLines();
        brainGirl = saved;

        const uint64_t red = 0x4040ff, green = 0x40ff40, blue = 0xff4040, mark = 0xff0000;
        const double unit = 16.0 * ScreenWidth / 640.0; // one layout unit across
        size_t at = 0;
        int rowStart = -1, lastRow = -1;
        for (size_t i = 0; i < rows.size(); i++) {
            ASSERT_LT(at, lines.size());
            const BarLine& row = lines[at++];
            const uint64_t want = i == 0 ? red : rows[i].level < 1.0f ? blue : green;
            EXPECT_EQ(row.colour, want) << i;
            EXPECT_EQ(row.y0, row.y1) << i;
            if (i > 0) {
                EXPECT_EQ(row.y0 - rowStart, int(i) * 8 * 16 * ScreenHeight / 224) << i;
            }
            rowStart = i == 0 ? row.y0 : rowStart;
            lastRow = row.y0;
            // Rows start at 300 - 20 x level and end at 300.
            EXPECT_NEAR(lines[0].x1 - row.x0, 20.0 * rows[i].level * unit, 16.0) << i;
            EXPECT_EQ(row.x1, lines[0].x1) << i;
            if (!kLater || rows[i].kind != OBJKIND_KYOMI) continue;
            const bool square[3] = {rows[i].viewIgnore != 0, rows[i].viewIgnore != 0, rows[i].lookOnly != 0};
            const int offset[3] = {-15, -5, 10};
            for (int k = 0; k < 3; k++) {
                const size_t n = square[k] ? 4 : 2;
                ASSERT_LE(at + n, lines.size());
                int lo = 1 << 30, hi = -lo, top = lo, bottom = -lo;
                for (size_t e = at; e < at + n; e++) {
                    const BarLine& l = lines[e];
                    EXPECT_EQ(l.colour, mark) << i << " " << k;
                    // A square's sides lie along the axes, a cross's diagonals do not.
                    EXPECT_EQ(l.x0 == l.x1 || l.y0 == l.y1, square[k]) << i << " " << k;
                    lo = std::min({lo, l.x0, l.x1}), hi = std::max({hi, l.x0, l.x1});
                    top = std::min({top, l.y0, l.y1}), bottom = std::max({bottom, l.y0, l.y1});
                }
                at += n;
                EXPECT_NEAR((lo + hi) / 2.0 - row.x0, offset[k] * unit, 16.0) << i << " " << k;
                EXPECT_NEAR((top + bottom) / 2.0, row.y0, 16.0) << i << " " << k;
                EXPECT_NEAR(hi - lo, 6.0 * unit, 16.0) << i << " " << k;
            }
        }
        // Then the tension line and the two level lines, from the first row's top to the last.
        ASSERT_EQ(lines.size(), at + 3);
        const uint64_t vertical[3] = {red, green, blue};
        for (int k = 0; k < 3; k++) {
            const BarLine& l = lines[at + size_t(k)];
            EXPECT_EQ(l.colour, vertical[k]);
            EXPECT_EQ(l.x0, l.x1);
            EXPECT_LT(l.y0, rowStart);
            EXPECT_GT(l.y1, lastRow);
        }
    });
}

// The box probe: Up and Down pick one of six fields round the list, Right and Left move it by
// 100; the fields are listed with the picked one marked and the box drawn about the centre.
TEST_F(DebugMarkerTest, BoxProbeMovesItsFieldsAndDrawsTheBox) {
    constexpr uint32_t kUp = 0x1000, kRight = 0x2000, kDown = 0x4000, kLeft = 0x8000, kCross = 0x0040;
    struct Step {
        uint32_t press;
        int field;  // picked afterwards
        float move; // added to that field
    };
    const Step steps[] = {
        {0, 0, 0},     {kUp, 5, 0},      {kRight, 5, 100}, {kRight, 5, 100},
        {kDown, 0, 0}, {kLeft, 0, -100}, {kDown, 1, 0},    {kDown | kRight, 2, 100},
    };
    const char* const names[6] = {"centerX", "centerY", "centerZ", " widthX", " widthY", " widthZ"};
    scene([&] {
        lineViewMatrices();
        debugRegisterDrawHooks();
        const GObj* savedBoy = boyGObj;
        boyGObj = nullptr; // the centre starts at the origin
        float want[6] = {0, 0, 0, 100, 100, 100};
        bool firstFrame = true;
        for (const Step& st : steps) {
            pad[0].press = pad[0].repeat = pad[0].button = st.press;
            debugFontLines = 0;
            const uint8_t* before = PacketBuffer.ptr;
            EXPECT_EQ(debug_DispBox(firstFrame ? 1 : 0), 0);
            firstFrame = false;
            want[st.field] += st.move;
            ASSERT_GE(debugFontLines, 6);
            for (int k = 0; k < 6; k++) {
                char line[64];
                std::snprintf(line, sizeof line, k == st.field ? ">>%8s = %d\n" : "  %8s = %d\n", names[k],
                              int(want[k]));
                EXPECT_STREQ(debugFontLine[k].text, line) << st.press;
                EXPECT_EQ(debugFontLine[k].y, 80 + 10 * k);
            }
            EXPECT_EQ(primWrites(before, 0x144), 54);
            EXPECT_EQ(CameraGetMode(), int(CAMMODE_MANUAL));
        }
        // With the letters on, the centre and the half-widths once more in one line each.
        pad[0] = PadData{};
        const int32_t savedFont = debug_font_flag;
        debug_font_flag = 1;
        debugFontLines = 0;
        debug_DispBox(0);
        debug_font_flag = savedFont;
        ASSERT_EQ(debugFontLines, 8);
        char centre[64], width[64];
        std::snprintf(centre, sizeof centre, "[%s] %4d %4d %4d", "center", int(want[0]), int(want[1]),
                      int(want[2]));
        std::snprintf(width, sizeof width, "[%s] %4d %4d %4d", " width", int(want[3]), int(want[4]),
                      int(want[5]));
        EXPECT_STREQ(debugFontLine[6].text, centre);
        EXPECT_STREQ(debugFontLine[7].text, width);
        pad[0].press = pad[0].repeat = pad[0].button = kCross;
        EXPECT_EQ(debug_DispBox(0), -1);
        pad[0] = PadData{};
        boyGObj = const_cast<GObj*>(savedBoy);
    });
}

} // namespace
