// Depth fog on the booted program: the title's room with the sample disc's fog against the same
// run with the fog switched off. The near cube keeps its colour; the far wall moves toward the
// fog colour by the opacity of its depth index, read from the depth buffer of the run; the
// second room's veil lies over the whole picture.
#include "platform/rast.hpp"
#include "platform/vram.hpp"
#include "qr_ids.hpp"
#include "src/math/matrix.hpp"
#include "src/render/render_hooks.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/ios/ios_status.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kFrames = 300;

struct Probe {
    const char* what;
    float x, y, z;
    int sx = 0, sy = 0, index = -1; // screen point and depth index, filled by the run
    std::array<int, 3> colour{};    // the finished frame's pixel there
};

int opacity(const StageSetting& g, int i) {
    if (i <= g.FogNear) return 0;
    if (i > g.FogFar) return g.FogColor[3] / 2;
    return g.FogColor[3] * (i - g.FogNear) / (g.FogFar - g.FogNear) / 2;
}

// One boot of `stage` to kFrames; fogOff switches the depth fog and the veil off every frame.
// Returns the stage setting in force at the end.
StageSetting boot(const std::string& dir, int stage, bool fogOff, Probe* probes, int n) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    stagetest::startStage = stage;
    StageSetting seen{};
    stagetest::bootGame(
        kFrames,
        [&](int f) {
            if (fogOff) GlobalStageSetting.FogType = 0;
            // The title's animation lights the cube by its envelope, and two boots in one process
            // do not meet it at the same phase: kept out of the picture, both light the cube alike.
            stagetest::clearStageAnimations();
            // No blur and no motion blur: they would mix other pixels and frames into the probes.
            GlobalStageSetting.AntiAliasLevel[0] = GlobalStageSetting.AntiAliasLevel[1] = 0;
            GlobalStageSetting.MotionBlur = 0;
            rzb_SetMotionBlur(0);
            // No brightness veil: laid white over the finished picture after the fog, it would take
            // its share of every move toward the fog colour.
            systemStatus.DISPLAY_BRIGHTNESS = 0;
            if (f != kFrames - 1) return;
            seen = GlobalStageSetting;
            for (int i = 0; i < n; i++) {
                Probe& p = probes[i];
                alignas(16) quvZoq0FVECTOR v = {p.x, p.y, p.z, 1.0f}, r;
                _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
                p.sx = int(r[0] / r[3] - 2048.0f + float(ScreenWidth) / 2.0f);
                p.sy = int(r[1] / r[3] - 2048.0f + float(ScreenHeight) / 2.0f);
                rastFinish();
                const uint32_t z = vramRead(PSM_Z32, kDepthBufferPage * 32, uint32_t(ScreenWidth) / 64,
                                            uint32_t(p.sx), uint32_t(p.sy));
                p.index = 255 - int(z >> 16 & 255);
                const uint32_t c = vramRead(PSM_CT32, kDrawBufferBlock, uint32_t(ScreenWidth) / 64,
                                            uint32_t(p.sx), uint32_t(p.sy));
                p.colour = {int(c & 255), int(c >> 8 & 255), int(c >> 16 & 255)};
            }
        },
        dir);
    stagetest::startStage = -1;
    return seen;
}

// The last frame a boot dumped (the numbers go on from the boots before it in the process).
std::string lastFrame(const std::string& dir) {
    std::string last;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".png" && e.path().string() > last) last = e.path().string();
    return last;
}

int moved(int d, int fog, int as) {
    return d + (((fog - d) * as) >> 7);
}

// The finished frame's channel c moved from d toward fog by as/128, as the pass's formula has it.
void expectMoved(int c, int d, int fog, int as, int k) {
    const int want = moved(d, fog, as);
    EXPECT_NEAR(c, want, 1) << "channel " << k << " from " << d;
    EXPECT_LT(std::abs(fog - c), std::abs(fog - d)) << "channel " << k;
}

TEST(FogBoot, FarWallTakesTheFogAndTheNearCubeDoesNot) {
    const std::string base = std::string(QR_TEST_TMP) + "/fog_boot_" + std::to_string(getpid());
    Probe probes[] = {{"cube front", -60, -40, -40}, {"far wall", 0, -50, 200}};
    const StageSetting g = boot(base + "/on", STAGE_E3_TITLE, false, probes, 2);
    Probe off[] = {probes[0], probes[1]};
    boot(base + "/off", STAGE_E3_TITLE, true, off, 2);
    ASSERT_EQ(g.FogType, 1);
    // The sample setting puts the cube before the ramp and the wall inside it.
    const Probe &cube = probes[0], &wall = probes[1];
    EXPECT_LE(cube.index, g.FogNear) << cube.sx << "," << cube.sy;
    EXPECT_GT(wall.index, g.FogNear) << wall.sx << "," << wall.sy;
    EXPECT_LE(wall.index, g.FogFar);
    // The finished frames: the cube as without fog, the wall moved by its opacity.
    EXPECT_EQ(cube.colour, off[0].colour);
    const int as = opacity(g, wall.index) * g.FogStr >> 7;
    ASSERT_GT(as, 0);
    for (int k = 0; k < 3; k++)
        expectMoved(wall.colour[size_t(k)], off[1].colour[size_t(k)], g.FogColor[k], as, k);
    EXPECT_NE(wall.colour, off[1].colour);
    // The shown pictures alike.
    Picture on, plain;
    ASSERT_TRUE(readPng(lastFrame(base + "/on"), on));
    ASSERT_TRUE(readPng(lastFrame(base + "/off"), plain));
    EXPECT_EQ(on.at(cube.sx, cube.sy), plain.at(cube.sx, cube.sy));
    EXPECT_NE(on.at(wall.sx, wall.sy), plain.at(wall.sx, wall.sy));
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(base);
}

TEST(FogBoot, SecondRoomsVeilCoversThePicture) {
    const std::string base = std::string(QR_TEST_TMP) + "/fog_veil_" + std::to_string(getpid());
    Probe cube[] = {{"cube", 80, -40, -40}};
    const StageSetting g = boot(base + "/on", STAGE_E3_ST13B, false, cube, 1);
    Probe off[] = {cube[0]};
    boot(base + "/off", STAGE_E3_ST13B, true, off, 1);
    ASSERT_GT(g.FogOffsetA, 0);
    // Where the depth fog adds nothing (the cube before the ramp) the veil alone is left.
    ASSERT_LE(cube[0].index, g.FogNear);
    for (int k = 0; k < 3; k++)
        expectMoved(cube[0].colour[size_t(k)], off[0].colour[size_t(k)], g.FogColor[k], g.FogOffsetA, k);
    // Every drawn point of a grid over the shown picture changed (the background shows where
    // nothing was drawn).
    Picture on, plain;
    ASSERT_TRUE(readPng(lastFrame(base + "/on"), on));
    ASSERT_TRUE(readPng(lastFrame(base + "/off"), plain));
    const auto bg = plain.at(8, 8);
    int changed = 0, points = 0;
    for (int y = 16; y < on.h; y += 16)
        for (int x = 16; x < on.w; x += 16) {
            const auto a = on.at(x, y), b = plain.at(x, y);
            int apart = 0;
            for (int k = 0; k < 3; k++) apart += std::abs(b[size_t(k)] - bg[size_t(k)]);
            if (apart < 24) continue;
            points++;
            changed += a != b;
        }
    EXPECT_GT(points, 20);
    EXPECT_GE(changed, points * 9 / 10) << changed << " of " << points;
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(base);
}

} // namespace
