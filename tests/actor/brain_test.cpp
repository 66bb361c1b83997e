// The girl's attention brain and her brain's decisions: scores and the boy's tension bonus, the
// level steps into look, walk and run, the interest object held by its animation, the call's
// clamp, a timed target dropped with its interest lowered, a removed object's slots emptied, the
// stage animation's interest object and its parameter; the brain's wire letters, the later
// edition's pad-control switch;
// the enemy lists (a hundred-and-first enemy left out, equal distances in order), the mode
// decision with and without enemies, the pull-up override, the gondola window, symmetric
// enemies keeping the hide point, and the way movement's straight line, goal change and fall.
#include "actor/act_fixture.hpp"
#include "src/actor/act_way.hpp"
#include "src/actor/brain.hpp"
#include "src/actor/girl_brain.hpp"
#include "src/actor/girl_local.hpp"
#include "src/debug/debug_vars.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_gobj.hpp"
#include "src/isys/isys_gobjproc.hpp"
#include "src/isys/isys_om.hpp"
#include "src/motion/motion.hpp"
#include "src/motion/motion_geo.hpp"
#include "src/render/line.hpp"
#include "src/render/rzb.hpp"
#include "src/render/rzb_view.hpp"
#include "src/render/wire_local.hpp"

#include "src/enemy/way.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

using namespace acttest;

struct BrainActor {
    GObj* gop;
    std::unique_ptr<Figure> fig;
};

BrainActor brainActor(int label, int kind, float x, float y, float z, int mode = ACTMODE_STAND) {
    BrainActor a{makeActor(mode, label), nullptr};
    a.gop->kind = kind;
    isysGObjKindTableAdd(a.gop, kind);
    a.fig = std::make_unique<Figure>(a.gop);
    a.fig->d.animation.geoInfo.rootPos[0] = x;
    a.fig->d.animation.geoInfo.rootPos[1] = y;
    a.fig->d.animation.geoInfo.rootPos[2] = z;
    actInitialize_ext_charcter(a.gop);
    actInitialize_only_charcter(a.gop);
    return a;
}

void brainRelease(std::vector<BrainActor*> v) {
    for (BrainActor* a : v) a->gop->d.dobj = nullptr;
    boyGObj = girlGObj = nullptr;
    viewPacket = ViewPacket{};
}

TEST(Brain, TheBoysTensionBonusBeatsASofaAndLevelsStepIntoLookWalkAndRun) {
    struct Case {
        float level;
        int16_t mode;
        float lvl;
    };
    const Case steps[] = {{0.5f, BRAIN_MODE_NOTHING, 0.0f}, {1.9f, BRAIN_MODE_LOOK, 0.1f},
                          {2.0f, BRAIN_MODE_WALK, 0.2f},    {3.99f, BRAIN_MODE_WALK, 0.3f},
                          {4.0f, BRAIN_MODE_RUN, 0.4f},     {12.0f, BRAIN_MODE_RUN, 1.0f}};
    bool boyWins = false;
    std::vector<std::pair<int16_t, float>> got;
    const int rc = isystest::runMain([&] {
        brainInit();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 500),
                   sofa = brainActor('s', OBJKIND_SOFA, 300, 0, 0);
        BrainTarget* tb = brainStatusSet(&brainGirl, boy.gop, 1, 0, 0.005f);
        BrainTarget* ts = brainStatusSet(&brainGirl, sofa.gop, 2, 1, 0.01f);
        brainInitGirlSet(girl.gop, boy.gop);
        brainGirl.tensionLevel = 3.0f;
        tb->level = 0.5f;
        ts->level = 2.0f;
        boyWins = brainGetTarget(&brainGirl) == tb;
        brainGirl.tensionLevel = 0.0f;
        tb->level = 0.0f;
        for (const Case& c : steps) {
            ts->level = c.level;
            brainGetTarget(&brainGirl);
            got.push_back({brainGirl.mode, brainGirl.level});
        }
        brainRelease({&girl, &boy, &sofa});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(boyWins);
    ASSERT_EQ(got.size(), std::size(steps));
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_EQ(got[i].first, steps[i].mode) << steps[i].level;
        EXPECT_NEAR(got[i].second, steps[i].lvl, 1e-6) << steps[i].level;
    }
}

TEST(Brain, InterestHeldByItsAnimationTheCallsClampATimedTargetAndARemovedObject) {
    float held = -1, boyLevel = -1, maxAfter = -1;
    int16_t heldMode = -1;
    bool droppedOnTime = false, earlier = true, emptied = false;
    const int rc = isystest::runMain([&] {
        brainInit();
        const int F = sysFrameRate();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 500),
                   kyomi = brainActor('k', OBJKIND_SOFA, 0, 0, 900),
                   sofa = brainActor('s', OBJKIND_SOFA, 0, 0, 300);
        brainStatusSet(&brainGirl, boy.gop, 1, 0, 0.005f);
        BrainTarget* tk = brainStatusSet(&brainGirl, kyomi.gop, 10, 0, 0);
        BrainTarget* ts = brainStatusSet(&brainGirl, sofa.gop, 2, 1, 0.01f);
        brainInitGirlSet(girl.gop, boy.gop);
        viewPacket = ViewPacket{}; // she sees nothing: only the view-ignoring object gains
        // The animation sets x 8 and z 1 each frame; its geometry lowers it by 0.1 in between.
        for (int f = 0; f < 30; f++) {
            brainSetLevelGop(kyomi.gop, 8.0f, 1, 1);
            brainLevelProcess(&brainGirl);
            LwsKyomiGeo(kyomi.gop);
        }
        brainSetLevelGop(kyomi.gop, 8.0f, 1, 1);
        held = tk->level;
        brainGetTarget(&brainGirl);
        heldMode = brainGirl.mode;
        for (int f = 0; f < 1000; f++) brainAddLevelGirl(20.0f);
        boyLevel = brainGirl.spbt->level;
        // The sofa's timer runs 8 seconds of attraction; then she is done with it.
        brainStatusDel(tk);
        brainGirl.spbt->level = 0.0f;
        ts->level = 2.0f;
        ASSERT_EQ(brainGetTarget(&brainGirl), ts);
        for (int f = 1; f < 8 * F; f++) earlier = earlier && !brainDecTargetTimer(sofa.gop);
        droppedOnTime = brainDecTargetTimer(sofa.gop);
        GirlBrainClearTarget(girl.gop, sofa.gop);
        maxAfter = ts->max_level;
        // Removing an object empties its slot.
        isysGObjRemoveHook = brainStatusDelGop;
        isysGObjRemove(sofa.gop);
        emptied = ts->target_gop == nullptr;
        isysGObjRemoveHook = nullptr;
        brainRelease({&girl, &boy, &kyomi});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_NEAR(held, 8.0f, 1e-5);
    EXPECT_EQ(heldMode, BRAIN_MODE_LOOK);
    EXPECT_FLOAT_EQ(boyLevel, 10.0f);
    EXPECT_TRUE(earlier);
    EXPECT_TRUE(droppedOnTime);
    EXPECT_FLOAT_EQ(maxAfter, 1.0f);
    EXPECT_TRUE(emptied);
}

// The stage animation's interest object: a KYOMI of model 60 made as layout row 1 and entered
// into the table; each frame's parameter places it and sets its level and flags (she sees
// nothing here, so only a view-ignoring level is taken).
TEST(Brain, AnInterestObjectIsAPlacedKyomiWhoseParameterSetsItsLevelAndFlags) {
    struct Case {
        float x, y, z;
        uint8_t look, view;
        float level;
    };
    const Case cases[] = {{8, 0, 1, 1, 1, 8},
                          {8, 1, 0, 1, 0, 0},
                          {5, 0, 0, 0, 0, 0},
                          {25, 0, 0.5f, 1, 1, 20},
                          {3, 0.49f, 0.49f, 0, 0, 0}};
    static BrainActor* made;
    static int madeKind, madeModel, madeLabel;
    GObj* kyomi = nullptr;
    BrainTarget got{};
    float at[4] = {};
    std::vector<BrainTarget> seen;
    bool noMaker = false;
    const ActStageHooks saved = actStageHooks;
    const int rc = isystest::runMain([&] {
        brainInit();
        actStageHooks.createLayoutedUnmanaged = nullptr;
        noMaker = CreateKyomiGObj() == nullptr && !brainGirl.brainTarget[0].target_gop;
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0), k = brainActor('k', OBJKIND_KYOMI, 0, 0, 0);
        made = &k;
        actStageHooks.createLayoutedUnmanaged = [](int kind, int model, SObjSimpleSetting*, int label) {
            madeKind = kind, madeModel = model, madeLabel = label;
            return made->gop;
        };
        kyomi = CreateKyomiGObj();
        brainInitGirlSet(girl.gop, nullptr);
        viewPacket = ViewPacket{};
        got = brainGirl.brainTarget[0];
        const float pos[4] = {-400, 0, 200, 1};
        for (const Case& c : cases) {
            const float param[4] = {c.x, c.y, c.z, 1};
            brainGirl.brainTarget[0].level = 0;
            SetParamKyomiGObj(kyomi, pos, param);
            seen.push_back(brainGirl.brainTarget[0]);
        }
        GetRootPosition(kyomi, at);
        brainRelease({&girl, &k});
    });
    actStageHooks = saved;
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(noMaker);
    EXPECT_EQ(madeKind, OBJKIND_KYOMI);
    EXPECT_EQ(madeModel, 60);
    EXPECT_EQ(madeLabel, 1);
    ASSERT_NE(kyomi, nullptr);
    EXPECT_EQ(got.target_gop, kyomi);
    EXPECT_FLOAT_EQ(got.max_level, 10.0f);
    EXPECT_FLOAT_EQ(got.add_level, 0.0f);
    EXPECT_EQ(got.timer, -1);
    EXPECT_FLOAT_EQ(at[0], -400.0f);
    EXPECT_FLOAT_EQ(at[2], 200.0f);
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); i++) {
        EXPECT_EQ(seen[i].look_only_f, cases[i].look) << i;
        EXPECT_EQ(seen[i].view_ignore_f, cases[i].view) << i;
        EXPECT_FLOAT_EQ(seen[i].level, cases[i].level) << i;
    }
}

// The brain's wire letters: nothing while the switch is off; on, a "V" over the boy she sees
// in red and over the box and the enemy she does not see in blue, and an "E" over the listed
// enemy in its status colour.
TEST(GirlBrain, DebugWireLettersShowWhatSheSeesOnlyWhileTheSwitchIsOn) {
    int offLines = -1;
    std::map<std::array<int, 3>, int> strokes; // by colour
    const int rc = isystest::runMain([&] {
        graphics_ready = 1;
        rzb_InitRZSystem();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 500),
                   box = brainActor('x', OBJKIND_WOODBOX01, 300, 0, 0),
                   enemy = brainActor('e', OBJKIND_ENEMY1, -300, 0, 0);
        girlGObj = girl.gop;
        viewPacket = ViewPacket{};
        viewPacket.target_gop[0] = boy.gop, viewPacket.look[0] = 1, viewPacket.n = 1;
        girlBrainMain_Init();
        girlBrainMain_PositionUpdate();
        debug_wire_string = 0;
        lineRecordStart();
        girlBrainMain_DebugViewMarks();
        girlBrainMain_MakeOthersList();
        offLines = lineRecordCount();
        debug_wire_string = 1;
        lineRecordClear();
        girlBrainMain_DebugViewMarks();
        girlBrainMain_MakeOthersList();
        for (int i = 0; i < lineRecordCount(); i++) {
            const LineRecord& l = lineRecordAt(i);
            strokes[{int(l.colA[0]), int(l.colA[1]), int(l.colA[2])}]++;
        }
        lineRecordStop();
        debug_wire_string = 0;
        graphics_ready = 0;
        brainRelease({&girl, &boy, &box, &enemy});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(offLines, 0);
    // "V" is two strokes, "E" four.
    EXPECT_EQ((strokes[{255, 0, 0}]), 2);
    EXPECT_EQ((strokes[{0, 0, 255}]), 4);
    EXPECT_EQ((strokes[{64, 64, 64}]), 4);
    EXPECT_EQ(strokes.size(), 3u);
    EXPECT_STREQ(girlRunawayStateName(1), "MOVE START");
    EXPECT_STREQ(girlRunawayStateName(4), "WAIT");
    EXPECT_STREQ(girlRunawayStateName(5), "");
}

TEST(GirlBrain, EnemyListsLeaveOutTheHundredAndFirstAndKeepEqualDistancesInOrder) {
    int listed = -1, wlisted = -1, glisted = -1;
    bool sorted = true, stable = true;
    const int rc = isystest::runMain([&] {
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0);
        girlGObj = girl.gop;
        std::vector<std::unique_ptr<BrainActor>> enemies;
        for (int i = 0; i < kEnemyListMax + 1; i++) {
            auto e = std::make_unique<BrainActor>(
                brainActor(i % 2 ? 'e' : 'f', OBJKIND_ENEMY1, float(1000 - 10 * (i / 2)), 0, 0));
            enemies.push_back(std::move(e));
        }
        girlBrainMain_Init();
        girlBrainMain_PositionUpdate();
        girlBrainMain_MakeOthersList();
        listed = brain_val.new_n_enemy_a, wlisted = brain_val.new_n_enemy_w,
        glisted = brain_val.new_n_enemy_g;
        for (int i = 1; i < listed; i++) {
            const ENEMY_DATA &a = brain_val.new_enemy_a[i - 1], &b = brain_val.new_enemy_a[i];
            sorted = sorted && a.dist <= b.dist;
            if (a.dist == b.dist) stable = stable && a.gop < b.gop;
        }
        for (auto& e : enemies) e->gop->d.dobj = nullptr;
        brainRelease({&girl});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(listed, kEnemyListMax);
    EXPECT_EQ(wlisted, kEnemyListMax);
    EXPECT_EQ(glisted, 0); // nothing marks an enemy as targeting the girl
    EXPECT_TRUE(sorted);
    EXPECT_TRUE(stable);
}

TEST(GirlBrain, DecisionsAttractWithoutEnemiesPullUpOverridesAndTheGondolaWindow) {
    int idleToAttract = -1, noTarget = -1, pulled = -1, hesitateFar = -1;
    bool waiting = false;
    std::vector<int> gondola;
    const int rc = isystest::runMain([&] {
        brainInit();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 500);
        girlGObj = girl.gop, boyGObj = boy.gop;
        girlBrainMain_Init();
        girlBrainMain_PositionUpdate();
        girlBrainMain_MakeOthersList();
        int next = GBRAIN_MODE_IDLE;
        girlBrainMain_DecideMode(GBRAIN_MODE_IDLE, &next);
        noTarget = next;
        brainStatusSet(&brainGirl, boy.gop, 1, 0, 0.005f);
        brainInitGirlSet(girl.gop, boy.gop);
        girlBrainMain_DecideMode(GBRAIN_MODE_IDLE, &next);
        idleToAttract = next;
        // The boy waiting to pull her up (his PULLUP_READY looping).
        actWork(boy.gop)->mode = uint32_t(ACTMODE_PULLUP_READY);
        boy.fig->d.animation.stateInfo.motionKind = MOT_BOY_STAND;
        waiting = PAIR_IsStatus_BOY_WAIT();
        next = GBRAIN_MODE_ATTRACT;
        girlBrainMain_DecideMode(GBRAIN_MODE_ATTRACT, &next);
        pulled = next;
        next = GBRAIN_MODE_HESITATE;
        girlBrainMain_DecideMode(GBRAIN_MODE_HESITATE, &next);
        hesitateFar = next;
        actWork(boy.gop)->mode = uint32_t(ACTMODE_STAND);
        // A gondola: 50 above does not count, 150 above and 400 away does, 600 away does not.
        BrainActor g = brainActor('d', OBJKIND_SOFA, 0, 0, 0);
        SetGirlDangerGObj(g.gop);
        static constexpr float kGondolaSpots[3][3] = {{0, -50, 0}, {400, -150, 0}, {600, -150, 0}};
        for (const float* p : kGondolaSpots) {
            for (int i = 0; i < 3; i++) g.fig->d.animation.geoInfo.rootPos[i] = p[i];
            avoidval = initialAvoidVal;
            gondola.push_back(girlBrainMain_DangerEnv(girl.gop, GBRAIN_MODE_IDLE));
        }
        ClearGirlDangerGObj();
        brainRelease({&girl, &boy, &g});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(noTarget, GBRAIN_MODE_IDLE);
    EXPECT_EQ(idleToAttract, GBRAIN_MODE_ATTRACT);
    EXPECT_TRUE(waiting);
    EXPECT_EQ(pulled, GBRAIN_MODE_PULLEDUP);
    EXPECT_EQ(hesitateFar, GBRAIN_MODE_HESITATE); // 500 apart: she stays hesitating
    EXPECT_EQ(gondola, (std::vector<int>{GBRAIN_MODE_IDLE, GBRAIN_MODE_DANGERENV, GBRAIN_MODE_IDLE}));
}

// An enemy after her, seen 200 away, sends her into a danger mode; in the later edition the
// girl pad-control switch keeps her out of every danger row.
TEST(GirlBrain, ThePadControlSwitchKeepsHerOutOfTheDangerModes) {
    int off = -1, on = -1;
    const int rc = isystest::runMain([&] {
        brainInit();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   enemy = brainActor('e', OBJKIND_ENEMY1, 0, 0, 200);
        girlGObj = girl.gop;
        enemy.gop->active = 1;
        viewPacket = ViewPacket{};
        viewPacket.target_gop[0] = enemy.gop, viewPacket.look[0] = 1, viewPacket.n = 1;
        girlBrainEnemyTargetsGirl = [](GObj*) { return 1; };
        girlBrainMain_Init();
        girlBrainMain_PositionUpdate();
        girlBrainMain_MakeOthersList();
        for (const int sw : {0, 1}) {
            girlPadControl = sw;
            int next = GBRAIN_MODE_IDLE;
            girlBrainMain_DecideMode(GBRAIN_MODE_IDLE, &next);
            (sw ? on : off) = next;
        }
        girlPadControl = 0;
        girlBrainEnemyTargetsGirl = nullptr;
        brainRelease({&girl, &enemy});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(girlBrainDangerRow(off)) << off;
    if constexpr (kLater)
        EXPECT_EQ(on, GBRAIN_MODE_IDLE);
    else
        EXPECT_EQ(on, off);
}

// An enemy after her that her view packet does not list: in the later edition it still counts
// as seen within 400 in front of her (the 160-degree cone), never behind her or farther off.
TEST(GirlBrain, LaterEditionSeesANearEnemyInsideHerViewCone) {
    struct Case {
        float x, z;
        bool seenLater;
    } cases[] = {{0, 300, true}, {250, 250, true}, {0, -300, false}, {300, 0, false}, {0, 500, false}};
    for (const Case& c : cases) {
        int next = -1;
        const int rc = isystest::runMain([&] {
            brainInit();
            BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                       enemy = brainActor('e', OBJKIND_ENEMY1, c.x, 0, c.z);
            girlGObj = girl.gop;
            enemy.gop->active = 1;
            viewPacket = ViewPacket{};
            girlBrainEnemyTargetsGirl = [](GObj*) { return 1; };
            girlBrainMain_Init();
            girlBrainMain_PositionUpdate();
            girlBrainMain_MakeOthersList();
            next = GBRAIN_MODE_IDLE;
            girlBrainMain_DecideMode(GBRAIN_MODE_IDLE, &next);
            girlBrainEnemyTargetsGirl = nullptr;
            brainRelease({&girl, &enemy});
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(girlBrainDangerRow(next), kLater && c.seenLater) << c.x << "," << c.z << ": " << next;
    }
}

// Later edition: standing on one of the bar's placed objects while the boy hangs on the bar,
// she keeps away from its partner (avoid mode 4); the first edition knows no such case.
TEST(GirlBrain, LaterEditionKeepsOffTheBarsPartnerWhileTheBoyHangsOnIt) {
    int bar = -1, off = -1, mode = -1;
    GObj* avoided = nullptr;
    GObj* partner = nullptr;
    const int rc = isystest::runMain([&] {
        brainInit();
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 300),
                   floor = brainActor('f', OBJKIND_SOFA, 0, 0, 0),
                   other = brainActor('o', OBJKIND_SOFA, 0, 0, 900);
        girlGObj = girl.gop, boyGObj = boy.gop;
        floor.gop->labelType = other.gop->labelType = GOBJLABELTYPE_OBJECT;
        floor.gop->label = 2024, other.gop->label = 2025;
        partner = other.gop;
        girl.fig->d.parent.gObj = floor.gop;
        actWork(boy.gop)->mode = uint32_t(ACTMODE_BAR);
        avoidval = initialAvoidVal;
        bar = girlBrainMain_DangerEnv(girl.gop, GBRAIN_MODE_IDLE);
        mode = avoidval.mode, avoided = avoidval.avoidGObj;
        actWork(boy.gop)->mode = uint32_t(ACTMODE_STAND);
        avoidval = initialAvoidVal;
        off = girlBrainMain_DangerEnv(girl.gop, GBRAIN_MODE_IDLE);
        girl.fig->d.parent.gObj = nullptr;
        brainRelease({&girl, &boy, &floor, &other});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(off, GBRAIN_MODE_IDLE);
    if constexpr (kLater) {
        EXPECT_EQ(bar, GBRAIN_MODE_DANGERENV);
        EXPECT_EQ(mode, AVOID_MODE_BAR);
        EXPECT_EQ(avoided, partner);
    } else {
        EXPECT_EQ(bar, GBRAIN_MODE_IDLE);
    }
}

TEST(GirlBrain, SymmetricEnemiesKeepTheHidePointAndAnEscapeWithoutPointsIsCornered) {
    float kept[4] = {0, 0, 0, 0};
    int found = -1;
    const int rc = isystest::runMain([&] {
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0), boy = brainActor('b', OBJKIND_BOY, 0, 0, 0),
                   e1 = brainActor('e', OBJKIND_ENEMY1, 500, 0, 0),
                   e2 = brainActor('f', OBJKIND_ENEMY1, -500, 0, 0);
        girlGObj = girl.gop, boyGObj = boy.gop;
        girlBrainMain_Init();
        girlBrainMain_PositionUpdate();
        girlBrainMain_MakeOthersList();
        float hp[4] = {7, 8, 9, 1};
        _girlBrainHide_MakeHidePoint(hp, 200.0f);
        std::copy(hp, hp + 4, kept);
        // No escape way point anywhere: the search finds none.
        float out[4], now[4] = {0, 0, 0, 1};
        found = girlBrainRunawaySearchPoint(brain_val.way_girl_pos, out, now);
        for (BrainActor* a : {&e1, &e2}) a->gop->d.dobj = nullptr;
        brainRelease({&girl, &boy});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(kept[0], 7.0f);
    EXPECT_EQ(kept[2], 9.0f);
    EXPECT_EQ(found, 0);
}

// A way graph of one point at (0, 0, z) in open collision: every way leads through it.
void oneWayPoint(float z) {
    InitWayPointSystem();
    const int g = CreateWayGroup();
    way_group[g].active = 1;
    const float p[4] = {0, 0, z, 0};
    const int pid = CreateWayPoint(p);
    way_point[pid].nige = 0;
    way_point[pid].range = 0;
    AddWayPoint(g, pid);
}

TEST(ActWay, StraightOnOpenFloorGoalChangeAndAFallRestartTheWay) {
    int begun = -1, firstTrigger = -1, changed = -1, illegal = -1, afterFall = -1;
    float dist = -1;
    const int rc = isystest::runMain([&] {
        BrainActor girl = brainActor('g', OBJKIND_GIRL, 0, 0, 0),
                   boy = brainActor('b', OBJKIND_BOY, 0, 0, 1000);
        ActWork* w = actWork(girl.gop);
        oneWayPoint(500.0f);
        float from[4] = {0, 0, 0, 1}, goal[4] = {0, 0, 1000, 1}, dir[4] = {0, 0, 1, 0};
        begun = ACTWayMove_Begin(girl.gop, from, goal, boy.gop, 0);
        ACTWayMove_Next(girl.gop, dir, goal);
        firstTrigger = w->way_out.trigger;
        dist = w->way_out.goal_dist_xz;
        goal[0] = 400.0f; // the goal object moved more than 300
        ACTWayMove_Next(girl.gop, dir, goal);
        changed = w->way_out.goal_change;
        // A fall of 200 in one frame marks the start illegal.
        girl.fig->d.animation.geoInfo.rootPos[1] = 200.0f;
        ACTWayMove_Next(girl.gop, dir, goal);
        illegal = w->way_sub.begin_pos_is_illegal;
        afterFall = w->way_out.goal_change;
        brainRelease({&girl, &boy});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(begun, 3);
    EXPECT_EQ(firstTrigger, 2);
    EXPECT_FLOAT_EQ(dist, 1000.0f);
    EXPECT_EQ(changed, 1);
    // Without a floor the new place counts as legal at once: the way restarts there.
    EXPECT_EQ(illegal, 0);
    EXPECT_EQ(afterFall, 1);
}

} // namespace

namespace {

// Runs a sub-brain as the girl's process for `frames` frames of the object system.
void brainRunSubBrain(GObj* girl, GObjFunc sub, int frames, void (*each)(int frame) = nullptr) {
    systemStatus.VSYNC_TIMING = 0;
    systemStatus.FRAME_STEP = 2;
    isysGObjProcAdd(girl, sub, GOBJPROC_EXEC_THREAD, IOS_PRI_GOBJPROC_1);
    for (int f = 1; f <= frames; f++) {
        if (each) each(f);
        iosOmMain();
    }
}

BrainActor* subBrainBoy;

TEST(GirlSubBrain, EscapeWithoutPointsIsCorneredAndAGoalMovingAwayLosesInterest) {
    float tension = -1, before = -1, after = -1;
    int cornered = -1;
    const int rc = isystest::runMain([&] {
        brainInit();
        BrainActor girl{makeActor(ACTMODE_STAND, 'g', nullptr), nullptr};
        girl.gop->kind = OBJKIND_GIRL;
        girl.fig = std::make_unique<Figure>(girl.gop);
        actInitialize_ext_charcter(girl.gop);
        actInitialize_only_charcter(girl.gop);
        BrainActor boy = brainActor('b', OBJKIND_BOY, 0, 0, 1000);
        girlGObj = girl.gop, boyGObj = boy.gop;
        girlBrainMain_Init();
        oneWayPoint(500.0f);
        brainRunSubBrain(girl.gop, subGirlBrain_Escape, sysFrameRate());
        tension = brainGirl.def_tensionLevel;
        cornered = mailCount(girl.gop, uint32_t(INTR_MOT_CORNERED));
        // Attracted to the boy at a run; he moves 400 farther away once she approaches.
        BrainTarget* t = brainStatusSet(&brainGirl, boy.gop, 1, 0, 0.005f);
        brainInitGirlSet(girl.gop, boy.gop);
        t->level = 5.0f;
        brainGetTarget(&brainGirl);
        before = t->level;
        brain_val.at_target_cur = boy.gop;
        subBrainBoy = &boy;
        brainRunSubBrain(girl.gop, subGirlBrain_Attract, 2 * sysFrameRate(), [](int f) {
            if (f == sysFrameRate() + 10) subBrainBoy->fig->d.animation.geoInfo.rootPos[2] = 1400.0f;
        });
        after = t->level;
        girl.gop->d.dobj = nullptr;
        brainRelease({&boy});
    });
    ASSERT_EQ(rc, 0);
    EXPECT_FLOAT_EQ(tension, 9.0f);
    EXPECT_GE(cornered, 1);
    EXPECT_FLOAT_EQ(before, 5.0f);
    EXPECT_FLOAT_EQ(after, 4.5f);
}

} // namespace
