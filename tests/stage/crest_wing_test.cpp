// The crest wings' machinery on a scenario's objects, a table of rows per machine: the second
// crest's torches counted in both stages, a crest's watch for its torches and ball, a ball's
// lever pulled twice, the first crest's stage change, the tiles, the gondola's two rides, the
// second bridge's way group and the second cage's blow (the stage's animations are not loaded:
// frame tests and ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04c.hpp"
#include "src/stage/st04l.hpp"
#include "src/stage/stgmgr_local.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace crest_wing_test {

using scenario::placeRow;

struct WingTrace : scenario::ScriptTrace {
    WingTrace() : scenario::ScriptTrace("crest_wing_test") {}
};

// A torch object of a row, lit or not.
struct WingTorch {
    TorchExtGeo geo{};
    GObj* gop;
    explicit WingTorch(int row) : gop(placeRow(row, OBJKIND_TORCH, 0, 0, 0)) { gop->d.dobj->extGeo = &geo; }
    void light() { geo.lighted = 1; }
};

// The boy and the girl with their work records, each motion they are given ending at once.
struct WingPair {
    MotionStateInfo ended{};
    WeaponExtGeo weapon{};
    DObj weaponBody{};
    WingPair(float boyX, float girlX) {
        boyGObj = placeRow(kSt04cFirstRow + 1, OBJKIND_BOY, boyX, 0, 0);
        girlGObj = placeRow(kSt04cFirstRow + 2, OBJKIND_GIRL, girlX, 0, 0);
        for (GObj* g : {boyGObj, girlGObj}) {
            actInitialize(g);
            ended.finalFrameFlag = 1;
            actWork(g)->last_msi = &ended;
        }
    }
    void give(int kind) {
        GObj* s = placeRow(kSt04lSwordObj, OBJKIND_WEAPON, 0, 0, 0);
        weapon.type = kind;
        weaponBody.extGeo = &weapon;
        s->d.dobj = &weaponBody;
        actWork(boyGObj)->weapon_gobj = s;
    }
    ~WingPair() { boyGObj = girlGObj = nullptr; }
};

void wingReset() {
    for (int f = GFLAG_ST04L_CREST01; f <= GFLAG_ST04E_WATER; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    current_stage_no = 0;
}

bool wingHas(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

std::string wingFlag(int f, int on) {
    return "flag " + std::to_string(f) + " " + std::to_string(on);
}

TEST(CrestWingTorches, TheSecondCrestsTorchLitInEitherStageCountsInBoth) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    // The watched torch, the flag it sets, the other stage's torch that its start then lights.
    struct Case {
        int lit, other;
        GObjFunc litScript, otherScript;
        int flag;
    };
    const Case cases[] = {
        {kSt04lTorchObj2_1XL, kSt04lTorchObj2_1, actSt04lTorch2_1XL, actSt04lTorch2_1,
         GFLAG_ST04L_TORCH2_1XL},
        {kSt04lTorchObj2_2, kSt04lTorchObj2_2XL, actSt04lTorch2_2, actSt04lTorch2_2XL, GFLAG_ST04L_TORCH2_2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        int flagged = -1;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            WingTorch torch(c.lit);
            placeRow(kSt04lTorch2_1Row, OBJKIND_BGA, 0, 0, 0, c.litScript);
            trace.run(3);
            torch.light();
            trace.run(2);
            flagged = gflagChk(c.flag);
            const WingTorch other(c.other);
            placeRow(kSt04lTorch2_2Row, OBJKIND_BGA, 0, 0, 0, c.otherScript);
            trace.run(2);
            got = trace.keyed({"torch", "flag"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(flagged, 1) << c.lit;
        EXPECT_EQ(got,
                  (std::vector<std::string>{wingFlag(c.flag, 1), "torch " + std::to_string(c.other) + " 1"}))
            << c.lit;
    }
}

TEST(CrestWingCrests, ACrestWaitsForBothTorchesAndItsBall) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool first, second, ball;
    };
    const Case cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    for (const CrestWingCrest& crest : {kSt04lCrests[0], kSt04lCrests[3]}) {
        for (const Case& c : cases) {
            bool scene = false;
            const int rc = isystest::runMain([&] {
                const WingTrace trace;
                scenario::begin();
                wingReset();
                WingTorch a(crest.torch[0]), b(crest.torch[1]);
                if (c.ball) gflagOn(crest.ballFlag);
                placeRow(kSt04lCrest03Row, OBJKIND_BGA, 0, 0, 0,
                         crest.flag == GFLAG_ST04L_CREST01 ? actSt04lCrest01 : actSt04lCrest03);
                trace.run(3);
                if (c.first) a.light();
                trace.run(2);
                if (c.second) b.light();
                trace.run(3);
                scene = wingHas(trace.keyed({"screen"}), "screen 51");
                wingReset();
            });
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(scene, c.first && c.second && c.ball) << crest.flag << c.first << c.second << c.ball;
        }
    }
}

TEST(CrestWingCrests, TheFirstCrestChangesStageWithControlStillOff) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    std::vector<std::string> got;
    int control = -1;
    static SoundData* const kOpened = reinterpret_cast<SoundData*>(uintptr_t(16));
    const int rc = isystest::runMain([&] {
        const WingTrace trace;
        scenario::begin();
        wingReset();
        InitStageChange();
        stage_no = kSt04lStage1;
        WingTorch a(kSt04lTorchObj1_1), b(kSt04lTorchObj1_2);
        a.light();
        b.light();
        gflagOn(GFLAG_ST04L_C1BALL);
        placeRow(kSt04lCrest01Row, OBJKIND_BGA, 0, 0, 0, actSt04lCrest01);
        trace.run(3);
        crest1 = kOpened; // the stream process opened the crest's voice
        trace.run(5);
        control = scpBoyControlReadDisable;
        got = trace.keyed({"screen", "flag", "exit"});
        crest1 = nullptr;
        stage_no = 0;
        wingReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(got, (std::vector<std::string>{"screen 51", wingFlag(GFLAG_ST04L_CREST01, 1),
                                             wingFlag(GFLAG_ST04E_SOLAR_START, 1), "exit 3 21 0"}));
    EXPECT_EQ(control, 1);
}

TEST(CrestWingBalls, ASecondPullOfTheLeverDoesNothing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    for (int i = 0; i < 3; i++) {
        const CrestWingBall& ball = kSt04lBalls[i];
        constexpr GObjFunc starts[3] = {actSt04lC1Ball, actSt04lC2Ball, actSt04lC3Ball};
        const int lever = i == 2 ? INTR_TRIGGER_LEVER2 : INTR_TRIGGER_LEVER1;
        std::vector<std::string> got;
        int control = -1;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            const WingTorch a(ball.torch[0]), b(ball.torch[1]);
            GObj* gop = placeRow(kSt04lC1BallRow, OBJKIND_BGA, 0, 0, 0, starts[i]);
            trace.run(3);
            for (int pull = 0; pull < 2; pull++) {
                iosOmSendMail(gop, uint32_t(lever), gop);
                trace.run(300);
            }
            control = scpBoyControlReadDisable;
            got = trace.keyed({"flag", "anim", "active", "screen"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        const std::string t0 = std::to_string(ball.torch[0]), t1 = std::to_string(ball.torch[1]),
                          anim = std::to_string(ball.anim);
        EXPECT_EQ(got, (std::vector<std::string>{"active " + t0 + " 0", "active " + t1 + " 0",
                                                 "anim " + anim + " 0 0", "screen 51", wingFlag(ball.flag, 1),
                                                 "anim " + anim + " 1 0", "active " + t0 + " 1",
                                                 "active " + t1 + " 1", "screen 50"}))
            << i;
        EXPECT_EQ(control, 0);
    }
}

TEST(CrestWingTiles, ATileNeedsBothOnIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool boy, girl;
    };
    for (const CrestWingTile& tile : {kSt04lTileRows[0], kSt04lTileRows[6]}) {
        for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
            std::vector<std::string> got;
            const int rc = isystest::runMain([&] {
                const WingTrace trace;
                scenario::begin();
                wingReset();
                const WingPair pair(0, 100);
                placeRow(kSt04lMonyou01Row, OBJKIND_BGA, 0, 0, 0,
                         tile.flag == GFLAG_ST04L_MONYOU01 ? actSt04lMonyou01 : actSt04lMonyou07);
                trace.run(3);
                scenario::setFloor(boyGObj, c.boy ? tile.floor : 0);
                scenario::setFloor(girlGObj, c.girl ? tile.floor : 0);
                trace.run(10);
                got = trace.keyed({"flag", "way"});
                wingReset();
            });
            ASSERT_EQ(rc, 0);
            std::vector<std::string> want;
            if (c.boy && c.girl) want.push_back(wingFlag(tile.flag, 1));
            if (c.boy && c.girl && tile.group >= 0)
                want.push_back("way " + std::to_string(tile.group) + " 1");
            EXPECT_EQ(got, want) << tile.flag << c.boy << c.girl;
        }
    }
}

TEST(CrestWingGondola, StopsAtFrame200AndTheNextRidePlaysOnFromThere) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    std::vector<std::string> got;
    const int rc = isystest::runMain([&] {
        const WingTrace trace;
        scenario::begin();
        wingReset();
        const WingPair pair(0, 100);
        placeRow(kSt04lGondolaRow, OBJKIND_BGA, 0, 0, 0, actSt04lGondola);
        trace.run(3);
        for (int ride = 0; ride < 2; ride++) {
            scenario::setFloor(boyGObj, kSt04lGondolaFloor);
            trace.run(20);
            scenario::setFloor(boyGObj, 0);
            trace.run(3);
        }
        got = trace.keyed({"anim", "flag"});
        wingReset();
    });
    ASSERT_EQ(rc, 0);
    const std::string a = std::to_string(kAnimSt04lGondola);
    EXPECT_EQ(got, (std::vector<std::string>{"anim " + a + " 0 0", "anim " + a + " 1 0",
                                             wingFlag(GFLAG_ST04L_G1DOWN, 1), "anim " + a + " 1 200",
                                             wingFlag(GFLAG_ST04L_G1DOWN, 0)}));
}

TEST(CrestWingBridges, TheSecondBridgesGroupComesOnOnlyWithBothBridges) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool first, second;
        std::vector<std::string> ways;
    };
    const Case cases[] = {
        {false, true, {}}, {true, false, {"way 3 1"}}, {true, true, {"way 3 1", "way 4 1"}}};
    for (const Case& c : cases) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            placeRow(kSt04lBrg1WayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04lBrg1Way);
            placeRow(kSt04lBrg2WayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04lBrg2Way);
            trace.run(3);
            if (c.second) gflagOn(GFLAG_ST04L_BRG2);
            trace.run(3);
            if (c.first) gflagOn(GFLAG_ST04L_BRG1);
            trace.run(3);
            got = trace.keyed({"way"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(got, c.ways) << c.first << c.second;
    }
}

TEST(CrestWingCages, TheSecondCageNeedsASwordsAttackMotionWithin100) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        int kind;
        float away;
        int motion;
        bool breaks;
    };
    const Case cases[] = {{kSt04lSwordKind, 50, 39, true},
                          {kSt04lSwordKind, 50, 62, true},
                          {kSt04lSwordKind, 50, 0, false},
                          {kSt04lSwordKind, 150, 44, false},
                          {1, 50, 39, false}};
    for (const Case& c : cases) {
        bool broke = false;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            WingPair pair(c.away, 300);
            pair.give(c.kind);
            boyGObj->d.dobj->animation.stateInfo.motionKind = c.motion;
            placeRow(kSt04lOri2Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04lOri2);
            trace.run(6);
            broke = gflagChk(GFLAG_ST04L_ORI2) != 0;
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(broke, c.breaks) << c.kind << " " << c.away << " " << c.motion;
    }
}

} // namespace crest_wing_test
