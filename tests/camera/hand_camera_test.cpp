// Hand camera correction: the yaw offset's steps toward the stick's goal and back, the pitch
// room of steep views, the frame-rate scale, and the turn of the look-at point.
#include "src/camera/hand_camera.hpp"
#include "src/ios/ios_status.hpp"
#include "src/math/sintable.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float kDeg = 3.14159265358979f / 180.0f;

struct HandCameraTest : ::testing::Test {
    void SetUp() override {
        InitTableSin();
        systemStatus.VSYNC_TIMING = 0;
        systemStatus.FRAME_STEP = 1;
        InitHandCameraCorrect();
    }
    // The yaw offsets (degrees) of `frames` corrections of a level view along +z.
    std::vector<float> yaw(int frames, float stick_x, float speed) {
        std::vector<float> out;
        for (int i = 0; i < frames; i++) {
            const float camera[4] = {0, 0, 0, 1};
            float target[4] = {0, 0, 500, 1};
            HandCameraCorrect(camera, target, stick_x, 0.0f, speed);
            out.push_back(hCamStatus.ry / kDeg);
        }
        return out;
    }
};

TEST_F(HandCameraTest, YawStepsTowardTheGoalThenEasesIn) {
    const struct {
        const char* name;
        float start, stick, speed, step, goal, ease;
    } cases[] = {
        // Full right at 60 and 30 frames a second: 1 (2) degrees a frame, a tenth within 10 (20).
        {"right, 60", 0.0f, 1.0f, 1.0f, 1.0f, 120.0f, 10.0f},
        {"right, 30", 0.0f, 1.0f, 2.0f, 2.0f, 120.0f, 20.0f},
        // Released: back at 0.75 degree a frame, a tenth within 7.5.
        {"released", 30.0f, 0.0f, 1.0f, 0.75f, 0.0f, 7.5f},
        {"half left", 0.0f, -0.5f, 1.0f, 1.0f, -60.0f, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InitHandCameraCorrect();
        hCamStatus.ry = c.start * kDeg;
        const std::vector<float> r = yaw(400, c.stick, c.speed);
        float before = c.start;
        bool eased = false;
        for (float now : r) {
            const float rest = c.goal - before;
            if (std::fabs(rest) >= c.ease + 1e-3f) {
                EXPECT_NEAR(std::fabs(now - before), c.step, 1e-3f) << before;
            } else if (std::fabs(rest) < c.ease - 1e-3f) {
                eased = true;
                EXPECT_NEAR(now - before, rest / 10.0f, 1e-3f) << before;
            }
            before = now;
        }
        EXPECT_TRUE(eased);
        EXPECT_NEAR(r.back(), c.goal, 1e-2f);
        EXPECT_NEAR(move_scale, c.speed, 0.0f);
    }
}

TEST_F(HandCameraTest, SteepViewsLeaveNoRoomOnTheirSide) {
    const struct {
        int pitch; // degrees above the horizon
        float max, min;
    } cases[] = {{0, 80, -80}, {30, 50, -110}, {80, 0, -160}, {-85, 165, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        InitHandCameraCorrect();
        const float a = float(c.pitch) * kDeg;
        const float camera[4] = {0, 0, 0, 1};
        // Up is -y.
        float target[4] = {0, -1000.0f * std::sin(a), 1000.0f * std::cos(a), 1};
        HandCameraCorrect(camera, target, 0.0f, 0.0f, 1.0f);
        EXPECT_NEAR(hCamStatus.rx_cur / kDeg, float(c.pitch), 1e-3f);
        EXPECT_NEAR(hCamStatus.rx_max / kDeg, c.max, 1e-3f);
        EXPECT_NEAR(hCamStatus.rx_min / kDeg, c.min, 1e-3f);
    }
}

TEST_F(HandCameraTest, TurnKeepsTheDistanceAndSkipsThePitchOfAVerticalView) {
    const float camera[4] = {100, -50, 0, 1};
    hCamStatus.ry = 90.0f * kDeg;
    float target[4] = {100, -50, 400, 1};
    HandyCamera_TargetMoveType(camera, target);
    EXPECT_NEAR(std::fabs(target[0] - 100.0f), 400.0f, 0.5f);
    EXPECT_NEAR(target[1], -50.0f, 1e-3f);
    EXPECT_NEAR(target[2], 0.0f, 0.5f);
    // Pitch alone tilts a view that looks down by its angle.
    hCamStatus.ry = 0.0f;
    hCamStatus.rx = 30.0f * kDeg;
    float tilted[4] = {100, 150, 400, 1};
    HandyCamera_TargetMoveType(camera, tilted);
    EXPECT_NEAR(tilted[0], 100.0f, 1e-3f);
    EXPECT_NEAR(std::hypot(tilted[1] + 50.0f, tilted[2]), std::hypot(200.0f, 400.0f), 0.5f);
    const float before = std::atan2(200.0f, 400.0f), after = std::atan2(tilted[1] + 50.0f, tilted[2]);
    EXPECT_NEAR(std::fabs(after - before) / kDeg, 30.0f, 0.1f);
    // Straight down: no horizontal axis, the pitch is left out and the view stays.
    float down[4] = {100, 350, 0, 1};
    HandyCamera_TargetMoveType(camera, down);
    EXPECT_FLOAT_EQ(down[0], 100.0f);
    EXPECT_FLOAT_EQ(down[1], 350.0f);
    EXPECT_FLOAT_EQ(down[2], 0.0f);
}

TEST_F(HandCameraTest, ClearKeepsTheLimitsAndInitRestoresThem) {
    SetLimitHandCameraCorrect(45.0f, 20.0f);
    hCamStatus.rx = hCamStatus.ry = 0.3f;
    systemStatus.FRAME_STEP = 2;
    ClearHandCameraCorrect();
    EXPECT_EQ(hCamStatus.rx, 0.0f);
    EXPECT_EQ(hCamStatus.ry, 0.0f);
    EXPECT_EQ(hCamStatus.limit_p, 45.0f);
    EXPECT_EQ(hCamStatus.limit_v, 20.0f);
    EXPECT_EQ(move_scale, 2.0f);
    InitHandCameraCorrect();
    EXPECT_EQ(hCamStatus.limit_p, 120.0f);
    EXPECT_EQ(hCamStatus.limit_v, 80.0f);
}

} // namespace
