// The kidnap on a fixture of actors at given roots and facings: the approach's height limit of 50,
// the grab's 60 in plan and the
// lift's 170, the grab from behind; the sink's end past frame 50 (the game over with or without a
// hole within 10,000, the hole for a girl freed on the way, her revive given back once); the hole;
// the catch of the boy by the big enemy's box and the others' reach; the drop; the script's carry;
// start status 4 putting her back on the enemy.
#include "actor/act_fixture.hpp"
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy_act.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/enemy/way.hpp"
#include "src/isys/objlayout_table.hpp"
#include "src/motion/motion_geometry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

namespace kidnap_test {

using namespace acttest;

// The enemy's skeleton: node 3 stands for every named joint.
struct Skeleton {
    std::array<int8_t, 64> focus{};
    Skelton node{};
    // The figure keeps bare pointers to the node and the table in this object, so it must outlive
    // each frame run on the character. Copying it would leave the figure pointing at the first
    // one.
    explicit Skeleton(Character& c) {
        focus.fill(3);
        DObj& d = c.fig->d;
        d.skelton = &node;
        d.skelFocus = focus.data();
        d.nbSkeltons = 8;
    }
};

// Writes the root straight into the figure, with no movement or floor test in between. Of the
// facing only the z part is set: 1 looks along +z, -1 back along -z.
void place(Character& c, float x, float y, float z, float faceZ = 1.0f) {
    float* r = c.fig->d.animation.geoInfo.rootPos;
    r[0] = x, r[1] = y, r[2] = z;
    c.fig->d.animation.stateInfo.orient[2] = faceZ;
}

// The procs a test adds as threads run inside these calls, so whatever they need must be in place
// before the first frame.
void runFrames(int n) {
    for (int f = 0; f < n; f++) iosOmMain();
}

struct Hooks {
    // Static because the hooks are lambdas without captures and have no object to write to.
    static inline std::vector<int> screens, flagsOff, flagsOn;
    // The lists outlast each object, so they are emptied here; otherwise one case would see the
    // calls of the case before.
    Hooks() {
        screens.clear(), flagsOff.clear(), flagsOn.clear();
        actStageHooks.switchLayout = [](int s) { screens.push_back(s); };
        actStageHooks.gflagOff = [](int f) { flagsOff.push_back(f); };
        // Every flag reads as clear, whatever was switched on or off through the other hooks.
        actStageHooks.gflagChk = [](int) { return 0; };
        kidnapHooks.gflagOn = [](int f) { flagsOn.push_back(f); };
    }
    // Sets the hooks to null instead of putting back earlier ones, so two of these objects must
    // not overlap.
    ~Hooks() {
        actStageHooks.switchLayout = nullptr;
        actStageHooks.gflagOff = nullptr;
        actStageHooks.gflagChk = nullptr;
        kidnapHooks.gflagOn = nullptr;
    }
};

struct ReachCase {
    bool pickup;
    // The enemy is at the origin and she stands at x 0, so z is the whole distance in plan. With
    // girlFaceZ at -1 she looks towards the enemy, with 1 she has her back to it.
    float z, y, girlFaceZ;
    int expect; // the mail the enemy sends itself
};

TEST(Kidnap, GrabSixtyAndLiftOneSeventyInPlanAndTheGrabFromBehind) {
    setFrameRate(30);
    // Each limit is caught between two rows: 59 and 61 for the grab, 169 and 171 for the lift. The
    // row at 59 with height 99 is about 115 away in space and still succeeds, so the distance is
    // taken in plan; height has its own limit, between 99 and 101.
    const ReachCase cases[] = {
        {false, 59, 0, -1, INTR_MOT_KIDNAP_SUCCESS}, {false, 59, 0, 1, INTR_MOT_KIDNAP_SUCCESS_R},
        {false, 61, 0, -1, INTR_MOT_KIDNAP_FAIL},    {false, 59, 99, -1, INTR_MOT_KIDNAP_SUCCESS},
        {false, 59, 101, -1, INTR_MOT_KIDNAP_FAIL},  {true, 169, 0, -1, INTR_MOT_PICKUP_SUCCESS},
        {true, 171, 0, -1, INTR_MOT_PICKUP_FAIL},
    };
    for (const ReachCase& c : cases) {
        int sent = 0, fails = 0;
        bool attached = false, told = false;
        const int rc = isystest::runMain([&] {
            Character enemy =
                makeCharacter('e', OBJKIND_ENEMY1, c.pickup ? ACTMODE_PICKUP : ACTMODE_KIDNAP_BEGIN,
                              MOT_ENEMY_HUG_START, 0, 0);
            Skeleton skel(enemy);
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_STAND, MOT_GIRL_STAND, 0, 0);
            place(girl, 0, c.y, c.z, c.girlFaceZ);
            girlGObj = girl.gop;
            enemy.w()->character_extinfo->enemy.fix_node = SKELFOCUS_jnt_katamig;
            isysGObjProcAdd(enemy.gop, c.pickup ? actEnemyPickupBegin : actEnemyKidnapBegin,
                            GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            runFrames(3);
            sent = mailCount(enemy.gop, uint32_t(c.expect));
            // Counted apart from the expected mail, so that a success which also mails a failure
            // on some frame is noticed.
            fails = mailCount(enemy.gop, c.pickup ? INTR_MOT_PICKUP_FAIL : INTR_MOT_KIDNAP_FAIL);
            // The carry is a link in both directions, and a half-made one counts as not attached.
            attached = enemy.w()->becarry_gobj == girl.gop && girl.w()->carrym_gobj == enemy.gop;
            // Exactly one, although the enemy's own mail repeats: the girl must be told of the
            // carry once, not on each frame.
            told = mailCount(girl.gop, INTR_FORCE_BECARRY) == 1;
            // The global is cleared before she is dropped, so it does not go on naming an actor
            // that is gone.
            girlGObj = nullptr;
            dropCharacter(girl);
            dropCharacter(enemy);
        });
        EXPECT_EQ(rc, 0);
        const bool success = c.expect != INTR_MOT_KIDNAP_FAIL && c.expect != INTR_MOT_PICKUP_FAIL;
        // Three frames were run, so a count above one shows that the result is mailed again and
        // not just on the first frame.
        EXPECT_GT(sent, 1) << "every frame; at " << c.z << " height " << c.y;
        EXPECT_EQ(attached, success) << c.z;
        EXPECT_EQ(told, success) << c.z;
        if (success) {
            EXPECT_EQ(fails, 0) << c.z;
        }
    }
}

struct SinkCase {
    bool carried;
    float geneDist; // 0: no generator
    float frame;
    // over is the game over screen, nest the mail that sends the enemy to the hole. gameoverFlag
    // is expected only when a hole lies in range, so the screen can come without it.
    bool over, nest, gameoverFlag;
};

TEST(Kidnap, TheSinkEndsPastFrameFiftyInGameOverOrTheHole) {
    setFrameRate(30);
    // Frame 50.0 does not yet end the sink, 50.5 does. Holes at 9999 and 10001 enclose the limit
    // of 10,000: both give the screen, only the nearer sets the flag. With a freed girl, frame 51
    // leads to the hole and frame 40 to nothing yet.
    const SinkCase cases[] = {
        {true, 0, 50.0f, false, false, false},   {true, 0, 50.5f, true, false, false},
        {true, 9999, 51.0f, true, false, true},  {true, 10001, 51.0f, true, false, false},
        {false, 500, 51.0f, false, true, false}, {false, 500, 40.0f, false, false, false},
    };
    const int row = LAYOUT_GENERATOR_ROOM + 4;
    for (const SinkCase& c : cases) {
        std::vector<int> screens;
        int nest = 0, revive = 0, reviveBefore = 0;
        bool go = false;
        const int rc = isystest::runMain([&] {
            Hooks hooks;
            gameover_flag = 0;
            // Both globals keep their values from one case to the next, so a game over in one row
            // would otherwise leak into the following one.
            actGameOverRequested = 0;
            Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_KIDNAP_END, MOT_ENEMY_SINK_E, 0, 0);
            enemy.fig->d.animation.stateInfo.frame = c.frame;
            enemy.w()->mode_timer = 10;
            enemy.gop->labelType = GOBJLABELTYPE_OBJECT;
            // The label ties the enemy to the layout row whose revive counts are set and read
            // below.
            enemy.gop->label = uint32_t(row);
            ObjLayout& l = *objLayoutRow(row);
            // The layout table is shared with other tests, so the whole row is copied here and
            // written back before the case ends.
            const ObjLayout saved = l;
            l.revive_count = 2, l.revive_count_buf = 0;
            reviveBefore = l.revive_count_buf;
            Character girl = makeCharacter('g', OBJKIND_GIRL, c.carried ? ACTMODE_BECARRY : ACTMODE_FALL,
                                           MOT_GIRL_STAND, 0, 50);
            // Set for the freed girl as well. Here her mode alone, BECARRY or FALL, tells the two
            // kinds of case apart.
            girl.w()->carrym_gobj = enemy.gop;
            girlGObj = girl.gop;
            Character gene;
            if (c.geneDist > 0) {
                gene = makeCharacter('G', OBJKIND_GENERATOR, ACTMODE_NULL, 0, c.geneDist, 0);
                isysGObjKindTableAdd(gene.gop, OBJKIND_GENERATOR);
            }
            isysGObjProcAdd(enemy.gop, actEnemyKidnapEnd, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            // Four frames, so that anything meant to happen once has the chance to happen again
            // and be caught by the exact checks below.
            runFrames(4);
            screens = Hooks::screens;
            go = gameover_flag != 0;
            nest = mailCount(enemy.gop, INTR_MAIL_SENDNEST);
            revive = l.revive_count_buf;
            l = saved;
            gameover_flag = 0;
            girlGObj = nullptr;
            // Without a generator in the case this stayed empty, and there is nothing to drop.
            if (gene.gop) dropCharacter(gene);
            dropCharacter(girl);
            dropCharacter(enemy);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(!screens.empty(), c.over) << "frame " << c.frame << " hole at " << c.geneDist;
        if (c.over) {
            // Comparing the whole list also proves that the screen was asked for a single time
            // over the four frames.
            EXPECT_EQ(screens, std::vector<int>{LA_GAME_OVER_CONTINUE});
        }
        EXPECT_EQ(go, c.gameoverFlag) << "hole at " << c.geneDist;
        EXPECT_EQ(nest > 0, c.nest) << "frame " << c.frame;
        // The freed girl's row at frame 40 expects the revive too, so it is given back while she
        // is free and does not wait for the sink to end.
        EXPECT_EQ(revive, reviveBefore + (c.carried ? 0 : 1)) << "one revive back, once, for a freed girl";
    }
}

TEST(Kidnap, TheHoleTakesTheEnemyOutOfTheWorld) {
    const int row = LAYOUT_GENERATOR_ROOM + 4;
    const int rc = isystest::runMain([&] {
        Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_NEST, 0, 300, 200);
        enemy.gop->labelType = GOBJLABELTYPE_OBJECT;
        enemy.gop->label = uint32_t(row);
        ObjLayout& l = *objLayoutRow(row);
        const ObjLayout saved = l;
        l.rock = 1;
        // Any pointer that is not null will do to show that the carry is cleared, so the enemy
        // stands in for a girl.
        enemy.w()->becarry_gobj = enemy.gop;
        isysGObjProcAdd(enemy.gop, actEnemyNest, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
        runFrames(1);
        // These checks do not stop the test when they fail, so the row is still restored and the
        // enemy dropped.
        EXPECT_EQ(l.rock, 0u);
        EXPECT_EQ(enemy.w()->becarry_gobj, nullptr);
        EXPECT_EQ(enemy.w()->save_brain_status, 7);
        EXPECT_LT(enemy.fig->d.animation.geoInfo.rootPos[2], -999999.0f);
        l = saved;
        dropCharacter(enemy);
    });
    EXPECT_EQ(rc, 0);
}

struct CatchCase {
    int mainType;
    float scale, x, y, z;
    bool caught;
};

TEST(Kidnap, TheBigEnemysBoxAndTheOthersReachCatchTheBoy) {
    setFrameRate(30);
    // Class 3 at scale 2.5 has a box: up to 100 in x and in height, 200 along +z and 300 along -z,
    // each limit still inside. The other rows fit a reach of 45 times the scale: 90 for class 2 at
    // scale 2, between 89 and 91, and 45 for class 1 at scale 1, between 44 and 46.
    const CatchCase cases[] = {
        {3, 2.5f, 100, 0, 0, true},  {3, 2.5f, 101, 0, 0, false},  {3, 2.5f, 0, 100, 0, true},
        {3, 2.5f, 0, 101, 0, false}, {3, 2.5f, 0, 0, 200, true},   {3, 2.5f, 0, 0, 201, false},
        {3, 2.5f, 0, 0, -300, true}, {3, 2.5f, 0, 0, -301, false}, {2, 2.0f, 0, 0, 89, true},
        {2, 2.0f, 0, 0, 91, false},  {1, 1.0f, 44, 0, 0, true},    {1, 1.0f, 46, 0, 0, false},
    };
    for (const CatchCase& c : cases) {
        int lifted = -1;
        const int rc = isystest::runMain([&] {
            Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_BODYLIFT, 0, 0, 0);
            enemy.fig->d.animation.stateInfo.motionFlag = 1;
            CharacterExtInfo& e = *enemy.w()->character_extinfo;
            e.enemy.main_type = c.mainType;
            e.enemy.body_scale = c.scale;
            Character boy = makeCharacter('b', OBJKIND_BOY, ACTMODE_STAND, MOT_BOY_STAND, 0, 0);
            place(boy, c.x, c.y, c.z);
            boyGObj = boy.gop;
            // The others turn to face him first: the test looks along +z from their side.
            isysGObjProcAdd(enemy.gop, actEnemyBodylift, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            runFrames(1);
            // This mail is looked for on the boy, not on the enemy as in the grab test.
            lifted = mailCount(boy.gop, INTR_MOT_BELIFT);
            boyGObj = nullptr;
            dropCharacter(boy);
            dropCharacter(enemy);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(lifted > 0, c.caught)
            << "class " << c.mainType << " at " << c.x << "," << c.y << "," << c.z;
    }
}

TEST(Kidnap, ADropMailsTheFallAndClearsTheCarry) {
    const int rc = isystest::runMain([&] {
        Hooks hooks;
        Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_WALK, 0, 0, 0);
        Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_BECARRY, MOT_GIRL_STAND, 0, 50);
        girlGObj = girl.gop;
        enemy.w()->becarry_gobj = girl.gop;
        girl.w()->carrym_gobj = enemy.gop;
        // Confirms that the two links set by hand count as a carry, so the check after the drop
        // means something.
        EXPECT_TRUE(isGirlCarriedBy(enemy.gop));
        // Called directly, with no proc and no frame run: the mail, the cleared link and the flag
        // must all be there when it returns.
        afterCommonCarry(enemy.gop);
        EXPECT_EQ(mailCount(girl.gop, INTR_MOT_ERRORFALL), 1);
        EXPECT_EQ(enemy.w()->becarry_gobj, nullptr);
        EXPECT_EQ(Hooks::flagsOff, std::vector<int>{GFLAG_GIRL_HIKIKOMI});
        girlGObj = nullptr;
        dropCharacter(girl);
        dropCharacter(enemy);
    });
    EXPECT_EQ(rc, 0);
}

struct ScriptCarryCase {
    int girlMode;
    bool reserved, attached;
};

TEST(Kidnap, TheScriptsCarryAttachesAFreeGirlAndAlwaysStands) {
    const ScriptCarryCase cases[] = {
        {ACTMODE_STAND, false, true}, {ACTMODE_BECARRY, false, false}, {ACTMODE_STAND, true, false}};
    for (const ScriptCarryCase& c : cases) {
        const int rc = isystest::runMain([&] {
            Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_STAND, 0, 0, 0);
            Skeleton skel(enemy);
            Character girl = makeCharacter('g', OBJKIND_GIRL, c.girlMode, MOT_GIRL_STAND, 0, 80);
            girlGObj = girl.gop;
            // Any actor in her reserve makes her not free; she serves as her own here.
            if (c.reserved) girl.w()->reserve.gop = girl.gop;
            CharacterExtInfo& e = *enemy.w()->character_extinfo;
            // Starts from another request, so that the change to DEF_START can be seen, and its
            // absence when the carry is refused.
            e.enemy.brainmode_request = BRAINMODE_DEF_TO_GENE;
            EXPECT_EQ(ACTEnemyForceSwitchToCarry(enemy.gop), c.attached);
            EXPECT_EQ(enemy.w()->becarry_gobj == girl.gop, c.attached);
            EXPECT_EQ(e.enemy.brainmode_request == BRAINMODE_DEF_START, c.attached);
            // Outside the branch below on purpose: the enemy is told to stand with or without the
            // girl.
            EXPECT_EQ(mailCount(enemy.gop, INTR_FORCE_CRSTAND), 1);
            if (c.attached) {
                // She is placed 50 from the enemy, at its height.
                const float* r = girl.fig->d.animation.geoInfo.rootPos;
                // She began at 80, so 50 shows that the attach moved her.
                EXPECT_NEAR(r[2], 50.0f, 0.01f);
                EXPECT_EQ(mailCount(girl.gop, INTR_FORCE_BECARRY), 1);
            }
            girlGObj = nullptr;
            dropCharacter(girl);
            dropCharacter(enemy);
        });
        EXPECT_EQ(rc, 0);
    }
}

struct HeightCase {
    float dy;
    bool taken;
};

TEST(Kidnap, AGirlMoreThanFiftyAboveOrBelowIsNotTaken) {
    setFrameRate(30);
    // Both signs are tried, since the limit holds for the size of the height difference, not only
    // for a girl above.
    const HeightCase cases[] = {{49, true}, {51, false}, {-49, true}, {-51, false}};
    for (const HeightCase& c : cases) {
        int request = -1, fails = 0;
        const int rc = isystest::runMain([&] {
            InitEnemyCtrlGeo(nullptr, nullptr);
            Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_STAND, 0, 0, 0);
            Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_STAND, MOT_GIRL_STAND, 0, 100);
            place(girl, 0, c.dy, 100);
            girlGObj = girl.gop;
            enemy.w()->character_extinfo->enemy.brain_type = ENEMY_BRAIN_M;
            // One way point between them: the approach finds its way at once.
            InitWayPointSystem();
            const int g = CreateWayGroup();
            way_group[g].active = 1;
            const float mid[4] = {0, 0, 50, 0};
            // The group and its point must exist before the brain's first frame, as the approach
            // looks for its way through them.
            AddWayPoint(g, CreateWayPoint(mid));
            isysGObjProcAdd(enemy.gop, subEnemyBrain_ToGirl, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
            // Two seconds at 30 frames each, time for the approach to reach a decision.
            runFrames(60);
            request = enemy.w()->character_extinfo->enemy.brainmode_request;
            fails = mailCount(enemy.gop, INTR_MOT_CARRYFAIL);
            girlGObj = nullptr;
            dropCharacter(girl);
            dropCharacter(enemy);
        });
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(request == BRAINMODE_DEF_SHOULDER, c.taken) << "height " << c.dy;
        // Together with the line above this asks for exactly one outcome: the request to shoulder
        // her, or the failure mail.
        EXPECT_EQ(fails > 0, !c.taken) << "height " << c.dy;
    }
}

TEST(Kidnap, StartStatusFourPutsTheGirlBackOnTheEnemy) {
    setFrameRate(30);
    bool attached = false;
    std::vector<int> orients;
    // A global that outlives the test. It is kept here and put back after the run, so later tests
    // find the same function.
    const auto request = actMotionRequest;
    const int rc = isystest::runMain([&] {
        useTestTables();
        eBrainInit();
        Character enemy = makeCharacter('e', OBJKIND_ENEMY1, ACTMODE_STAND, 0, 0, 0);
        Skeleton skel(enemy);
        Character girl = makeCharacter('g', OBJKIND_GIRL, ACTMODE_STAND, MOT_GIRL_STAND, 0, 80);
        girlGObj = girl.gop;
        // Set before the proc is added, so that the brain meets it on its first frame.
        enemy.w()->start_brain_status = 4;
        isysGObjProcAdd(enemy.gop, subEnemyBrainMain, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
        runFrames(6);
        attached = enemy.w()->becarry_gobj == girl.gop && girl.w()->carrym_gobj == enemy.gop &&
                   mailCount(girl.gop, INTR_FORCE_BECARRY) == 1;
        // Copied while the test tables are still in use, for the search after the run.
        orients = requested;
        girlGObj = nullptr;
        dropCharacter(girl);
        dropCharacter(enemy);
        useCompiledTables();
    });
    actMotionRequest = request;
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(attached);
    // Searches the whole list because other motions may be requested in the same frames; neither
    // the order nor the count is tested.
    EXPECT_NE(std::find(orients.begin(), orients.end(), MOTORI_TO_STAGESTART_CR), orients.end());
}

} // namespace kidnap_test
