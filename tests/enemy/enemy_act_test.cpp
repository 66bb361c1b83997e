// The enemy actor on a fixture of actors at given roots and facings: the size classes, the
// battle status by size and battle type, the restart's revive mail and lift, the fly request of
// a far approach, and the big enemy's parts coming back when its gather records are all busy.
#include "actor/act_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/enemy_body.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/way.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace enemy_act_test {

using namespace acttest;

// The display object, its extension and its matrices are members, and the engine objects point
// straight at them. An Actor therefore must not be copied or moved, and has to stay in scope for
// as long as anything uses its object.
struct Actor {
    GObj* g;
    DObj d{};
    EnemyExtGeo ext{};
    int32_t hit[8] = {};
    float m[8][4][4] = {};
    Actor(int kind, char label, float x, float y, float z) {
        // The object starts without a kind and gets one from the kind table. The act label and the
        // character extension follow once the kind is known.
        g = makeActor(ACTMODE_STAND, label, nullptr);
        isysGObjKindTableAdd(g, kind);
        actWork(g)->actmode_label = kind == OBJKIND_BOY ? ACTLABEL_BOY : ACTLABEL_ENEMY;
        actInitialize_ext_charcter(g);
        d.animation.stateInfo.tStart = -1;
        float* r = d.animation.geoInfo.rootPos;
        r[0] = x, r[1] = y, r[2] = z, r[3] = 1.0f;
        // With x, y and z still zero, a w of 1 makes all three root rotations the identity, which
        // is the same as facing +z.
        d.animation.geoInfo.rootQ[3] = d.animation.geoInfo.rootBaseQ[3] = d.animation.geoInfo.rootMotionQ[3] =
            1.0f;
        // Only an enemy gets extension geometry and matrices. The hit flags and the matrices both
        // have eight entries, matching the node count set here. Design 21 is the default that the
        // restart test relies on when it looks up the expected life.
        if (kind == OBJKIND_ENEMY1) {
            ext.hitNodeFlag = hit;
            ext.designID = 21;
            d.extGeo = &ext;
            d.matrix = m;
            d.matrixnum = d.nbSkeltons = 8;
        }
        g->d.dobj = &d;
    }
    CharacterExtInfo& e() { return *actWork(g)->character_extinfo; }
    // The root turned about the vertical from +z to (x, 0, z).
    void face(float x, float z) {
        // A quaternion takes half the turn. Measured from +z, (0, -1) gives an angle of pi and the
        // rotation (0, 1, 0, 0), while (1, 0) gives a quarter turn with y and w both about 0.707.
        const float half = std::atan2(x, z) / 2.0f;
        float* q = d.animation.geoInfo.rootQ;
        q[0] = q[2] = 0.0f, q[1] = std::sin(half), q[3] = std::cos(half);
    }
};

TEST(EnemyAct, SizeClassesOfTheScale) {
    // Each lower bound belongs to the class it opens: 0.6, 1.1 and 2.2 already count as classes 1,
    // 2 and 3, and there is no class above 3.
    const std::pair<float, int> cases[] = {{0.59f, 0}, {0.6f, 1}, {1.09f, 1}, {1.1f, 2},
                                           {2.19f, 2}, {2.2f, 3}, {9.9f, 3},  {20.0f, 3}};
    for (auto [scale, cls] : cases) EXPECT_EQ(GetEnemyType(scale, scale, scale), cls) << scale;
}

// The directions are those of the target relative to the enemy, not world axes.
enum Facing { SIDE, TOWARD, AWAY };
struct BattleCase {
    int brain;
    float scale;
    int battleType;
    float dist, height;
    Facing facing;
    bool attacking;
    int expect;
};

// The distances sit in pairs around each limit, such as 119 near and 121 waiting. The mixed rows
// fix which rule wins: in the first edition a turned back beats near at 100, but at 300 the target
// is far although its back is turned.
TEST(EnemyAct, BattleStatusBySizeAndBattleType) {
    constexpr int S = ENEMY_BRAIN_S, M = ENEMY_BRAIN_M, L = ENEMY_BRAIN_L;
    constexpr int POS = ENEMY_BATTLE_TYPE_POSITIVE_LOWPOWER, NEG = ENEMY_BATTLE_TYPE_NEGATIVE_LOWPOWER;
    // clang-format off
    const std::vector<BattleCase> first = {
        {S, 1, POS, 260, 0, SIDE, false, BTL_WAIT},  {S, 1, POS, 280, 0, SIDE, false, BTL_FAR},
        {S, 1, POS, 119, 0, SIDE, false, BTL_NEAR},  {S, 1, POS, 121, 0, SIDE, false, BTL_WAIT},
        {S, 1, POS, 100, 250, SIDE, false, BTL_FAR}, {S, 1, POS, 100, 150, SIDE, false, BTL_WAIT},
        {S, 1, NEG, 320, 0, SIDE, false, BTL_WAIT},  {S, 1, NEG, 330, 0, SIDE, false, BTL_FAR},
        {S, 1, NEG, 125, 0, SIDE, false, BTL_WAIT},  {M, 2, POS, 530, 0, SIDE, false, BTL_WAIT},
        {M, 2, POS, 230, 0, SIDE, false, BTL_NEAR},  {L, 1, POS, 180, 0, SIDE, false, BTL_WAIT},
        {L, 1, POS, 200, 0, SIDE, false, BTL_FAR},   {L, 1, NEG, 200, 0, SIDE, false, BTL_FAR},
        {L, 1, POS, 80, 0, SIDE, false, BTL_NEAR},   {L, 1, POS, 90, 0, SIDE, false, BTL_WAIT},
        {S, 1, POS, 200, 0, AWAY, false, BTL_DONOW}, {S, 1, POS, 100, 0, AWAY, false, BTL_DONOW},
        {S, 1, POS, 300, 0, AWAY, false, BTL_FAR},   {S, 1, POS, 200, 0, TOWARD, true, BTL_WARN},
        {S, 1, POS, 200, 0, TOWARD, false, BTL_WAIT},{S, 1, POS, 200, 0, SIDE, true, BTL_WAIT},
    };
    // The later edition switches a small positive enemy to far between 190 and 210, where the
    // first does so between 260 and 280. A target at 10 still gives waiting there, not near.
    const std::vector<BattleCase> later = {
        {S, 1, POS, 190, 0, SIDE, false, BTL_WAIT},  {S, 1, POS, 210, 0, SIDE, false, BTL_FAR},
        {S, 1, NEG, 230, 0, SIDE, false, BTL_WAIT},  {L, 1, POS, 150, 0, SIDE, false, BTL_FAR},
        {S, 1, POS, 10, 0, SIDE, false, BTL_WAIT},   {S, 1, POS, 190, 0, AWAY, false, BTL_DONOW},
    };
    // clang-format on
    for (const BattleCase& c : kLater ? later : first) {
        const int rc = isystest::runMain([&] {
            Actor enemy(OBJKIND_ENEMY1, 'e', 0, 0, 0);
            // Height counts too: in the first edition a target 100 away is far when 250 up and
            // waiting when 150 up, though 119 on the level is near.
            Actor boy(OBJKIND_BOY, 'b', 0, -c.height, c.dist); // up is -y
            enemy.e().enemy.brain_type = c.brain;
            enemy.e().enemy.body_scale = c.scale;
            enemy.e().enemy.battle_type = c.battleType;
            // This has to follow the three assignments above, because the battle state is worked
            // out from the fields as they stand at the call.
            setBattleStatus(enemy.g);
            // The enemy is at the origin and the boy on +z, so looking along -z faces the enemy
            // and looking along +z turns the back to it. SIDE looks along +x.
            boy.face(c.facing == SIDE ? 1.0f : 0.0f, c.facing == TOWARD ? -1.0f
                                                     : c.facing == AWAY ? 1.0f
                                                                        : 0.0f);
            // An attack alone is not enough for a warning: the first edition's table expects
            // BTL_WARN for an attacker facing the enemy and BTL_WAIT for one standing sideways at
            // the same distance.
            actWork(boy.g)->mode = uint32_t(c.attacking ? ACTMODE_ATTACK : ACTMODE_STAND);
            // This is the enemy's own root, so the case's distance is the real gap on the ground.
            const float from[4] = {0, 0, 0, 1};
            EXPECT_EQ(Battle_isCurrentStatus(enemy.g, boy.g, from), c.expect)
                << "brain " << c.brain << " scale " << c.scale << " type " << c.battleType << " at " << c.dist
                << " height " << c.height << " facing " << c.facing;
        });
        EXPECT_EQ(rc, 0);
    }
}

struct BattleTypeCase {
    int type;
    bool negative, down;
};

// The flags are independent: the negative types set attack_negative and the high-power types set
// allattack_is_down, which the attack tests show turning a scratch into a knock-down.
TEST(EnemyAct, BattleTypesSetTheTwoFlags) {
    const BattleTypeCase cases[] = {{ENEMY_BATTLE_TYPE_POSITIVE_LOWPOWER, false, false},
                                    {ENEMY_BATTLE_TYPE_NEGATIVE_LOWPOWER, true, false},
                                    {ENEMY_BATTLE_TYPE_POSITIVE_HIGHPOWER, false, true},
                                    {ENEMY_BATTLE_TYPE_NEGATIVE_HIGHPOWER, true, true}};
    for (const BattleTypeCase& c : cases) {
        const int rc = isystest::runMain([&] {
            Actor enemy(OBJKIND_ENEMY1, 'e', 0, 0, 0);
            enemy.e().enemy.battle_type = c.type;
            setBattleStatus(enemy.g);
            EXPECT_EQ(bool(enemy.e().enemy.attack_negative), c.negative) << c.type;
            EXPECT_EQ(bool(enemy.e().enemy.allattack_is_down), c.down) << c.type;
        });
        EXPECT_EQ(rc, 0);
    }
}

// The rise is written as a positive height. Only the floor hole, genetype 0, has one: 100 times
// the scale, so scale 2 rises 200.
struct RestartCase {
    int genetype;
    float scale, rise;
    int mail;
};

TEST(EnemyAct, ARestartRevivesByTheHoleAndLiftsAFloorHoleByTheScale) {
    const RestartCase cases[] = {{0, 1.0f, 100.0f, INTR_REVIVE_FLOOR},
                                 {0, 2.0f, 200.0f, INTR_REVIVE_FLOOR},
                                 {1, 1.0f, 0.0f, INTR_REVIVE_ROOF},
                                 {2, 1.0f, 0.0f, INTR_REVIVE_WALL}};
    for (const RestartCase& c : cases) {
        const int rc = isystest::runMain([&] {
            // Starting from an empty status table lets the check below look in entry 0, as this
            // enemy is the only one registered.
            eBrainInit();
            Actor enemy(OBJKIND_ENEMY1, 'e', 0, 0, 0);
            eBrainStatusSet(enemy.g, OBJKIND_ENEMY1);
            enemy.e().enemy.body_scale = c.scale;
            const float pos[4] = {300, 0, -400, 1}, ori[4] = {1, 0, 0, 0};
            actEnemyRestart(enemy.g, pos, ori, c.genetype, nullptr);
            alignas(16) float root[4];
            GetRootPosition(enemy.g, root);
            EXPECT_FLOAT_EQ(root[0], 300.0f);
            // A floor restart at scale 2 puts the root at y -200, while the roof and wall restarts
            // leave it at the given height.
            EXPECT_FLOAT_EQ(root[1], -c.rise) << "up is -y";
            EXPECT_FLOAT_EQ(root[2], -400.0f);
            EXPECT_EQ(mailCount(enemy.g, uint32_t(c.mail)), 1) << c.genetype;
            EXPECT_FLOAT_EQ(actWork(enemy.g)->life, enemyKind[21].life);
            EXPECT_EQ(eBrainStatus[0].mes, EBRAIN_MES_INTERCEPT);
        });
        EXPECT_EQ(rc, 0);
    }
}

// A process entry receives nothing but its object, so the target reaches it through this variable.
GObj* flyTarget;
// Filled during the run and read after it has ended, so it has to live outside the actors' scope.
std::vector<int> flyEachFrame;

// Runs as a thread process. The closing loop keeps yielding, so the process stays alive if the
// approach ends before the test's frames do.
void approach(GObj* gop) {
    alignas(16) float ori[4] = {};
    _ApproachTarget_Way(gop, flyTarget, ori, nullptr, 50.0f, 0);
    for (;;) _ACTWait(0);
}

// Both conditions must hold for the request: design 7 asks from exactly 1200 but not at 1190, and
// design 21 does not ask even at 1500.
struct FlyCase {
    int design;
    float dist;
    bool everyFrame;
};

TEST(EnemyAct, AnApproachOf1200OrMoreAsksAFlyerToFlyEveryFrame) {
    const FlyCase cases[] = {
        {7, 1200.0f, true}, {7, 1500.0f, true}, {7, 1190.0f, false}, {21, 1500.0f, false}};
    for (const FlyCase& c : cases) {
        flyEachFrame.clear();
        const int rc = isystest::runMain([&] {
            systemStatus.VSYNC_TIMING = 0;
            systemStatus.FRAME_STEP = 2;
            InitEnemyCtrlGeo(nullptr, nullptr);
            Actor enemy(OBJKIND_ENEMY1, 'e', 0, 0, 0);
            Actor boy(OBJKIND_BOY, 'b', 0, 0, c.dist);
            // Replaces the default design before the process is added, because the approach
            // already starts running inside the add.
            enemy.ext.designID = c.design;
            actWork(enemy.g)->mode_timer = 20;
            // One way point between them: the approach finds a way.
            InitWayPointSystem();
            const int g = CreateWayGroup();
            way_group[g].active = 1;
            const float mid[4] = {0, 0, c.dist / 2, 0};
            AddWayPoint(g, CreateWayPoint(mid));
            // Must be set before the add for the same reason, or the first stretch would approach
            // the previous case's target.
            flyTarget = boy.g;
            isysGObjProcAdd(enemy.g, approach, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            enemy.g->mq.current_count = 0; // the process's first stretch ran inside the add
            // Emptying the queue after each count makes every entry the number of requests from
            // one frame. Without it a single early request would be counted again in later frames.
            for (int f = 0; f < 8; f++) {
                iosOmMain();
                flyEachFrame.push_back(mailCount(enemy.g, IOS_OM_MAIL_FLY));
                enemy.g->mq.current_count = 0;
            }
            // The struct has no destructor that removes the object, so the object is detached here
            // before the display object goes out of scope.
            enemy.g->d.dobj = nullptr;
        });
        EXPECT_EQ(rc, 0);
        for (size_t f = 0; f < flyEachFrame.size(); f++)
            EXPECT_EQ(flyEachFrame[f], c.everyFrame ? 1 : 0)
                << "design " << c.design << " at " << c.dist << " frame " << f;
    }
}

TEST(EnemyAct, ABigEnemysPartComesBackAtOnceWhenItsGatherRecordsAreBusy) {
    const int rc = isystest::runMain([] {
        Actor enemy(OBJKIND_ENEMY1, 'e', 0, 0, 0);
        // Main type 3 marks the big enemy whose lost parts gather again.
        enemy.e().enemy.main_type = 3;
        for (int i = 0; i < 5; i++) {
            BossEffect& b = enemy.e().bossEffect[i];
            // The two flags have separate ends: effect_f falls when the effect reports its end,
            // active_f when the record itself is released.
            b.active_f = b.effect_f = 1;
            b.node_id = i;
            // A long timer keeps the first pass from reviving these nodes, so only node 6 should
            // change.
            b.timer = 1000;
            b.efid = 90 + i;
            enemy.hit[i] = 1;
        }
        // Node 6 is knocked off but has no record, and the five records are taken by nodes 0 to 4.
        enemy.hit[6] = 1;
        boss_effect_process(enemy.g);
        EXPECT_EQ(enemy.hit[6], 0) << "no free record: back at once";
        for (int i = 0; i < 5; i++) EXPECT_EQ(enemy.hit[i], 1) << "already gathering: left to its record";
        // The effect's end clears its record's flag; the record then ends once its time is out.
        boss_effect_callback(92);
        // Identifier 92 is 90 + 2, so the callback must find record 2 and leave its neighbour
        // running.
        EXPECT_EQ(enemy.e().bossEffect[2].effect_f, 0);
        EXPECT_EQ(enemy.e().bossEffect[1].effect_f, 1);
        enemy.e().bossEffect[2].timer = 0;
        boss_effect_process(enemy.g);
        EXPECT_EQ(enemy.hit[2], 0) << "revived at time 0";
        // The first pass is checked for the revived node, and the release of the record is checked
        // only after this second one.
        boss_effect_process(enemy.g);
        EXPECT_EQ(enemy.e().bossEffect[2].active_f, 0);
    });
    EXPECT_EQ(rc, 0);
}

} // namespace enemy_act_test
