// Enemy bodies: designs and their random ranges, the particle cloud, the hits that knock nodes
// off, the dissolve clamp; the eyes' trails, the footprints and the position tables. Bodies are
// made as the scene makes them, on a 27-node skeleton in a line along -y (node i at y -40 i)
// with the chest at node 10, the elbows at 12 and 18, the face at 24 and the eyes at 25 and 26.
#include "../render/model_fixture.hpp"
#include "support/stdout_capture.hpp"

#include "formats/skb.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/camera/camera.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/ios/ios_memory.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/objkind_table.hpp"
#include "src/math/drive.hpp"
#include "src/object/particle.hpp"
#include "src/render/prim.hpp"
#include "src/render/stage_anim.hpp"
#include "src/stage/csvsystem.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kNodes = 27, kFace = 24, kEyeL = 25, kEyeR = 26;

// A view along +z: screen distance 500, centre 2048.
void enemyView() {
    const float nearz = 2.0f, farz = 262144.0f, zmin = 1.0f, zmax = 536870880.0f;
    // These two terms map depth in reverse. A point at depth z gets cz + az / z, which works out
    // to zmax at the near plane and zmin at the far plane.
    const float az = farz * nearz * (zmax - zmin) / (farz - nearz);
    const float cz = (zmin * farz - zmax * nearz) / (farz - nearz);
    // Points are row vectors, so the last column copies z into w for the divide. Node 10 at (0,
    // -400, 500) lands at x 2048 and y 2048 - 400 = 1648.
    const quvZoq0FMATRIX m = {{500, 0, 0, 0}, {0, 500, 0, 0}, {2048, 2048, cz, 1}, {0, 0, az, 0}};
    std::memcpy(matrixptr[WORLD_SCREEN], m, sizeof m);
    std::memcpy(matrixptr[VIEW_SCREEN], m, sizeof m);
    // With a unit world-to-view matrix the two spaces coincide, which is why the same screen
    // matrix serves for both.
    quvZoq0UnitMatrix(matrixptr[WORLD_VIEW]);
}

// Owns what the display object reaches through raw pointers, so a rig must live as long as its
// object is in use.
struct EnemyRig {
    std::unique_ptr<GObj> gop;
    std::array<Skelton, kNodes> skel{};
    std::array<int8_t, kSkeltonFocusLinks> focus{};
};

class EnemyBodyTest : public ModelTest {
protected:
    // Runs a test body inside the model fixture with the enemy system set up. Textures, view,
    // particle effects and the display object hook are in place before enemy_Initialize, and tests
    // create their bodies only after it.
    void game(std::function<void()> f) {
        run([&] {
            InitMatrixDrive();
            InitDelayFree();
            loadTexture("enemy_sprite");
            loadTexture("enemy_tex01");
            enemyView();
            InitParticleEffects();
            stageAnimHooks.initDObj = CSVSYSTEM_InitDObj;
            enemy_Initialize();
            f();
            // The rigs go only after the body has returned, since the objects it worked on point
            // into them.
            bodies.clear();
        });
    }
    // An ENEMY1 of layout value `value` at z 500, without a layout row.
    GObj* enemy(int value) {
        auto b = std::make_unique<EnemyRig>();
        b->gop = std::make_unique<GObj>();
        GObj* g = b->gop.get();
        std::memset(static_cast<void*>(g), 0, sizeof(GObj));
        // The object's own address serves as an id that differs between living bodies.
        g->id = reinterpret_cast<uintptr_t>(g);
        g->kind = OBJKIND_ENEMY1;
        g->labelType = GOBJLABELTYPE_ASSIGN_NOTHING;
        SObjSimpleSetting geo{{0, 0, 500, 1}, {0, 0, 0, 0}, {2, 2, 2, 1}, value};
        DObj* d = g->d.dobj = CSVSYSTEM_InitDObj(MODEL_NONE, &geo);
        b->focus.fill(-1);
        // The i - 1 entry links each node to the one before it and gives node 0 the value -1,
        // which makes the skeleton a single chain.
        for (int i = 0; i < kNodes; i++) b->skel[size_t(i)] = Skelton{i, -1, {}, {}, {}, -1, -1, i - 1, 0};
        // A joint is linked in both directions: the node names its joint here, and the focus table
        // leads from the joint back to the node. The two must agree, as with 35 and node 24.
        b->skel[kFace].focusLink = 35, b->skel[kEyeL].focusLink = 36, b->skel[kEyeR].focusLink = 37;
        b->focus[35] = kFace, b->focus[36] = kEyeL, b->focus[37] = kEyeR;
        // The joints the enemies' rotation limits name: chest, both elbows.
        for (const auto& [joint, node] : {std::pair{1, 10}, std::pair{3, 12}, std::pair{19, 18}}) {
            b->skel[size_t(node)].focusLink = joint;
            b->focus[size_t(joint)] = int8_t(node);
        }
        d->skelton = b->skel.data();
        d->nbSkeltons = kNodes;
        d->skelFocus = b->focus.data();
        d->matrixnum = kNodes;
        d->matrix =
            static_cast<float(*)[4][4]>(iosMalloc(ios_partition_tolv, int(sizeof(float[4][4])) * kNodes));
        // The translation is in the fourth row. Neighbouring nodes are 40 apart, so distances in
        // the hit tests follow from the indices: node 24 is at y -960.
        for (int i = 0; i < kNodes; i++) {
            quvZoq0UnitMatrix(d->matrix[i]);
            d->matrix[i][3][1] = -40.0f * float(i);
            d->matrix[i][3][2] = 500.0f;
        }
        // The skeleton, focus table and matrices are attached by now, so the kind's init function
        // is handed a complete body.
        d->extGeo = objKindData[OBJKIND_ENEMY1].geoInitFunc(g, &geo);
        // The vector holds pointers to rigs, so growing it does not move them and the returned
        // object stays valid.
        bodies.push_back(std::move(b));
        return g;
    }
    std::vector<std::unique_ptr<EnemyRig>> bodies;
};

// A restart, then the frames' delayed frees of the sets it released.
void restart(GObj* g) {
    RandomizeEnemy(g);
    for (int i = 0; i < 3; i++) ExecDelayFree();
}

// Points into the live matrix, so it follows later changes to the node.
const float* nodePos(GObj* g, int node) {
    return g->d.dobj->matrix[node][3];
}

TEST_F(EnemyBodyTest, DesignsRandomRangesAndTheirQueries) {
    game([this] {
        // Range 0 walks designs 7, 8, 9, 14 and starts over; the creation's design answers the queries.
        GObj* r = enemy(kRandomEnemyFirst);
        // Creation has already taken the first draw, 7, so the restarts below continue with 8, 9
        // and 14 and then wrap to 7. The stored designID stays at 7 throughout.
        EnemyExtGeo* e = enemyExtGeo(r);
        EXPECT_EQ(e->designID, 7);
        for (int want : {8, 9, 14, 7}) {
            // The design being worn shows only in the printed line. Including the escape character
            // after the number stops a shorter id from matching the start of a longer one.
            stdoutCaptureBegin();
            RandomizeEnemy(r);
            const std::string out = stdoutCaptureEnd();
            EXPECT_NE(out.find("ENEMY DESIGN ID: " + std::to_string(want) + "\033"), std::string::npos)
                << out;
            EXPECT_EQ(CanThisEnemyFly(r), 1) << "while wearing " << want;
            EXPECT_EQ(e->designID, 7);
        }
        // The draws themselves, from a fresh counter.
        int counter = 0;
        // The caller's counter holds the position in the range, so these draws begin at 7 again
        // wherever the enemy's own counter stands.
        std::vector<int> drawn;
        for (int i = 0; i < 5; i++) drawn.push_back(setEnemyObject(r, kRandomEnemyFirst, &counter));
        EXPECT_EQ(drawn, (std::vector<int>{7, 8, 9, 14, 7}));
        // Every range draws polygon designs only.
        for (int k = 0; k < kRandomEnemyKindRows; k++) {
            int c = 0;
            // Twelve draws go through the four designs of range 0 three times, so the wrap is
            // covered as well.
            for (int i = 0; i < 12; i++) {
                const int d = setEnemyObject(r, kRandomEnemyFirst + k, &c);
                EXPECT_GE(d, 0);
                EXPECT_LE(d, 18) << "range " << k;
            }
        }
        struct Case {
            int value, cls, cluster, battle;
            float life;
        };
        // These layout values name a design directly instead of a random range, so the expected
        // properties are fixed.
        for (const Case& c : {Case{21, 1, 1, 1, 200}, Case{22, 3, 0, 3, 100}, Case{19, 1, 0, 0, 100}}) {
            GObj* g = enemy(c.value);
            EXPECT_EQ(EnemySizeClass(g), c.cls) << c.value;
            EXPECT_EQ(enemyExtGeo(g)->clusterDispFlag, c.cluster) << c.value;
            EXPECT_EQ(GetEnemyBattleType(g), c.battle) << c.value;
            EXPECT_EQ(GetEnemyDefLife(g), c.life) << c.value;
            // A restart rebuilds the body, and the cluster flag must come out of each rebuild as
            // it was at creation.
            for (int i = 0; i < 3; i++) restart(g);
            EXPECT_EQ(enemyExtGeo(g)->clusterDispFlag, c.cluster) << c.value << " after restarts";
        }
    });
}

TEST_F(EnemyBodyTest, ParticleBodyTakesTheTablesPointsAndEyeCells) {
    game([this] {
        GObj* g = enemy(22);
        EnemyExtGeo* e = enemyExtGeo(g);
        // A fatal check, because the loop below dereferences the particle sets.
        ASSERT_NE(e->particle, nullptr);
        for (int node = 0; node < kNodes; node++) {
            ASSERT_EQ(e->partExistFlag[node], 1) << node;
            PARTICLEOBJECT* o = e->particle[node];
            ASSERT_NE(o, nullptr);
            EXPECT_EQ(o->num, 4);
            // The product is about 63.9994. The truncated third matters: plain 64 would be outside
            // the tolerance of this comparison.
            EXPECT_FLOAT_EQ(o->size, 4.0f * 3.0f * 32.0f * 0.33333f * 0.5f);
            const float(*list)[4] = enemy_GetPositionTable(0, node);
            for (int k = 0; k < o->num; k++) {
                // Both point lists must start as exact copies of the table, compared over the 16
                // bytes of four floats.
                EXPECT_EQ(std::memcmp(o->pac[k].xyzr, list[k], 16), 0);
                EXPECT_EQ(std::memcmp(o->pacb[k].xyzr, list[k], 16), 0);
                if (node == kEyeL || node == kEyeR) {
                    EXPECT_EQ(o->pac[k].uvca[0], 0.5f);
                    EXPECT_EQ(o->pac[k].uvca[1], 0.0f);
                }
                EXPECT_EQ(o->pac[k].uvca[2], 128.0f);
                EXPECT_EQ(o->pac[k].uvca[3], 64.0f);
            }
        }
        // A restart frees the previous sets and builds new ones.
        PARTICLEOBJECT* before = e->particle[0];
        restart(g);
        EXPECT_NE(e->particle[0], nullptr);
        // The new set is allocated while the old one still waits for its delayed free, so the
        // addresses must differ. The old pointer is only compared, never followed.
        EXPECT_NE(e->particle[0], before);
    });
}

TEST_F(EnemyBodyTest, HitsKnockNodesOff) {
    game([this] {
        alignas(16) const float base[4] = {0, 0, 500, 1};
        alignas(16) const float dir[4] = {1, 0, 0, 0};
        struct Case {
            const char* what;
            float tipMove;
            bool hit;
        };
        // The limit itself is a miss: the tip has to move more than 50. Base and tip both lie on
        // node 0, so the movement is the only thing that varies.
        for (const Case& c : {Case{"a tip move of 50 misses", 50.0f, false}, Case{"51 hits", 51.0f, true}}) {
            // A new body for each case, so the count starts from all 27 nodes.
            GObj* g = enemy(19);
            alignas(16) const float top[4] = {0, 0, 500, 1}, last[4] = {c.tipMove, 0, 500, 1};
            EXPECT_EQ(CheckEnemyHit(g, top, last, base), c.hit) << c.what;
            EXPECT_EQ(EnemyGetNSafeParts(g), c.hit ? kNodes - 1 : kNodes) << c.what;
            if (c.hit) {
                EXPECT_FALSE(isExistEnemyParticle(g, 0)) << c.what;
            }
        }
        // A list already knocked off does nothing; five fresh nodes lose the first three (two in
        // the later edition); nodes past the skeleton are skipped.
        GObj* g = enemy(19);
        // Node lists end at -1. This one leaves 25 of the 27 nodes.
        const int16_t first[] = {3, 4, -1};
        EnemyDeleteParticle(g, dir, first);
        EXPECT_EQ(EnemyGetNSafeParts(g), kNodes - 2);
        const int before = EnemyGetNSafeParts(g);
        EnemyDeleteParticle(g, dir, first);
        EXPECT_EQ(EnemyGetNSafeParts(g), before);
        // Node 400 is skipped without using up the limit: the first edition still removes 10, 11
        // and 12, and the later one 10 and 11.
        const int16_t five[] = {400, 10, 11, 12, 13, 14, -1};
        EnemyDeleteParticle(g, dir, five);
        const int taken = kLater ? 2 : 3;
        for (int i = 0; i < 5; i++) EXPECT_EQ(isExistEnemyParticle(g, 10 + i), i >= taken) << 10 + i;
        // The face takes both eyes.
        GObj* f = enemy(19);
        EXPECT_TRUE(EnemyCheckHit(f, nodePos(f, kFace), dir));
        EXPECT_FALSE(isExistEnemyParticle(f, kFace));
        EXPECT_FALSE(isExistEnemyParticle(f, kEyeL));
        EXPECT_FALSE(isExistEnemyParticle(f, kEyeR));
        EXPECT_EQ(EnemyGetNSafeParts(f),
                  kNodes - 5); // nodes 22 to 26 lie within 100: three hits, the eyes with the face
        // Brings the body back to all 27 nodes, so the next removal is judged on its own.
        EnemySetfAppearAll(f);
        EXPECT_EQ(EnemyGetNSafeParts(f), kNodes);
        EnemySetfDisappear(f, dir);
        EXPECT_FALSE(isExistEnemyParticle(f, 0));
        EnemySetfDisappearAll(f);
        EXPECT_EQ(EnemyGetNSafeParts(f), 0);
        ReviveEnemyParticle(f, 5);
        EXPECT_TRUE(isExistEnemyParticle(f, 5));
        // kNodes is one past the last node, and the query must answer false for it.
        EXPECT_FALSE(isExistEnemyParticle(f, kNodes));
    });
}

TEST_F(EnemyBodyTest, DissolveIsClampedToZeroOne) {
    game([this] {
        GObj* g = enemy(21);
        // One value above the range, one below and one inside. The inner value must come back
        // unchanged, so the comparison can be exact.
        for (const auto& [in, out] : {std::pair{1.5f, 1.0f}, std::pair{-0.2f, 0.0f}, std::pair{0.4f, 0.4f}}) {
            SetEnemyDissolve(g, in);
            EXPECT_EQ(EnemyDissolve(g), out) << in;
        }
    });
}

TEST_F(EnemyBodyTest, TrailFillsOnResetFadesAlongTheHistoryAndRestartsOnACameraJump) {
    game([] {
        const int color[4] = {50, 98, 128, 128};
        const float reduce[4] = {0.3f, 0.7f, 1.0f, 0.0f};
        // Ten steps with two edge vertices each give 20 vertices: the even ones form one edge and
        // the odd ones the other.
        PointBlur* b = InitPointBlur(10, 10, color, reduce);
        alignas(16) float p[4] = {0, 0, 500, 1};
        // The flag is global and a set flag restarts the trail, so it is cleared before the first
        // update.
        NonLinearCameraMove = 0;
        UpdatePointBlur(b, p, 3.0f);
        EXPECT_EQ(b->resetFlag, 0);
        // Each vertex must equal the first one of its own edge. The whole history then starts at
        // the current point and no streak comes from unset positions.
        for (int i = 1; i < 20; i++) {
            EXPECT_EQ(std::memcmp(b->vert[i], b->vert[i % 2], 16), 0)
                << "step " << i / 2 << " on the first update";
            EXPECT_EQ(b->clr[i].a, 128);
        }
        // The centre stands still: both edges on it.
        UpdatePointBlur(b, p, 3.0f);
        EXPECT_EQ(std::memcmp(b->vert[0], b->vert[1], 16), 0);
        // Ten moves replace all ten steps, so none of the standing positions is left in the
        // history.
        for (int f = 0; f < 10; f++) {
            p[0] += 10.0f;
            UpdatePointBlur(b, p, 3.0f);
        }
        // Each step loses 26 from 128 until it reaches 24, where the next would be -2 and is held
        // at 0.
        const int alphas[10] = {128, 102, 76, 50, 24, 0, 0, 0, 0, 0};
        for (int i = 0; i < 10; i++) {
            EXPECT_EQ(b->clr[2 * i].a, alphas[i]) << "step " << i;
            EXPECT_EQ(b->clr[2 * i + 1].a, alphas[i]) << "step " << i;
        }
        // Moving along x: the edges lie above and below the centre, 3 x 500 / 500 pixels out.
        EXPECT_EQ(b->vert[0][0], b->vert[1][0]);
        // Vertices are in sixteenths of a pixel: two edges, 3 pixels each from the centre, make 6
        // x 16 = 96.
        EXPECT_EQ(std::abs(b->vert[0][1] - b->vert[1][1]), 2 * 3 * 16);
        NonLinearCameraMove = 1;
        // Without the restart this move of 300 would be drawn as a long streak.
        p[0] += 300.0f;
        UpdatePointBlur(b, p, 3.0f);
        // Cleared at once so that later updates and tests do not restart their trails.
        NonLinearCameraMove = 0;
        for (int i = 1; i < 20; i++) EXPECT_EQ(std::memcmp(b->vert[i], b->vert[i % 2], 16), 0) << i;
    });
}

TEST_F(EnemyBodyTest, FootprintsRingGrowFadeAndHide) {
    game([] {
        EnemyFootPrint* fp = InitEnemyFootPrint(6);
        ASSERT_NE(fp, nullptr);
        ASSERT_NE(fp->fpObj, nullptr);
        const ObjDat* r = fp->fpObj->rts;
        // An unused slot is kept at dissolve 1, the same value a print returns to when it is
        // hidden.
        for (int i = 0; i < 6; i++) EXPECT_EQ(r[i].dissolvevalue, 1.0f);
        alignas(16) float at[4] = {0, 0, 0, 1};
        // One update follows each entry, so the prints differ in age: slot 0 has seen six updates
        // and slot 5 only one.
        for (int i = 0; i < 6; i++) {
            at[0] = float(i);
            EntryEnemyFootPrint(fp, at);
            ExecEnemyFootPrints(fp);
        }
        EXPECT_EQ(EnemyFootPrintsLive(fp), 6);
        EXPECT_EQ(fp->efpe[0].frame, 6);
        // The print was entered at y 0 and is stored 5 higher, as up is -y.
        EXPECT_FLOAT_EQ(fp->efpe[0].pos[1], -5.0f);
        EXPECT_GT(r[0].scale[0], 0.0f);
        // The seventh takes the oldest slot and starts again at scale 0.
        at[0] = 7;
        EntryEnemyFootPrint(fp, at);
        EXPECT_EQ(fp->efpe[0].frame, 0);
        EXPECT_EQ(r[0].scale[0], 0.0f);
        EXPECT_EQ(fp->efpe[0].pos[0], 7.0f);
        // The ring position has moved on to slot 1, which now holds the oldest print.
        EXPECT_EQ(fp->fpElemPtr, 1);
        // The dissolve value runs downward from 0 while the print is alive, for example -0.5 on
        // frame 15. The 30th update hides the print, so that frame is checked after the loop.
        for (int f = 1; f <= 30; f++) {
            ExecEnemyFootPrints(fp);
            if (f < 30) {
                EXPECT_EQ(fp->efpe[0].frame, f);
                EXPECT_FLOAT_EQ(r[0].dissolvevalue, -float(f) / 30.0f);
            }
        }
        EXPECT_EQ(fp->efpe[0].frame, -1) << "hidden on its 30th frame";
        EXPECT_EQ(r[0].dissolvevalue, 1.0f);
        // Hiding does not reset the scale, which keeps its last grown value. It returns to 0 when
        // the slot is taken again.
        EXPECT_LT(r[0].scale[0], 0.5f);
        EXPECT_GT(r[0].scale[0], 0.4f);
    });
}

TEST_F(EnemyBodyTest, PositionTablesPerModelAndNode) {
    game([] {
        EXPECT_EQ(EnemyKindNum, kLater ? 1 : 9);
        for (int node : {0, 5, 26}) {
            // The number of models is one past the last valid index, so it must give null just as
            // -1 does.
            EXPECT_EQ(enemy_GetPositionTable(EnemyKindNum, node), nullptr);
            EXPECT_EQ(enemy_GetPositionTable(-1, node), nullptr);
        }
        EXPECT_EQ(enemy_GetPositionTable(0, 27), nullptr);
        EXPECT_EQ(enemy_GetPositionTable(0, -1), nullptr);
        // Counts points up to the end mark, a fourth float of -1 or less. A null table counts as
        // 0.
        const auto count = [](int m, int n) {
            const float(*l)[4] = enemy_GetPositionTable(m, n);
            int k = 0;
            while (l && l[k][3] > -1.0f) k++;
            return k;
        };
        EXPECT_EQ(count(0, 0), 4);
        // The later edition has a single model, so the indices used below exist only in the first.
        if constexpr (!kLater) {
            // A valid model can still have no points for a node, and callers get null for it.
            EXPECT_EQ(enemy_GetPositionTable(2, 0), nullptr);
            EXPECT_EQ(count(2, 1), 4);
            EXPECT_EQ(count(4, 12), 6) << "the wing part's points follow the body's";
            EXPECT_EQ(count(7, 3), 5) << "a vertex shared with node 2";
            EXPECT_EQ(count(8, 26), 8);
            const float(*l)[4] = enemy_GetPositionTable(7, 3);
            // The shared vertex is the fifth point of node 3 and the first of node 2, equal in all
            // four floats.
            EXPECT_EQ(std::memcmp(l[4], enemy_GetPositionTable(7, 2)[0], 16), 0);
        }
    });
}

} // namespace
