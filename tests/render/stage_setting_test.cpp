// Stage settings: the .ssb record read back from the writer, size checks, zoom easing, the
// view-to-screen projection and the box test.
#include "support/stdout_capture.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/rzb_local.hpp"
#include "render_fixture.hpp"

#include "qr_config.hpp"
#include "src/math/matrix.hpp"
#include "tools/ssb_write.hpp"

#include <limits>

namespace {

TEST(StageSettingFile, WriterAndReaderAgreeOnEveryField) {
    StageSetting r = ssbSample();
    r.FogNear = 17, r.FogFar = 200, r.ShadowColor[2] = 9, r.FeedBackEffectColor[3] = 77, r.FogStr = 55;
    r.ZoomMaxInDemo = 321, r.FilmNoiseBlur[3][1] = 5;
    std::string bytes = ssbWrite(r, kLater);
    ASSERT_EQ(bytes.size(), kStageSettingBytes);
    StageSetting s{};
    ASSERT_TRUE(rzb_ReadStageSetting(bytes.data(), bytes.size(), &s));
    EXPECT_EQ(s.BgColor[2], r.BgColor[2]);
    EXPECT_EQ(s.ParallelVector[0][1], r.ParallelVector[0][1]);
    EXPECT_EQ(s.FogNear, 17);
    EXPECT_EQ(s.FogFar, 200);
    EXPECT_EQ(s.ShadowColor[2], 9);
    EXPECT_EQ(s.HighLightColor[0], 128);
    EXPECT_EQ(s.ZoomOffset, 100);
    EXPECT_EQ(s.AntiAliasLevel[1], 24);
    EXPECT_EQ(s.FeedBackEffectColor[3], 77);
    EXPECT_EQ(s.FogStr, 55);
    if constexpr (kLater) {
        EXPECT_EQ(s.ZoomMaxInDemo, 321);
        EXPECT_EQ(s.FilmNoiseBlur[3][1], 5);
        EXPECT_EQ(s.FilmNoiseTexRepeat, 3.0f);
    }
    // Byte places of a few fields, little-endian.
    EXPECT_EQ(uint8_t(bytes[208]), 128);
    EXPECT_EQ(uint8_t(bytes[224]), 100);
    EXPECT_EQ(uint8_t(bytes[164]), 17);
}

TEST(StageSettingFile, MemberOfTheWrongSizeIsReportedAndAppliedAsFarAsItGoes) {
    std::string other = ssbWrite(ssbSample(), !kLater);
    std::string good = ssbWrite(ssbSample(), kLater);
    StageSetting before = GlobalStageSetting;
    struct Case {
        std::string bytes;
        int zoom; // ZoomOffset (offset 224) afterwards
    } cases[] = {{other, 100}, {good.substr(0, 100), 250}, {good + "x", 100}};
    for (const Case& c : cases) {
        GlobalStageSetting.ZoomOffset = 250;
        stdoutCaptureBegin();
        EXPECT_EQ(rzb_SetStageSettingFile(c.bytes.data(), int(c.bytes.size())), -1);
        std::string log = stdoutCaptureEnd();
        EXPECT_NE(log.find("(filesize:" + std::to_string(c.bytes.size()) +
                           " correctsize:" + std::to_string(kStageSettingBytes) + ")"),
                  std::string::npos)
            << log;
        EXPECT_EQ(GlobalStageSetting.ZoomOffset, c.zoom) << c.bytes.size();
    }
    GlobalStageSetting.ZoomOffset = 250;
    EXPECT_EQ(rzb_SetStageSettingFile(nullptr, 0), -1);
    EXPECT_EQ(GlobalStageSetting.ZoomOffset, 250);
    EXPECT_EQ(rzb_SetStageSettingFile(good.data(), int(good.size())), 0);
    EXPECT_EQ(GlobalStageSetting.ZoomOffset, 100);
    GlobalStageSetting = before;
}

using View = RenderTest;

TEST_F(View, ZoomEasingAndProjection) {
    run([] {
        rzb_SetZoom(2.0f, 500.0f);
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        EXPECT_FLOAT_EQ(ZoomCamera, 1.5f);
        rzb_SetZoom(1.5f, 1000.0f);
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        EXPECT_FLOAT_EQ(ZoomCamera, 1.5f);
        rzb_SetZoom(1.0f, 1000.0f);
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        EXPECT_FLOAT_EQ(ZoomCamera, 1.0f);
        // scrz = 100 x 1 x 512 x 100 x 512 / 640 / 100 / 100; a view point (x, 0, z) lands at
        // 2048 + x * scrz / z.
        EXPECT_FLOAT_EQ(vsEnv.scrz, 409.6f);
        alignas(16) quvZoq0FVECTOR p = {100.0f, 0.0f, 1000.0f, 1.0f}, s;
        _ApplyMatrix(s, matrixptr[VIEW_SCREEN], p);
        EXPECT_NEAR(s[0] / s[3], 2048.0f + 100.0f * 409.6f / 1000.0f, 0.01f);
        EXPECT_NEAR(s[1] / s[3], 2048.0f, 0.01f);
        // A zero zoom offset keeps the last projection instead of dividing by zero.
        GlobalStageSetting.ZoomOffset = 0;
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        EXPECT_FLOAT_EQ(vsEnv.scrz, 409.6f);
        GlobalStageSetting.ZoomOffset = 100;
    });
}

ClipBox boxAt(float cx, float cy, float z, float half) {
    ClipBox b;
    for (int i = 0; i < 8; i++) {
        b.p[i][0] = cx + ((i & 1) ? half : -half);
        b.p[i][1] = cy + ((i & 2) ? half : -half);
        b.p[i][2] = z + ((i & 4) ? half : -half);
        b.p[i][3] = 1.0f;
    }
    return b;
}

TEST_F(View, BoxTest) {
    if constexpr (kLater) GTEST_SKIP() << "the later box test works in clip space";
    run([] {
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        _SetCurrentMatrix(matrixptr[VIEW_SCREEN]);
        struct Case {
            float cx, cy, z, half;
            int want;
        };
        const Case cases[] = {
            {0, 0, 5000, 100, -1},    // inside, far
            {0, 0, 450, 40, -1},      // inside comes before the near test
            {0, 0, -5000, 100, 0},    // wholly behind the camera
            {60000, 0, 5000, 100, 0}, // wholly to the right
            {0, 0, 5000, 4400, 1},    // crosses the guard band, every corner 600 or more away
            {0, 0, 450, 2000, 2},     // crosses it with a corner near the camera
        };
        for (const Case& c : cases) {
            ClipBox b = boxAt(c.cx, c.cy, c.z, c.half);
            EXPECT_EQ(rzb_ClipBox(&b), c.want) << c.cx << " " << c.z << " " << c.half;
        }
    });
}

// The later edition's test in clip space (the current matrix the view-to-clip one): six outside
// flags per corner, the far plane never culls, a corner nearer than the near plane scissors.
TEST_F(View, LaterBoxTestInClipSpace) {
    if constexpr (!kLater) GTEST_SKIP() << "the first edition's box test works on the screen";
    run([] {
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        _SetCurrentMatrix(matrixptr[VIEW_CLIP]);
        struct Case {
            const char* what;
            float cx, cy, z, half;
            int want;
        };
        const Case cases[] = {
            {"inside", 0, 0, 5000, 100, -1},
            {"wholly beyond +x", 60000, 0, 5000, 100, 0},
            {"wholly beyond -y", 0, -60000, 5000, 100, 0},
            {"across the near plane", 0, 0, 100, 200, 2},
            {"across the +x side, every corner beyond the near plane", 18300, 0, 5000, 1000, 1},
            {"beyond the far plane only", 0, 0, 400000, 100, -1},
            {"wholly behind the camera", 0, 0, -5000, 100, 0},
        };
        for (const Case& c : cases) {
            ClipBox b = boxAt(c.cx, c.cy, c.z, c.half);
            EXPECT_EQ(rzb_ClipBox(&b), c.want) << c.what;
        }
    });
}

// Boxes from damaged files: a corner that is no number proves nothing, so the box is visible and
// drawn unclipped; corners far past the integer range (finite, 1e30) are culled or clipped as their
// side says, with no conversion out of range.
TEST_F(View, BoxWithCornerOutOfRange) {
    run([] {
        rzb_SetVSMatrix(ScreenWidth, ScreenHeight, 512.0f);
        _SetCurrentMatrix(matrixptr[kLater ? VIEW_CLIP : VIEW_SCREEN]);
        const float nan = std::numeric_limits<float>::quiet_NaN(),
                    inf = std::numeric_limits<float>::infinity();
        struct Case {
            const char* what;
            int corner, axis;
            float value;
            int want;
        };
        const Case cases[] = {
            {"a NaN corner", 3, 0, nan, -1},
            {"an infinite corner", 5, 2, inf, -1},
            {"a NaN weight", 0, 3, nan, -1},
        };
        for (const Case& c : cases) {
            ClipBox b = boxAt(0, 0, 5000, 100);
            b.p[c.corner][c.axis] = c.value;
            EXPECT_EQ(rzb_ClipBox(&b), c.want) << c.what;
        }
        // Wholly to the right at 1e30 (past every integer): culled.
        ClipBox far = boxAt(1.0e30f, 0, 5000, 100);
        EXPECT_EQ(rzb_ClipBox(&far), 0);
        // One corner there, the rest inside: across the side, clipped.
        ClipBox across = boxAt(0, 0, 5000, 100);
        across.p[1][0] = 1.0e30f;
        EXPECT_GT(rzb_ClipBox(&across), 0);
    });
}

} // namespace
