// The actions on world objects and the shared ones around them: the box's move sound by event,
// the box frame's wall probes (a wall behind the actor stops him before the hands act, a wall
// beyond the box stops the push, a truck is neither probed nor aligned), the hit's damage by
// actor, the petrified boy's game-over after 61 frames however fast his level rises, a revived
// actor kept out of collisions until it leaves the mode, the carried actor's pair table and its
// broken pair, and the attack-check boundary's spheres, their cut and bounce and the manager's
// status a frame later.
#include "actor/act_fixture.hpp"
#include "actor/actor_fixture.hpp"
#include "object/object_fixture.hpp"
#include "src/enemy/ebrain.hpp"
#include "src/enemy/enemy.hpp"
#include "src/enemy/enemy_local.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_se.hpp"
#include "src/object/box.hpp"
#include "tools/cl_rooms.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace acttest;

// ---- the box ------------------------------------------------------------------------------------

struct BoxActionTest : ObjectTest {
    // Static because the sound hook set in SetUp is a lambda without captures, which cannot reach
    // a fixture instance. It outlives a test, so SetUp empties it.
    static inline std::vector<int> cues;
    coltest::World world;
    ActWork work{};
    CharacterExtInfo ext{};
    GObj* mover = nullptr;

    // Order matters for the tests below: the mover is the first object made, so
    // `objects.resize(1)` later drops a previous box and keeps him. He stands at z 100 and the
    // boxes are placed around the origin, in front of him.
    void SetUp() override {
        ObjectTest::SetUp();
        FieldCollisionRegisterMotionHooks();
        ResetBoxTimers();
        cues.clear();
        motionSeHooks.played = [](GObj*, int id) { cues.push_back(id); };
        world.place(0, clRoomFlat());
        MakeCharGObjList();
        mover = chara(0.0f, 0.0f, 100.0f);
        // The mover's work is a member of this fixture, handed over as an address. The actions
        // under test therefore read and write `work` and `ext`, which the tests set and check
        // directly.
        mover->variable = reinterpret_cast<uintptr_t>(&work);
        work.character_extinfo = &ext;
        work.mode = ACTMODE_BOX;
        // The box's face toward the actor looks along +z; he pushes along -z.
        work.oriinfo.wall_orient[2] = 1.0f;
    }
    // Both links lead to things this test set up: the hook is global and would go on recording
    // into `cues`, and the mover would keep the address of a work that goes away with the fixture.
    void TearDown() override {
        motionSeHooks.played = nullptr;
        mover->variable = 0;
    }
    // Places a wooden box and links it to the mover's work as well, because calls such as
    // `_boxbar_set_sound` and `afterCommonBox` are given the mover alone.
    GObj* box(float x, float z) {
        const float p[3] = {x, -50.0f, z}, s[3] = {1, 1, 1};
        GObj* b = place(OBJKIND_WOODBOX01, p, s);
        work.box_gobj = b;
        return b;
    }
    // A wall across x -300..300 at z, its face toward +z or -z.
    void wall(float z, bool facingPlus) {
        // The order of the end points decides the facing: from x -300 to 300 the wall faces +z,
        // from 300 to -300 it faces -z. It goes into place 1, leaving the flat room of SetUp in
        // place 0.
        ClRoom r;
        if (facingPlus)
            r.walls.push_back({-300, z, 300, z, -400, 0, 0});
        else
            r.walls.push_back({300, z, -300, z, -400, 0, 0});
        world.place(1, r);
    }
    // A blocked actor is told to stand by a mail to himself, so the count of these mails shows
    // whether the step ended his hold.
    int stands() const { return mailCount(mover, INTR_MOT_STAND); }
    static float rootAt(GObj* g, int axis) {
        alignas(16) float p[4];
        GetRootPosition(g, p);
        return p[axis];
    }
};

// Walks the sound's three modes through the four events. Mode 1 is the sounding one: leaving it
// plays the end cue, by event 0 to mode 0 or by event 2 to mode 2. Events 1 and 3 differ in where
// they start the sound: event 1 does so from mode 0 but not from 2, event 3 from 2 but not from 0.
// In mode 1 both play the push cue again.
TEST_F(BoxActionTest, TheMoveSoundFollowsItsEvents) {
    struct Case {
        int from, event, to;
        std::vector<int> cues;
    };
    const Case cases[] = {
        {0, 1, 1, {kBoxPushCue}},
        {0, 0, 0, {}},
        {0, 2, 0, {}},
        {0, 3, 0, {}},
        {1, 0, 0, {kBoxMoveEndCue}},
        {1, 2, 2, {kBoxMoveEndCue}},
        {1, 1, 1, {kBoxPushCue}},
        {1, 3, 1, {kBoxPushCue}},
        {2, 0, 0, {}},
        {2, 3, 1, {kBoxPushCue}},
        {2, 1, 2, {}},
        {2, 2, 2, {}},
    };
    box(0.0f, 0.0f);
    work.motmode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " by " + std::to_string(c.event));
        // The starting mode is forced for each row, so the rows do not depend on one another or on
        // their order.
        ext.motion_boxbar.sound_mode = c.from;
        cues.clear();
        _boxbar_set_sound(mover, c.event);
        EXPECT_EQ(ext.motion_boxbar.sound_mode, c.to);
        EXPECT_EQ(cues, c.cues);
    }
    // Leaving the mode stops the sound.
    ext.motion_boxbar.sound_mode = 1;
    // Leaving from mode 1 must act like event 0 there: back to mode 0 with one end cue.
    cues.clear();
    afterCommonBox(mover);
    EXPECT_EQ(ext.motion_boxbar.sound_mode, 0);
    EXPECT_EQ(cues, std::vector<int>{kBoxMoveEndCue});
}

// Runs one step per row and tells the two kinds of block apart. A wall on the actor's side blocks
// and also sends him the stand mail; a wall beyond the box blocks the push but sends none, so he
// keeps his hold. The truck row repeats the first row's wall at 90 and still gives 0 and no mail,
// which shows that the wall was not looked for.
TEST_F(BoxActionTest, WallsStopTheHoldOrThePushAndATruckIsLeftAlone) {
    struct Case {
        const char* name;
        float wallZ;
        bool facingPlus, truck;
        int motmode;
        int result, stands;
        bool movedRoot;
    };
    // The box is centred on z 0 and its far face is at z -50, so the wall at -52 leaves a gap of
    // 2. `motmode` 1 is a push along -z and -1 a pull along +z.
    const Case cases[] = {
        {"a wall 90 behind the actor stops him before the hands push", 90, false, false, 1, kBoxStepBlocked,
         1, false},
        {"nothing near: the push moves the box", 600, false, false, 1, kBoxStepMoved, 0, true},
        {"a wall 2 beyond the far face stops the push", -52, true, false, 1, kBoxStepBlocked, 0, false},
        {"a pull with a wall 140 behind the actor", 140, false, false, -1, kBoxStepBlocked, 1, false},
        {"a truck is not probed", 90, false, true, 1, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetBoxTimers();
        objects.resize(1); // keep the mover
        GObj* b = box(0.0f, 0.0f);
        // The path number 2 is what makes this box a truck; its kind stays that of a wooden box.
        if (c.truck) boxExt(b)->pathSubData.no = 2;
        wall(c.wallZ, c.facingPlus);
        // Stand mails of the row before would otherwise be counted in this one.
        mover->mq.current_count = 0;
        work.motmode = uint32_t(c.motmode);
        ext.motion_boxbar.sound_mode = 0;
        MotionStateInfo& s = mover->d.dobj->animation.stateInfo;
        // The motion state belongs to the mover, who is kept from row to row, so its trigger and
        // flags are set afresh.
        s.frameTrigger = 1;
        s.motionFlag = s.motionFlag2 = 0;
        const float z0 = rootAt(b, 2);
        const int r = actBoxStep(mover, b);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(stands(), c.stands);
        // A push that succeeds hands the movement to the box by its automove mode, so the mode is
        // checked here. The root is compared only where the box must stay put.
        EXPECT_EQ(GetBoxMode(b) == BOX_MODE_AUTOMOVE, c.movedRoot);
        if (!c.movedRoot) {
            EXPECT_FLOAT_EQ(rootAt(b, 2), z0);
        }
    }
}

// With `motmode` 0 the step neither pushes nor pulls, so a change of x can come only from the
// alignment. The ordinary box goes from x 30 back to 0, where the mover stands; the truck keeps
// its 30.
TEST_F(BoxActionTest, StillHandsAlignAnOrdinaryBoxButNotATruck) {
    for (const bool truck : {false, true}) {
        SCOPED_TRACE(truck ? "truck" : "box");
        objects.resize(1);
        GObj* b = box(0.0f, 0.0f);
        if (truck) boxExt(b)->pathSubData.no = 2;
        const float off[4] = {30.0f, -50.0f, 0.0f, 1.0f};
        SetRootPosition(b, off);
        work.motmode = 0;
        mover->d.dobj->animation.stateInfo.frameTrigger = 0;
        actBoxStep(mover, b);
        EXPECT_FLOAT_EQ(rootAt(b, 0), truck ? 30.0f : 0.0f);
    }
}

// ---- damage, stone, revival -------------------------------------------------------------------------

TEST(DamageActions, OnlyTheGirlKeepsHerLifeAndAnEnemyBrainHearsOfIt) {
    // The actors live inside this run. What was changed globally is put back after it and before
    // its result is checked, so later tests find the compiled tables whatever the result.
    const int rc = isystest::runMain([] {
        useTestTables();
        eBrainInit();
        struct Case {
            int kind;
            float life;
        };
        const Case cases[] = {{OBJKIND_BOY, 70.0f}, {OBJKIND_GIRL, 100.0f}, {OBJKIND_ENEMY1, 70.0f}};
        int label = 'a';
        for (const Case& c : cases) {
            SCOPED_TRACE(c.kind);
            GObj* gop = makeActor(ACTMODE_STAND, label++);
            gop->kind = c.kind;
            actInitialize_ext_charcter(gop);
            // Set before the hit, so that she is the girl both by her kind and by the global
            // pointer.
            if (c.kind == OBJKIND_GIRL) girlGObj = gop;
            // The enemy needs a slot in the brain table before the damage, or there would be
            // nothing to carry the message looked for below.
            if (c.kind == OBJKIND_ENEMY1) eBrainStatusSet(gop, OBJKIND_ENEMY1);
            ActWork* w = actWork(gop);
            w->life = 100.0f;
            // 100 - 30 leaves 70 for the boy and the enemy, while the girl stays at 100.
            w->hitinfo.damage = 30;
            DamageFunc(gop);
            EXPECT_FLOAT_EQ(w->life, c.life);
            if (c.kind == OBJKIND_ENEMY1) {
                const EBrainStatus* slot = nullptr;
                // The slot is found by its actor, so the test does not depend on which one the
                // brain gave out.
                for (const EBrainStatus& e : eBrainStatus)
                    if (e.gop == gop) slot = &e;
                ASSERT_NE(slot, nullptr);
                EXPECT_EQ(slot->mes, 5) << "the brain is told of the damage";
            }
        }
        girlGObj = nullptr;
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

TEST(DamageActions, StoneEndsTheGameOnlyAfter61FramesAndOnce) {
    static std::vector<int> screens;
    screens.clear();
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    // Records the screen asked for in place of a real layout change, so both the number of
    // requests and their target can be checked.
    actStageHooks.switchLayout = [](int screen) { screens.push_back(screen); };
    static int firstAt;
    firstAt = -1;
    const int rc = isystest::runMain([] {
        useTestTables();
        actGameOverRequested = 0;
        GObj* gop = makeActor(ACTMODE_STONE);
        actInitialize_ext_charcter(gop);
        ActWork* w = actWork(gop);
        w->character_extinfo->stone.count = 3; // the highest level from the first frame
        actChangeActMain(gop, actCommonStone, &w->goppMain);
        // Runs on to 120, well past the expected frame 61, so that a second request would show up
        // in the size of `screens`.
        for (int f = 1; f <= 120; f++) {
            iosOmMain();
            if (firstAt < 0 && !screens.empty()) firstAt = f;
        }
        EXPECT_EQ(w->character_extinfo->stone.solid_bga_count, 0);
        EXPECT_EQ(w->after_func, afterCommonStone);
    });
    actStageHooks.switchLayout = nullptr;
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0], LA_GAME_OVER_CONTINUE);
    EXPECT_EQ(firstAt, 61); // its first run was at its making: the 62nd run, 61 frames in the mode
}

// A dead enemy dissolves over six seconds of frames, eleven times as fast while it falls, then hides.
TEST(DamageActions, AnEnemyDyingInItsFallDissolvesFaster) {
    // These settings give 30 frames a second, on which the limits at the end rest.
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    // Indexed by `falling`; -1 means not hidden yet. If the body is never put away within the 400
    // frames, the -1 remains and fails the lower limits below.
    int hidden[2] = {-1, -1};
    for (const int falling : {0, 1}) {
        SCOPED_TRACE(falling);
        const int rc = isystest::runMain([&] {
            useTestTables();
            GObj* gop = makeActor(ACTMODE_DEAD, 'e', nullptr);
            gop->kind = OBJKIND_ENEMY1;
            actWork(gop)->actmode_label = ACTLABEL_ENEMY;
            actInitialize_ext_charcter(gop);
            actInitialize_only_charcter(gop);
            Figure fig(gop);
            ActWork* w = actWork(gop);
            // A speed of 1 leaves the six seconds unscaled.
            w->character_onlyinfo->enemy_disappear_speed = 1.0f;
            w->get_fall_mail = uint32_t(falling);
            actChangeActMain(gop, actCommonDie, &w->goppMain);
            for (int f = 1; f <= 400 && hidden[falling] < 0; f++) {
                iosOmMain();
                alignas(16) float root[4];
                GetRootPosition(gop, root);
                if (std::fabs(root[2]) > 100000.0f) hidden[falling] = f; // the body put away
            }
            EXPECT_EQ(int(w->hitinfo.invincible), 1);
            // The figure is a local of this lambda, so the actor lets go of it before it is
            // destroyed.
            gop->d.dobj = nullptr;
        });
        useCompiledTables();
        actMotionRequest = nullptr;
        EXPECT_EQ(rc, 0);
    }
    EXPECT_GE(hidden[0], 180); // 6 s at 30 frames a second
    EXPECT_LE(hidden[0], 183);
    // 180 / 11 is 16.4, so the 17th frame is the first that can finish it; the upper limit leaves
    // two frames more.
    EXPECT_GE(hidden[1], 17); // 180 / 11, rounded up
    EXPECT_LE(hidden[1], 19);
}

TEST(DamageActions, ARevivedActorStaysOutOfCollisionsUntilItLeaves) {
    const int rc = isystest::runMain([] {
        useTestTables();
        GObj* gop = makeActor(ACTMODE_REVIVE, 'r', nullptr); // no switch: its mails stay
        actInitialize_ext_charcter(gop);
        Figure fig(gop);
        // Turned on beforehand, so that the 0 found after the action proves it was switched off.
        fig.d.enableCylinder = 1;
        ActWork* w = actWork(gop);
        // The action must put the actor at this given position: x 250 is checked on his root after
        // a frame.
        w->orientInf.direct_position[0] = 250.0f;
        w->orientInf.direct_position[3] = 1.0f;
        actChangeActMain(gop, actCommonRevive, &w->goppMain);
        iosOmMain();
        EXPECT_EQ(fig.d.enableCylinder, 0);
        EXPECT_EQ(fig.d.animation.stateInfo.wallHitCalcFlag, 0);
        alignas(16) float r[4];
        GetRootPosition(gop, r);
        EXPECT_FLOAT_EQ(r[0], 250.0f);
        EXPECT_GE(mailCount(gop, INTR_MOT_STAND), 1);
        // Still reviving: still out; leaving to STAND brings it back.
        iosOmMain();
        EXPECT_EQ(fig.d.enableCylinder, 0);
        // The leaving is run by hand, since without a switch the stand mail does not change the
        // mode. This step, not the end of the motion, gives the collisions back.
        after_func_exec(gop, ACTMODE_REVIVE, ACTMODE_STAND);
        EXPECT_EQ(fig.d.enableCylinder, 1);
        EXPECT_EQ(fig.d.animation.stateInfo.wallHitCalcFlag, 1);
        gop->d.dobj = nullptr;
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

// ---- carried actors ---------------------------------------------------------------------------------

TEST(Becarry, ThePairTableAndABrokenPair) {
    // Maps the carrier's motion to that of the carried actor. Two carrier motions may share one,
    // as 925 and 901 share 636, so the table cannot be read backwards. A motion without a row
    // gives -1.
    const std::pair<int, int> rows[] = {{925, 636}, {901, 636}, {902, 638},
                                        {879, 633}, {932, 644}, {900, -1}};
    for (auto [master, slave] : rows) EXPECT_EQ(pairMotionSlave(master), slave) << master;
    const int rc = isystest::runMain([] {
        useTestTables();
        GObj* girl = makeActor(ACTMODE_BECARRY, 'g');
        GObj* carrier = makeActor(ACTMODE_STAND, 'e');
        Figure fg(girl), fc(carrier, 900); // 900: no row of the table
        ActWork* w = actWork(girl);
        // Linked before the action is started, because an action already runs once when it is
        // made.
        w->becarry_gobj = carrier;
        actChangeActMain(girl, actCommonBecarry, &w->goppMain);
        for (int f = 0; f < 4; f++) iosOmMain();
        EXPECT_EQ(int(w->pairerror_f), 1);
        EXPECT_EQ(w->mode, uint32_t(ACTMODE_BECARRY)); // the pair's error does not end the mode
        EXPECT_NE(w->goppMain, nullptr);
        girl->d.dobj = carrier->d.dobj = nullptr;
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

// ---- attack-check boundaries ---------------------------------------------------------------------

TEST(AttackCheckBoundary, TheKindsCarryTheirCallbacksInEachEdition) {
    const ObjKindData& m = objKindData[size_t(OBJKIND_ATTACKCHECKBOUNDARYMANAGER)];
    const ObjKindData& s = objKindData[size_t(OBJKIND_ATTACKCHECKBOUNDARY)];
    EXPECT_STREQ(m.name, "ATTACKCHECKBOUNDARYMANAGER");
    // The table is indexed by kind, so checking names as well as callbacks catches a row out of
    // step with the enumeration.
    EXPECT_STREQ(objKindData[size_t(OBJKIND_BOSS_CTRL)].name, "BOSS_CTRL");
    EXPECT_EQ(m.geoInitFunc, InitAttackCheckBoundaryManagerGeo);
    EXPECT_EQ(m.geoFunc, AttackCheckBoundaryManagerGeo);
    EXPECT_EQ(m.actStart, actAttackCheckBoundaryStart);
    EXPECT_EQ(s.geoInitFunc, InitAttackCheckBoundaryGeo);
    EXPECT_EQ(s.beforeFunc, AttackCheckBoundaryBeforeFunc);
    EXPECT_EQ(s.dlFunc, AttackCheckBoundaryDL);
    EXPECT_EQ(s.actStart, actAttackCheckBoundaryStart);
}

// The spheres touch end to end and fill the span: the radius is the length / 2n and centre i lies
// at (2i + 1) radii. For n = 4 that is 400 / 8 = 50, with centres at 50, 150, 250 and 350. A count
// of zero or less places nothing and gives radius 0.
TEST(AttackCheckBoundary, SpheresSpreadAlongTheSpan) {
    struct Case {
        int n;
        int placed;
        float radius, firstX, lastX;
    };
    // From (0, 0, 0) to (400, 0, 0).
    const Case cases[] = {
        {4, 4, 50.0f, 50.0f, 350.0f},   {2, 2, 100.0f, 100.0f, 300.0f},
        {1, 1, 200.0f, 200.0f, 200.0f}, // one sphere at the midpoint, radius half the span
        {0, 0, 0.0f, 0.0f, 0.0f},       {-3, 0, 0.0f, 0.0f, 0.0f},
    };
    const float a[3] = {0, 0, 0}, b[3] = {400, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        float at[8][4] = {};
        // Starts at -1 so that the rows without spheres prove the radius is written as 0, not left
        // untouched.
        float r = -1.0f;
        ASSERT_EQ(attackCheckBoundaryLayout(a, b, c.n, at, &r), c.placed);
        EXPECT_FLOAT_EQ(r, c.radius);
        if (c.placed) {
            EXPECT_FLOAT_EQ(at[0][0], c.firstX);
            EXPECT_FLOAT_EQ(at[c.placed - 1][0], c.lastX);
        }
    }
}

// Follows a hit through its three stores: the sphere's own record, the status shared by the
// manager's spheres, and the values the manager publishes for the script in its own frame. The
// steps build on each other, so their order counts.
TEST(AttackCheckBoundary, ABounceIsSentOnceAFrameAndTheScriptSeesItAFrameLater) {
    const int rc = isystest::runMain([] {
        useTestTables();
        GObj* boy = makeActor(ACTMODE_STAND, 'b');
        boy->kind = OBJKIND_BOY;
        boyGObj = boy;
        // A manager of two spheres, made as its creation makes them.
        GObj* manager = makeActor(0, 'm', nullptr);
        manager->kind = OBJKIND_ATTACKCHECKBOUNDARYMANAGER;
        DObj md{};
        manager->d.dobj = &md;
        AttackCheckBoundaryManager m{};
        AttackCheckBoundaryEntry list[2];
        md.extGeo = &m;
        m.list = list;
        DObj sd[2]{};
        AttackCheckBoundary rec[2];
        for (int i = 0; i < 2; i++) {
            GObj* s = makeActor(0, 's' + i, nullptr);
            s->kind = OBJKIND_ATTACKCHECKBOUNDARY;
            actInitialize_ext_charcter(s);
            // Both records point at the manager's one status. Through it the second sphere learns
            // that the first has already answered the swing in this frame.
            rec[i] = {&m.status, 0, 0x30u + uint32_t(i), 20.0f};
            sd[i].extGeo = &rec[i];
            sd[i].parent = {manager, -1};
            s->d.dobj = &sd[i];
            list[m.n++] = {s, 0};
        }
        EXPECT_FLOAT_EQ(GetAttackCheckBoundaryRadius(list[0].sphere), 20.0f);
        // The unarmed boy's swing touches both spheres in one frame: one bounce, status 1.
        for (int i = 0; i < 2; i++) {
            iosOmSendMail(list[i].sphere, IOS_OM_MAIL_ATTACK_HIT, boy);
            // Set by hand as a hit would leave them, to check that the sphere's before function
            // clears both and empties the queue, even for the second sphere, whose touch is not
            // counted.
            actWork(list[i].sphere)->hitinfo.invincible = 1;
            actWork(list[i].sphere)->hitinfo.other = boy;
            AttackCheckBoundaryBeforeFunc(list[i].sphere);
            EXPECT_EQ(list[i].sphere->mq.current_count, 0);
            EXPECT_EQ(actWork(list[i].sphere)->hitinfo.invincible, 0);
            EXPECT_EQ(actWork(list[i].sphere)->hitinfo.other, nullptr);
        }
        EXPECT_EQ(mailCount(boy, INTR_MOT_ATTACK_FAIL), 1);
        EXPECT_EQ(m.status, 1);
        EXPECT_EQ(rec[0].hit, 1);
        EXPECT_EQ(rec[1].hit, 0);
        // A mail from another object is not a hit.
        iosOmSendMail(list[1].sphere, IOS_OM_MAIL_ATTACK_HIT, manager);
        AttackCheckBoundaryBeforeFunc(list[1].sphere);
        EXPECT_EQ(rec[1].hit, 0);
        // The script reads nothing yet; after the manager's frame it reads the bounce.
        EXPECT_EQ(GetAttackCheckBoundaryManagerStatus(manager), 0);
        // The manager's frame copies the status and the hits to where the script reads them, then
        // clears the working ones, so that the next frame can bounce again.
        AttackCheckBoundaryManagerGeo(manager);
        EXPECT_EQ(GetAttackCheckBoundaryManagerStatus(manager), 1);
        EXPECT_EQ(list[0].hit, 1);
        EXPECT_EQ(rec[0].hit, 0);
        EXPECT_EQ(m.status, 0);
        // Once the status says cut, no bounce is sent.
        boy->mq.current_count = 0;
        // The queue is emptied first, as the bounce from the earlier swing is still in it. Status
        // 2 is the cut, which the boy's mail must not turn into a bounce.
        m.status = 2;
        iosOmSendMail(list[1].sphere, IOS_OM_MAIL_ATTACK_HIT, boy);
        AttackCheckBoundaryBeforeFunc(list[1].sphere);
        EXPECT_EQ(mailCount(boy, INTR_MOT_ATTACK_FAIL), 0);
        // An inactive manager makes its spheres inactive.
        manager->active = 0;
        // The sphere finds its manager through the parent link set above and takes over its
        // inactive state.
        AttackCheckBoundaryGeo(list[0].sphere);
        EXPECT_EQ(list[0].sphere->active, 0);
        // The drawing objects are locals of this lambda, so the spheres and the manager drop them
        // before they go.
        for (auto& e : list) e.sphere->d.dobj = nullptr;
        manager->d.dobj = nullptr;
        boyGObj = nullptr;
    });
    useCompiledTables();
    actMotionRequest = nullptr;
    EXPECT_EQ(rc, 0);
}

} // namespace
