// Model drawing on the booted program: after the title's bring-up a placed-object kind (SOBJ)
// carrying the title pack's cube is created in front of the camera; the object manager's display
// pass registers it and the dumped frame shows the lit, textured cube.
#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dobj.hpp"
#include "src/render/pobj.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gobj_create.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kCubeRow = 1441;
constexpr int kCreateFrame = 60, kLastFrame = 64;

int kindRow(const char* name) {
    for (int i = 0; i < kObjKindRows; i++)
        if (std::string(objKindData[size_t(i)].name) == name) return i;
    return -1;
}

int diff(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(ModelDrawBoot, PlacedCubeIsDrawnByTheDisplayPass) {
    const std::string dir = std::string(QR_TEST_TMP) + "/model_draw_boot_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int sobj = kindRow("SOBJ");
    ASSERT_GE(sobj, 0);
    int32_t drawn = 0;
    stagetest::bootGame(
        kLastFrame,
        [&](int f) {
            if (f == kLastFrame - 1) drawn = packets;
            if (f != kCreateFrame) return;
            // The title stage sets no camera of its own: look at the origin from 400 units away.
            static const float eye[4] = {0.0f, 0.0f, -400.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            camera_SetFixedView(eye, origin);
            SObjSimpleSetting g{};
            g.pos[3] = 1.0f;
            g.scale[0] = g.scale[1] = g.scale[2] = g.scale[3] = 1.0f;
            GObj* gop = CreateGObj(&objKindData[size_t(sobj)], sobj, 0, 0, 0);
            ASSERT_NE(gop, nullptr);
            gop->d.dobj = CSVSYSTEM_InitDObj(kCubeRow, &g);
            ASSERT_NE(gop->d.dobj->polygon, nullptr);
        },
        dir);
    EXPECT_GT(drawn, 0);
    Picture before, after;
    ASSERT_TRUE(readPng(frameName(dir, kCreateFrame - 1), before));
    ASSERT_TRUE(readPng(frameName(dir, kLastFrame), after));
    const int cx = after.w / 2, cy = after.h / 2;
    const auto c = after.at(cx, cy);
    std::printf("centre before %d %d %d after %d %d %d\n", before.at(cx, cy)[0], before.at(cx, cy)[1],
                before.at(cx, cy)[2], c[0], c[1], c[2]);
    EXPECT_GT(diff(c, before.at(cx, cy)), 30);
    // The corners stay background.
    for (auto [x, y] : {std::pair{4, 4}, std::pair{after.w - 5, after.h - 5}})
        EXPECT_LE(diff(after.at(x, y), before.at(x, y)), 6) << x << "," << y;
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(dir);
}

} // namespace
