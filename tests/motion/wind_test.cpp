// The wind field and manager: a windless stage, the first gust, the delay with distance, the
// radiating grid's border and source cells, and samplers without a speed pointer.
#include "qr_ids.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/matrix.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/wind.hpp"
#include "src/motion/wind_local.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct WindTest : ::testing::Test {
    void SetUp() override {
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 2; // 30 frames a second: f 0.5, f' 2
        windCounter = 0;
        StopWindField();
    }
    void TearDown() override { StopWindField(); }
};

alignas(16) constexpr quvZoq0FVECTOR kOrigin = {0, 0, 0, 1};

TEST_F(WindTest, WindlessStageGivesZeroWindAndFullRegularizedSpeed) {
    InitWindManager(STAGE_CHARA_TEST); // a row without wind
    for (int i = 0; i < 60; i++) ExecWindManager();
    alignas(16) const quvZoq0FVECTOR at[] = {{0, 0, 0, 1}, {500, -100, 30, 1}, {-3000, 0, 9000, 1}};
    for (const auto& p : at) {
        float speed = -1.0f;
        const float* v = GetWindVector(&speed, p);
        EXPECT_EQ(speed, 0.0f);
        for (int k = 0; k < 3; k++) EXPECT_EQ(v[k], 0.0f);
        EXPECT_EQ(GetRegularizedWindSpeed(p), 1.0f);
    }
}

TEST_F(WindTest, FirstFiftyTicksReadTheBaseLevelAndTheGustComesAtTick51) {
    InitWindManager(STAGE_CLOTHTEST); // level 3, width 0.5
    alignas(16) const quvZoq0FVECTOR p = {300, -200, 0, 1};
    for (int tick = 1; tick <= 50; tick++) {
        ExecWindManager();
        float speed = 0.0f;
        GetWindVector(&speed, p);
        ASSERT_EQ(speed, 3.0f * 2.0f) << "tick " << tick;
        ASSERT_EQ(windCounter, tick);
    }
    ExecWindManager();
    EXPECT_EQ(windCounter, 0);
    EXPECT_NE(windLevelTarget, 3.0f);
    EXPECT_GE(windLevelTarget, 1.5f);
    EXPECT_LE(windLevelTarget, 4.5f);
    // A later start keeps the counter: its first gust can come sooner.
    for (int i = 0; i < 20; i++) ExecWindManager();
    InitWindManager(STAGE_CLOTHTEST);
    EXPECT_EQ(windCounter, 20);
    EXPECT_EQ(windCurrentLevel, 3.0f);
}

TEST_F(WindTest, ParallelFieldReadsTheLevelOfTicksAgoByDistance) {
    SetWindManager(0, 0, 0, 1, 0, 0, 1.0f, 0.0f);
    // Entry k of the history is the level k ticks ago: level 1000 + k.
    for (int k = 255; k >= 0; k--) ExecWindField(1000.0f + float(k));
    struct Case {
        float x;
        int ticks;
    } cases[] = {{0, 0}, {100, 5}, {-100, 5}, {19.9f, 0}, {20, 1}, {5100, 255}, {100000, 255}};
    for (const Case& c : cases) {
        alignas(16) const quvZoq0FVECTOR p = {c.x, 50, -70, 1};
        float speed = 0.0f;
        const float* v = GetWindVector(&speed, p);
        EXPECT_EQ(speed, (1000.0f + float(c.ticks)) * 2.0f) << c.x;
        EXPECT_EQ(v[0], speed) << "along +x on both sides of the source plane";
        EXPECT_EQ(v[1], 0.0f);
        EXPECT_EQ(v[2], 0.0f);
    }
}

TEST_F(WindTest, RadiatingFieldBorderCellsAndTheSourceCell) {
    alignas(16) const quvZoq0FVECTOR dir = {0, 0, 1, 0};
    InitWindField(WIND_RADIATE, kOrigin, dir, 4.0f);
    ExecWindField(4.0f);
    alignas(16) const quvZoq0FVECTOR far = {-5000, 30, 5000, 1};
    float speed = 0.0f;
    EXPECT_EQ(GetWindVector(&speed, far), windGrid[19][0].vec);
    EXPECT_EQ(speed, windGrid[19][0].speed);
    // The cell at the source has no direction: zero, not a division by zero.
    const float* v = GetWindVector(&speed, kOrigin);
    EXPECT_EQ(v, windGrid[10][10].vec);
    for (int k = 0; k < 4; k++) EXPECT_EQ(v[k], 0.0f);
    // Elsewhere it blows away from the source at f' times the level.
    const WindCell& c = windGrid[10][13];
    EXPECT_NEAR(c.vec[0], 8.0f, 1e-4f);
    EXPECT_EQ(c.vec[2], 0.0f);
    for (const auto& row : windGrid)
        for (const WindCell& cell : row)
            for (int k = 0; k < 4; k++) ASSERT_TRUE(std::isfinite(cell.vec[k]));
}

TEST_F(WindTest, SamplersWithoutASpeedPointerGiveTheVector) {
    alignas(16) const quvZoq0FVECTOR dir = {1, 0, 0, 0}, p = {100, 0, 0, 1};
    EXPECT_EQ(dummyGetWindVector(nullptr, p)[0], 0.0f);
    InitWindField(WIND_PARALLEL, kOrigin, dir, 2.0f);
    EXPECT_EQ(getParallelWindVector(nullptr, p)[0], 4.0f);
    InitWindField(WIND_RADIATE, kOrigin, dir, 2.0f);
    ExecWindField(2.0f);
    EXPECT_EQ(getRadiateWindVector(nullptr, p), windGrid[10][11].vec);
}

TEST_F(WindTest, RegularizedSpeedSpansTheGustWidthUnclamped) {
    SetWindManager(0, 0, 0, 1, 0, 0, 2.0f, 0.5f);
    struct Case {
        float level, expect;
    } cases[] = {{1.0f, 0.0f}, {3.0f, 1.0f}, {2.0f, 0.5f}, {4.0f, 1.5f}};
    for (const Case& c : cases) {
        for (int i = 0; i < 256; i++) ExecWindField(c.level);
        EXPECT_NEAR(GetRegularizedWindSpeed(kOrigin), c.expect, 1e-6f) << c.level;
    }
}

} // namespace
