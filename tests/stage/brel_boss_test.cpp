// The boss-wave controller: the matrix helpers, the capsules across a reload, the call rule, the
// spawn points, the rest between calls, the enemy hook and the process limit.
#include "actor/act_fixture.hpp"
#include "qr_ids.hpp"
#include "src/stage/brel_boss.hpp"
#include "src/stage/brel_sub.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/stdout_capture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using Mat = std::vector<std::vector<float>>;

// Builds a 4x4 matrix from a 3x3 one. The fourth row and column come from the identity (1 at
// [3][3], 0 elsewhere), so the translation row is zero until a test writes it. The rows are
// indexed without a check, so a caller must give three rows of three.
void load(quvZoq0FMATRIX m, const Mat& rows) {
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) m[r][c] = (r < 3 && c < 3) ? rows[size_t(r)][size_t(c)] : float(r == c);
}

TEST(BrelSub, MatrixToQuaternionOnEachBranch) {
    // A turn by an angle holds the sine and cosine of half of it. For a quarter turn that is 45
    // degrees, and both are sqrt(0.5), about 0.7071.
    const float h = std::sqrt(0.5f);
    struct Case {
        const char* what;
        Mat m;
        float q[4];
    };
    // Quaternions are in x, y, z, w order. The last two matrices are no rotations; they only pin
    // which index wins a tie. With diagonals 0, 0, -1 and index 1 chosen, the root is sqrt(0 - 0 +
    // 1 + 1) = sqrt(2), and half of it is h.
    const std::vector<Case> cases = {
        {"trace > 0, identity", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0, 1}},
        {"trace > 0, a quarter turn about z", {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}}, {0, 0, h, h}},
        {"largest diagonal 0", {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {1, 0, 0, 0}},
        {"largest diagonal 1", {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}, {0, 1, 0, 0}},
        {"largest diagonal 2", {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}, {0, 0, 1, 0}},
        {"0 and 1 tie: the later index", {{0, 0, 0}, {0, 0, 0}, {0, 0, -1}}, {0, h, 0, 0}},
        {"all three tie: the last index", {{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}, {0, 0, h, 0}},
    };
    for (const Case& c : cases) {
        alignas(16) quvZoq0FMATRIX m;
        load(m, c.m);
        alignas(16) float q[4];
        m33_to_quat(q, m);
        for (int k = 0; k < 4; k++) EXPECT_NEAR(q[k], c.q[k], 1e-6f) << c.what << " component " << k;
    }
}

TEST(BrelSub, YebFormConvertsTheTransposedMatrix) {
    alignas(16) quvZoq0FMATRIX m, t;
    load(m, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}});
    // The transpose of m, written out by hand. For a rotation the transpose is the inverse, so
    // this is the quarter turn the other way.
    load(t, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}});
    alignas(16) float a[4], b[4];
    yeb_m33_to_quat(a, m);
    m33_to_quat(b, t);
    for (int k = 0; k < 4; k++) EXPECT_FLOAT_EQ(a[k], b[k]);
    EXPECT_LT(a[2], 0.0f); // the opposite turn of the untransposed form
}

TEST(BrelSub, AuthoringToWorldNegatesThreePartsAndKeepsW) {
    // The w values 1 and 0 show that w is passed through and not forced to 1. Negation loses no
    // bits, so exact comparison is right, and a zero that turns into -0 still compares equal.
    const std::vector<std::vector<float>> cases = {{1, -2, 3, 1}, {-600, 5, 300, 1}, {0.5f, 0, -0.25f, 0}};
    for (const auto& v : cases) {
        float o[4];
        lw_pos_to_yeb_pos(o, v.data());
        EXPECT_EQ(o[0], -v[0]);
        EXPECT_EQ(o[1], -v[1]);
        EXPECT_EQ(o[2], -v[2]);
        EXPECT_EQ(o[3], v[3]);
    }
}

TEST(BrelSub, PointTransformedWithWOne) {
    alignas(16) quvZoq0FMATRIX m;
    load(m, {{0, 1, 0}, {-1, 0, 0}, {0, 0, 2}});
    m[3][0] = 10, m[3][1] = 20, m[3][2] = 30;
    // The input w is 0 on purpose. If the function used it, the translation would drop out and
    // r[0] would be -2; with w taken as 1 it is 0 - 2 + 10 = 8.
    const float p[4] = {1, 2, 3, 0};
    float r[4];
    apply_matrix_w1(r, m, p);
    EXPECT_FLOAT_EQ(r[0], 1 * 0 + 2 * -1 + 10);
    EXPECT_FLOAT_EQ(r[1], 1 * 1 + 20);
    EXPECT_FLOAT_EQ(r[2], 3 * 2 + 30);
    EXPECT_FLOAT_EQ(r[3], 1);
}

struct BossWave : ::testing::Test {
    // The controller's state is global, so each test starts by resetting it. The spawn points are
    // unlocked and get their positions from the table through the sign flip, which is why the
    // tests below give positions in world coordinates.
    void SetUp() override {
        brel_boss_gflag_init();
        _n_gene_lock = 0;
        for (int i = 0; i < kGenePoints; i++) {
            _gene_wk[i] = GeneWork{};
            lw_pos_to_yeb_pos(_gene_wk[i].pos, gene_pos[size_t(i)].data());
        }
    }
};

TEST_F(BossWave, ReloadCountsAStreamOnItsWayAsLit) {
    // State 1 is a stream still on its way, 2 is lit and 0 is dark. The reload turns the 1 into 2
    // and leaves the others, so two capsules drop out of the dark list.
    brelBoss.capsule[5].b_lumin = 1;
    brelBoss.capsule[6].b_lumin = 2;
    bossCapsulesInit();
    EXPECT_EQ(brelBoss.capsule[5].b_lumin, 2);
    EXPECT_EQ(brelBoss.capsule[6].b_lumin, 2);
    EXPECT_EQ(brelBoss.capsule[7].b_lumin, 0);
    int dark[N_CAPSULE];
    EXPECT_EQ(bossListCapsules(dark, 0), N_CAPSULE - 2);
    // Each capsule at its matrix's position row, its orientation a unit quaternion.
    for (int i : {0, 1, 26, 52}) {
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(brelBoss.capsule[i].pos[k], capsule_coord_data[size_t(i)].m[3][k]);
        const float* q = brelBoss.capsule[i].dir;
        EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0f, 1e-4f) << i;
    }
    // Fixed numbers as well as the table comparison above: that one would still pass if an entry
    // of the table itself were changed.
    EXPECT_FLOAT_EQ(brelBoss.capsule[0].pos[0], 1100.0f);
    EXPECT_FLOAT_EQ(brelBoss.capsule[52].pos[2], -726.213f);
}

TEST_F(BossWave, NoDarkCapsuleNoFurtherCall) {
    struct Case {
        int notHidden, locks, all, dark;
        bool gene, call;
    };
    // A call needs the enemies not hidden plus the locked points to stay below the total, at least
    // one dark capsule, and the gene flag. So 3 + 0 of 4 may call, while 3 + 1 and 4 + 0 of 4 may
    // not. The locks are read from the global counter, not passed in.
    const std::vector<Case> cases = {
        {0, 0, 4, 53, true, true},  {3, 0, 4, 1, true, true},   {0, 0, 4, 0, true, false},
        {3, 1, 4, 10, true, false}, {4, 0, 4, 10, true, false}, {0, 0, 4, 10, false, false},
    };
    for (const Case& c : cases) {
        _n_gene_lock = c.locks;
        EXPECT_EQ(bossMayCall(c.notHidden, c.all, c.dark, c.gene), c.call)
            << c.notHidden << "+" << c.locks << " of " << c.all << ", dark " << c.dark;
    }
    // Every capsule lit or on its way: none is listed as dark.
    for (int i = 0; i < N_CAPSULE; i++) brelBoss.capsule[i].b_lumin = int8_t(1 + i % 2);
    int dark[N_CAPSULE];
    EXPECT_EQ(bossListCapsules(dark, 0), 0);
}

TEST_F(BossWave, FirstOfEquallyNearFreePointsThenTheNextFree) {
    // Points 0 and 1 lie at x 600 and 300 (world) on the row z 600: the boy halfway between.
    const float boy[4] = {450, -5, 600, 1};
    // Both points are 150 away in x, so the lower index wins. Taking it locks it, which is why the
    // same position gives point 1 on the second call.
    EXPECT_EQ(bossTakeSpawnPoint(boy), 0);
    EXPECT_EQ(bossTakeSpawnPoint(boy), 1);
    EXPECT_EQ(_n_gene_lock, 2);
    EXPECT_EQ(_gene_wk[0].b_lock, 1);
    EXPECT_EQ(_gene_wk[1].b_lock, 1);
}

TEST_F(BossWave, TakenPointStepsOnCyclically) {
    // So far away that no distance is below the start value: point 0 stands, taken, and the
    // search steps on to the next free point.
    const float far[4] = {1e30f, 0, 1e30f, 1};
    _gene_wk[0].b_lock = 1;
    _gene_wk[1].b_lock = 1;
    EXPECT_EQ(bossTakeSpawnPoint(far), 2);
    // With every point locked the cyclic search has to end after one round and return -1 instead
    // of running on.
    for (int i = 0; i < kGenePoints; i++) _gene_wk[i].b_lock = 1;
    EXPECT_EQ(bossTakeSpawnPoint(far), -1);
}

TEST_F(BossWave, TwoAndAHalfSecondsBetweenCallsAtThirtyFrames) {
    acttest::setFrameRate(30);
    // 2.5 seconds at 30 frames a second are 75 frames.
    EXPECT_EQ(actWaitFrames(bossRestTicks()), 75);
}

TEST_F(BossWave, EnemyHookOnlyWhileTheWaveRunsInTheHall) {
    struct Case {
        int start, stage, motion;
        bool fast, twice;
    };
    // The faster disappearing needs only the running wave and one of the two hall stages. The
    // doubled motion speed also needs the death motion or one from RISE_FIRST to RISE_LAST, both
    // ends included; the rows at RISE_LAST and RISE_LAST + 1 pin the upper end.
    const std::vector<Case> cases = {
        {1, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_DEATH, true, true},
        {1, STAGE_ST13B_HALL, MOT_ENEMY_BOSS_RISE_FIRST, true, true},
        {1, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_RISE_FIRST + 1, true, true},
        {1, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_RISE_LAST, true, true},
        {1, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_RISE_LAST + 1, true, false},
        {1, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_DEATH - 1, true, false},
        {0, STAGE_BREL_BOSS, MOT_ENEMY_BOSS_DEATH, false, false},
        {1, STAGE_ATHLETIC2, MOT_ENEMY_BOSS_DEATH, false, false},
    };
    // Each case overwrites the global stage number, so it is kept here and put back after the loop
    // for the tests that follow.
    const int saved = stage_no;
    for (const Case& c : cases) {
        const int rc = isystest::runMain([&] {
            acttest::Character e = acttest::makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_STAND, c.motion, 0, 0);
            ActWork* w = e.w();
            w->character_onlyinfo->enemy_disappear_speed = 1.0f;
            w->character_extinfo->motion_status.priority = 0;
            w->character_extinfo->motion_status.speed = 1.0f;
            brelBoss.b_start = uint8_t(c.start);
            stage_no = c.stage;
            bossEnemyHook(e.gop);
            EXPECT_EQ(w->character_onlyinfo->enemy_disappear_speed, c.fast ? 6.0f : 1.0f) << c.motion;
            EXPECT_EQ(w->character_extinfo->motion_status.speed, c.twice ? 2.0f : 1.0f) << c.motion;
            acttest::dropCharacter(e);
        });
        EXPECT_EQ(rc, 0);
    }
    stage_no = saved;
}

TEST_F(BossWave, SeventeenthGeneratorGetsNoProcess) {
    EXPECT_EQ(bossGeneProcesses(2), 2);
    // Capturing starts after the first request, so the text holds only what the request for 17
    // prints. Finding generator 17 but not 16 shows that just the one beyond the limit is refused.
    stdoutCaptureBegin();
    EXPECT_EQ(bossGeneProcesses(17), kGeneProcesses);
    const std::string out = stdoutCaptureEnd();
    EXPECT_NE(out.find("generator 17 of 17 gets no process"), std::string::npos) << out;
    EXPECT_EQ(out.find("generator 16 "), std::string::npos) << out;
    EXPECT_NE(bossArrivalFlag(kGeneProcesses - 1), nullptr);
    EXPECT_EQ(bossArrivalFlag(kGeneProcesses), nullptr);
}

} // namespace
