// The sluice room on a scenario's objects: the box's stories by the sluice, the exit shut while
// the sluice is open, the turning wall's ways, the head after the statue and the wheel's count.
#include "qr_config.hpp"
#include "qr_ids.hpp"
#include "src/actor/actor.hpp"
#include "src/enemy/way.hpp"
#include "src/ios/ios_status.hpp"
#include "src/isys/isys_om.hpp"
#include "src/math/sintable.hpp"
#include "src/object/rotobject.hpp"
#include "src/stage/gflag.hpp"
#include "src/stage/script.hpp"
#include "src/stage/st06a.hpp"
#include "src/stage/stgmgr.hpp"
#include "support/script_scenario.hpp"
#include "support/script_trace.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace st06a_test {

using scenario::placeRow;

// The global timer follows the scenario's frames, so that the trace's frames do.
struct St06aTrace : scenario::TimedScriptTrace {
    St06aTrace() : scenario::TimedScriptTrace("st06a_test") {}
};

std::string st06aFlag(int f, int on) {
    return "flag " + std::to_string(f) + " " + std::to_string(on);
}

// Returns the first frame at which exactly this line was logged, or -1 when there is none. Frame
// numbers are compared by difference, so a caller should rule out -1 first.
int st06aFirstFrame(const St06aTrace& t, const std::string& text) {
    for (const auto& [frame, line] : t.all())
        if (line == text) return frame;
    return -1;
}

void st06aReset() {
    // Relies on the room's flags being numbered without gaps from the sluice's to the tree's. A
    // flag outside that range would have to be cleared separately.
    for (int f = GFLAG_ST06A_SUIMON; f <= GFLAG_ST06A_TREE; f++) gflagOff(f);
    scenario::clearBoxes();
    scpBoyControlReadDisable = 0;
}

// The box's three watchers at their markers: Box (300) at x 1500, Box3 (200) at x -1500, Box2
// (200) at z 1500; the box put beside one of them.
struct St06aBoxCase {
    // Whether the sluice's flag is on before the watchers get their first frame.
    bool open;
    // Position as x, y, z; the distance to the three markers decides which watcher can react.
    float box[3];
    int flag; // the flag the story ends with (0: none)
    // True when the story starts animation 86 instead of just switching row 1559 off.
    bool scene;
};

TEST(St06aBox, TheBoxsStoryFollowsTheSluiceAndEitherFlagEndsAllThreeAtTheNextEntry) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    // The first box lies 100 from Box2's marker, the second 50 from Box3's. At x 1250 the box is
    // 250 from Box's marker, inside its 300 but beyond the 200 the others use. The last two cases
    // repeat two of the places with the sluice the other way round, and nothing happens.
    const St06aBoxCase cases[] = {
        {true, {0, 0, 1400}, GFLAG_ST06A_BOX, false},
        {false, {-1450, 0, 0}, GFLAG_ST06A_BOX_W, false},
        {false, {1250, 0, 0}, GFLAG_ST06A_BOX_W, true},
        {true, {1250, 0, 0}, 0, false},
        {false, {0, 0, 1400}, 0, false},
    };
    for (const St06aBoxCase& c : cases) {
        std::vector<std::string> got, again;
        const int rc = isystest::runMain([&] {
            const St06aTrace trace;
            scenario::begin();
            st06aReset();
            if (c.open) gflagOn(GFLAG_ST06A_SUIMON);
            // The boy stands more than 2000 from each of the three markers, so the box's place is
            // what the watchers respond to.
            boyGObj = placeRow(kSt06aFirstRow + 1, OBJKIND_BOY, 0, 0, -1500);
            actInitialize(boyGObj);
            placeRow(kSt06aWoodBoxRow, OBJKIND_WOODBOX01, c.box[0], c.box[1], c.box[2]);
            placeRow(kSt06aBoxRow, OBJKIND_CAMERADUMMY, 1500, 0, 0, actSt06aBox);
            placeRow(kSt06aBox3Row, OBJKIND_CAMERADUMMY, -1500, 0, 0, actSt06aBox3);
            placeRow(kSt06aBox2Row, OBJKIND_CAMERADUMMY, 0, 0, 1500, actSt06aBox2);
            trace.run(20);
            // The screen lines are left out of the keys: in the case with a scene, this test
            // checks the flag and the start of the animation, not the scene's frame.
            got = trace.keyed({"flag", "active", "anim"});
            boyGObj = nullptr;
        });
        ASSERT_EQ(rc, 0);
        std::vector<std::string> want;
        if (c.scene)
            want = {st06aFlag(c.flag, 1), "anim 86 1 0"};
        else if (c.flag)
            want = {st06aFlag(c.flag, 1), "active 1559 0"};
        EXPECT_EQ(got, want) << c.open << " " << c.box[0];
        if (!c.flag) continue;
        // The next entry: the story has ended for the three watchers.
        const int rc2 = isystest::runMain([&] {
            const St06aTrace trace;
            scenario::begin();
            // The finished story is given by its flag directly, set before the objects are placed,
            // and the box stands where it was. A watcher that ignored the flag could therefore
            // start its story again.
            gflagOn(c.flag);
            placeRow(kSt06aWoodBoxRow, OBJKIND_WOODBOX01, c.box[0], c.box[1], c.box[2]);
            placeRow(kSt06aBoxRow, OBJKIND_CAMERADUMMY, 1500, 0, 0, actSt06aBox);
            placeRow(kSt06aBox3Row, OBJKIND_CAMERADUMMY, -1500, 0, 0, actSt06aBox3);
            placeRow(kSt06aBox2Row, OBJKIND_CAMERADUMMY, 0, 0, 1500, actSt06aBox2);
            trace.run(20);
            again = trace.keyed({"flag", "active", "anim", "screen"});
            st06aReset();
        });
        ASSERT_EQ(rc2, 0);
        // Three watchers run but a single line is expected, so the row is switched off once
        // between them, and no flag, animation or screen change follows.
        EXPECT_EQ(again, std::vector<std::string>{"active 1559 0"}) << c.flag;
    }
}

TEST(St06aBox, TheFloatingBoxsSceneWaitsSevenSecondsThroughTheWaitsScaling) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    // Seven seconds are 420 ticks at 60 Hz. The expected counts agree with scaling by fps/60
    // twice, dropping fractions: 420, 210, 105 at 30 frames a second and 420, 175, 72 at 25.
    for (const auto& [fps, frames] : {std::pair{30, 105}, std::pair{25, 72}}) {
        int anim = -1, out = -1;
        // Structured bindings can't be captured by a plain [&] in C++17, so fps is captured as a
        // reference to itself. The other loops over pairs and tuples do the same.
        const int rc = isystest::runMain([&, &fps = fps] {
            const St06aTrace trace;
            scenario::begin(fps);
            st06aReset();
            placeRow(kSt06aWoodBoxRow, OBJKIND_WOODBOX01, 1250, 0, 0);
            placeRow(kSt06aBoxRow, OBJKIND_CAMERADUMMY, 1500, 0, 0, actSt06aBox);
            // Long enough for the longer of the two waits, 105 frames, with room for the scene's
            // beginning.
            trace.run(200);
            anim = st06aFirstFrame(trace, "anim 86 1 0");
            out = st06aFirstFrame(trace, "screen 50");
            st06aReset();
        });
        ASSERT_EQ(rc, 0);
        // Guards the subtraction below against the -1 of a line that wasn't found. Were just the
        // closing line absent, the difference would be negative and the comparison would fail.
        ASSERT_GE(anim, 0) << fps;
        // The animation absent counts as done: one frame more, then the wait.
        EXPECT_EQ(out - anim, 1 + frames) << fps;
    }
}

TEST(St06aExit, NoExitWhileTheSluiceIsOpen) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    for (const bool open : {true, false}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&] {
            const St06aTrace trace;
            scenario::begin();
            st06aReset();
            if (open) gflagOn(GFLAG_ST06A_SUIMON);
            InitStageChange();
            // A global that outlives the scenario's objects, so it is put back to 0 before the
            // lambda ends.
            stage_no = kSt06aStage;
            // 50 from the exit's marker, and the same in both cases, so the sluice's flag alone
            // makes the difference.
            boyGObj = placeRow(kSt06aFirstRow + 1, OBJKIND_BOY, 1800, 0, 1750);
            actInitialize(boyGObj);
            placeRow(kSt06aExitRow, OBJKIND_CAMERADUMMY, 1800, 0, 1800, actSt06aExit);
            trace.run(30);
            got = trace.keyed({"exit"});
            boyGObj = nullptr;
            stage_no = 0;
            st06aReset();
        });
        ASSERT_EQ(rc, 0);
        // The boy stays at the marker for all 30 frames, yet one exit line is expected: the change
        // of stage is requested once, not on every frame.
        EXPECT_EQ(got, open ? std::vector<std::string>{} : std::vector<std::string>{"exit 3 22 1"}) << open;
    }
}

TEST(St06aWallWay, TurnedBackOutOfItsRangeTheWallClosesItsWaysAndClearsItsFlag) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    // +z at 270 degrees for the first watcher, at 90 for the second.
    for (const auto& [act, y, flag] :
         {std::tuple<GObjFunc, float, int>{actSt06aWallWay, 0.70710678f, GFLAG_ST06A_WALL_OPEN},
          std::tuple<GObjFunc, float, int>{actSt06aWallWay2, -0.70710678f, GFLAG_ST06A_WALL_OPEN2}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&, &act = act, &y = y] {
            const St06aTrace trace;
            scenario::begin();
            st06aReset();
            InitWayPointSystem();
            InitTableSin();
            GObj* bar = placeRow(kSt06aWallBarRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            // Both watchers are tried on the same row, one in each pass of the loop, and read the
            // same bar.
            placeRow(kSt06aWallWayRow, OBJKIND_CAMERADUMMY, 0, 0, 0, act);
            // The bar is still unturned during these frames. The expected list begins with the
            // ways opening, so nothing may be logged before the turn.
            trace.run(5);
            float* q = bar->d.dobj->animation.geoInfo.rootQ;
            // A quarter turn about y. The sign of y gives its direction, so the two watchers are
            // tested with opposite turns while w stays 0.7071.
            q[0] = q[2] = 0.0f, q[1] = y, q[3] = 0.70710678f;
            trace.run(5);
            // The identity quaternion, which takes the wall back out of either watcher's range.
            q[1] = 0.0f, q[3] = 1.0f;
            trace.run(5);
            got = trace.keyed({"way", "flag"});
            st06aReset();
        });
        ASSERT_EQ(rc, 0);
        // Both watchers work the same two ways, 25 and 26, and differ in their flag. Closing
        // mirrors opening: first the ways, then the flag.
        EXPECT_EQ(got, (std::vector<std::string>{"way 25 1", "way 26 1", st06aFlag(flag, 1), "way 25 0",
                                                 "way 26 0", st06aFlag(flag, 0)}))
            << flag;
    }
}

TEST(St06aHead, TheHeadBreaksOnlyAfterTheStatueHasSunk) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    std::vector<std::string> before, after;
    const int rc = isystest::runMain([&] {
        const St06aTrace trace;
        scenario::begin();
        st06aReset();
        placeRow(kSt06aWeaponRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
        // The barrel lies 30 from the head from the very start, so the first 300 frames show that
        // its presence isn't enough.
        placeRow(kSt06aBarrelRow, OBJKIND_CAMERADUMMY, -1200, 0, 30);
        placeRow(kSt06aHeadRow, OBJKIND_CAMERADUMMY, -1200, 0, 0, actSt06aHead);
        trace.run(300);
        before = trace.keyed({"flag", "anim"});
        // Set directly, which leaves no trace line; the flag line expected afterwards is thus the
        // head's own.
        gflagOn(GFLAG_ST06A_STATUE);
        trace.run(200);
        after = trace.keyed({"flag", "anim", "active"});
        st06aReset();
    });
    ASSERT_EQ(rc, 0);
    EXPECT_TRUE(before.empty());
    // The flag is written before the breaking animation starts, and row 1556 is switched on again
    // after that.
    EXPECT_EQ(after, (std::vector<std::string>{"active 1556 0", st06aFlag(GFLAG_ST06A_HEAD, 1), "anim 90 1 0",
                                               "active 1556 1", "anim 90 0 -1"}));
}

TEST(St06aSuimon, TheWheelAtExactlyTwoTurnsBackDoesNothingPastItTheSluiceOpens) {
    if constexpr (kLater) GTEST_SKIP() << "the later edition rewrites the sluice room";
    // A full turn is 65536 units, so -131072 is exactly two turns back and -131073 is one unit
    // past them. The pair pins the comparison as strict.
    for (const auto& [turns, opens] : {std::pair{-131072, false}, std::pair{-131073, true}}) {
        std::vector<std::string> got;
        const int rc = isystest::runMain([&, &turns = turns] {
            const St06aTrace trace;
            scenario::begin();
            st06aReset();
            // A local hooked into the wheel's object, so it must be unhooked before the lambda
            // ends. The test writes the total rotation itself instead of turning the wheel frame
            // by frame.
            ROExtGeo wheel{};
            GObj* g = placeRow(kSt06aWheelRow, OBJKIND_ROTOBJECT, 0, 0, 0);
            g->d.dobj->extGeo = &wheel;
            placeRow(kSt06aSuimonOpenRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt06aPoolRow, OBJKIND_CAMERADUMMY, 0, 0, 0);
            placeRow(kSt06aSuimonRow, OBJKIND_CAMERADUMMY, 0, 0, 0, actSt06aSuimon);
            // Runs first with the rotation at 0, so the script is already watching when the count
            // jumps.
            trace.run(5);
            wheel.totalRot = turns;
            trace.run(20);
            got = trace.keyed({"flag", "screen"});
            g->d.dobj->extGeo = nullptr;
            st06aReset();
        });
        ASSERT_EQ(rc, 0);
        const std::vector<std::string> want = {"screen 51", st06aFlag(GFLAG_ST06A_SUIMON, 1), "screen 50"};
        EXPECT_EQ(got, opens ? want : std::vector<std::string>{}) << turns;
    }
}

} // namespace st06a_test
