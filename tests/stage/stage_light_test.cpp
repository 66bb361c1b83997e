// The stage light: the global stage setting derived from a stage row, then replaced by the
// stage's setting member (of the right or a wrong size), with the flat lights following.
#include "support/stdout_capture.hpp"
#include "tests/render/render_fixture.hpp"

#include "qr_ids.hpp"
#include "src/isys/stage_table.hpp"
#include "src/render/light.hpp"
#include "src/render/light_local.hpp"
#include "src/render/tex.hpp"
#include "src/render/tex_local.hpp"
#include "src/stage/loader.hpp"
#include "src/stage/scene.hpp"
#include "tools/ssb_write.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// Each test starts with texLists at 0 and the lights initialised anew, so the counts and log lines
// it checks do not depend on an earlier test.
class StageLight : public RenderTest {
protected:
    // Hides the base's run, so the call below needs its qualifier: a bare run would call this
    // method again without end. The resets sit inside the callable, ahead of the body.
    void run(std::function<void()> f) {
        RenderTest::run([&] {
            texLists = 0;
            light_InitLight();
            f();
        });
    }
};

// Expects v to be d scaled to length 1 and multiplied by sign: d = (0, 3, 4) with sign -1 must
// give (0, -0.6, -0.8). A d of length 0 makes the expected values NaN, and the check fails.
void expectUnit(const float* v, const float* d, float sign, const char* what) {
    const float n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; i++) EXPECT_NEAR(v[i], sign * d[i] / n, 1e-6f) << what << " " << i;
}

TEST_F(StageLight, FromTheStageRow) {
    run([] {
        for (int stage : {int(STAGE_E3_TITLE), int(STAGE_E3_ST13B), 0}) {
            // Drops the previous row's lights, since each pass expects exactly three flat lights
            // and compares the whole of stdout.
            light_InitLight();
            const StageData& row = stageData[size_t(stage)];
            const StageSetting& s = GlobalStageSetting;
            GlobalStageSetting.DepthFieldLevel = 77; // kept
            stdoutCaptureBegin();
            InitStageLight(stage);
            EXPECT_EQ(stdoutCaptureEnd(), "ステージ情報にエクセルのデータを使用します.\n");
            // Light 0 runs against the row's direction, lights 1 and 2 along it.
            expectUnit(s.ParallelVector[0], row.lightdir, -1.0f, "light 0");
            expectUnit(s.ParallelVector[1], row.lightdir, 1.0f, "light 1");
            expectUnit(s.ParallelVector[2], row.lightdir, 1.0f, "light 2");
            // Row colours count 128 as full: a lightcol of 128 gives 1.0 for light 0 and 0.25 for
            // light 2. The background is the exception and keeps the row's own scale.
            for (int i = 0; i < 3; i++) {
                EXPECT_FLOAT_EQ(s.ParallelColor[0][i], row.lightcol[i] / 128.0f) << stage;
                EXPECT_FLOAT_EQ(s.ParallelColor[2][i], row.lightcol[i] / 128.0f * 0.25f) << stage;
                EXPECT_FLOAT_EQ(s.AmbientColor[i], row.ambientcol[i] / 128.0f) << stage;
                EXPECT_FLOAT_EQ(s.BgColor[i], row.bgcolor[i]) << stage;
            }
            EXPECT_FLOAT_EQ(s.AmbientColor[3], 1.0f);
            EXPECT_EQ(s.FogType, int32_t(row.fogparam[0]));
            EXPECT_EQ(s.FogColor[3], int32_t(row.fogparam[4]));
            EXPECT_EQ(s.FogFar, int32_t(row.fogparam[7]));
            EXPECT_EQ(s.FogStr, 128);
            EXPECT_EQ(s.Shadow, row.shadowalpha);
            const int32_t blend[4] = {0, 40, 80, 120};
            for (int i = 0; i < 4; i++) EXPECT_EQ(s.ShadowBlend[i], blend[i]);
            EXPECT_EQ(s.HighLightColor[1], 128);
            EXPECT_EQ(s.ShadowColor[2], 0);
            EXPECT_EQ(s.ZoomOffset, 100);
            EXPECT_EQ(s.DepthFieldWidth, 500);
            EXPECT_EQ(s.MotionBlur, 32);
            EXPECT_EQ(s.AntiAliasLevel[1], 24);
            EXPECT_EQ(s.FeedBackEffectMode, 2);
            EXPECT_EQ(s.FeedBackEffectColor[3], 128);
            EXPECT_EQ(s.DepthFieldLevel, 77);
            RGBA bg;
            rzb_GetBGColor(&bg);
            EXPECT_EQ(int(bg.r), int(row.bgcolor[0]));
            EXPECT_EQ(int(bg.b), int(row.bgcolor[2]));
            // Stops the body here if the count is wrong, because the next line follows a pointer
            // out of FlatLightID.
            ASSERT_EQ(FlatLights, 3);
            EXPECT_FLOAT_EQ(FlatLightID[1]->light.color[0], s.ParallelColor[1][0]);
        }
        // The rows of the demonstration's first stages have their own light.
        EXPECT_NE(stageData[STAGE_E3_TITLE].bgcolor[2], stageData[0].bgcolor[2]);
        // Pins row 0 to known numbers: on the scale above its light is 1.0 and its ambient 0.25.
        EXPECT_FLOAT_EQ(stageData[0].lightcol[0], 128.0f);
        EXPECT_FLOAT_EQ(stageData[0].ambientcol[0], 32.0f);
    });
}

TEST_F(StageLight, SettingMemberReplacesTheRecord) {
    run([] {
        InitStageLight(STAGE_E3_TITLE);
        // Read before a member is applied, to be compared with the frame buffers' colour at the
        // end.
        RGBA rowBg;
        rzb_GetBGColor(&rowBg);
        const StageSetting t = ssbTitle();
        const std::string good = ssbWrite(t, kLater);
        struct Case {
            std::string bytes;
            bool sizeLine;
            bool lightsFromFile; // the member reaches the flat lights' colours
        } cases[] = {
            {good, false, true},
            {good.substr(0, 100), true, true}, // colours lie within the first 100 bytes
            {good.substr(0, 20), true, false},
            {good + std::string(40, 'x'), true, true},
        };
        for (const Case& c : cases) {
            // Starts each case from the row's record again; otherwise the bytes behind a short
            // member would come from the previous case.
            InitStageLight(STAGE_E3_TITLE);
            const StageSetting before = GlobalStageSetting;
            stdoutCaptureBegin();
            stageSettingApply(c.bytes.data(), int32_t(c.bytes.size()));
            const std::string log = stdoutCaptureEnd();
            const std::string sizeLine = "(filesize:" + std::to_string(c.bytes.size()) +
                                         " correctsize:" + std::to_string(kStageSettingBytes) + ")";
            EXPECT_EQ(log.find(sizeLine) != std::string::npos, c.sizeLine) << log;
            // The flat lights exist already: they are reloaded from the new record.
            EXPECT_NE(log.find("Flat Lights already exist.\n"), std::string::npos);
            // The part of the record that must change: 20 bytes for the 20-byte member,
            // kStageSettingBytes for the one that is 40 bytes too long, whose surplus is dropped.
            const size_t n = std::min(c.bytes.size(), kStageSettingBytes);
            const auto* now = reinterpret_cast<const unsigned char*>(&GlobalStageSetting);
            EXPECT_EQ(std::memcmp(now, c.bytes.data(), n), 0) << c.bytes.size();
            // Behind those n bytes the record must still hold the row's values.
            EXPECT_EQ(std::memcmp(now + n, reinterpret_cast<const unsigned char*>(&before) + n,
                                  sizeof(StageSetting) - n),
                      0)
                << c.bytes.size();
            // A member of 20 bytes ends ahead of this colour, so the light keeps the row's value.
            const float want = c.lightsFromFile ? t.ParallelColor[1][2] : before.ParallelColor[1][2];
            EXPECT_FLOAT_EQ(FlatLightID[1]->light.color[2], want) << c.bytes.size();
        }
        // The frame buffers keep the row's background.
        RGBA bg;
        rzb_GetBGColor(&bg);
        EXPECT_EQ(bg.g, rowBg.g);
        // Gives the check before it its meaning: the member's background does differ from the
        // row's.
        EXPECT_NE(int(t.BgColor[1]), int(rowBg.g));
    });
}

} // namespace
