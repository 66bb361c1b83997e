// Grid cloth: creation, the across step for one, two and looped strands, the flutter drawn
// without wind, the walls, the degenerate bend and the reset.
#include "tests/motion/cloth_fixture.hpp"

#include "src/debug/debug_vars.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/motion/motion_field.hpp"
#include "src/render/collision_types.hpp"
#include "src/render/dobj.hpp"
#include "support/stdout_capture.hpp"

#include <array>
#include <string>

namespace {

// A cloth of u strands of v points, strand i hanging straight down from (x[i], 0, 0).
struct GridCloth {
    std::vector<ChainSkeltonFixPoint> fix;
    // The second entry only ends the list. def[0] keeps a raw pointer into fix, so fix must not be
    // resized once the constructor has run, though a test may edit its elements in place and the
    // next step will read them.
    ClothGridInfo def[2];
    ClothInfo* info = nullptr;
    GridCloth(std::vector<float> x, int v, float uLen, float vLen, int loop = 0, float weight = 0.0f) {
        fix.resize(x.size());
        for (size_t i = 0; i < x.size(); i++) {
            fix[i] = ChainSkeltonFixPoint{};
            fix[i].skel = -1;
            fix[i].vLen = vLen;
            fix[i].point[0] = x[i], fix[i].point[3] = 1.0f;
            // point2 is the bottom pin, a full strand length below the top one: with vLen 10 and 5
            // points it lies at y = 40. It matters when step is asked for the double fix.
            fix[i].point2[0] = x[i], fix[i].point2[1] = vLen * float(v - 1), fix[i].point2[3] = 1.0f;
        }
        def[0] = {int(x.size()), uLen, v, loop, fix.data(), nullptr, weight};
        def[1] = {-1, 0, 0, 0, nullptr, nullptr, 0};
        info = InitClothes(def);
        // Overwrites the starting positions with known ones. With vLen 10 and 4 points, a strand's
        // y values are 0, 5, 10 and 15, so the links begin slack and can move before their length
        // limits them.
        for (size_t i = 0; i < x.size(); i++)
            for (int j = 0; j < v; j++) {
                float* p = elem().verts[i][j];
                p[0] = x[i], p[1] = 0.5f * vLen * float(j), p[2] = 0.0f; // links half stretched
            }
    }
    ClothElem& elem() { return info->clothes[0]; }
    float* at(int u, int v) { return elem().verts[u][v]; }
    // Advances the first cloth by one step. The unit matrix leaves the fixed points in the
    // coordinates the constructor gave them, so tests compare positions directly.
    void step(int doubleFix = 0, GObj* col = nullptr) {
        alignas(16) quvZoq0FMATRIX m;
        _UnitMatrix(m);
        GetClothAnimation(elem().verts, elem().velos, nullptr, m, def, 0, col, doubleFix);
    }
};

TEST_F(ClothTest, CreationBuildsTheMeshAndViews) {
    GridCloth c({0, 10, 20}, 4, 10, 10);
    ASSERT_NE(c.info, nullptr);
    ASSERT_EQ(c.info->nbClothes, 1);
    ClothElem& e = c.elem();
    EXPECT_EQ(e.mesh->prim, 0x4Cu);
    EXPECT_EQ(e.mesh->color, 0xFFFFFF80u);
    EXPECT_EQ(e.texEnable, 0);
    for (int u = 0; u < 3; u++) {
        // The strand rows are views into one mesh array, four points apart: strand 2 starts at
        // vertex 8. A write through verts therefore changes the mesh itself.
        EXPECT_EQ(e.verts[u], e.mesh->vertex + u * 4);
        for (int v = 0; v < 4; v++) EXPECT_EQ(e.hitPlane[u][v], -1);
    }
    // SetUp clears the registry before each test, so a count of one can only come from the cloth
    // above.
    EXPECT_EQ(GetClothRegistryCount(), 1);
    EXPECT_EQ(GetClothRegistry(0)->verts, e.verts);
    // A texture name picks the textured primitive; one not loaded leaves the cloth untextured.
    ChainSkeltonFixPoint fp{};
    fp.vLen = 5;
    fp.point[3] = 1;
    const ClothGridInfo tex[2] = {{1, 1, 3, 0, &fp, "no_such_cloth", 1}, {-1, 0, 0, 0, nullptr, nullptr, 0}};
    // The flag is raised only around InitClothes, whose log is checked below, and is lowered again
    // because it is global to the other tests.
    debug_printf_flag = 1;
    stdoutCaptureBegin();
    ClothInfo* t = InitClothes(tex);
    const std::string log = stdoutCaptureEnd();
    debug_printf_flag = 0;
    ASSERT_EQ(t->nbClothes, 1);
    EXPECT_EQ(t->clothes[0].mesh->prim, 0x5Cu);
    EXPECT_EQ(t->clothes[0].mesh->color, 0x80808080u);
    // The primitive follows the name in the definition, while texEnable stays 0 because no such
    // texture is loaded.
    EXPECT_EQ(t->clothes[0].texEnable, 0);
    EXPECT_NE(log.find("\033[36mALLOC CLOTHES\033[m\n"), std::string::npos) << log;
    EXPECT_NE(log.find("no_such_cloth"), std::string::npos);
}

TEST_F(ClothTest, AcrossStepByStrandCount) {
    // Strands 100 apart with a rest width of 1: every across pull that runs moves a point.
    struct Case {
        const char* name;
        std::vector<float> x;
        int loop;
        std::vector<bool> moved; // per strand: its free points left their column
    } cases[] = {
        {"one strand: nothing across", {0}, 0, {false}},
        {"two strands: only strand 0, toward strand 1", {0, 100}, 0, {true, false}},
        {"four strands open: the last is never moved", {0, 100, 200, 300}, 0, {false, true, true, false}},
        {"four strands looped: the last toward strand 0", {0, 100, 200, 300}, 1, {false, true, true, true}},
    };
    for (const Case& k : cases) {
        // Links of 1000 with points 500 apart stay slack: even a sideways shift of 100 makes a
        // link only about 510 long. A change in x therefore comes from the across step and not
        // from the length limit.
        GridCloth c(k.x, 5, 1.0f, 1000.0f, k.loop);
        c.step();
        for (size_t u = 0; u < k.x.size(); u++) {
            bool moved = false;
            // Point 0 is the pin, so the scan starts at 1. One point leaving its column is enough,
            // and the direction it took is not checked.
            for (int v = 1; v < 5; v++) moved |= c.at(int(u), v)[0] != k.x[u];
            EXPECT_EQ(moved, k.moved[u]) << k.name << ": strand " << u;
        }
        EXPECT_TRUE(allFinite(c.elem().verts, int(k.x.size()), 5)) << k.name;
    }
}

TEST_F(ClothTest, LinksStayWithinTheirLength) {
    // The strands stand exactly one rest width apart, so the weight is the main load on the links.
    // Thirty steps give it time to draw them out to their limit of 10.
    GridCloth c({0, 20, 40}, 6, 20.0f, 10.0f, 0, 3.0f);
    for (int i = 0; i < 30; i++) c.step();
    for (int u = 0; u < 3; u++)
        for (int v = 1; v < 6; v++) EXPECT_LE(clothDist(c.at(u, v), c.at(u, v - 1)), 10.0f + 1e-3f) << u << v;
    EXPECT_GT(c.at(0, 5)[1], c.at(0, 0)[1]) << "the weight pulls the cloth down (+y)";
}

TEST_F(ClothTest, WithoutWindTheFlutterIsStillDrawnThreeTimesAFreePoint) {
    struct Case {
        int strands, points, doubleFix;
    } cases[] = {{1, 5, 0}, {3, 4, 0}, {2, 6, 1}};
    for (const Case& k : cases) {
        std::vector<float> x;
        for (int i = 0; i < k.strands; i++) x.push_back(10.0f * float(i));
        GridCloth c(x, k.points, 10.0f, 10.0f, 0, 2.0f);
        // The top point of each strand is fixed, and the bottom one too under the double fix. The
        // three cases have 4, 9 and 8 free points, which makes 12, 27 and 24 draws.
        const int free = k.strands * (k.doubleFix ? k.points - 2 : k.points - 1);
        // Seeded after the cloth is built, so that draws made during creation could not shift the
        // count.
        qr_srand(7);
        c.step(k.doubleFix);
        // The value that follows the step shows how far the generator has moved, which reveals the
        // number of draws without a counter inside the cloth code.
        const int next = qr_rand();
        EXPECT_EQ(next, randAfter(7, 3 * free)) << k.strands << "x" << k.points;
    }
}

// A wall plane the collision hook reports for every wall record.
SimplePlane testWall;
// The record is ignored, so the zeroed wall in the test is enough: only the number of walls and
// testWall matter.
void testWallPlane(SimplePlane* plane, const CollisionInfo*) {
    *plane = testWall;
}

TEST_F(ClothTest, WallsPushPointsOutButNotThoseOnThePlane) {
    WallCollision wall{};
    CollisionHead head{};
    head.n_wall = 1;
    head.wcl = &wall;
    DObj d = initialDObj;
    d.collisionHead = &head;
    GObj g{};
    g.d.dobj = &d;
    // The hook is global, so it is put back at the end. The checks in between are EXPECT, which do
    // not leave the test early and skip that.
    const auto saved = motionFieldHooks.globalWallPlane;
    motionFieldHooks.globalWallPlane = testWallPlane;
    // The signed distance is x - 50: a point at 40 is 10 behind and comes out to 50, one at 50 has
    // distance 0 and stays, and one at 60 is already in front.
    testWall.v[0] = 1, testWall.v[1] = 0, testWall.v[2] = 0, testWall.v[3] = -50; // x >= 50 in front
    struct Case {
        float x, expect;
    } cases[] = {{50, 50}, {40, 50}, {60, 60}};
    for (const Case& k : cases) {
        // A single strand has no across pull and its long links stay slack, so the wall alone can
        // change x.
        GridCloth c({50}, 3, 1.0f, 1000.0f);
        for (int v = 1; v < 3; v++) c.at(0, v)[0] = k.x;
        c.step(0, &g);
        for (int v = 1; v < 3; v++) EXPECT_EQ(c.at(0, v)[0], k.expect) << k.x;
    }
    motionFieldHooks.globalWallPlane = saved;
}

TEST_F(ClothTest, DoublyFixedStrandWithBothEndsTogetherSkipsTheBend) {
    GridCloth c({0, 5}, 5, 5.0f, 10.0f);
    // With both pins on one spot the line between the ends has no length, hence no direction.
    // Dividing by that length would leave values that are not finite in the rows checked below.
    for (auto& f : c.fix) std::copy(f.point, f.point + 4, f.point2); // bottom pin on the top pin
    for (int i = 0; i < 5; i++) c.step(1);
    EXPECT_TRUE(allFinite(c.elem().verts, 2, 5));
    EXPECT_TRUE(allFinite(c.elem().velos, 2, 5));
    // Apart, the bend keeps every free point within reach of both ends.
    GridCloth b({0}, 5, 5.0f, 10.0f);
    b.fix[0].point2[0] = 20.0f, b.fix[0].point2[1] = 0.0f;
    // The pins are 20 apart and the free points start 100 below them, far out of reach of a strand
    // 40 long.
    for (int v = 1; v < 4; v++) b.at(0, v)[1] = 100.0f;
    b.step(1);
    for (int v = 1; v < 4; v++) {
        // Point v hangs v links from the top and 4 - v from the bottom: point 1 may be at most 10
        // from one end and 30 from the other.
        EXPECT_LE(clothDist(b.at(0, v), b.at(0, 0)), 10.0f * float(v) + 1e-3f) << v;
        EXPECT_LE(clothDist(b.at(0, v), b.at(0, 4)), 10.0f * float(4 - v) + 1e-3f) << v;
    }
}

TEST_F(ClothTest, ResetPutsFreePointsOnTheTop) {
    GridCloth c({0, 10}, 4, 10.0f, 10.0f, 0, 2.0f);
    // A few steps first spread the points and give them speed, so the reset has something to undo.
    for (int i = 0; i < 3; i++) c.step();
    ResetClothAnimation(c.elem().verts, c.elem().velos, c.def);
    for (int u = 0; u < 2; u++)
        for (int v = 0; v < 4; v++) {
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(c.at(u, v)[k], c.at(u, 0)[k]);
                EXPECT_EQ(c.elem().velos[u][v][k], 0.0f);
            }
        }
}

} // namespace
