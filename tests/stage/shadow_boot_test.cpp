// Shadows on the booted program: the title's room with the sample disc's shadow setting against
// the same run with shadows killed. The cube's shadow darkens the floor beside it, on the side
// away from the light, and nothing else in the picture changes.
#include "qr_ids.hpp"
#include "src/math/matrix.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/shadow.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFramesShadowBoot = 300;

int sum(const std::array<int, 3>& c) {
    return c[0] + c[1] + c[2];
}

// One boot of the title to kFrames; `off` kills the shadows every frame. Returns the cube's
// screen point.
std::array<int, 2> bootShadowBoot(const std::string& dir, bool off) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    stagetest::startStage = STAGE_E3_TITLE;
    std::array<int, 2> cube{};
    stagetest::bootGame(
        kFramesShadowBoot,
        [&](int f) {
            shadow_KillShadow(off ? 1 : 0);
            // Two boots in one process meet the title's animation at different phases.
            stagetest::clearStageAnimations();
            GlobalStageSetting.AntiAliasLevel[0] = GlobalStageSetting.AntiAliasLevel[1] = 0;
            GlobalStageSetting.MotionBlur = 0;
            rzb_SetMotionBlur(0);
            if (f != kFramesShadowBoot - 1) return;
            alignas(16) quvZoq0FVECTOR v = {-60.0f, -40.0f, 0.0f, 1.0f}, r;
            _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
            cube = {int(r[0] / r[3] - 2048.0f + float(ScreenWidth) / 2.0f),
                    int(r[1] / r[3] - 2048.0f + float(ScreenHeight) / 2.0f)};
        },
        dir);
    stagetest::startStage = -1;
    shadow_KillShadow(0);
    return cube;
}

std::string lastFrameShadowBoot(const std::string& dir) {
    std::string last;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".png" && e.path().string() > last) last = e.path().string();
    return last;
}

TEST(ShadowBoot, CubeShadowDarkensTheFloorBesideIt) {
    const std::string base = std::string(QR_TEST_TMP) + "/shadow_boot_" + std::to_string(getpid());
    const std::array<int, 2> cube = bootShadowBoot(base + "/on", false);
    bootShadowBoot(base + "/off", true);
    Picture on, plain;
    ASSERT_TRUE(readPng(lastFrameShadowBoot(base + "/on"), on));
    ASSERT_TRUE(readPng(lastFrameShadowBoot(base + "/off"), plain));
    ASSERT_EQ(on.w, plain.w);
    int changed = 0, darker = 0, x0 = on.w, x1 = -1, y0 = on.h, y1 = -1;
    for (int y = 0; y < on.h; y++)
        for (int x = 0; x < on.w; x++) {
            const auto a = on.at(x, y), b = plain.at(x, y);
            if (a == b) continue;
            changed++;
            darker += sum(a) < sum(b);
            x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    // A patch of floor, every changed pixel darker, all of it near the cube.
    EXPECT_GT(changed, 200);
    EXPECT_EQ(darker, changed);
    EXPECT_LT(x1 - x0, on.w / 3) << x0 << ".." << x1;
    EXPECT_LT(y1 - y0, on.h / 4) << y0 << ".." << y1;
    EXPECT_LE(std::abs((x0 + x1) / 2 - cube[0]), on.w / 6) << cube[0];
    // The floor is below the cube's middle on the screen: the shadow reaches down onto it.
    EXPECT_GT(y1, cube[1]);
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(base);
}

} // namespace
