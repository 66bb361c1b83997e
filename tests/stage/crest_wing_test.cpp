// The crest wings' machinery on a scenario's objects, the rows of both wings per machine: the
// second crest's torches counted in both stages, a crest's watch for its torches and ball, a
// ball's lever pulled twice, the tiles, the gondola's two rides, the second bridge's way group;
// the left wing's first crest's stage change and second cage; the right wing's *last* flags, its
// third crest, stair and barricade, and CREST_R3's end (the stage's animations are not loaded:
// frame tests and ends pass at once).
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/motion/motion.hpp"
#include "src/enemy/fight_sound.hpp"
#include "src/object/item.hpp"
#include "src/object/torch.hpp"
#include "src/object/weapon.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st04c.hpp"
#include "src/stage/st04l.hpp"
#include "src/stage/st04r.hpp"
#include "src/sound/sound.hpp"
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

// The trace that a scenario holds while it runs: run(n) takes the scripts n frames on, and keyed
// hands back the recorded lines of the named kinds in the order they came. The tests copy these
// lines to variables outside runMain and compare them there, after the scenario has been reset.
struct WingTrace : scenario::ScriptTrace {
    WingTrace() : scenario::ScriptTrace("crest_wing_test") {}
};

// A torch object of a row, lit or not.
struct WingTorch {
    TorchExtGeo geo{};
    GObj* gop;
    // The object points at this struct's own geo, so a WingTorch must stay where it was built for
    // as long as frames run. A copy would leave the object looking at the first one's geo.
    explicit WingTorch(int row) : gop(placeRow(row, OBJKIND_TORCH, 0, 0, 0)) { gop->d.dobj->extGeo = &geo; }
    // Writes the field directly, with no lighting scene; a watching script sees it on the next
    // frame that is run.
    void light() { geo.lighted = 1; }
};

// The boy and the girl with their work records, each motion they are given ending at once.
struct WingPair {
    MotionStateInfo ended{};
    WeaponExtGeo weapon{};
    DObj weaponBody{};
    // Sets the two globals the scripts look up, then builds each work record. actInitialize comes
    // before actWork, since last_msi is written into that record.
    WingPair(float boyX, float girlX) {
        boyGObj = placeRow(kSt04cFirstRow + 1, OBJKIND_BOY, boyX, 0, 0);
        girlGObj = placeRow(kSt04cFirstRow + 2, OBJKIND_GIRL, girlX, 0, 0);
        for (GObj* g : {boyGObj, girlGObj}) {
            actInitialize(g);
            ended.finalFrameFlag = 1;
            // Both records share the one ended state, so a script that waits for a motion's last
            // frame finds it at once, for the boy as for the girl.
            actWork(g)->last_msi = &ended;
        }
    }
    // Puts a weapon of the given kind into the boy's hand. Its body and record are members of the
    // pair, so the pair must outlive the frames that look at the weapon.
    void give(int kind) {
        GObj* s = placeRow(kSt04lSwordObj, OBJKIND_WEAPON, 0, 0, 0);
        weapon.type = kind;
        weaponBody.extGeo = &weapon;
        // Replaces the display object that came with the row by the pair's own, whose extGeo
        // carries the kind set above.
        s->d.dobj = &weaponBody;
        actWork(boyGObj)->weapon_gobj = s;
    }
    // Clears the globals so that the next scenario doesn't find pointers to objects of this one.
    ~WingPair() { boyGObj = girlGObj = nullptr; }
};

// Run at both ends of a scenario, so that nothing passes from one case to the next. Results must
// be read before the closing call, because it clears the flags and the control switch.
void wingReset() {
    // Clears by number, both ends included: a flag is covered only if its id lies between these
    // two.
    for (int f = GFLAG_ST05C_DOOR_DOWN; f <= GFLAG_ST04R_G1UP_END; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
    current_stage_no = 0;
}

// Compares whole lines: "screen 51" is not found in "screen 510".
bool wingHas(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

// Builds a flag line as the trace writes it: wingFlag(5, 1) gives "flag 5 1".
std::string wingFlag(int f, int on) {
    return "flag " + std::to_string(f) + " " + std::to_string(on);
}

TEST(CrestWingTorches, TheSecondCrestsTorchLitInEitherStageCountsInBoth) {
    // The skip returns from the test at run time. The rest of the body is still compiled in both
    // editions, so each name in it must exist in both.
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    // The watched torch, the flag it sets, the other stage's torch that its start then lights.
    struct Case {
        int lit, other;
        GObjFunc litScript, otherScript;
        int flag;
    };
    // Two rows per wing. In each, the watched torch belongs to one stage and the other torch to
    // the other, so both directions are covered.
    const Case cases[] = {
        {kSt04lTorchObj2_1XL, kSt04lTorchObj2_1, actSt04lTorch2_1XL, actSt04lTorch2_1,
         GFLAG_ST04L_TORCH2_1XL},
        {kSt04lTorchObj2_2, kSt04lTorchObj2_2XL, actSt04lTorch2_2, actSt04lTorch2_2XL, GFLAG_ST04L_TORCH2_2},
        {kSt04rTorchObj2_1XL, kSt04rTorchObj2_1, actSt04rTorch2_1XL, actSt04rTorch2_1,
         GFLAG_ST04R_TORCH2_1XL},
        {kSt04rTorchObj2_2, kSt04rTorchObj2_2XL, actSt04rTorch2_2, actSt04rTorch2_2XL, GFLAG_ST04R_TORCH2_2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Stays -1 if the scenario ends before the flag is read, which tells that apart from a
        // flag that is off.
        int flagged = -1;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            WingTorch torch(c.lit);
            // The row only gives the script an object to run on. The left wing's rows serve the
            // right wing's scripts too, since the script comes in as an argument.
            placeRow(kSt04lTorch2_1Row, OBJKIND_BGA, 0, 0, 0, c.litScript);
            trace.run(3);
            torch.light();
            trace.run(2);
            flagged = gflagChk(c.flag);
            // Placed only after the flag is on, so the second script finds it set when it starts.
            // Nobody lights this torch here, so the "torch" line expected below must come from
            // that script.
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
    // Everything present, then each of the three conditions missing in turn; only the first row
    // may start the scene.
    const Case cases[] = {{true, true, true}, {true, false, true}, {false, true, true}, {true, true, false}};
    const std::pair<const CrestWingCrest*, GObjFunc> crests[] = {{&kSt04lCrests[0], actSt04lCrest01},
                                                                 {&kSt04lCrests[3], actSt04lCrest03},
                                                                 {&kSt04rCrests[0], actSt04rCrest01},
                                                                 {&kSt04rCrests[3], actSt04rCrest03}};
    for (const auto& [row, start] : crests) {
        const CrestWingCrest& crest = *row;
        for (const Case& c : cases) {
            bool scene = false;
            // The start is captured through an initializer because C++17 does not let a lambda
            // capture a structured binding by name. The row is turned into a plain reference above
            // for the same reason.
            const int rc = isystest::runMain([&, &start = start] {
                const WingTrace trace;
                scenario::begin();
                wingReset();
                WingTorch a(crest.torch[0]), b(crest.torch[1]);
                // The ball's flag is up before the crest's script starts, while the torches are
                // lit later, one after the other with frames between. The watch therefore has to
                // hold through a half-met state.
                if (c.ball) gflagOn(crest.ballFlag);
                placeRow(kSt04lCrest03Row, OBJKIND_BGA, 0, 0, 0, start);
                trace.run(3);
                if (c.first) a.light();
                trace.run(2);
                if (c.second) b.light();
                trace.run(3);
                // The line "screen 51" is taken as the sign that the crest's scene has begun.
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
    // A pointer that is not null but leads to no object. It can only stand for "the voice is open"
    // and must not be read through.
    static SoundData* const kOpened = reinterpret_cast<SoundData*>(uintptr_t(16));
    const int rc = isystest::runMain([&] {
        const WingTrace trace;
        scenario::begin();
        wingReset();
        InitStageChange();
        // Set by hand because no stage is loaded here; it goes back to 0 at the end of the
        // scenario, as wingReset does not touch it.
        stage_no = kSt04lStage1;
        WingTorch a(kSt04lTorchObj1_1), b(kSt04lTorchObj1_2);
        a.light();
        b.light();
        // Stands in for the ball's scene. A flag raised by the test itself does not appear among
        // the expected lines, which hold only what the script did.
        gflagOn(GFLAG_ST04L_C1BALL);
        placeRow(kSt04lCrest01Row, OBJKIND_BGA, 0, 0, 0, actSt04lCrest01);
        trace.run(3);
        crest1 = kOpened; // the stream process opened the crest's voice
        trace.run(5);
        // Read before wingReset, which would put it back to 0 and hide what the test is about.
        control = scpBoyControlReadDisable;
        got = trace.keyed({"screen", "flag", "exit"});
        crest1 = nullptr;
        stage_no = 0;
        wingReset();
    });
    ASSERT_EQ(rc, 0);
    // There is no "screen 50" here, unlike in the scenes that end within their stage: this one
    // goes out through the stage change, which fits the control flag still being 1.
    EXPECT_EQ(got, (std::vector<std::string>{"screen 51", wingFlag(GFLAG_ST04L_CREST01, 1),
                                             wingFlag(GFLAG_ST04E_SOLAR_START, 1), "exit 3 21 0"}));
    EXPECT_EQ(control, 1);
}

TEST(CrestWingBalls, ASecondPullOfTheLeverDoesNothing) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Wing {
        const CrestWingBall* balls;
        GObjFunc starts[3];
    };
    const Wing wings[] = {{kSt04lBalls, {actSt04lC1Ball, actSt04lC2Ball, actSt04lC3Ball}},
                          {kSt04rBalls, {actSt04rC1Ball, actSt04rC2Ball, actSt04rC3Ball}}};
    // Runs through both wings with one counter: n / 3 picks the wing and n % 3 the ball, so n = 4
    // is the right wing's second ball.
    for (int n = 0; n < 6; n++) {
        const int i = n % 3;
        const CrestWingBall& ball = wings[n / 3].balls[i];
        const GObjFunc start = wings[n / 3].starts[i];
        // The third ball answers to another lever code than the first two; with the wrong one the
        // pull would not be its own.
        const int lever = i == 2 ? INTR_TRIGGER_LEVER2 : INTR_TRIGGER_LEVER1;
        std::vector<std::string> got;
        int control = -1;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            // Both torches must exist, because the ball's script switches them off and on again,
            // as the "active" lines show.
            const WingTorch a(ball.torch[0]), b(ball.torch[1]);
            GObj* gop = placeRow(kSt04lC1BallRow, OBJKIND_BGA, 0, 0, 0, start);
            trace.run(3);
            for (int pull = 0; pull < 2; pull++) {
                iosOmSendMail(gop, uint32_t(lever), gop);
                // Long enough for the whole scene to end before the second pull, so that pull
                // meets a finished ball and not a running scene.
                trace.run(300);
            }
            control = scpBoyControlReadDisable;
            got = trace.keyed({"flag", "anim", "active", "screen"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        const std::string t0 = std::to_string(ball.torch[0]), t1 = std::to_string(ball.torch[1]),
                          anim = std::to_string(ball.anim);
        // One scene for two pulls. If the second pull did anything traced, its lines would follow
        // "screen 50" and the comparison would fail.
        EXPECT_EQ(got, (std::vector<std::string>{"active " + t0 + " 0", "active " + t1 + " 0",
                                                 "anim " + anim + " 0 0", "screen 51", wingFlag(ball.flag, 1),
                                                 "anim " + anim + " 1 0", "active " + t0 + " 1",
                                                 "active " + t1 + " 1", "screen 50"}))
            << n;
        EXPECT_EQ(control, 0);
    }
}

TEST(CrestWingTiles, ATileNeedsBothOnIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool boy, girl;
    };
    // The first and the seventh tile of each wing; each table row must be paired with the script
    // that reads that same row.
    const std::pair<const CrestWingTile*, GObjFunc> tiles[] = {{&kSt04lTileRows[0], actSt04lMonyou01},
                                                               {&kSt04lTileRows[6], actSt04lMonyou07},
                                                               {&kSt04rTileRows[0], actSt04rMonyou01},
                                                               {&kSt04rTileRows[6], actSt04rMonyou07}};
    for (const auto& [row, start] : tiles) {
        const CrestWingTile& tile = *row;
        for (const Case& c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
            std::vector<std::string> got;
            const int rc = isystest::runMain([&, &start = start] {
                const WingTrace trace;
                scenario::begin();
                wingReset();
                const WingPair pair(0, 100);
                placeRow(kSt04lMonyou01Row, OBJKIND_BGA, 0, 0, 0, start);
                trace.run(3);
                // Floors are given only after the script has started. The one who is missing
                // stands on floor 0, so the script sees a half-filled tile for ten frames.
                scenario::setFloor(boyGObj, c.boy ? tile.floor : 0);
                scenario::setFloor(girlGObj, c.girl ? tile.floor : 0);
                trace.run(10);
                got = trace.keyed({"flag", "way"});
                wingReset();
            });
            ASSERT_EQ(rc, 0);
            std::vector<std::string> want;
            if (c.boy && c.girl) want.push_back(wingFlag(tile.flag, 1));
            // A negative group means that the tile has no way group to turn on; then the flag line
            // alone is expected.
            if (c.boy && c.girl && tile.group >= 0)
                want.push_back("way " + std::to_string(tile.group) + " 1");
            EXPECT_EQ(got, want) << tile.flag << c.boy << c.girl;
        }
    }
}

// A carryable barrel at rest.
struct WingBarrel {
    ItemExtGeo geo{};
    GObj* gop;
    // Like the torch, the object keeps a pointer to this struct's geo, so the barrel must not be
    // copied or moved while frames run.
    WingBarrel(int row, const float* at) : gop(placeRow(row, OBJKIND_BARREL, at[0], at[1], at[2])) {
        gop->d.dobj->extGeo = &geo;
    }
};

TEST(CrestWingGondola, StopsAtFrame200AndTheNextRidePlaysOnFromThereWakingItsItems) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    const std::pair<const CrestWingGondola*, GObjFunc> gondolas[] = {{&kSt04lGondola, actSt04lGondola},
                                                                     {&kSt04rGondola, actSt04rGondola}};
    for (const auto& [row, start] : gondolas) {
        const CrestWingGondola& g = *row;
        std::vector<std::string> got;
        // The items lying at the ride down's and the ride up's points, woken after each ride.
        std::vector<std::pair<int, int>> woken;
        const int rc = isystest::runMain([&, &start = start] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            const WingPair pair(0, 100);
            // One barrel lies at each end of the ride, on rows borrowed from the barricade's
            // neighbourhood. Their aliveFlag starts at 0, so a 1 later can only come from the
            // gondola waking them.
            const WingBarrel down(kSt04rBarricade1Row + 1, g.downPos), up(kSt04rBarricade1Row + 2, g.upPos);
            placeRow(kSt04lGondolaRow, OBJKIND_BGA, 0, 0, 0, start);
            trace.run(3);
            // The boy steps on, rides and steps off, twice over. Stepping down to floor 0 between
            // the rides separates the second boarding from the first.
            for (int ride = 0; ride < 2; ride++) {
                scenario::setFloor(boyGObj, g.floor);
                trace.run(20);
                scenario::setFloor(boyGObj, 0);
                trace.run(3);
                woken.push_back({down.geo.aliveFlag, up.geo.aliveFlag});
            }
            got = trace.keyed({"anim", "flag"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        const std::string a = std::to_string(g.anim);
        // The last number of an "anim" line is the frame it plays from: 0 for the first ride and
        // 200 for the second. The flag goes on after the first ride and off after the second.
        EXPECT_EQ(got,
                  (std::vector<std::string>{"anim " + a + " 0 0", "anim " + a + " 1 0", wingFlag(g.flag, 1),
                                            "anim " + a + " 1 200", wingFlag(g.flag, 0)}));
        // With revive set, the first ride wakes only the barrel at downPos, giving {1, 0}. The
        // second wakes the one at upPos while the first stays awake, giving {1, 1}. Without revive
        // both stay 0.
        const std::vector<std::pair<int, int>> want = g.revive
                                                          ? std::vector<std::pair<int, int>>{{1, 0}, {1, 1}}
                                                          : std::vector<std::pair<int, int>>{{0, 0}, {0, 0}};
        EXPECT_EQ(woken, want) << g.anim;
    }
}

TEST(CrestWingBridges, TheSecondBridgesGroupComesOnOnlyWithBothBridges) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool first, second;
        std::vector<std::string> ways;
    };
    // The second bridge alone turns on nothing, the first alone turns on group 3, and both
    // together give 3 and then 4.
    const Case cases[] = {
        {false, true, {}}, {true, false, {"way 3 1"}}, {true, true, {"way 3 1", "way 4 1"}}};
    struct Wing {
        const CrestWingBridgeWay* ways;
        GObjFunc starts[2];
    };
    const Wing wings[] = {{kSt04lBridgeWays, {actSt04lBrg1Way, actSt04lBrg2Way}},
                          {kSt04rBridgeWays, {actSt04rBrg1Way, actSt04rBrg2Way}}};
    for (const Wing& wing : wings) {
        for (const Case& c : cases) {
            std::vector<std::string> got;
            const int rc = isystest::runMain([&] {
                const WingTrace trace;
                scenario::begin();
                wingReset();
                // Both watchers run side by side, since the second bridge's way depends on the
                // first bridge as well as on its own flag.
                placeRow(kSt04lBrg1WayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, wing.starts[0]);
                placeRow(kSt04lBrg2WayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, wing.starts[1]);
                trace.run(3);
                // The second bridge's flag is raised first on purpose: in the case with both,
                // group 4 has to be held back until the first bridge's flag comes three frames
                // later.
                if (c.second) gflagOn(wing.ways[1].startFlag);
                trace.run(3);
                if (c.first) gflagOn(wing.ways[0].startFlag);
                trace.run(3);
                got = trace.keyed({"way"});
                wingReset();
            });
            ASSERT_EQ(rc, 0);
            EXPECT_EQ(got, c.ways) << c.first << c.second;
        }
    }
}

// ---- the right wing's own ------------------------------------------------------------------------

// The crests' ends run in a given order, as their scenes end.
std::vector<int> st04rCrestOrder;

// Runs as an object's script, because the finishes are meant to be called from a running process.
// Such a function receives only its object, so the order reaches it through the global above.
void st04rRunFinishes(GObj* gop) {
    SCP_PROCESS(gop);
    for (int i : st04rCrestOrder) {
        // Set before each finish so that it runs with the right stage: row 1 is the second crest
        // in the first stage, row 2 the same crest in the second. The other rows run with the
        // second stage.
        current_stage_no = i == 1 ? kSt04rStage1 : kSt04rStage2;
        kSt04rCrests[i].finish(kSt04rCrests[i]);
    }
}

TEST(CrestWingLast, TheCrestLitLastLeavesExactlyItsLastFlag) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    constexpr int kLasts[4] = {GFLAG_ST04R_CREST01_LAST, GFLAG_ST04R_CREST02_LAST,
                               GFLAG_ST04R_CREST02_LAST_URA, GFLAG_ST04R_CREST03_LAST};
    // Rows of kSt04rCrests: 1 is the second crest lit in CREST_R1, 2 in CREST_R2.
    struct Case {
        std::vector<int> order;
        int last;
    };
    // Each order holds row 1 or row 2 but not both, as they are one crest. Each case ends on a
    // different row, so each of the four flags is the expected one once.
    const Case cases[] = {{{3, 0, 1}, GFLAG_ST04R_CREST02_LAST_URA},
                          {{1, 0, 3}, GFLAG_ST04R_CREST03_LAST},
                          {{3, 1, 0}, GFLAG_ST04R_CREST01_LAST},
                          {{0, 3, 2}, GFLAG_ST04R_CREST02_LAST}};
    for (const Case& c : cases) {
        std::vector<int> set;
        bool crests = false;
        const int rc = isystest::runMain([&] {
            scenario::begin();
            wingReset();
            // Raised beforehand so that the finishes have something to clear. If it survived, it
            // would be added to the set below and make two entries of one.
            gflagOn(GFLAG_ST05E_SOLAR_LAST);
            st04rCrestOrder = c.order;
            placeRow(kSt04rCrest01Row, OBJKIND_BGA, 0, 0, 0, st04rRunFinishes);
            scenario::run(10);
            for (int f : kLasts)
                if (gflagChk(f)) set.push_back(f);
            if (gflagChk(GFLAG_ST05E_SOLAR_LAST)) set.push_back(GFLAG_ST05E_SOLAR_LAST);
            // All three crests must be marked lit whatever the order; the two second-crest rows
            // share one flag here.
            crests = gflagChk(GFLAG_ST04R_CREST01) && gflagChk(GFLAG_ST04R_CREST02) &&
                     gflagChk(GFLAG_ST04R_CREST03);
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        EXPECT_EQ(set, std::vector<int>{c.last}) << c.last;
        EXPECT_TRUE(crests) << c.last;
    }
}

TEST(CrestWingCrests, TheRightThirdCrestPausesTheMusicAndLeavesTheEnemiesAwake) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    std::vector<std::string> got;
    int paused = -1, resumed = -1;
    static SoundData* const kOpened = reinterpret_cast<SoundData*>(uintptr_t(16));
    const int rc = isystest::runMain([&] {
        const WingTrace trace;
        scenario::begin();
        wingReset();
        // Starts the fight music's request process, so that there is a state for the scene to
        // pause and resume.
        fightSoundProcessRequestStart();
        WingTorch a(kSt04rTorchObj3_1), b(kSt04rTorchObj3_2);
        a.light();
        b.light();
        gflagOn(GFLAG_ST04R_C3BALL);
        placeRow(kSt04rCrest03Row, OBJKIND_BGA, 0, 0, 0, actSt04rCrest03);
        trace.run(4);
        // Taken while the voice is still closed: the scene is under way and holds the music
        // paused. The voice pointer is set only after this reading.
        paused = fightSoundProcessRequestStatus();
        crest3_4r = kOpened;
        trace.run(6);
        resumed = fightSoundProcessRequestStatus();
        // The enemies key is asked for although no such line is expected, so that any line putting
        // them to sleep would break the comparison.
        got = trace.keyed({"screen", "flag", "enemies"});
        crest3_4r = nullptr;
        wingReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(paused, FIGHT_SOUND_REQUEST_PAUSE);
    EXPECT_EQ(resumed, FIGHT_SOUND_REQUEST_RUN);
    // The crest's finish writes its *last* flags in a fixed order: the other three off, its own
    // on, then the solar flag off. They come after "screen 50", once the scene has closed.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "screen 51", wingFlag(GFLAG_ST05D_ENE_GO, 1), "screen 50",
                       wingFlag(GFLAG_ST04R_CREST03, 1), wingFlag(GFLAG_ST04R_CREST01_LAST, 0),
                       wingFlag(GFLAG_ST04R_CREST02_LAST, 0), wingFlag(GFLAG_ST04R_CREST02_LAST_URA, 0),
                       wingFlag(GFLAG_ST04R_CREST03_LAST, 1), wingFlag(GFLAG_ST05E_SOLAR_LAST, 0)}));
}

TEST(CrestWingStair, TheRightStairLeavesTheEnemiesAsleepTheLeftReleasesItsGenerators) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    const std::pair<const CrestWingStair*, GObjFunc> stairs[] = {{&kSt04lStair, actSt04lStair},
                                                                 {&kSt04rStair, actSt04rStair}};
    for (const auto& [row, start] : stairs) {
        const CrestWingStair& st = *row;
        std::vector<std::string> got;
        const int rc = isystest::runMain([&, &start = start] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            const WingPair pair(0, 100);
            // The stair's field object has to be there for the script to work on; it gets no
            // script of its own.
            placeRow(st.field, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt04lStairRow, OBJKIND_CAMERADUMMY, 0, 0, 0, start);
            trace.run(3);
            scenario::setFloor(boyGObj, kCrestWingStairFloor);
            scenario::setFloor(girlGObj, kCrestWingStairFloor);
            // Frames are run one at a time because a script may give the pair a new motion with
            // its own state. Marking whatever state is current before each frame ends those
            // motions too.
            for (int f = 0; f < 100; f++) {
                for (GObj* g : {boyGObj, girlGObj})
                    if (actWork(g)->last_msi) actWork(g)->last_msi->finalFrameFlag |= 1;
                trace.run(1);
            }
            got = trace.keyed({"enemies", "flag", "screen"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        std::vector<std::string> want = {"screen 51", wingFlag(st.flag, 1)};
        // The two wings differ only in these optional lines. Sleep falls between the flag and
        // "screen 50", while the release flag comes after the scene has closed; a negative
        // releaseFlag means there is none.
        if (st.sleepEnemies) want.push_back("enemies sleep");
        want.push_back("screen 50");
        if (st.releaseFlag >= 0) want.push_back(wingFlag(st.releaseFlag, 1));
        EXPECT_EQ(got, want) << st.flag;
    }
}

TEST(CrestWingBarricade, ABarrelBeyond500LeavesItALaterOneWithin500RemovesIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    std::vector<int> flags;
    const int rc = isystest::runMain([&] {
        const WingTrace trace;
        scenario::begin();
        wingReset();
        // The barricade stands at the origin, so the distances are 600 and 400, one on each side
        // of the limit of 500.
        const float far[3] = {600, 0, 0}, near[3] = {0, 0, 400};
        WingBarrel a(kSt04rBarricade1Row + 1, far), b(kSt04rBarricade1Row + 2, near);
        placeRow(kSt04rBarricade1Row, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt04rBarricade);
        trace.run(3);
        a.geo.bombState.mode = BOMBMODE_EXPLODE;
        trace.run(5);
        flags.push_back(gflagChk(GFLAG_ST04R_BARRICADE));
        // Put back so that in the next frames only the near barrel is exploding and the flag can
        // come only from it.
        a.geo.bombState.mode = 0;
        b.geo.bombState.mode = BOMBMODE_EXPLODE;
        trace.run(5);
        flags.push_back(gflagChk(GFLAG_ST04R_BARRICADE));
        wingReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(flags, (std::vector<int>{0, 1}));
}

TEST(CrestWingSolar, LeavingCrestR3BeforeTheBeamClosesThePreparedStreamEnteringAgainOpensIt) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition renumbers the wings";
    struct Case {
        bool beam, served;
        bool closes;
    };
    // The stream is closed only if it was served and the beam has not begun. An unserved one
    // leaves nothing to close, and after the beam it is left open.
    for (const Case& c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const WingTrace trace;
            scenario::begin();
            wingReset();
            // Two visits, so that the second entry must ask for the voice again after the first
            // exit.
            for (int visit = 0; visit < 2; visit++) {
                scenario::clearBoxes();
                GObj* gop = placeRow(kSt04rSolarBeamRow, OBJKIND_BGA, 0, 0, 0, actSt04rSolarBeam);
                trace.run(2);
                // Static because solar4r keeps pointing at it after this block ends. It is cleared
                // on each visit so that the second starts from a fresh record.
                static SoundData opened;
                opened = SoundData{};
                opened.sound_type = SOUND_TYPE_ADPCM;
                if (c.served) solar4r = &opened;
                if (c.beam) gflagOn(GFLAG_ST04R_SOLAR_BEAM);
                // The stage's end is called while the beam's object is still there, and the object
                // goes afterwards, as on leaving the stage.
                actSt05eEnd();
                isysGObjRemove(gop);
                // Off again before the next visit, so that it too starts before the beam.
                gflagOff(GFLAG_ST04R_SOLAR_BEAM);
                trace.run(1);
            }
            got = trace.keyed({"voice", "close"});
            wingReset();
        });
        ASSERT_EQ(rc, 0);
        std::vector<std::string> want;
        for (int visit = 0; visit < 2; visit++) {
            want.push_back("voice 30 0");
            if (c.closes) want.push_back("close 30");
        }
        EXPECT_EQ(got, want) << c.beam << c.served;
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
    // Against the first row, the third changes only the motion and the last only the weapon kind,
    // so each shows that condition by itself. The fourth stands 150 away, beyond the limit of 100.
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
            // The cage is placed at the origin, so the boy's x is his distance from it. The girl
            // is kept at 300, out of reach.
            WingPair pair(c.away, 300);
            pair.give(c.kind);
            // Written straight into the animation state, as no motion is really played here.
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
