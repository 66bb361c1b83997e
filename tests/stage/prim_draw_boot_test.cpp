// Procedural primitives on the booted program: after the title's bring-up an object linked into
// the display pass draws a lit grid mesh and a set of 80 particles each frame, as the effects
// do; the dumped frames show the mesh and every particle where the world-to-screen matrix puts
// them, and nothing elsewhere.
#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjdl.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/matrix.hpp"
#include "src/render/dl.hpp"
#include "src/render/mc.hpp"
#include "src/render/prim.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_local.hpp"
#include "src/render/tex.hpp"
#include "stage/stage_fixture.hpp"
#include "support/dumped_frame.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr int kPrimCreateFrame = 60, kPrimLastFrame = 66;
constexpr int kGrid = 6;
constexpr float kMeshX0 = -150, kMeshX1 = -30, kMeshY0 = -60, kMeshY1 = 60;

MESHOBJECT* mesh;
PARTICLEOBJECT* sparks;
int drawnFrames;

// Particle k: ten columns and eight rows on the right half, 14 units apart.
void sparkAt(int k, float out[3]) {
    out[0] = 20.0f + 14.0f * float(k % 10), out[1] = -56.0f + 16.0f * float(k / 10), out[2] = 0.0f;
}

void dispPrimitives(GObj*) {
    alignas(16) quvZoq0FMATRIX lc, nl;
    std::memset(lc, 0, sizeof lc), std::memset(nl, 0, sizeof nl);
    nl[2][0] = -1.0f, nl[3][3] = 1.0f; // a light along +z onto the mesh (normal -z)
    lc[0][0] = lc[0][1] = lc[0][2] = 1.0f, lc[3][3] = 1.0f;
    prim_UpdateMesh3D(mesh, MESH_UPDATE_VERTEX | MESH_UPDATE_MAKENORMAL | MESH_UPDATE_ST, buffer_ID);
    _PushCurrentMatrix();
    _SetCurrentMatrix(matrixptr[WORLD_SCREEN]);
    dl_SetDLPriority(DL_NORMAL);
    prim_DispMesh3D(mesh, lc, nl, -1);
    _PopCurrentMatrix();
    for (int k = 0; k < kParticleObjectMax; k++) {
        PARTICLEPACKET& e = sparks->pac[k];
        sparkAt(k, e.xyzr);
        e.xyzr[3] = 1.0f;
        e.uvca[0] = e.uvca[1] = 0.0f, e.uvca[2] = 128.0f, e.uvca[3] = 128.0f;
    }
    dl_SetDLPriority(DL_PARTICLE);
    prim_DispParticle(sparks, matrixptr[WORLD_SCREEN]);
    drawnFrames++;
}

void createPrimitives() {
    mesh = prim_InitMesh3D(kGrid, kGrid, 0, 0x0c, 0xe0e0e080u, 1);
    ASSERT_NE(mesh, nullptr);
    for (int y = 0; y < kGrid; y++)
        for (int x = 0; x < kGrid; x++) {
            float* v = mesh->vertex[y * kGrid + x];
            v[0] = kMeshX0 + (kMeshX1 - kMeshX0) * float(x) / (kGrid - 1);
            v[1] = kMeshY0 + (kMeshY1 - kMeshY0) * float(y) / (kGrid - 1);
            v[2] = 0.0f, v[3] = 1.0f;
        }
    sparks = prim_InitParticle(kParticleObjectMax, 3.0f, 1.0f, 1.0f, 128, "fxquad", 0);
    ASSERT_NE(sparks, nullptr);
    GObj* g = isysGObjAdd(nullptr, 0, 0);
    ASSERT_NE(g, nullptr);
    g->active = 1;
    isysGObjLinkObjDL(g, dispPrimitives, 0, 0, 0xffffffffu);
}

std::array<float, 2> toPicture(const float p[3], const Picture& pic) {
    alignas(16) quvZoq0FVECTOR v = {p[0], p[1], p[2], 1.0f}, r;
    _ApplyMatrix(r, matrixptr[WORLD_SCREEN], v);
    return {r[0] / r[3] - 2048.0f + float(pic.w) / 2.0f, r[1] / r[3] - 2048.0f + float(pic.h) / 2.0f};
}

int colourDiff(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

TEST(PrimDrawBoot, MeshAndEightyParticlesFromTheDisplayPass) {
    const std::string dir = std::string(QR_TEST_TMP) + "/prim_draw_boot_" + std::to_string(getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    drawnFrames = 0;
    alignas(16) quvZoq0FMATRIX worldScreen{};
    const std::string log = stagetest::bootGame(
        kPrimLastFrame,
        [&](int f) {
            if (f == kPrimLastFrame - 1) _CopyMatrix(worldScreen, matrixptr[WORLD_SCREEN]);
            // The title's room leaves the picture and the view is set a few frames early, so
            // that the frame before the primitives differs from the last one only by them.
            if (f == kPrimCreateFrame - 4) {
                std::vector<GObj*> room;
                for (GObj* g = isysGObjSearchFromObjKindID_begin(OBJKIND_SOBJ); g;
                     g = isysGObjSearchFromObjKindID_next(g))
                    room.push_back(g);
                for (GObj* g : room) isysGObjRemove(g);
                stagetest::clearStageAnimations();
                stagetest::endBootLogo();
                static const float eye[4] = {0.0f, 0.0f, -400.0f, 1.0f}, origin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                stagetest::holdView(eye, origin);
            }
            if (f == kPrimCreateFrame) createPrimitives();
        },
        dir);
    EXPECT_GE(drawnFrames, kPrimLastFrame - kPrimCreateFrame - 1) << log;
    EXPECT_EQ(log.find("prim_"), std::string::npos) << log;
    Picture before, after;
    ASSERT_TRUE(readPng(frameName(dir, kPrimCreateFrame - 1), before));
    ASSERT_TRUE(readPng(frameName(dir, kPrimLastFrame), after));
    _CopyMatrix(matrixptr[WORLD_SCREEN], worldScreen);
    auto changed = [&](float x, float y) {
        return colourDiff(after.at(int(x), int(y)), before.at(int(x), int(y))) > 30;
    };
    // The mesh: inside its corners, not beyond them.
    const float c0[3] = {kMeshX0, kMeshY0, 0}, c1[3] = {kMeshX1, kMeshY1, 0};
    const auto a = toPicture(c0, after), b = toPicture(c1, after);
    ASSERT_LT(a[0] + 20, b[0]);
    ASSERT_LT(a[1] + 20, b[1]);
    const float mx = (a[0] + b[0]) / 2, my = (a[1] + b[1]) / 2;
    for (auto [x, y, inside] : std::vector<std::tuple<float, float, bool>>{{a[0] + 3, my, true},
                                                                           {b[0] - 3, my, true},
                                                                           {mx, a[1] + 3, true},
                                                                           {mx, b[1] - 3, true},
                                                                           {mx, my, true},
                                                                           {a[0] - 4, my, false},
                                                                           {mx, a[1] - 4, false},
                                                                           {mx, b[1] + 4, false}})
        EXPECT_EQ(changed(x, y), inside) << "mesh probe " << x << "," << y;
    // Every particle at its projected centre; the gaps between them stay as they were.
    for (int k = 0; k < kParticleObjectMax; k++) {
        float p[3];
        sparkAt(k, p);
        const auto s = toPicture(p, after);
        EXPECT_TRUE(changed(s[0], s[1])) << "particle " << k << " at " << s[0] << "," << s[1];
        p[1] += 8.0f;
        const auto g = toPicture(p, after);
        EXPECT_FALSE(changed(g[0], g[1])) << "gap below particle " << k;
    }
    if (!std::getenv("KEEPDBG")) std::filesystem::remove_all(dir);
}

} // namespace
