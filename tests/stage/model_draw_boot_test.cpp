// Model drawing on the booted program: after the title's bring-up its room is removed and a
// placed-object kind (SOBJ) carrying the title pack's cube is created in front of the camera; the object
// manager's display pass registers it and the dumped frame shows the lit, textured cube, its near face as
// bright as n . L of the stage's flat light.
#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dobj.hpp"
#include "src/render/light.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/pobj.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/stage/csvsystem.hpp"
#include "src/stage/gobj_create.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <unistd.h>

#include <cmath>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kCubeRow = 1441;
// The light is set at the creation (90 degrees off the face's normal: ambient only), turned to
// 60 degrees and then straight on; a change shows two frames later. The highlight program stays off
// until kSpecularFrame, so the pictures before it are diffuse only.
constexpr int kClearFrame = 50, kCreateFrame = 60, kAmbientFrame = 64, kTurnFrame = 64, kTurnedFrame = 67,
              kFullFrame = 67, kDiffuseFrame = 70, kSpecularFrame = 70, kLastFrame = 73;

int kindRow(const char* name) {
    for (int i = 0; i < kObjKindRows; i++)
        if (std::string(objKindData[size_t(i)].name) == name) return i;
    return -1;
}

// The stage's flat lights: one travelling at deg off +z (towards the cube's near face, normal -z),
// the others dark, no ambient colour.
void flatLight(int deg) {
    const float t = float(deg * M_PI / 180);
    for (int k = 0; k < 3; k++) {
        const float c = k == 0 ? 0.5f : 0.0f;
        float* col = GlobalStageSetting.ParallelColor[k];
        col[0] = col[1] = col[2] = c, col[3] = 1.0f;
        float* dir = GlobalStageSetting.ParallelVector[k];
        dir[0] = std::sin(t), dir[1] = 0.0f, dir[2] = std::cos(t), dir[3] = 0.0f;
    }
    for (int i = 0; i < 3; i++) GlobalStageSetting.AmbientColor[i] = 0.0f;
    light_AddLight(nullptr, 0, LIGHT_FLAT);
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
    // Screen extent of the cube's near face (x0, y0, x1, y1 in pixels of the picture).
    float face[4] = {0, 0, 0, 0};
    stagetest::bootGame(
        kLastFrame,
        [&](int f) {
            if (f == kLastFrame - 1) {
                drawn = packets;
                for (int k = 0; k < 2; k++) {
                    alignas(16) quvZoq0FVECTOR v = {k ? 40.0f : -40.0f, k ? 40.0f : -40.0f, -40.0f, 1.0f}, r;
                    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
                    face[2 * k] = r[0] / r[3] - 2048.0f + float(ScreenWidth) / 2.0f;
                    face[2 * k + 1] = r[1] / r[3] - 2048.0f + float(ScreenHeight) / 2.0f;
                }
            }
            // The title's own room leaves the picture first.
            if (f == kClearFrame) {
                std::vector<GObj*> room;
                for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_SOBJ); g;
                     g = isysGObjSearchFromObjKindID_next(g))
                    room.push_back(g);
                for (GObj* g : room) isysGObjRemove(g);
                stagetest::clearStageAnimations();
                stagetest::endBootLogo();
            }
            if (f == kTurnFrame) flatLight(60);
            if (f == kFullFrame) flatLight(0);
            if (f == kSpecularFrame) debug_specular_flag = 1;
            if (f != kCreateFrame) return;
            debug_specular_flag = 0;
            flatLight(90);
            // The title stage sets no camera of its own: look at the origin from 400 units away.
            static const float eye[4] = {0.0f, 0.0f, -400.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
            stagetest::holdView(eye, origin);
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
    Picture before, ambient, turned, diffuse, after;
    ASSERT_TRUE(readPng(frameName(dir, kCreateFrame - 1), before));
    ASSERT_TRUE(readPng(frameName(dir, kAmbientFrame), ambient));
    ASSERT_TRUE(readPng(frameName(dir, kTurnedFrame), turned));
    ASSERT_TRUE(readPng(frameName(dir, kDiffuseFrame), diffuse));
    ASSERT_TRUE(readPng(frameName(dir, kLastFrame), after));
    const int cx = after.w / 2, cy = after.h / 2;
    const auto c = diffuse.at(cx, cy);
    EXPECT_GT(diff(c, before.at(cx, cy)), 30);
    // The same texel: the light's part at 60 degrees off the face's normal is half of it straight on
    // (n . L = 0.5), at 90 degrees only what the stage lends besides remains. The colour is truncated
    // to whole levels twice (the vertex colour, then its product with the texel): up to 3 levels.
    const auto a = ambient.at(cx, cy), t = turned.at(cx, cy);
    EXPECT_GT(diff(c, a), 60);
    for (size_t k = 0; k < 3; k++) EXPECT_NEAR(t[k] - a[k], (c[k] - a[k]) * 0.5, 3) << k;
    // With the highlight program (the default switch) the light straight on brightens the face
    // beyond its diffuse share: the highlight grows with the normal's turn toward the half-way
    // vector, not with n . L, which is why the pictures above are taken without it.
    const auto h = after.at(cx, cy);
    for (size_t k = 0; k < 3; k++) EXPECT_GT(h[k], c[k] + 10) << k;
    // Inside the near face's edges the cube, outside them the background.
    ASSERT_LT(face[0] + 20, face[2]);
    ASSERT_LT(face[1] + 20, face[3]);
    const int x0 = int(face[0]), y0 = int(face[1]), x1 = int(face[2]), y1 = int(face[3]);
    for (auto [x, y, inside] :
         {std::tuple{x0 + 3, cy, true}, std::tuple{x1 - 3, cy, true}, std::tuple{cx, y0 + 3, true},
          std::tuple{cx, y1 - 3, true}, std::tuple{x0 - 3, cy, false}, std::tuple{x1 + 3, cy, false},
          std::tuple{cx, y0 - 3, false}, std::tuple{cx, y1 + 3, false}})
        EXPECT_EQ(diff(after.at(x, y), before.at(x, y)) > 30, inside) << x << "," << y;
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(dir);
}

} // namespace
