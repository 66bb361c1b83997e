// Character cloth: a lattice without cylinders, the sweep onto a cylinder's entry side, the caps,
// the looped duplicate, the flutter drawn without wind, the floor clip and a point on an axis.
#include "tests/motion/cloth_fixture.hpp"
#include "tests/motion/motion_fixture.hpp"

#include "qr_config.hpp"
#include "src/motion/cloth4d.hpp"
#include "src/motion/cloth4d_local.hpp"
#include "src/motion/motion_field.hpp"

#include <array>
#include <cstring>

namespace {

struct Cloth4DTest : ClothTest {};

// An owner with identity joint matrices, and a cloth of strands whose tops hang at `top` from
// joint 0 with rest offsets `next`.
struct Skirt {
    MotionFigure fig{3, 5};
    std::vector<ChainUV> uv;
    std::vector<ChainFixPoint2> fix;
    ClothGridInfo2 def{};
    ClothElem2* cloth = nullptr;
    Skirt(std::vector<std::array<float, 3>> top, std::vector<std::array<float, 3>> next, int v, int loop,
          float len, float uLen, const CylinderInfo* cyls) {
        for (auto& m : fig.matrices) {
            std::memset(m.data(), 0, sizeof(float) * 16);
            m[0] = m[5] = m[10] = m[15] = 1.0f;
        }
        uv.assign(size_t(v), ChainUV{0.5f, 0.25f});
        for (size_t i = 0; i < top.size(); i++) {
            ChainFixPoint2 f{};
            f.len = len;
            for (int k = 0; k < 3; k++) f.pos[k] = top[i][size_t(k)], f.nextDir[k] = next[i][size_t(k)];
            f.pos[3] = 1.0f;
            f.norm[0] = 1.0f;
            f.cls[0] = {0, 1.0f};
            f.cls[1] = {-1, 0.0f};
            f.cuv = uv.data();
            fix.push_back(f);
        }
        def = {int(top.size()), v, loop, {128, 128, 128, 128}, nullptr, fix.data(), uLen};
        cloth = InitCloth4D(&fig.gobj, &def, cyls);
    }
    float* at(int u, int v) { return cloth->verts[u][v]; }
    void step(float g = 0.0f) { GetCloth4D(cloth, g, 1.0f); }
};

// A cylinder along world x through the origin (the local frame's quarter turn about z lays its
// axis on the joint's x axis), radius 5.
constexpr CylinderInfo cyl(float min, float max) {
    return CylinderInfo{0, min, max, 5.0f, 0, {0, 0, 0, 1}, 1.0f, 0.0f};
}
constexpr CylinderInfo kEnd{-1, 0, 0, 0, 0, {0, 0, 0, 0}, 0, 0};

TEST_F(Cloth4DTest, CreationCopiesScalesAndSetsTheTextureCoordinates) {
    const CylinderInfo list[] = {cyl(-50, 50), kEnd};
    Skirt s({{0, -20, 0}}, {{0, 10, 0}}, 3, 0, 50, 10, list);
    ASSERT_NE(s.cloth, nullptr);
    EXPECT_EQ(s.cloth->nbCyls, 1);
    EXPECT_EQ(s.cloth->cylFixNode[0], 0);
    EXPECT_FLOAT_EQ(s.cloth->cylInfo[0]._2ColRadInv, 0.1f);
    EXPECT_EQ(s.cloth->cylSwitch, 1);
    EXPECT_EQ(s.cloth->counter, 0);
    EXPECT_EQ(s.cloth->mesh->prim, 0x4Cu);
    const float* st = s.cloth->mesh->st[1];
    EXPECT_EQ(st[0], 0.5f);
    EXPECT_EQ(st[1], 0.75f);
    Skirt none({{0, -20, 0}}, {{0, 10, 0}}, 3, 0, 50, 10, nullptr);
    EXPECT_EQ(none.cloth->nbCyls, 0);
    EXPECT_EQ(none.cloth->cylSwitch, 0);
}

TEST_F(Cloth4DTest, WithoutCylindersItIsALatticeOfPulls) {
    // A cylinder that nothing reaches changes nothing.
    const CylinderInfo far[] = {{0, -5, 5, 2.0f, 0, {0, 0, 500, 1}, 1.0f, 0.0f}, kEnd};
    const std::vector<std::array<float, 3>> top = {{-10, -20, 0}, {0, -20, 0}, {10, -20, 0}};
    const std::vector<std::array<float, 3>> next = {{-3, 6, 0}, {0, 6, 0}, {3, 6, 0}};
    Skirt a(top, next, 6, 0, 6, 8, nullptr), b(top, next, 6, 0, 6, 8, far);
    for (int i = 0; i < 20; i++) {
        qr_srand(11);
        a.step(3.0f);
        qr_srand(11);
        b.step(3.0f);
    }
    for (int u = 0; u < 3; u++)
        for (int v = 0; v < 6; v++) {
            for (int k = 0; k < 3; k++) EXPECT_NEAR(a.at(u, v)[k], b.at(u, v)[k], 1e-3f) << u << " " << v;
            if (v) {
                EXPECT_LE(clothDist(a.at(u, v), a.at(u, v - 1)), 6.0f + 1e-3f);
            }
        }
    EXPECT_TRUE(allFinite(a.cloth->verts, 3, 6));
}

TEST_F(Cloth4DTest, SweepLandsOnTheEntrySideAndStopsThePoint) {
    struct Case {
        const char* name;
        float min, max;
        bool hit;
    } cases[] = {{"within the caps", -50, 50, true},
                 {"beyond the bottom cap", 10, 50, false},
                 {"beyond the top cap", -50, -10, false}};
    for (const Case& c : cases) {
        const CylinderInfo list[] = {cyl(c.min, c.max), kEnd};
        // The free point is put at top + rest offset, (0, 20, 0): through the axis from (0, -30, 0).
        Skirt s({{0, -20, 0}}, {{0, 40, 0}}, 2, 0, 100, 10, list);
        s.at(0, 1)[1] = -30.0f;
        s.step();
        const float* p = s.at(0, 1);
        const float* w = s.cloth->velos[0][1];
        if (c.hit) {
            EXPECT_NEAR(p[1], -5.0f, 1e-4f) << c.name << ": on the surface, on the side it came from";
            EXPECT_NEAR(p[0], 0.0f, 1e-4f);
            for (int k = 0; k < 3; k++) EXPECT_EQ(w[k], 0.0f) << c.name;
        } else {
            EXPECT_NEAR(p[1], 20.0f, 1e-4f) << c.name << ": untouched";
            EXPECT_NEAR(w[1], 50.0f, 1e-4f) << c.name;
        }
    }
}

TEST_F(Cloth4DTest, ClipCylinderCollisionCases) {
    cloth4dScp[0][3] = -10.0f; // min
    cloth4dScp[1][3] = -10.0f; // -max
    cloth4dCylinderRadiusSquare = 25.0f;
    struct Case {
        std::array<float, 3> from, to;
        int hit;
        float hx, hz;
    } cases[] = {
        {{-10, 0, 0}, {10, 0, 0}, 1, -1, 0},     // through the axis: one unit back toward the start
        {{0, 0, 8}, {0, 0, -8}, 1, 0, 1},        // the other way round
        {{-10, 0, 6}, {10, 0, 6}, -1, 0, 0},     // beside the cylinder
        {{-10, 20, 0}, {10, 20, 0}, -1, 0, 0},   // both above the top cap
        {{-10, -20, 0}, {10, -20, 0}, -1, 0, 0}, // both below the bottom cap
        {{-10, 0, 0}, {-2, 0, 0}, -1, 0, 0},     // stops short of the axis plane
        {{3, 0, 0}, {3, 0, 0}, -1, 0, 0},        // no motion at all
    };
    for (const Case& c : cases) {
        alignas(16) quvZoq0FVECTOR o = {c.from[0], c.from[1], c.from[2], 1},
                                   n = {c.to[0], c.to[1], c.to[2], 1}, h;
        ASSERT_EQ(clipCylinderCollision(o, n, h), c.hit) << c.from[0] << " " << c.from[2];
        if (c.hit == 1) {
            EXPECT_NEAR(h[0], c.hx, 1e-5f);
            EXPECT_NEAR(h[2], c.hz, 1e-5f);
        }
    }
}

TEST_F(Cloth4DTest, LoopedDuplicateCopiesStrandZero) {
    Skirt s({{-10, -20, 0}, {10, -20, 0}, {0, -20, 10}, {99, 99, 99}},
            {{0, 6, 0}, {0, 6, 0}, {0, 6, 0}, {5, 5, 5}}, 4, 1, 6, 15, nullptr);
    for (int i = 0; i < 5; i++) {
        s.step(2.0f);
        for (int v = 0; v < 4; v++)
            for (int k = 0; k < 4; k++) {
                ASSERT_EQ(s.at(3, v)[k], s.at(0, v)[k]) << v;
                ASSERT_EQ(s.cloth->norms[3][v][k], s.cloth->norms[0][0][k]);
            }
    }
}

TEST_F(Cloth4DTest, WithoutWindTheFlutterIsStillDrawn) {
    struct Case {
        int strands, points, loop;
    } cases[] = {{1, 4, 0}, {3, 5, 0}, {4, 3, 1}};
    for (const Case& c : cases) {
        std::vector<std::array<float, 3>> top, next;
        for (int i = 0; i < c.strands; i++) top.push_back({float(i) * 5, -20, 0}), next.push_back({0, 5, 0});
        Skirt s(top, next, c.points, c.loop, 5, 5, nullptr);
        const int simulated = c.loop ? c.strands - 1 : c.strands;
        qr_srand(3);
        s.step(1.0f);
        // The first edition draws three values per free point; the later one a table of 11 vectors.
        const int draws = kLater ? 33 : 3 * simulated * (c.points - 1);
        const int after = qr_rand();
        EXPECT_EQ(after, randAfter(3, draws)) << c.strands << "x" << c.points;
    }
}

TEST_F(Cloth4DTest, FloorClipOnlyUnderTheMotionFlag) {
    for (int flag : {0, 1}) {
        Skirt s({{0, -20, 0}}, {{0, 40, 0}}, 2, 0, 100, 10, nullptr);
        s.fig.st().motionKind = 0;
        s.fig.kinds[0].clothFloorCollision = flag & 1;
        s.fig.use();
        motionSetPlane(s.fig.geo().lastPlane, 0, -1, 0, 0); // the floor at y 0, below it y > 0
        s.step();
        EXPECT_NEAR(s.at(0, 1)[1], flag ? 0.0f : 20.0f, 1e-4f) << flag;
    }
}

TEST_F(Cloth4DTest, PointsOnACylinderAxisStayFinite) {
    const CylinderInfo list[] = {cyl(-50, 50), kEnd};
    // Strand 1's free point lands on the axis; strand 0's inside the cylinder beside it.
    Skirt s({{-3, -20, 0}, {3, -20, 0}}, {{0, 20, 0}, {-3, 20, 0}}, 2, 0, 100, 10, list);
    for (int u = 0; u < 2; u++) std::memcpy(s.at(u, 1), s.at(u, 0), 12);
    s.at(1, 1)[0] = 0.0f, s.at(1, 1)[1] = 0.0f;
    for (int i = 0; i < 3; i++) s.step();
    EXPECT_TRUE(allFinite(s.cloth->verts, 2, 2));
    EXPECT_TRUE(allFinite(s.cloth->velos, 2, 2));
    for (int u = 0; u < 2; u++) {
        const float* p = s.at(u, 1);
        EXPECT_GE(p[1] * p[1] + p[2] * p[2], 25.0f - 1e-3f)
            << "strand " << u << " pushed out of the cylinder";
    }
    // A width of 3 inside a radius of 5: the point pulled toward a neighbour on the axis cannot
    // be wrapped around it (no direction to wrap from) and keeps the plain pull.
    Skirt w({{0, -20, 0}, {0, -20, 20}}, {{0, 20, 0}, {0, 20, 0}}, 2, 0, 100, 3, list);
    for (int u = 0; u < 2; u++) std::memcpy(w.at(u, 1), w.at(u, 0), 12);
    w.step();
    EXPECT_TRUE(allFinite(w.cloth->verts, 2, 2));
    EXPECT_TRUE(allFinite(w.cloth->velos, 2, 2));
    EXPECT_NEAR(clothDist(w.at(1, 1), w.at(0, 1)), 3.0f, 1e-3f);
}

TEST_F(Cloth4DTest, PlaneOperations) {
    alignas(16) const quvZoq0FVECTOR plane = {0, 1, 0, -10}; // in front: y > 10
    alignas(16) const quvZoq0FVECTOR seg[2] = {{0, 20, 0, 1}, {4, 0, 0, 1}},
                                     back[2] = {{0, 0, 0, 1}, {0, 20, 0, 1}};
    alignas(16) quvZoq0FVECTOR x;
    getCrossPoint(x, seg, plane);
    EXPECT_FLOAT_EQ(x[0], 2.0f);
    EXPECT_FLOAT_EQ(x[1], 10.0f);
    EXPECT_EQ(checkOverThePlane(seg[0], plane), 1);
    EXPECT_EQ(checkOverThePlane(seg[1], plane), 0);
    EXPECT_EQ(checkFrontAcross(seg, plane), 1);
    EXPECT_EQ(checkFrontAcross(back, plane), 0);
    alignas(16) const quvZoq0FVECTOR on[2] = {{0, 10, 0, 1}, {0, 5, 0, 1}};
    EXPECT_EQ(checkFrontAcross(on, plane), 1) << "a first point on the plane counts as in front";
}

TEST_F(Cloth4DTest, LaterModeOneTurnsTheRestDirectionRowByRow) {
    if constexpr (!kLater) GTEST_SKIP() << "the later edition's call";
    Skirt s({{0, -20, 0}}, {{0, 10, 0}}, 4, 0, 10, 10, nullptr);
    Quaternion q1, q2;
    SetIdentityQuaternion(q1);
    SetQuaternionByAxisRotate(q2, 8192, 0, 0, 1); // an eighth of a turn about z a row
    GetCloth4DWithOrient(s.cloth, q1, q2, 0.0f, 0.0f);
    // Row 1 takes the rest offset turned once: away from straight down.
    const float* p = s.at(0, 1);
    EXPECT_NEAR(clothDist(p, s.at(0, 0)), 10.0f, 1e-3f);
    EXPECT_GT(std::fabs(p[0]), 5.0f);
    // Factor A 0 gives every row the whole rest offset; 1 only the first row.
    for (float A : {0.0f, 1.0f}) {
        Skirt t({{0, -20, 0}}, {{0, 10, 0}}, 3, 0, 10, 10, nullptr);
        t.at(0, 2)[0] = 30.0f, t.at(0, 2)[1] = -10.0f;
        GetCloth4DWithFactor(t.cloth, 0.0f, 0.0f, A, 1.0f);
        if (A == 0.0f)
            EXPECT_NEAR(t.at(0, 2)[0], 0.0f, 1e-4f);
        else
            EXPECT_GT(t.at(0, 2)[0], 5.0f);
    }
}

} // namespace
