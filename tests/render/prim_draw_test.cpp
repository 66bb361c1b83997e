// Procedural primitives through the whole vector-unit path: meshes and particle sets built by the
// primitive module, sent in the frame's chain, run by the mesh and particle programs and drawn
// by the rasteriser; wire shapes through the 3-D line drawer. Pixels probed where the matrices
// put them.
#include "prim_fixture.hpp"
#include "src/render/tex_local.hpp"
#include "src/render/rzb_local.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/math/drive.hpp"
#include "src/render/mc.hpp"
#include "src/render/mc_local.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/rzb_view_local.hpp"
#include "src/render/tqx.hpp"

#include <cmath>

namespace {

// Must equal the colour that scene() passes to rzb_SetBGColor, since the checks for undrawn pixels
// compare against it.
constexpr Rgb kDrawBg{10, 20, 30};

// Four different colours, so a probed pixel tells which texel was sampled: (1, 0) is index 1,
// green, and (0, 1) is index 2, blue.
RGBA drawQuadTexel(int x, int y) {
    static const RGBA c[4] = {{250, 0, 0, 0}, {0, 250, 0, 0}, {0, 0, 250, 0}, {250, 250, 0, 0}};
    return c[y * 2 + x];
}
Rgb drawRgb(RGBA c) {
    return Rgb{c.r, c.g, c.b};
}

// A 2 x 2 mesh over local x0..x1, y0..y1; texture coordinates (column, row).
MESHOBJECT* quadMesh(float x0, float y0, float x1, float y1, uint64_t prim, uint32_t colour, int light) {
    // Creation can return null, which is passed on; the callers assert the result before drawing.
    MESHOBJECT* m = prim_InitMesh3D(2, 2, 0, prim, colour, light);
    if (!m) return nullptr;
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 2; x++) {
            // Vertices are stored row by row, so index 3 is the corner (x1, y1). With z = 0 and w
            // = 1 the flat matrix only shifts them by 2048.
            float* v = m->vertex[y * 2 + x];
            v[0] = x ? x1 : x0, v[1] = y ? y1 : y0, v[2] = 0, v[3] = 1;
            float* t = m->st[y * 2 + x];
            t[0] = float(x), t[1] = float(y), t[2] = 1, t[3] = 0;
        }
    return m;
}

void drawMesh(MESHOBJECT* m, const quvZoq0FMATRIX lc, const quvZoq0FMATRIX nl, int tex) {
    // The arrays filled by the caller reach the screen only through a packet. The update writes
    // just the packet of the buffer it is given, so it is repeated for each draw.
    prim_UpdateMesh3D(m, MESH_UPDATE_VERTEX | MESH_UPDATE_NORMAL | MESH_UPDATE_ST, buffer_ID);
    alignas(16) quvZoq0FMATRIX ls;
    flatScreenMatrix(ls);
    // prim_DispMesh3D takes the light matrices but no screen matrix, so the current matrix has to
    // be in place before the call.
    _SetCurrentMatrix(ls);
    dl_SetDLPriority(DL_NORMAL);
    prim_DispMesh3D(m, lc, nl, tex);
}

TEST_F(PrimTest, UnlitTexturedMeshDrawsItsTwoTrianglesAtTheProjectedCorners) {
    scene([] {
        const int tex = loadPicture("fxmesh", 2, 2, drawQuadTexel);
        MESHOBJECT* m = quadMesh(-32, -32, 32, 32, 0x1c, 0x80808080u, 0);
        ASSERT_NE(m, nullptr);
        drawMesh(m, matrixptr[UNIT], matrixptr[UNIT], tex);
        // The draw call itself selects the program and queues the texture, so both are checked
        // before frame() runs the lists.
        EXPECT_EQ(mcSelected[DL_NORMAL], int(MC_KIND_MESH));
        EXPECT_GT(texturetranssize, 0);
        frame();
        EXPECT_EQ(screenAt(-32, -32), drawRgb(drawQuadTexel(0, 0)));
        // Pixel 31 is the last one covered: the quad includes its left and top edge at -32 but not
        // the right and bottom edge at 32.
        EXPECT_EQ(screenAt(31, -32), drawRgb(drawQuadTexel(1, 0)));
        EXPECT_EQ(screenAt(-32, 31), drawRgb(drawQuadTexel(0, 1)));
        EXPECT_EQ(screenAt(31, 31), drawRgb(drawQuadTexel(1, 1)));
        // Both triangles: near the shared diagonal on either side.
        EXPECT_EQ(screenAt(-10, 8), drawRgb(drawQuadTexel(0, 1)));
        // The diagonal joins the upper right and lower left corners, where x + y is about 0. The
        // two probes have sums of -2 and +2, so a missing triangle would leave one of them in the
        // background colour.
        EXPECT_EQ(screenAt(10, -8), drawRgb(drawQuadTexel(1, 0)));
        for (auto [x, y] : {std::pair{-34, 0}, std::pair{33, 0}, std::pair{0, -34}, std::pair{0, 33}})
            EXPECT_EQ(screenAt(x, y), kDrawBg) << x << "," << y;
    });
}

// Light travelling along +z (onto faces whose normal is -z) at full strength, no ambient.
void frontLight(quvZoq0FMATRIX lc, quvZoq0FMATRIX nl) {
    std::memset(lc, 0, sizeof(quvZoq0FMATRIX));
    std::memset(nl, 0, sizeof(quvZoq0FMATRIX));
    // The first light's strength is minus the normal's z: normal (0, 0, -1) gives 1. The first row
    // of lc then turns that strength into white.
    nl[2][0] = -1.0f, nl[3][3] = 1.0f;
    lc[0][0] = lc[0][1] = lc[0][2] = 1.0f, lc[3][3] = 1.0f;
}

TEST_F(PrimTest, LitMeshBrightnessFollowsItsNormals) {
    scene([] {
        alignas(16) quvZoq0FMATRIX lc, nl;
        frontLight(lc, nl);
        MESHOBJECT* facing = quadMesh(-64, -20, -8, 20, 0x0c, 0xc8c8c880u, 1);
        MESHOBJECT* turned = quadMesh(8, -20, 64, 20, 0x0c, 0xc8c8c880u, 1);
        ASSERT_TRUE(facing && turned);
        // The turned normal leans 60 degrees away from the light and keeps unit length. Its
        // strength is cos 60 = 0.5, so the mesh colour 0xc8 = 200 comes out as 100.
        const float s = std::sin(float(M_PI) / 3), c = std::cos(float(M_PI) / 3);
        for (int i = 0; i < 4; i++) {
            const float f[4] = {0, 0, -1, 0}, t[4] = {s, 0, -c, 0};
            // All four vertices get the same normal, so the brightness is flat and one probe in
            // the middle of each mesh is enough. drawMesh copies the normals into the packet.
            std::memcpy(facing->normal[i], f, 16), std::memcpy(turned->normal[i], t, 16);
        }
        // Entry 22 (no highlight), then 24: the highlight saturates the face turned to the light.
        const int32_t spec = debug_specular_flag;
        for (int flag : {0, 1}) {
            debug_specular_flag = flag;
            drawMesh(facing, lc, nl, -1);
            drawMesh(turned, lc, nl, -1);
            frame();
            // Without the highlight the facing mesh shows 200 x 1 = 200; with it the channels
            // saturate at 255. The turned mesh stays near 100 in both passes.
            const int full = flag ? 255 : 200;
            EXPECT_EQ(screenAt(-36, 0), (Rgb{full, full, full})) << flag;
            const Rgb half = screenAt(36, 0);
            EXPECT_NEAR(half.r, 100, 1) << flag;
            EXPECT_EQ(half.g, half.r);
        }
        debug_specular_flag = spec;
    });
}

// 80 particles in ten columns and eight rows, 40 pixels apart; cell and alpha per particle.
struct Spark {
    float x, y, u, v;
    int alpha;
};
// For k = 13 the column is 3 and the row 1, giving x = -60, y = -100, cell (0.5, 0.5) and alpha
// 29. No two particles share an alpha, so a mix-up of particles would show in the colours.
Spark spark(int k) {
    const int i = k % 10, j = k / 10;
    return Spark{-180.0f + 40.0f * float(i), -140.0f + 40.0f * float(j), 0.5f * float(i % 2),
                 0.5f * float(j % 2), 16 + k};
}

// Writes the set's current packet through pac. An unpaused draw moves pac to the other packet, so
// the set has to be filled again before the next draw. n must not exceed the count the set was
// made with.
void fill(PARTICLEOBJECT* p, int n, Spark (*at)(int), float radius) {
    for (int k = 0; k < n; k++) {
        const Spark s = at(k);
        PARTICLEPACKET& e = p->pac[k];
        e.xyzr[0] = s.x, e.xyzr[1] = s.y, e.xyzr[2] = 0, e.xyzr[3] = radius;
        e.uvca[0] = s.u, e.uvca[1] = s.v, e.uvca[2] = 128.0f, e.uvca[3] = float(s.alpha);
    }
}

void drawParticles(PARTICLEOBJECT* p) {
    _UnitMatrix(matrixptr[VIEW_SCREEN]); // half-size = radius x size
    alignas(16) quvZoq0FMATRIX ls;
    flatScreenMatrix(ls);
    dl_SetDLPriority(DL_PARTICLE);
    prim_DispParticle(p, ls);
}

TEST_F(PrimTest, EightyParticlesLandAsSpritesWithTheirCellsAndAlphas) {
    scene([] {
        loadPicture("fxspark", 2, 2, drawQuadTexel);
        PARTICLEOBJECT* p = prim_InitParticle(80, 1.5f, 0.5f, 0.5f, 128, "fxspark", 0);
        ASSERT_NE(p, nullptr);
        // Radius 4 times the set's size 1.5. Sprites 12 pixels wide at a spacing of 40 cannot
        // overlap, so each pixel gets at most one particle.
        fill(p, 80, spark, 4.0f); // half-size 6 pixels
        drawParticles(p);
        EXPECT_EQ(mcSelected[DL_PARTICLE], int(MC_KIND_PARTICLE));
        frame();
        for (int k = 0; k < 80; k++) {
            const Spark s = spark(k);
            // The cell origin 0 or 0.5 times 2 gives texel column or row 0 or 1. A cell of 0.5 x
            // 0.5 covers one texel of the 2 x 2 picture, so the sprite has a single colour.
            const Rgb t = drawRgb(drawQuadTexel(int(s.u * 2), int(s.v * 2)));
            // The particle list adds the source times its alpha.
            const Rgb want{blend(t.r, 0, s.alpha, kDrawBg.r), blend(t.g, 0, s.alpha, kDrawBg.g),
                           blend(t.b, 0, s.alpha, kDrawBg.b)};
            const int x = int(s.x), y = int(s.y);
            EXPECT_EQ(screenAt(x, y), want) << k;
            // An offset of 5 lies inside the half-size of 6, and the offset of 8 used below lies
            // outside it.
            EXPECT_EQ(screenAt(x - 5, y + 5), want) << k;
            EXPECT_EQ(screenAt(x + 8, y), kDrawBg) << k;
            EXPECT_EQ(screenAt(x, y - 8), kDrawBg) << k;
        }
    });
}

Spark farLeft(int) {
    return Spark{-1048.0f, 0, 0, 0, 128}; // centre at screen x 1000: outside the guard
}
Spark justInside(int) {
    return Spark{-1018.0f, 0, 0, 0, 128}; // centre at screen x 1030
}

// The centre decides, not the sprite's extent. The lower guard limit in the particle packet is
// 1024, which lies between the two centres, 1000 and 1030.
TEST_F(PrimTest, ParticleOutsideTheGuardIsDropped) {
    scene([] {
        loadPicture("fxspark", 2, 2, drawQuadTexel);
        PARTICLEOBJECT* p = prim_InitParticle(1, 1.0f, 0.5f, 0.5f, 128, "fxspark", 0);
        ASSERT_NE(p, nullptr);
        // Radius 900 would reach the visible picture from either centre.
        fill(p, 1, farLeft, 900.0f);
        drawParticles(p);
        frame();
        // The probe is at screen x 2048 - 250 = 1798, while the sprite would reach 1000 + 900 =
        // 1900. Background here therefore means that the particle was dropped, and the second draw
        // shows that the probe can be lit.
        EXPECT_EQ(screenAt(-250, 0), kDrawBg);
        fill(p, 1, justInside, 900.0f);
        drawParticles(p);
        frame();
        const Rgb t = drawRgb(drawQuadTexel(0, 0));
        EXPECT_EQ(screenAt(-250, 0), (Rgb{blend(t.r, 0, 128, kDrawBg.r), blend(t.g, 0, 128, kDrawBg.g),
                                          blend(t.b, 0, 128, kDrawBg.b)}));
    });
}

// Perspective of the line tests: x, y = 2048 + 256 (x, y) / z.
constexpr float kDrawFocal = 256.0f;
// The eye values go into the translation of the world-to-view matrix, so they are the position of
// the world origin in view space.
void lineView(const float eye[3]) {
    _UnitMatrix(matrixptr[WORLD_VIEW]);
    for (int k = 0; k < 3; k++) matrixptr[WORLD_VIEW][3][k] = eye[k];
    quvZoq0FMATRIX& vs = matrixptr[VIEW_SCREEN];
    std::memset(vs, 0, sizeof vs);
    vs[0][0] = vs[1][1] = kDrawFocal;
    // These terms multiply z and are divided by w = z again, which leaves the constant centre
    // 2048. A view point (1, 0, 2) lands at x = (256 + 4096) / 2 = 2176, which is 2048 + 128.
    vs[2][0] = vs[2][1] = 2048.0f;
    vs[2][3] = 1.0f;
    vs[3][2] = 1000.0f;
    currentScreenWidth = ScreenWidth;
    currentScreenHeight = ScreenHeight;
}

// Projects a view-space point as lineView does and looks at the 3 x 3 pixels around it, which
// allows for rounding in the line drawer. False means that all nine show the background. vz must
// not be zero.
bool litNear(float vx, float vy, float vz) {
    const int x = int(std::lround(kDrawFocal * vx / vz)), y = int(std::lround(kDrawFocal * vy / vz));
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (!(screenAt(x + dx, y + dy) == kDrawBg)) return true;
    return false;
}

TEST_F(PrimTest, WireBoxDrawsItsTwelveEdges) {
    scene([] {
        // The box spans z 3 to 5. The sideways shift keeps the near and far edges from falling on
        // each other, so each edge can be probed by itself.
        const float eye[3] = {0.3f, 0.2f, 4.0f};
        lineView(eye);
        InitMatrixDrive();
        const float half[3] = {1, 1, 1};
        const int32_t white[4] = {255, 255, 255, 128};
        tqx_StartPacketPri(DL_DEBUG);
        prim_DispWireBox(half, white);
        tqx_EndPacket();
        frame();
        // Bits 0, 1 and 2 of a corner number choose the sign of x, y and z. The two ends of an
        // edge differ in one bit; corner 5 is (1, -1, 1) before the eye is added.
        static const int kEdge[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                         {7, 6}, {6, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
        auto corner = [&](int i, int k) { return ((i >> k & 1) ? 1.0f : -1.0f) + eye[k]; };
        for (const auto& e : kEdge) {
            float m[3];
            // The midpoint is taken in view space, and perspective keeps it on the drawn line.
            // Edge 0-1 gives (0.3, -0.8, 3), which is pixel offset (26, -68).
            for (int k = 0; k < 3; k++) m[k] = (corner(e[0], k) + corner(e[1], k)) / 2;
            EXPECT_TRUE(litNear(m[0], m[1], m[2])) << e[0] << "-" << e[1];
        }
        // The near face's middle stays clear.
        EXPECT_FALSE(litNear(eye[0], eye[1], eye[2] - 1));
    });
}

} // namespace
